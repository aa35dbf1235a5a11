// The input format language as the library reads it: the one reading of
// tarvlib/input_format.hpp, with the run-time's current locale deciding
// multibyte characters and the white space above 0x80.
#pragma once

#include <cctype>
#include <cstdlib>

#include "input/scan_input.h"
#include "tarvlib/input_format.hpp"

using tarv::detail::ansi_bare_scan_spec;
using tarv::detail::ansi_is_ascii_literal;
using tarv::detail::ansi_is_ascii_space;
using tarv::detail::ansi_parse_scan_spec;
using tarv::detail::ansi_read_scan_step;
using tarv::detail::ansi_scan_conversion;
using tarv::detail::ansi_walk_scan_format;
using tarv::detail::ScanBase;
using tarv::detail::ScanConversion;
using tarv::detail::ScanBareKind;
using tarv::detail::ScanConversionKind;
using tarv::detail::SCAN_BARE_INTEGER;
using tarv::detail::SCAN_BARE_NONE;
using tarv::detail::SCAN_BARE_WORD;
using tarv::detail::SCAN_BARE_FLOAT;
using tarv::detail::ScanBareTaken;
using tarv::detail::SCAN_BARE_GOES_ON;
using tarv::detail::SCAN_BARE_STOPS;
using tarv::detail::SCAN_BARE_NOT_TAKEN;
using tarv::detail::SCAN_BARE_INPUT_ENDED;
using tarv::detail::ScanGoesOn;
using tarv::detail::SCAN_GOES_ON;
using tarv::detail::SCAN_STOPS;
using tarv::detail::SCAN_GOES_TO_END;
using tarv::detail::ScanSet;
using tarv::detail::SCAN_SET_WORDS;
using tarv::detail::ansi_set_accepts;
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
using tarv::detail::SCAN_STEP_CONVERSION;
using tarv::detail::SCAN_STEP_END;
using tarv::detail::SCAN_STEP_LITERAL;
using tarv::detail::SCAN_STEP_MULTIBYTE;
using tarv::detail::SCAN_STEP_SPACE;
using tarv::detail::SCAN_STEP_UNFINISHED;

using tarv::detail::LocaleFormatBytes;
using tarv::detail::SCAN_SIGNED;
using tarv::detail::SCAN_SKIPS_SPACE;
using tarv::detail::SCAN_STORES_POINTER;
