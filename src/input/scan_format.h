// The input format language as the library reads it: the one reading of
// tarvlib/input_format.hpp, with the run-time's current locale deciding
// multibyte characters and the white space above 0x80.
#pragma once

#include <cctype>
#include <cstdlib>

#include "input/scan_input.h"
#include "tarvlib/input_format.hpp"

using tarv::detail::ansi_parse_scan_spec;
using tarv::detail::ansi_parse_scanset;
using tarv::detail::ansi_read_scan_step;
using tarv::detail::ansi_scan_conversion;
using tarv::detail::ansi_skips_space;
using tarv::detail::ScanConversion;
using tarv::detail::ScanConversionKind;
using tarv::detail::ScanSet;
using tarv::detail::ScanSpec;
using tarv::detail::ScanStep;
using tarv::detail::CONVERT_CHARS;
using tarv::detail::CONVERT_COUNT;
using tarv::detail::CONVERT_FLOAT;
using tarv::detail::CONVERT_IGNORED;
using tarv::detail::CONVERT_INTEGER;
using tarv::detail::CONVERT_PERCENT;
using tarv::detail::CONVERT_SET;
using tarv::detail::CONVERT_WORD;
using tarv::detail::STEP_CONVERSION;
using tarv::detail::STEP_END;
using tarv::detail::STEP_LITERAL;
using tarv::detail::STEP_MULTIBYTE;
using tarv::detail::STEP_SPACE;
using tarv::detail::STEP_UNFINISHED;

// Format bytes as the run-time's current locale sees them. Multibyte
// lengths come from mblen, the function the writer asks too, so that both
// sides of the library split a format into the same characters.
struct RuntimeFormatBytes {
    // The length of the multibyte character that starts at p (a byte of
    // 0x80 or above), or 0 when the byte is to be matched on its own. mblen
    // never looks past MB_CUR_MAX bytes, so measuring that far gives the
    // answer of measuring the whole rest of the format, without making a
    // format full of multibyte text quadratic. Each character starts from
    // the initial shift state, so no call depends on an earlier one.
    int multibyte_length(const char *p) const
    {
        size_t limit = 1;
        size_t most = MB_CUR_MAX;
        while (limit < most && p[limit] != '\0')
            ++limit;
        std::mblen(nullptr, 0);
        int length = std::mblen(p, limit);
        return length > 0 ? length : 0;
    }
    bool is_space(unsigned char byte) const { return std::isspace(byte) != 0; }
};
