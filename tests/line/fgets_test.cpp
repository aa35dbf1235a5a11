#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/recording_stream.h"

namespace {

constexpr char SENTINEL = '\x5A';
constexpr int BUF_SIZE = 16;

struct LineCase {
    int line;
    std::vector<int> values;  // what the reader yields
    int n;
    bool null_result;
    std::string stored;       // bytes stored before the terminator (a NUL may be among them)
    int reader_calls;
    int next;                 // what the next reader call yields
};

std::vector<int> bytes(const char *text) { return std::vector<int>(text, text + std::strlen(text)); }

const LineCase line_cases[] = {
    {__LINE__, bytes("abc\ndef"), 10, false, "abc\n", 4, 'd'},
    {__LINE__, bytes("abcdef"), 4, false, "abc", 3, 'd'},
    {__LINE__, {}, 10, true, "", 1, -1},
    {__LINE__, bytes("abc"), 10, false, "abc", 4, -1},
    {__LINE__, bytes("abc"), 1, false, "", 0, 'a'},
    {__LINE__, bytes("abc"), 0, true, "", 0, 'a'},
    {__LINE__, bytes("abc"), -5, true, "", 0, 'a'},
    {__LINE__, {'a', 0x10A, 'b'}, 10, false, "a\n", 2, 'b'},
    {__LINE__, {'a', 0x141, '\n'}, 10, false, "aA\n", 3, -1},
    {__LINE__, {'a', 0, 'b', '\n', 'c'}, 10, false, std::string("a\0b\n", 4), 4, 'c'},
    {__LINE__, bytes("a\r\nb"), 10, false, "a\r\n", 3, 'b'},
    {__LINE__, bytes("\n\n"), 10, false, "\n", 1, '\n'},
    {__LINE__, bytes("abc\n"), 4, false, "abc", 3, '\n'},
    {__LINE__, bytes("ab\n"), 4, false, "ab\n", 3, -1},
    // Signed readers hand bytes 0x80 and above over as negative values; only
    // -1 itself ends the stream.
    {__LINE__, {'a', -23, -2, '\n'}, 10, false, "a\xE9\xFE\n", 4, -1},
};

TEST(LineReader, Table)
{
    for (const LineCase &c : line_cases) {
        SCOPED_TRACE(c.line);
        RecordingStream stream;
        stream.values = c.values;
        char buf[BUF_SIZE];
        std::memset(buf, SENTINEL, sizeof buf);
        // Give the reader exactly n bytes when n is positive, so that a write
        // past the end lands on the sentinel area that follows.
        char *result = tarv_ANSIfgets(recording_get, buf, c.n, &stream);

        if (c.null_result) {
            EXPECT_EQ(result, nullptr);
            for (char ch : buf)
                EXPECT_EQ(ch, SENTINEL);
        } else {
            EXPECT_EQ(result, buf);
            ASSERT_LT(c.stored.size(), sizeof buf);
            EXPECT_EQ(std::string(buf, c.stored.size()), c.stored);
            EXPECT_EQ(buf[c.stored.size()], '\0');
            for (size_t i = c.stored.size() + 1; i < sizeof buf; ++i)
                EXPECT_EQ(buf[i], SENTINEL) << "byte " << i;
        }
        EXPECT_EQ(stream.reader_calls, c.reader_calls);
        EXPECT_EQ(stream.contract_violations, 0);
        if (!stream.ended)
            EXPECT_EQ(recording_peek(stream), c.next);
        else
            EXPECT_EQ(c.next, -1);
    }
}

// Successive calls read successive lines, and the last one ends with null.
TEST(LineReader, ReadsLineByLine)
{
    RecordingStream stream = recording_stream("one\ntwo\nthree");
    char buf[8];
    std::vector<std::string> lines;
    // Each call may ask the reader again after an earlier call saw the end.
    while ((stream.ended = false, tarv_ANSIfgets(recording_get, buf, sizeof buf, &stream)))
        lines.push_back(buf);
    EXPECT_EQ(lines, (std::vector<std::string>{"one\n", "two\n", "three"}));
    EXPECT_EQ(stream.contract_violations, 0);
}

// A line longer than the buffer comes out in pieces with nothing lost.
TEST(LineReader, LongLineSplitsWithoutLoss)
{
    std::string text(100, 'x');
    text += "\n";
    RecordingStream stream = recording_stream(text);
    char buf[7];
    std::string joined;
    while (tarv_ANSIfgets(recording_get, buf, sizeof buf, &stream)) {
        EXPECT_LE(std::strlen(buf), 6u);
        joined += buf;
    }
    EXPECT_EQ(joined, text);
}

} // namespace
