// The read count of one call beyond INT_MAX characters: '%n' stores it
// saturated at INT_MAX and nothing overflows on the way. One call reads
// 2^31 characters and more, so this program is kept apart from the others
// (and out of the emulated and memcheck runs, where it would take too long).
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "support/c_calls.h"
#include "tarvlib.h"

namespace {

// A stream of `remaining` copies of 'a', with room for one character handed
// back.
struct Repeated {
    int64_t remaining;
    int pending;
    int64_t reads;
};

int repeated_get(void *handle, int)
{
    auto *stream = static_cast<Repeated *>(handle);
    if (stream->pending != -1) {
        int ch = stream->pending;
        stream->pending = -1;
        ++stream->reads;
        return ch;
    }
    if (stream->remaining == 0)
        return -1;
    --stream->remaining;
    ++stream->reads;
    return 'a';
}

void repeated_unget(int ch, void *handle, int)
{
    if (ch != -1)
        static_cast<Repeated *>(handle)->pending = ch;
}

TEST(LongInput, ReadCountSaturatesAtIntMax)
{
    // 2^30 characters by a count, the rest of 2^31 + 53 by a word: the
    // count goes past INT_MAX in both kinds of field.
    const int64_t length = (int64_t{1} << 31) + 53;
    Repeated stream{length, -1, 0};
    int count = -7, before = -7;
    EXPECT_EQ(scan_from(&stream, repeated_get, repeated_unget, "%*1073741824c%n%*s%n", &before, &count), 0);
    EXPECT_EQ(stream.remaining, 0);
    // The reader's characters, the one read twice by the count included.
    EXPECT_EQ(stream.reads, length + 1);
    EXPECT_EQ(before, (1 << 30) + 2);
    EXPECT_EQ(count, INT_MAX);
}

// Fields of more than 2^32 characters, which a 32-bit count would wrap:
// the read count stays whole, so '%n' after them stores INT_MAX. No
// destination is needed, as the fields are not stored. On a 32-bit host
// (emulated in the tests) a call this long would take minutes.
TEST(LongInput, FieldsBeyondTwoToThe32CountInFull)
{
    if (sizeof(void *) < 8)
        GTEST_SKIP() << "a field of 2^32 characters takes minutes on an emulated 32-bit host";
    const int64_t length = (int64_t{1} << 32) + 5;
    for (const char *format : {"%*s%n", "%*[a]%n"}) {
        SCOPED_TRACE(format);
        Repeated stream{length, -1, 0};
        int count = -7;
        EXPECT_EQ(scan_from(&stream, repeated_get, repeated_unget, format, &count), 0);
        EXPECT_EQ(stream.remaining, 0);
        EXPECT_EQ(stream.reads, length);
        EXPECT_EQ(count, INT_MAX);
    }
}

} // namespace
