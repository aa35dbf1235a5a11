// Formatted output against glibc. For each format, three measurements in one
// run, all handing every character to the same non-inlined sink through a
// PutCharFn pointer:
//   library  tarv_ANSIfprintf
//   glibc    vsnprintf into a buffer, then a loop handing its bytes over
//   floor    that loop alone over the same bytes
// Figure = (library - floor) / (glibc - floor): the library's own work per
// call against glibc's formatting work, the character callbacks set aside.
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench_cases.h"
#include "output_sink.h"
#include "tarvlib.h"

namespace {

// Formats the reference text with glibc into a 2048-byte buffer and returns exactly the n
// characters written. The largest case text, TEXT_1K, is 1024 bytes.
std::string expected_text(const char *format, ...)
{
    char buffer[2048];
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, ap);
    va_end(ap);
    return std::string(buffer, static_cast<size_t>(n));
}

// Both printers must produce the same text, or the comparison is void.
std::vector<std::string> mismatches;

// __VA_OPT__(, ) drops the comma for cases with nothing after the format. For logline the format
// parameter is LOG_LINE, still unexpanded when the arguments are split, so it expands to the
// format and its four values only after substitution. Each timed call starts the sink at length
// zero. Only the library's text is checked after the loop, since the reference comes from glibc
// itself. The floor builds its bytes once, outside the loop.
#define OUTPUT_CASE(name, format, ...)                                                                       \
    void name##_library(benchmark::State &state)                                                             \
    {                                                                                                        \
        BenchSink sink{};                                                                                    \
        for (auto _ : state) {                                                                               \
            sink.length = 0;                                                                                 \
            benchmark::DoNotOptimize(library_print(&sink, format __VA_OPT__(, ) __VA_ARGS__));               \
        }                                                                                                    \
        std::string text = expected_text(format __VA_OPT__(, ) __VA_ARGS__);                                 \
        if (std::string(sink.text, sink.length) != text)                                                     \
            mismatches.push_back(#name);                                                                     \
    }                                                                                                        \
    void name##_glibc(benchmark::State &state)                                                               \
    {                                                                                                        \
        BenchSink sink{};                                                                                    \
        for (auto _ : state) {                                                                               \
            sink.length = 0;                                                                                 \
            benchmark::DoNotOptimize(glibc_print(&sink, format __VA_OPT__(, ) __VA_ARGS__));                 \
        }                                                                                                    \
    }                                                                                                        \
    void name##_floor(benchmark::State &state)                                                               \
    {                                                                                                        \
        BenchSink sink{};                                                                                    \
        std::string text = expected_text(format __VA_OPT__(, ) __VA_ARGS__);                                 \
        for (auto _ : state) {                                                                               \
            sink.length = 0;                                                                                 \
            benchmark::DoNotOptimize(                                                                        \
                hand_over(&sink, text.data(), static_cast<int>(text.size())));                               \
        }                                                                                                    \
    }                                                                                                        \
    BENCHMARK(name##_library);                                                                               \
    BENCHMARK(name##_glibc);                                                                                 \
    BENCHMARK(name##_floor);

// A fixed, non-null pointer value, so %p gives the same text in every call and from both printers.
void *const SOME_POINTER = reinterpret_cast<void *>(0x5678);

OUTPUT_CASE(literal60, "Sixty bytes of plain literal text, no conversions at all..!")
OUTPUT_CASE(record, "id=%08d name=%-20s hex=%#x ptr=%p\n", 1234, "tarv", 255, SOME_POINTER)
OUTPUT_CASE(decimal10, "%d", 1234567890)
OUTPUT_CASE(integers, "%d %u %x %o %5d %-5d|", -1234, 56789u, 0xbeefu, 0755u, 42, -42)
OUTPUT_CASE(literal1k, TEXT_1K)
OUTPUT_CASE(conversions100, FORMAT_100, HUNDRED_VALUES)
OUTPUT_CASE(logline, LOG_LINE)

// Keeps the time of every run, or with repetitions the median.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nanoseconds;

    // The console gets every run first. Per function name, the first plain run is then recorded
    // and further repetitions are skipped. A median aggregate overwrites it, and other aggregates
    // such as the mean are ignored. With twelve repetitions: run one is stored, runs two to twelve
    // are skipped, and the median replaces it. Without repetitions, the single run's time stands.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // Keyed by the function name alone, such as record_library, which is the base name
            // plus the suffix that main looks up.
            std::string name = run.run_name.function_name;
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration && nanoseconds.count(name) && !median)
                continue;  // repetitions: wait for the median
            if (run.run_type == Run::RT_Aggregate && !median)
                continue;
            // CPU time of the benchmark thread: on a busy machine it is less
            // disturbed by preemption than wall time. Every benchmark here
            // keeps the default unit, nanoseconds.
            nanoseconds[name] = run.GetAdjustedCPUTime();
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    // Unless told otherwise: repetitions in random order, medians only, so
    // that drift of the machine does not favour whichever case ran first.
    std::vector<char *> arguments(argv, argv + argc);
    // Local arrays, because Initialize takes writable char pointers. They live until main returns.
    char repetitions[] = "--benchmark_repetitions=12";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    bool defaults = true;
    // Starts at 1, so the program name is not checked. Any argument that starts with
    // --benchmark_repetitions turns off all three defaults, interleaving and aggregates included.
    for (int i = 1; i < argc; ++i)
        defaults = defaults && std::strncmp(argv[i], "--benchmark_repetitions", 23) != 0;
    if (defaults) {
        arguments.push_back(repetitions);
        arguments.push_back(interleave);
        arguments.push_back(aggregates);
    }
    // A trailing null keeps argv[argc] null, as in a real argument vector. argc counts only the
    // arguments before it.
    arguments.push_back(nullptr);
    argc = static_cast<int>(arguments.size()) - 1;
    argv = arguments.data();
    benchmark::Initialize(&argc, argv);
    // Anything Initialize did not consume is reported and ends the program with status 1 before
    // any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Shutdown comes before the table. The reporter's map still holds the times.
    benchmark::Shutdown();

    std::printf("\n%-15s %10s %10s %10s %8s\n", "case", "library", "glibc", "floor", "figure");
    bool within = true;
    for (const char *name :
         {"literal60", "literal1k", "record", "decimal10", "integers", "conversions100", "logline"}) {
        std::string base = name;
        auto find = [&](const char *which) {
            auto it = reporter.nanoseconds.find(base + "_" + which);
            return it == reporter.nanoseconds.end() ? -1.0 : it->second;
        };
        double library = find("library"), glibc = find("glibc"), floor = find("floor");
        // A case with any of its three times missing is left out of both the table and the target.
        if (library < 0 || glibc < 0 || floor < 0)
            continue;
        // Subtracting the floor from both sides leaves the formatting work alone. For example,
        // library 150 ns, glibc 300 ns and floor 100 ns give 50 / 200 = 0.25, which still counts
        // as met.
        double figure = (library - floor) / (glibc - floor);
        within = within && figure <= 0.25;
        std::printf("%-15s %8.1fns %8.1fns %8.1fns %8.2f\n", name, library, glibc, floor, figure);
    }
    std::printf("target: figure <= 0.25 on every case: %s\n", within ? "met" : "NOT met");
    for (const std::string &name : mismatches)
        std::printf("MISMATCH: %s wrote other text than glibc\n", name.c_str());
    // The status reflects only text mismatches. Missing the 0.25 target still returns 0.
    return mismatches.empty() ? 0 : 1;
}
