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
int first, second;
float real;
char word[128];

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
    }

CASE(mixed, "  12345 abcdef 0x1f 3.25\n", 25, "%d %s %x %f", &first, word, &second, &real)
CASE(word62, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 63, "%s", word)
CASE(scanset41, "abcdefghijklmnopqrstuvwxyzabcdefghijklmno,", 42, "%[a-z]", word)
CASE(integer, "-1234567890,", 12, "%d", &first)

int main()
{
    for (auto run : {mixed_library, mixed_glibc, mixed_floor, word62_library, word62_glibc, word62_floor,
                     scanset41_library, scanset41_glibc, scanset41_floor, integer_library, integer_glibc,
                     integer_floor})
        run();
}
