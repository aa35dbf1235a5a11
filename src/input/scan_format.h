// The input format language as more than the reader needs it: the parsed
// specification, what each conversion byte does, and the scanset parser.
// The reader and the tarv tool walk formats with these same functions.
#pragma once

#include <climits>

#include "input/scan_input.h"

enum ScanConversionKind : unsigned char {
    CONVERT_IGNORED,  // unknown byte: only the white-space skip happens
    CONVERT_PERCENT,  // '%%': matches a '%' of the input
    CONVERT_INTEGER,
    CONVERT_FLOAT,
    CONVERT_CHARS,    // 'c'
    CONVERT_WORD,     // 's'
    CONVERT_SET,      // '['
    CONVERT_COUNT,    // 'n'
};

struct ScanConversion {
    ScanConversionKind kind;
    unsigned char base;  // integers: 8, 10, 16, or 0 when the prefix decides
};

struct ScanConversionTable {
    ScanConversion entries[256];
};

constexpr ScanConversionTable ansi_make_scan_conversions()
{
    ScanConversionTable table{};
    auto set = [&table](char conversion, ScanConversionKind kind, unsigned char base) {
        table.entries[static_cast<unsigned char>(conversion)] = {kind, base};
    };
    set('%', CONVERT_PERCENT, 0);
    set('d', CONVERT_INTEGER, 10);
    set('u', CONVERT_INTEGER, 10);
    set('i', CONVERT_INTEGER, 0);
    set('o', CONVERT_INTEGER, 8);
    set('x', CONVERT_INTEGER, 16);
    set('X', CONVERT_INTEGER, 16);
    set('p', CONVERT_INTEGER, 16);
    for (const char *conversion = "eEfgG"; *conversion; ++conversion)
        set(*conversion, CONVERT_FLOAT, 0);
    set('c', CONVERT_CHARS, 0);
    set('s', CONVERT_WORD, 0);
    set('[', CONVERT_SET, 0);
    set('n', CONVERT_COUNT, 0);
    return table;
}

inline constexpr ScanConversionTable SCAN_CONVERSIONS = ansi_make_scan_conversions();

inline ScanConversion ansi_scan_conversion(unsigned char conversion)
{
    return SCAN_CONVERSIONS.entries[conversion];
}

// One specification as the format spells it.
struct ScanSpec {
    bool assign;          // off after a '*'
    bool short_length;    // 'h'
    bool long_length;     // 'l'
    bool long_double;     // 'L'
    int width;            // -1: no limit
    unsigned char conversion;  // 0 when the format ended inside the specification
};

// p is the byte after the '%'. Returns the position after the conversion
// byte, or the position of the terminating NUL when the format ends inside
// the specification.
inline const char *ansi_parse_scan_spec(const char *p, ScanSpec *spec)
{
    spec->assign = true;
    if (*p == '*') {
        spec->assign = false;
        ++p;
    }
    // A width of 0 is no limit, and so is one too large for an int: no field
    // could be read that far anyway.
    long long width = 0;
    for (; ansi_is_digit(static_cast<unsigned char>(*p)); ++p)
        if (width <= INT_MAX)
            width = width * 10 + (static_cast<unsigned char>(*p) - '0');
    spec->width = width == 0 || width > INT_MAX ? -1 : static_cast<int>(width);

    spec->short_length = spec->long_length = spec->long_double = false;
    for (;; ++p) {
        if (*p == 'h') spec->short_length = true;
        else if (*p == 'l') spec->long_length = true;
        else if (*p == 'L') spec->long_double = true;
        else break;
    }
    spec->conversion = static_cast<unsigned char>(*p);
    return *p ? p + 1 : p;
}

// The bytes a '[' conversion accepts, looked up by the byte of a stream
// character. The member list behaves as a NUL-terminated string searched
// with strchr: a NUL byte from the stream is a member of every set, and a
// range that passes over the NUL byte hides every member added after it.
struct ScanSet {
    bool negated;
    bool accepts[256];  // member, or not member in a negated set
};

// set is the byte after the '['. Returns the byte after the closing ']',
// or nullptr when the format ends before one.
const char *ansi_parse_scanset(const char *set, ScanSet *scanset);
