// Many threads at once, each through its own callbacks and streams: every
// call keeps its state to itself, so each thread sees only its own
// characters. The sanitizer build runs this under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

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

int print(ThreadSink *sink, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int result = tarv_ANSIfprintf(thread_put, sink, format, &ap);
    va_end(ap);
    return result;
}

int scan(MemoryStream *source, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int result = tarv_ANSIfscanf(source, memory_get, memory_unget, format, &ap);
    va_end(ap);
    return result;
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
                int written = print(&sink, "%08d|%-9s|%#x|%c\n", value, name.c_str(), value, 'A' + t);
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
                int assigned = scan(&source, "%d|%s |%x|%c", &number, word, &hex, &letter);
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
