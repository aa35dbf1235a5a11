// A plain GoogleTest program that does not use the library: one test passes,
// one skips itself as the tests do that find no UTF-8 locale or cannot count
// allocations on Windows. It tells whether the machine running the Windows
// programs can run a skipping test at all: under 32-bit wine on qemu-user,
// a test program dies as soon as one of its tests skips.
#include <gtest/gtest.h>

TEST(PlainSkip, Passes)
{
    EXPECT_EQ(6 * 7, 42);
}

TEST(PlainSkip, Skips)
{
    GTEST_SKIP() << "skipped as a test does that lacks what it needs";
}
