// Instruction counts for the input benchmark's cases, for a figure that does
// not move with the machine's load: run under callgrind by
// scripts/instructions.sh, which collects each function below on its own.
// Each runs its case 10,000 times: the library over a memory stream, glibc's
// vsscanf, and the reader called for the same characters plus one hand-back
// (the floor).
#include <cstdarg>
#include <cstdio>
#include <initializer_list>
#include <cstring>

#include "memory_stream.h"
#include "tarvlib.h"

namespace {

GetCharFn volatile reader = memory_get;
UngetCharFn volatile unreader = memory_unget;

__attribute__((noinline)) int library(MemoryStream *memory, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int result = tarv_ANSIfscanf(memory, reader, unreader, format, &ap);
    va_end(ap);
    return result;
}

__attribute__((noinline)) int glibc(const char *text, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int result = std::vsscanf(text, format, ap);
    va_end(ap);
    return result;
}

constexpr int ROUNDS = 10000;

struct Case {
    const char *name;
    void (*library)(), (*glibc)(), (*floor)();
    int reads;
};

#define TEN_TIMES(...) __VA_ARGS__ __VA_ARGS__ __VA_ARGS__ __VA_ARGS__ __VA_ARGS__ __VA_ARGS__ __VA_ARGS__ __VA_ARGS__ __VA_ARGS__ __VA_ARGS__
#define HUNDRED_TIMES(...) TEN_TIMES(TEN_TIMES(__VA_ARGS__))
#define WORD_40 "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN"
#define WORD_1000 TEN_TIMES(WORD_40) TEN_TIMES(WORD_40) WORD_40 WORD_40 WORD_40 WORD_40 WORD_40 " "
#define TEN_FROM(n) &field[n], &field[n + 1], &field[n + 2], &field[n + 3], &field[n + 4], &field[n + 5], \
                    &field[n + 6], &field[n + 7], &field[n + 8], &field[n + 9]
#define HUNDRED_DESTINATIONS TEN_FROM(0), TEN_FROM(10), TEN_FROM(20), TEN_FROM(30), TEN_FROM(40), TEN_FROM(50), \
                             TEN_FROM(60), TEN_FROM(70), TEN_FROM(80), TEN_FROM(90)
int first, second;
float real;
char word[1100];
int field[100];
int csv_first, csv_second;

} // namespace

// reads: the characters the library's call reads, which the floor reads too.
#define CASE(name, text, reads, ...)                                                                        \
    extern "C" __attribute__((noinline)) void name##_library()                                             \
    {                                                                                                       \
        for (int i = 0; i < ROUNDS; ++i) {                                                                  \
            MemoryStream memory{text, text + std::strlen(text), -1};                                         \
            library(&memory, __VA_ARGS__);                                                                  \
        }                                                                                                   \
    }                                                                                                       \
    extern "C" __attribute__((noinline)) void name##_glibc()                                               \
    {                                                                                                       \
        for (int i = 0; i < ROUNDS; ++i)                                                                    \
            glibc(text, __VA_ARGS__);                                                                       \
    }                                                                                                       \
    extern "C" __attribute__((noinline)) void name##_floor()                                               \
    {                                                                                                       \
        for (int i = 0; i < ROUNDS; ++i) {                                                                  \
            MemoryStream memory{text, text + std::strlen(text), -1};                                         \
            GetCharFn get = reader;                                                                         \
            int ch = -1;                                                                                    \
            for (int n = 0; n < (reads); ++n)                                                               \
                ch = get(&memory, 0);                                                                       \
            unreader(ch, &memory, 0);                                                                       \
        }                                                                                                   \
    }                                                                                                       \
    const Case name##_case{#name, name##_library, name##_glibc, name##_floor, reads};

CASE(mixed, "  12345 abcdef 0x1f 3.25\n", 25, "%d %s %x %f", &first, word, &second, &real)
CASE(word62, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 63, "%s", word)
CASE(scanset41, "abcdefghijklmnopqrstuvwxyzabcdefghijklmno,", 42, "%[a-z]", word)
CASE(integer, "-1234567890,", 12, "%d", &first)
// How cost grows: a 1000-letter word beside the 61-letter one, a hundred
// conversions beside a few, and a real record read.
CASE(word1000, WORD_1000, 1001, "%s", word)
CASE(conversions100, HUNDRED_TIMES("12345 "), 600, HUNDRED_TIMES("%d"), HUNDRED_DESTINATIONS)
CASE(csv, "tarvlib-reader,4711,-42\n", 25, "%31[^,],%d,%d\n", word, &csv_first, &csv_second)

// Runs every case, and prints the characters each reads for
// scripts/instructions.sh.
int main()
{
    for (const Case *c : {&mixed_case, &word62_case, &scanset41_case, &integer_case, &word1000_case,
                          &conversions100_case, &csv_case}) {
        c->library();
        c->glibc();
        c->floor();
        std::printf("%s %d\n", c->name, c->reads);
    }
}
