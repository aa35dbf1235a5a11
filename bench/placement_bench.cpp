// Does the time of the 61-letter word case depend on where the host's
// buffers sit? The text and the destination are placed at many offsets in
// one arena, and the library, glibc's vsscanf and the floor (the reader
// calls alone) are timed at each placement, so that a dependence can be
// told apart from one the host's own callbacks already have.
//   tarv_placement_bench [ROUNDS]
// Wall-clock times: run on a quiet machine, and compare the spreads.
#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "scan_memory.h"
#include "tarvlib.h"

namespace {

const char WORD[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ012345678 ";  // 61 letters
constexpr int READS = 62;

enum Kind { LIBRARY, GLIBC, FLOOR };

// Nanoseconds per call, median of five timings of `rounds` calls each.
double time_case(Kind kind, const char *text, char *destination, int rounds)
{
    const char *end = text + std::strlen(text);
    double samples[5];
    for (double &sample : samples) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < rounds; ++i) {
            MemoryStream memory{text, end, -1};
            switch (kind) {
            case LIBRARY:
                scan_memory(&memory, "%s", destination);
                break;
            case GLIBC:
                scan_glibc(text, "%s", destination);
                break;
            case FLOOR: {
                GetCharFn get = memory_reader;
                int ch = -1;
                for (int n = 0; n < READS; ++n)
                    ch = get(&memory, 0);
                memory_unreader(ch, &memory, 0);
                break;
            }
            }
            asm volatile("" ::: "memory");
        }
        std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
        sample = spent.count() / rounds;
    }
    std::sort(samples, samples + 5);
    return samples[2];
}

} // namespace

int main(int argc, char **argv)
{
    int rounds = argc > 1 ? std::atoi(argv[1]) : 20000;
    // Text in the first 16 KiB, destination 16 KiB further on: a distance of
    // 0 puts both at the same offset within a 4 KiB page.
    alignas(4096) static char arena[40960];
    const int text_offsets[] = {0, 13, 32, 61};
    const int distances[] = {0, 1, 8, 32, 64, 128, 1024, 2048, 4000, 4064};
    std::printf("%6s %8s %10s %10s %10s\n", "text", "distance", "library", "glibc", "floor");
    std::vector<double> all[3];
    for (int text_offset : text_offsets) {
        for (int distance : distances) {
            char *text = arena + 1024 + text_offset;
            char *destination = arena + 1024 + 16384 + text_offset + distance;
            std::memcpy(text, WORD, sizeof WORD);
            double times[3];
            for (int kind = LIBRARY; kind <= FLOOR; ++kind) {
                times[kind] = time_case(static_cast<Kind>(kind), text, destination, rounds);
                all[kind].push_back(times[kind]);
            }
            std::printf("%6d %8d %10.1f %10.1f %10.1f\n", text_offset, distance, times[LIBRARY], times[GLIBC],
                        times[FLOOR]);
        }
    }
    const char *names[] = {"library", "glibc", "floor"};
    std::printf("\nns per call over %zu placements: min, median, max\n", all[0].size());
    for (int kind = LIBRARY; kind <= FLOOR; ++kind) {
        std::vector<double> &v = all[kind];
        std::sort(v.begin(), v.end());
        std::printf("%-8s %8.1f %8.1f %8.1f\n", names[kind], v.front(), v[v.size() / 2], v.back());
    }
}
