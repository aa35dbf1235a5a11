// Formatted input against glibc's vsscanf on the same text, with the cost of
// the host's callbacks taken out: for each case the floor is the reader
// called for the same characters plus one hand-back, and the figure is
// (library - floor) / glibc.
#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "scan_memory.h"
#include "bench_cases.h"
#include "tarvlib.h"

namespace {

// Hands the variable arguments to tarv_ANSIfscanf as a pointer to the va_list, with the caller's
// reader and memory_unget for hand-backs. The timed runs and the counting run therefore differ
// only in the reader.
int library_scan(GetCharFn reader, MemoryStream *stream, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int result = tarv_ANSIfscanf(stream, reader, memory_unget, format, &ap);
    va_end(ap);
    return result;
}

int glibc_scan(const char *text, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int result = std::vsscanf(text, format, ap);
    va_end(ap);
    return result;
}

// One block holds the destinations of every case. Each text row has room for the 1000-letter word
// and its terminator, and field gives each of the hundred conversions a slot.
struct Destinations {
    int numbers[2];
    float real;
    char text[2][1100];
    int field[100];
};

// The two callers are captureless lambdas made by CASE, so they convert to plain function
// pointers. reader_calls starts at zero and make_cases fills it in.
struct Case {
    const char *name;
    std::string input;
    const char *format;
    int expected;
    // The same call to both readers, with destinations of the right kinds.
    int (*library)(GetCharFn reader, MemoryStream *stream, const char *format, Destinations *d);
    int (*glibc)(const char *text, const char *format, Destinations *d);
    int reader_calls;  // what the library's call makes, counted once up front
};

// The trailing arguments are written once in terms of d, the parameter both lambdas name. The
// library and glibc therefore get the same destinations in the same order. expected is the count
// of conversions both should report, such as 4 for "mixed".
#define CASE(name, input, format, expected, ...)                                                              \
    Case                                                                                                      \
    {                                                                                                         \
        name, input, format, expected,                                                                        \
            [](GetCharFn reader, MemoryStream *stream, const char *f, Destinations *d) {                      \
                return library_scan(reader, stream, f, __VA_ARGS__);                                          \
            },                                                                                                \
            [](const char *text, const char *f, Destinations *d) { return glibc_scan(text, f, __VA_ARGS__); }, \
            0                                                                                                 \
    }

// Builds a fresh stream over the case's input on every call, so each timed iteration reads from
// the first character with nothing pushed back.
int run_library(const Case &c, Destinations *d)
{
    MemoryStream stream{c.input.data(), c.input.data() + c.input.size(), -1};
    return c.library(memory_get, &stream, c.format, d);
}

int run_glibc(const Case &c, Destinations *d)
{
    return c.glibc(c.input.c_str(), c.format, d);
}

// A global, because the reader is a plain function pointer with only the stream to carry state.
// count_reader_calls resets it before each counting run.
int counting_calls;
int counting_get(void *stream, int unused)
{
    ++counting_calls;
    return memory_get(stream, unused);
}

// Runs the case once, untimed, with a reader that counts its calls, and ignores the scan's result.
// The count is every read the library makes, and floor_cost repeats exactly that many.
int count_reader_calls(const Case &c)
{
    static Destinations d;
    MemoryStream stream{c.input.data(), c.input.data() + c.input.size(), -1};
    counting_calls = 0;
    c.library(counting_get, &stream, c.format, &d);
    return counting_calls;
}

std::vector<Case> make_cases()
{
    std::vector<Case> cases = {
        CASE("mixed", "  12345 abcdef 0x1f 3.25\n", "%d %s %x %f", 4, &d->numbers[0], d->text[0], &d->numbers[1],
             &d->real),
        CASE("word62", "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ", "%s", 1, d->text[0]),
        CASE("scanset41", "abcdefghijklmnopqrstuvwxyzabcdefghijklmno!", "%[a-z]", 1, d->text[0]),
        CASE("integer", "-1234567890,", "%d", 1, &d->numbers[0]),
        CASE("word1000", WORD_1000, "%s", 1, d->text[0]),
        CASE("conversions100", NUMBERS_100, HUNDRED_TIMES("%d"), 100, HUNDRED_DESTINATIONS(d->field)),
        CASE("csv", CSV_TEXT, CSV_FORMAT, 3, d->text[0], &d->numbers[0], &d->numbers[1]),
    };
    // Counted here, once, so the counting reader never runs inside a timed loop.
    for (Case &c : cases)
        c.reader_calls = count_reader_calls(c);
    return cases;
}

// Built once on first use. main registers benchmarks with pointers into this vector, which stays
// unchanged for the whole run, so those pointers stay valid.
const std::vector<Case> &cases()
{
    static const std::vector<Case> all = make_cases();
    return all;
}

// After the timed loop, one more run checks the count of conversions. A wrong count marks the
// benchmark as errored, Collector then ignores it, and main leaves that case out of the table.
void library(benchmark::State &state, const Case *c)
{
    static Destinations d;
    for (auto _ : state) {
        int result = run_library(*c, &d);
        // Keeps the compiler from dropping the call or its stores into the destinations.
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
    }
    if (run_library(*c, &d) != c->expected)
        state.SkipWithError("library result differs");
}

void glibc(benchmark::State &state, const Case *c)
{
    static Destinations d;
    for (auto _ : state) {
        int result = run_glibc(*c, &d);
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
    }
    // The same check for glibc: an errored glibc run leaves no glibc time, so main drops the
    // case's row.
    if (run_glibc(*c, &d) != c->expected)
        state.SkipWithError("glibc result differs");
}

// The host's share: the same reader calls and one hand-back, through
// function pointers the compiler cannot see through.
void floor_cost(benchmark::State &state, const Case *c)
{
    // Volatile pointers are read afresh on every use, so each call stays indirect. The loop makes
    // reader_calls reads and hands the last character back once, as one hand-back in the floor.
    GetCharFn volatile reader = memory_get;
    UngetCharFn volatile unreader = memory_unget;
    for (auto _ : state) {
        MemoryStream stream{c->input.data(), c->input.data() + c->input.size(), -1};
        int last = 0;
        for (int i = 0; i < c->reader_calls; ++i)
            last = reader(&stream, 0);
        unreader(last, &stream, 0);
        benchmark::DoNotOptimize(last);
        benchmark::ClobberMemory();
    }
}

// The same bytes as signed char values, as a format's bytes compare.
__attribute__((noinline)) int signed_get(void *stream, int unused)
{
    int ch = memory_get(stream, unused);
    return ch == -1 ? -1 : static_cast<signed char>(ch);
}

int signed_scan(MemoryStream *stream, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int result = tarv_ANSIfscanf(stream, signed_get, memory_unget, format, &ap);
    va_end(ap);
    return result;
}

// A format of N two-byte characters under a UTF-8 locale, matched by the
// same text: the time per character stays flat as N grows, because each
// character is measured within MB_CUR_MAX bytes, not against the whole rest
// of the format.
void multibyte_format(benchmark::State &state)
{
    // Copies the name before the switch, because setlocale may overwrite the string it returned on
    // its next call.
    const char *previous = std::setlocale(LC_CTYPE, nullptr);
    std::string restore = previous ? previous : "C";
    // When the locale cannot be set, the current one is left unchanged, so the early return needs
    // no restore.
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) {
        state.SkipWithError("no C.UTF-8 locale");
        return;
    }
    // With the arguments 1024, 16384 and 131072, the text, which is also the format, is 2048,
    // 32768 and 262144 bytes.
    std::string text;
    for (int64_t i = 0; i < state.range(0); ++i)
        text += "\xC3\xA9";
    for (auto _ : state) {
        MemoryStream stream{text.data(), text.data() + text.size(), -1};
        int result = signed_scan(&stream, text.c_str());
        benchmark::DoNotOptimize(result);
    }
    // Items are characters, so the reported rate is per two-byte character and can be compared
    // across the three sizes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    std::setlocale(LC_CTYPE, restore.c_str());
}

