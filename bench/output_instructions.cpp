// Instruction counts for the output benchmark's cases, for a figure that does
// not move with the machine's load: run under callgrind by
// scripts/instructions.sh, which collects each function below on its own.
// Each runs its case 10,000 times: the library, glibc's vsnprintf followed by
// the hand-over loop, and the hand-over loop alone (the floor).
#include <cstdio>
#include <initializer_list>

#include "bench_cases.h"
#include "count_marker.h"
#include "output_sink.h"
#include "tarvlib.h"

namespace {

constexpr int ROUNDS = 10000;

struct Case {
    const char *name;
    void (*library)(BenchSink *), (*glibc)(BenchSink *), (*floor)(BenchSink *);
    int (*chars)();
};

} // namespace


#define CASE(name, ...)                                                                                     \
    extern "C" __attribute__((noinline)) void name##_library(BenchSink *sink)                               \
    {                                                                                                       \
        for (int i = 0; i < ROUNDS; ++i) {                                                                  \
            sink->length = 0;                                                                               \
            library_print(sink, __VA_ARGS__);                                                               \
        }                                                                                                   \
    }                                                                                                       \
    extern "C" __attribute__((noinline)) void name##_glibc(BenchSink *sink)                                 \
    {                                                                                                       \
        for (int i = 0; i < ROUNDS; ++i) {                                                                  \
            sink->length = 0;                                                                               \
            glibc_print(sink, __VA_ARGS__);                                                                 \
        }                                                                                                   \
    }                                                                                                       \
    extern "C" __attribute__((noinline)) void name##_floor(BenchSink *sink)                                 \
    {                                                                                                       \
        char bytes[2048];                                                                                   \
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
    static BenchSink sink;
    for (const Case *c : {&literal60_case, &record_case, &decimal10_case, &integers_case, &literal1k_case,
                          &conversions100_case, &logline_case}) {
        counted(c->library, &sink);
        counted(c->glibc, &sink);
        counted(c->floor, &sink);
        std::printf("%s %d\n", c->name, c->chars());
    }
}
