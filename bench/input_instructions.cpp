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

#include "scan_memory.h"
#include "bench_cases.h"
#include "count_marker.h"
#include "tarvlib.h"

namespace {

constexpr int ROUNDS = 10000;

struct Case {
    const char *name;
    void (*library)(), (*glibc)(), (*floor)();
    int reads;
};

int first, second;
float real;
char word[1100];
int field[100];
int csv_first, csv_second;

} // namespace

// reads: the characters the library's call reads, which the floor reads too.
#define CASE(name, text, reads, ...)                                                                                \
    extern "C" __attribute__((noinline)) void name##_library()                                                      \
    {                                                                                                               \
        for (int i = 0; i < ROUNDS; ++i) {                                                                          \
            MemoryStream memory{text, text + std::strlen(text), -1};                                                \
            scan_memory(&memory, __VA_ARGS__);                                                                      \
        }                                                                                                           \
    }                                                                                                               \
    extern "C" __attribute__((noinline)) void name##_glibc()                                                        \
    {                                                                                                               \
        for (int i = 0; i < ROUNDS; ++i)                                                                            \
            scan_glibc(text, __VA_ARGS__);                                                                          \
    }                                                                                                               \
    extern "C" __attribute__((noinline)) void name##_floor()                                                        \
    {                                                                                                               \
        for (int i = 0; i < ROUNDS; ++i) {                                                                          \
            MemoryStream memory{text, text + std::strlen(text), -1};                                                \
            GetCharFn get = memory_reader;                                                                          \
            int ch = -1;                                                                                            \
            for (int n = 0; n < (reads); ++n)                                                                       \
                ch = get(&memory, 0);                                                                               \
            memory_unreader(ch, &memory, 0);                                                                        \
        }                                                                                                           \
    }                                                                                                               \
    const Case name##_case{#name, name##_library, name##_glibc, name##_floor, reads};

CASE(mixed, "  12345 abcdef 0x1f 3.25\n", 25, "%d %s %x %f", &first, word, &second, &real)
CASE(word62, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 63, "%s", word)
CASE(scanset41, "abcdefghijklmnopqrstuvwxyzabcdefghijklmno,", 42, "%[a-z]", word)
CASE(integer, "-1234567890,", 12, "%d", &first)
// How cost grows: a 1000-letter word beside the 61-letter one, a hundred
// conversions beside a few, and a real record read.
CASE(word1000, WORD_1000, 1001, "%s", word)
CASE(conversions100, NUMBERS_100, 600, HUNDRED_TIMES("%d"), HUNDRED_DESTINATIONS(field))
CASE(csv, CSV_TEXT, 25, CSV_FORMAT, word, &csv_first, &csv_second)

// Runs every case, each function between two count markers, and prints the
// characters each reads for scripts/instructions.sh.
int main()
{
    for (const Case *c : {&mixed_case, &word62_case, &scanset41_case, &integer_case, &word1000_case,
                          &conversions100_case, &csv_case}) {
        counted(c->library);
        counted(c->glibc);
        counted(c->floor);
        std::printf("%s %d\n", c->name, c->reads);
    }
}