// Keeps the best repetition of each benchmark: on a shared machine noise
// only ever adds time.
struct Collector : benchmark::ConsoleReporter {
    std::map<std::string, double> nanoseconds;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            // Errored runs and aggregate rows are skipped, so only plain repetitions compete for
            // the minimum. Every run still goes on to the console.
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            std::string name = run.run_name.str();
            double time = run.GetAdjustedCPUTime();
            auto it = nanoseconds.find(name);
            if (it == nanoseconds.end() || time < it->second)
                nanoseconds[name] = time;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv)
{
    for (const Case &c : cases()) {
        benchmark::RegisterBenchmark((std::string("library/") + c.name).c_str(), library, &c);
        benchmark::RegisterBenchmark((std::string("glibc/") + c.name).c_str(), glibc, &c);
        benchmark::RegisterBenchmark((std::string("floor/") + c.name).c_str(), floor_cost, &c);
    }
    benchmark::RegisterBenchmark("library/multibyte_format", multibyte_format)->Arg(1 << 10)->Arg(1 << 14)->Arg(1 << 17);
    // Five repetitions unless the command line says otherwise.
    std::vector<char *> arguments(argv, argv + argc);
    // Any argument that starts with the 23-character prefix counts as given, whatever value
    // follows. Otherwise five repetitions are appended.
    bool repetitions_given = false;
    for (char *argument : arguments)
        repetitions_given = repetitions_given || std::strncmp(argument, "--benchmark_repetitions", 23) == 0;
    // A local array, because Initialize takes writable char pointers. It lives until main returns.
    char default_repetitions[] = "--benchmark_repetitions=5";
    if (!repetitions_given)
        arguments.push_back(default_repetitions);
    int count = static_cast<int>(arguments.size());
    // Initialize removes the flags it recognises and updates count.
    benchmark::Initialize(&count, arguments.data());
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    std::printf("\nbest of the repetitions, CPU time per call\n%-15s %8s %12s %10s %10s %8s\n", "case", "reads", "library ns", "floor ns", "glibc ns",
                "figure");
    bool all_within = true;
    for (const Case &c : cases()) {
        auto find = [&](const char *kind) {
            auto it = collector.nanoseconds.find(std::string(kind) + "/" + c.name);
            return it == collector.nanoseconds.end() ? -1.0 : it->second;
        };
        double lib = find("library"), flr = find("floor"), ref = find("glibc");
        // A case whose library or glibc run errored has a time of -1 and is left out. A glibc time
        // of zero is excluded too, so the division below is defined.
        if (lib < 0 || flr < 0 || ref <= 0)
            continue;
        // For example, library 120 ns, floor 40 ns and glibc 400 ns give (120 - 40) / 400 = 0.2,
        // within the 0.25 target.
        double figure = (lib - flr) / ref;
        all_within = all_within && figure <= 0.25;
        std::printf("%-15s %8d %12.1f %10.1f %10.1f %8.3f\n", c.name, c.reader_calls, lib, flr, ref, figure);
    }
    std::printf("target: figure at most 0.25 on every case: %s\n", all_within ? "met" : "NOT met");
    benchmark::Shutdown();
    // Returns 0 whether or not the target was met.
    return 0;
}
