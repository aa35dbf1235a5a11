// Instruction counts for the output benchmark's cases, for a figure that does
// not move with the machine's load: run under callgrind by
// scripts/instructions.sh, which collects each function below on its own.
// Each runs its case 10,000 times: the library, glibc's vsnprintf followed by
// the hand-over loop, and the hand-over loop alone (the floor).
#include <cstdarg>
#include <cstdio>
#include <initializer_list>

#include "bench_cases.h"
#include "count_marker.h"
#include "tarvlib.h"

namespace {

struct Sink {
    char text[4096];
    unsigned length;
};

__attribute__((noinline)) int put(int ch, void *stream)
{
    auto *sink = static_cast<Sink *>(stream);
    sink->text[sink->length++ & 4095] = static_cast<char>(ch);
    return ch;
}

PutCharFn volatile sink_function = put;

__attribute__((noinline)) int hand_over(Sink *sink, const char *bytes, int n)
{
    PutCharFn put_char = sink_function;
    for (int i = 0; i < n; ++i)
        if (put_char(static_cast<signed char>(bytes[i]), sink) == -1)
            return -1;
    return n;
}

__attribute__((noinline)) int library(Sink *sink, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int result = tarv_ANSIfprintf(sink_function, sink, format, &ap);
    va_end(ap);
    return result;
}

__attribute__((noinline)) int glibc(Sink *sink, const char *format, ...)
{
    char buffer[2048];
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, ap);
    va_end(ap);
    return hand_over(sink, buffer, n);
}

constexpr int ROUNDS = 10000;

struct Case {
    const char *name;
    void (*library)(Sink *), (*glibc)(Sink *), (*floor)(Sink *);
    int (*chars)();
};

} // namespace


#define CASE(name, ...)                                                                                     \
    extern "C" __attribute__((noinline)) void name##_library(Sink *sink)                                   \
    {                                                                                                       \
        for (int i = 0; i < ROUNDS; ++i) {                                                                  \
            sink->length = 0;                                                                               \
            library(sink, __VA_ARGS__);                                                                     \
        }                                                                                                   \
    }                                                                                                       \
    extern "C" __attribute__((noinline)) void name##_glibc(Sink *sink)                                     \
    {                                                                                                       \
        for (int i = 0; i < ROUNDS; ++i) {                                                                  \
            sink->length = 0;                                                                               \
            glibc(sink, __VA_ARGS__);                                                                       \
        }                                                                                                   \
    }                                                                                                       \
    extern "C" __attribute__((noinline)) void name##_floor(Sink *sink)                                     \
    {                                                                                                       \
        char bytes[2048];                                                                                    \
        int n = std::snprintf(bytes, sizeof bytes, __VA_ARGS__);                                            \
        for (int i = 0; i < ROUNDS; ++i) {                                                                  \
            sink->length = 0;                                                                               \
            hand_over(sink, bytes, n);                                                                      \
        }                                                                                                   \
    }                                                                                                       \
    int name##_chars()                                                                                      \
    {                                                                                                       \
        char bytes[2048];                                                                                   \
        return std::snprintf(bytes, sizeof bytes, __VA_ARGS__);                                             \
    }                                                                                                       \
    const Case name##_case{#name, name##_library, name##_glibc, name##_floor, name##_chars};

CASE(literal60, "The quick brown fox jumps over the lazy dog; pack my box ok.")
CASE(record, "id=%08d name=%-20s hex=%#x ptr=%p\n", 42, "tarv", 0xbeef, reinterpret_cast<void *>(0x1234))
CASE(decimal10, "%d", 1234567890)
CASE(integers, "%d %u %x %o %5d %-5d|", -123456, 4000000000u, 0xdeadbeefu, 0777, 42, -7)
// How cost grows: a 1 KB literal beside the 60-byte one, a hundred
// conversions beside a few, and a real log line.
CASE(literal1k, TEXT_1K)
CASE(conversions100, FORMAT_100, HUNDRED_VALUES)
CASE(logline, LOG_LINE)

// Runs every case, each function between two count markers, and prints the
// characters each writes for scripts/instructions.sh.
int main()
{
    static Sink sink;
    for (const Case *c : {&literal60_case, &record_case, &decimal10_case, &integers_case, &literal1k_case,
                          &conversions100_case, &logline_case}) {
        counted(c->library, &sink);
        counted(c->glibc, &sink);
        counted(c->floor, &sink);
        std::printf("%s %d\n", c->name, c->chars());
    }
}
