// Many threads at once, each through its own callbacks and streams: every
// call keeps its state to itself, so each thread sees only its own
// characters. The sanitizer build runs this under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "support/c_calls.h"
#include "support/memory_stream.h"
#include "tarvlib.h"

namespace {

constexpr int THREADS = 8;
constexpr int ROUNDS = 300;

struct ThreadSink {
    std::string text;
};

int thread_put(int ch, void *stream)
{
    auto *sink = static_cast<ThreadSink *>(stream);
    sink->text.push_back(static_cast<char>(ch));
    return ch;
}

TEST(Threads, EachCallSeesOnlyItsOwnStreams)
{
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([t, &mismatches] {
            std::string name(static_cast<size_t>(t + 1), static_cast<char>('a' + t));
            for (int round = 0; round < ROUNDS; ++round) {
                ThreadSink sink;
                int value = t * 100000 + round;
                int written = print_to(thread_put, &sink, "%08d|%-9s|%#x|%c\n", value, name.c_str(), value, 'A' + t);
                // The writer's '#' gives 0 a prefix too, so the reference
                // spells the prefix out.
                char expected[64];
                int length = std::snprintf(expected, sizeof expected, "%08d|%-9s|0x%x|%c\n", value, name.c_str(),
                                           value, 'A' + t);
                if (written != length || sink.text != expected)
                    ++mismatches;

                // Read back what was written.
                MemoryStream source = memory_stream(sink.text);
                int number = -1, hex = -1;
                char word[16] = {}, letter = 0;
                int assigned = scan_from(&source, memory_get, memory_unget, "%d|%s |%x|%c", &number, word, &hex, &letter);
                if (assigned != 4 || number != value || name != word || hex != value || letter != 'A' + t)
                    ++mismatches;

                char line[64];
                MemoryStream lines = memory_stream(sink.text);
                if (!tarv_ANSIfgets(memory_get, line, sizeof line, &lines) || sink.text != line)
                    ++mismatches;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

} // namespace
