// Calling the formatted writer from table rows. Every argument the writer
// takes is one int or one pointer; a row holds them as intptr_t slots and
// the call passes all the slots. The writer reads an int from such a slot as
// its low half, which holds on the little-endian targets the library is
// built for (x86-64 and i386, Linux and Windows).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/c_calls.h"
#include "support/recording_stream.h"

constexpr int ARG_SLOTS = 10;

struct Args {
    intptr_t slot[ARG_SLOTS];
};

inline intptr_t ptr_arg(const void *p)
{
    return reinterpret_cast<intptr_t>(p);
}

// The writer over a recording sink, with the arguments as a C caller
// passes them.
template <class... Arguments>
int print_variadic(RecordingSink *sink, const char *format, Arguments... arguments)
{
    return print_to(recording_put, sink, format, arguments...);
}

inline int print_args(RecordingSink *sink, const char *format, const Args &args)
{
    const intptr_t *s = args.slot;
    static_assert(ARG_SLOTS == 10, "every slot is passed");
    return print_variadic(sink, format, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9]);
}

// Bytes as the sink receives them when each goes over as a signed char.
inline std::vector<int> signed_values(const std::string &bytes)
{
    std::vector<int> values;
    for (char ch : bytes)
        values.push_back(static_cast<signed char>(ch));
    return values;
}

// One row of an output table: the exact bytes the sink receives and the result.
struct PrintCase {
    int line;
    const char *format;
    Args args;
    std::string bytes;  // ASCII: each byte is also the int the sink receives
    int result;
};

inline void check_rows(const PrintCase *rows, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const PrintCase &row = rows[i];
        SCOPED_TRACE("row at line " + std::to_string(row.line) + ": " + row.format);
        RecordingSink sink;
        int result = print_args(&sink, row.format, row.args);
        EXPECT_EQ(sink.chars, signed_values(row.bytes));
        EXPECT_EQ(result, row.result);
    }
}
