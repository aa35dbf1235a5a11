// The input format language of tarv_ANSIfscanf, read in one place.
//
// The library's reader, the format checks of tarvlib.hpp (while compiling and
// for tarv::runtime), the tarv tool and the fuzz harness all read a format
// with the functions below, so they cannot disagree on where a specification
// ends, what its width is, which conversion it names or where a scanset
// closes. Everything is constexpr. Internal to tarvlib: nothing here is part
// of the library's interface, and the names may change between versions.
//
// A format reads as a sequence of steps (ansi_read_scan_step):
//   - a run of literal bytes, matched one by one against the input;
//   - one white-space byte, which skips any amount of input white space;
//   - one multibyte character, matched byte by byte;
//   - a conversion with its parsed specification, a '[' with its set;
//   - the end of the format, or a format that ends inside a specification.
// A '[' conversion's step ends after the set's closing ']', with the set read
// (ScanStep::set); the set keeps where its bytes start, as at the end of the
// input the walk goes on there and walks them as directives.
//
// ansi_walk_scan_format walks those steps for a handler. A handler that
// finds the input at its end says so, and the walk goes on in its end mode,
// where the rule for the end of the input is kept once; the destinations a
// call may take follow from it, further down.
//
// Which bytes start a multibyte character, and which bytes of 0x80 and above
// are white space, depend on the run-time's current locale: the caller says,
// through a Bytes policy with two members,
//     int multibyte_length(const char *p) const;  // for *p >= 0x80; 0: a plain byte
//     bool is_space(unsigned char byte) const;    // for byte >= 0x80
// ScanFormatBytes below is the policy that knows no locale: every byte
// stands alone and only ASCII white space is white space. The library uses
// the run-time's own answers.
#ifndef TARVLIB_INPUT_FORMAT_HPP
#define TARVLIB_INPUT_FORMAT_HPP

#include <cctype>
#include <climits>
#include <cstdint>
#include <type_traits>

#include "tarvlib/multibyte.hpp"

namespace tarv::detail {

// ---------------------------------------------------------------- conversions

enum ScanConversionKind : unsigned char {
    CONVERT_IGNORED,  // unknown byte: only the white-space skip happens
    CONVERT_PERCENT,  // '%%': matches a '%' of the input
    CONVERT_INTEGER,
    CONVERT_FLOAT,
    CONVERT_WORD,     // 's'
    CONVERT_CHARS,    // 'c'
    CONVERT_SET,      // '['
    CONVERT_COUNT,    // 'n'
};

// How the walk may run a conversion written bare, '%' and its byte alone:
// with a constant specification, without reading a step.
enum ScanBareKind : unsigned char {
    SCAN_BARE_NONE,     // read as a step
    SCAN_BARE_INTEGER,  // an integer stored in 32 bits
    SCAN_BARE_WORD,     // 's'
    SCAN_BARE_FLOAT,    // 'e', 'E', 'f', 'g' and 'G': a float stored as a float
};

// What a conversion is, as bits of its row.
enum : unsigned char {
    SCAN_SKIPS_SPACE = 1u << 0,     // the walk skips input white space first
    SCAN_SIGNED = 1u << 1,          // an integer read as a signed number ('d', 'i')
    SCAN_STORES_POINTER = 1u << 2,  // an integer stored as a void* ('p')
    // Still takes its destination when the input has ended ('c', 's', '['
    // and 'n'; a number takes none there).
    SCAN_TAKES_AT_END = 1u << 3,
};

// The base of an integer conversion, whose value is the base itself. As
// strtol reads a field, the base decides its digits ('0' to '7', '0' to '9',
// or those and the letters 'a' to 'f' of either case) and whether "0x" or
// "0X" after a leading '0' is a prefix. Every use is a switch without a
// default, so that a base added here fails to compile until it has its
// digits and its prefix.
enum class ScanBase : unsigned char {
    FROM_PREFIX = 0,  // 'i': "0x" makes it 16, a leading '0' 8, anything else 10
    OCTAL = 8,
    DECIMAL = 10,
    HEXADECIMAL = 16,
};

// One row per conversion byte, four bytes, so that a row is one load.
struct ScanConversion {
    ScanConversionKind kind;
    ScanBase base;        // integers only
    unsigned char flags;  // SCAN_ bits
    ScanBareKind bare;
};

struct ScanConversionTable {
    ScanConversion entries[256];
};

constexpr ScanConversionTable ansi_make_scan_conversions()
{
    ScanConversionTable table{};
    // Every byte the reader does not know still skips white space.
    for (ScanConversion &entry : table.entries)
        entry.flags = SCAN_SKIPS_SPACE;
    auto set = [&table](char conversion, ScanConversionKind kind,
                        ScanBase base = ScanBase::FROM_PREFIX) -> ScanConversion & {
        ScanConversion &entry = table.entries[static_cast<unsigned char>(conversion)];
        entry.kind = kind;
        entry.base = base;
        return entry;
    };
    set('%', CONVERT_PERCENT);
    set('d', CONVERT_INTEGER, ScanBase::DECIMAL).flags |= SCAN_SIGNED;
    set('u', CONVERT_INTEGER, ScanBase::DECIMAL);
    set('i', CONVERT_INTEGER, ScanBase::FROM_PREFIX).flags |= SCAN_SIGNED;
    set('o', CONVERT_INTEGER, ScanBase::OCTAL);
    set('x', CONVERT_INTEGER, ScanBase::HEXADECIMAL);
    set('X', CONVERT_INTEGER, ScanBase::HEXADECIMAL);
    set('p', CONVERT_INTEGER, ScanBase::HEXADECIMAL).flags |= SCAN_STORES_POINTER;
    for (const char *conversion = "eEfgG"; *conversion; ++conversion)
        set(*conversion, CONVERT_FLOAT).bare = SCAN_BARE_FLOAT;
    set('c', CONVERT_CHARS).flags = SCAN_TAKES_AT_END;
    ScanConversion &word = set('s', CONVERT_WORD);
    word.flags |= SCAN_TAKES_AT_END;
    word.bare = SCAN_BARE_WORD;
    set('[', CONVERT_SET).flags = SCAN_TAKES_AT_END;
    set('n', CONVERT_COUNT).flags = SCAN_TAKES_AT_END;
    // A bare integer whose store does not depend on the host.
    for (ScanConversion &entry : table.entries)
        if (entry.kind == CONVERT_INTEGER && !(entry.flags & SCAN_STORES_POINTER))
            entry.bare = SCAN_BARE_INTEGER;
    return table;
}

inline constexpr ScanConversionTable ANSI_SCAN_CONVERSIONS = ansi_make_scan_conversions();

constexpr ScanConversion ansi_scan_conversion(unsigned char conversion)
{
    return ANSI_SCAN_CONVERSIONS.entries[conversion];
}

// ---------------------------------------------------------------- bytes

// Classes of the bytes below 0x80, which every run-time classifies alike:
// the C locale's classes are the only ones a locale may give ASCII.
enum : unsigned char { ASCII_SPACE = 1, ASCII_DIGIT = 2, ASCII_XDIGIT = 4 };

struct AsciiClassTable {
    unsigned char bits[128];
};

constexpr AsciiClassTable ansi_make_ascii_classes()
{
    AsciiClassTable table{};
    for (const char *ch = " \t\n\v\f\r"; *ch; ++ch)
        table.bits[static_cast<unsigned char>(*ch)] = ASCII_SPACE;
    for (int ch = '0'; ch <= '9'; ++ch)
        table.bits[ch] = ASCII_DIGIT | ASCII_XDIGIT;
    for (int ch = 'a'; ch <= 'f'; ++ch) {
        table.bits[ch] = ASCII_XDIGIT;
        table.bits[ch - 'a' + 'A'] = ASCII_XDIGIT;
    }
    return table;
}

inline constexpr AsciiClassTable ANSI_ASCII_CLASSES = ansi_make_ascii_classes();

// The policy without a locale: see the top of this file.
struct ScanFormatBytes {
    constexpr int multibyte_length(const char *) const { return 0; }
    constexpr bool is_space(unsigned char) const { return false; }
};

// The policy of the run-time's current locale, which the library's reader
// uses; the checks of tarv::runtime use it too, so that they split a format
// exactly as the reader will. While compiling there is no locale, and it
// answers as ScanFormatBytes does.
struct LocaleFormatBytes {
    constexpr int multibyte_length(const char *p) const
    {
        if (std::is_constant_evaluated())
            return 0;
        return ansi_multibyte_length(p);
    }
    constexpr bool is_space(unsigned char byte) const
    {
        if (std::is_constant_evaluated())
            return false;
        return std::isspace(byte) != 0;
    }
};

// Whether p is a byte that a locale may join with the '%' after it.
constexpr bool ansi_is_lead_before_percent(const char *p)
{
    return static_cast<unsigned char>(p[0]) >= 0x80 && p[1] == '%';
}

// While compiling there is no locale to ask, and the run-time's may take a
// byte from 0x80 on and the '%' after it as one two-byte character (code
// page 932 under msvcrt does, whatever the second byte): the specification
// that '%' starts is then gone. This policy reads every such byte one way:
// joined with its '%', or alone. Every other byte stands alone, and only
// ASCII white space is white space, as the bytes a locale reads otherwise
// change no step that takes a destination. One step meets at most one such
// byte (a run that takes it alone ends at its '%'), so a reading that takes
// each of its steps with either policy may read each such byte either way.
// met, when given, is set once the reading has asked about such a byte: a
// step that met none reads the same with either policy.
struct LeadsBeforePercent {
    bool joined;
    bool *met = nullptr;
    constexpr int multibyte_length(const char *p) const
    {
        if (!ansi_is_lead_before_percent(p))
            return 0;
        if (met)
            *met = true;
        return joined ? 2 : 0;
    }
    constexpr bool is_space(unsigned char) const { return false; }
};

// ---------------------------------------------------------------- specifications

// One specification as the format spells it.
struct ScanSpec {
    bool assign;          // off after a '*'
    bool short_length;    // 'h'
    bool long_length;     // 'l'
    bool long_double;     // 'L'
    int width;            // 0: no limit, as a written width of 0 says too
    unsigned char conversion;  // the conversion byte; 0 when the format ended inside the specification
};

// The most characters a field of this specification may take: its width,
// or `without_width` when it has none, the one place where a width of 0
// means none. What "none" is differs by conversion: one character for 'c',
// no limit for 's' and '[', the work area for a number.
constexpr unsigned ansi_field_limit(const ScanSpec &spec, unsigned without_width)
{
    return spec.width != 0 ? static_cast<unsigned>(spec.width) : without_width;
}

// A field without a limit: a word or a set without a width.
constexpr unsigned FIELD_UNBOUNDED = UINT_MAX;

// Bytes after the '%' that do not make the whole specification by
// themselves: '*', width digits, length letters and the terminating NUL.
struct ScanSpecByteTable {
    bool continues[256];
};

constexpr ScanSpecByteTable ansi_make_scan_spec_bytes()
{
    ScanSpecByteTable table{};
    for (const char *p = "*0123456789hlL"; *p != '\0'; ++p)
        table.continues[static_cast<unsigned char>(*p)] = true;
    table.continues[0] = true;
    return table;
}

inline constexpr ScanSpecByteTable SCAN_SPEC_BYTES = ansi_make_scan_spec_bytes();

// The specification of a bare conversion byte such as %d.
constexpr ScanSpec ansi_bare_scan_spec(char conversion)
{
    return ScanSpec{true, false, false, false, 0, static_cast<unsigned char>(conversion)};
}

// p is the byte after the '%'. Returns the position after the conversion
// byte, or the position of the terminating NUL when the format ends inside
// the specification.
constexpr const char *ansi_parse_scan_spec(const char *p, ScanSpec *spec)
{
    // Most specifications are a bare conversion byte such as %d.
    if (!SCAN_SPEC_BYTES.continues[static_cast<unsigned char>(*p)]) {
        *spec = ansi_bare_scan_spec(*p);
        return p + 1;
    }
    spec->assign = true;
    if (*p == '*') {
        spec->assign = false;
        ++p;
    }
    // Width digits are '0' to '9' (no run-time's isdigit accepts others).
    // A width of 0 is no limit, and so is one too large for an int: no field
    // could be read that far anyway. Every digit is read, however many.
    // Below 10^8 one more digit cannot pass INT_MAX, so the digits of a
    // usual width are added up without a test; from there the total sticks
    // just above INT_MAX.
    uint32_t width = 0;
    for (uint32_t digit; (digit = static_cast<unsigned char>(*p) - 0x30u) <= 9; ++p) {
        if (width >= 100000000u) {
            const uint64_t next = uint64_t{width} * 10 + digit;
            width = next > INT_MAX ? uint32_t{INT_MAX} + 1 : static_cast<uint32_t>(next);
            continue;
        }
        width = width * 10 + digit;
    }
    spec->width = width > INT_MAX ? 0 : static_cast<int>(width);

    spec->short_length = spec->long_length = spec->long_double = false;
    // Most specifications with a width end there, at the conversion byte.
    if (!SCAN_SPEC_BYTES.continues[static_cast<unsigned char>(*p)]) {
        spec->conversion = static_cast<unsigned char>(*p);
        return p + 1;
    }
    for (;; ++p) {
        if (*p == 'h') spec->short_length = true;
        else if (*p == 'l') spec->long_length = true;
        else if (*p == 'L') spec->long_double = true;
        else break;
    }
    spec->conversion = static_cast<unsigned char>(*p);
    return *p ? p + 1 : p;
}

// ---------------------------------------------------------------- scansets

// The bytes a '[' conversion accepts, looked up by the byte of a stream
// character. The member list behaves as a NUL-terminated string searched
// with strchr: a NUL byte from the stream is a member of every set, and a
// range that passes over the NUL byte hides every member added after it.
//
// The table is a map of 256 bits, a byte's bit being bit (byte % 32) of word
// (byte / 32): 32 bytes to clear for every set where a byte a member took
// 256, and a range a few word stores where it took a store a member. It is
// read a bit at a time by ansi_set_accepts, one bit test for a byte.
constexpr int SCAN_SET_WORDS = 256 / 32;

struct ScanSet {
    const char *members;  // the byte after the '[', where the set is written
    bool negated;
    uint32_t accepts[SCAN_SET_WORDS];  // member, or not member in a negated set
};

// Whether the map holds byte (0 to 255). On x86 the bit is tested in
// memory by one instruction, as a byte table's entry would be loaded and
// tested by one; the shift and mask of the word the compilers make of it
// cost a set's loop two more a character.
constexpr bool ansi_set_accepts(const uint32_t (&accepts)[SCAN_SET_WORDS], unsigned byte)
{
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
    if (!std::is_constant_evaluated()) {
        bool accepted;
        __asm__("btl %k[byte], %[map]" : "=@ccc"(accepted) : [map] "m"(accepts), [byte] "r"(byte));
        return accepted;
    }
#endif
    return (accepts[byte / 32] >> (byte % 32)) & 1u;
}

constexpr bool ansi_set_accepts(const ScanSet &set, unsigned char byte)
{
    return ansi_set_accepts(set.accepts, byte);
}

// Writes the bytes from..to (0 to 255, from <= to) into the map as in
// says: a word store for each word the run touches.
[[gnu::always_inline]] constexpr void ansi_set_run(uint32_t (&accepts)[SCAN_SET_WORDS], unsigned from, unsigned to, bool in)
{
    const uint32_t value = in ? ~uint32_t{0} : 0;
    unsigned word = from / 32;
    const unsigned last = to / 32;
    uint32_t mask = ~uint32_t{0} << (from % 32);
    for (; word < last; ++word) {
        accepts[word] = (accepts[word] & ~mask) | (value & mask);
        mask = ~uint32_t{0};
    }
    mask &= ~uint32_t{0} >> (31 - to % 32);
    accepts[word] = (accepts[word] & ~mask) | (value & mask);
}

// Flips the bytes from..to (0 to 255, from <= to) in the map: where each
// holds what a non-member does, as in a set's fresh map past its NUL byte,
// that writes them as members, with no word read for what to keep.
[[gnu::always_inline]] constexpr void ansi_set_flip_run(uint32_t (&accepts)[SCAN_SET_WORDS], unsigned from, unsigned to)
{
    const uint32_t from_up = ~uint32_t{0} << (from % 32);
    const uint32_t up_to = ~uint32_t{0} >> (31 - to % 32);
    unsigned word = from / 32;
    const unsigned last = to / 32;
    if (word == last) {
        accepts[word] ^= from_up & up_to;
        return;
    }
    accepts[word] ^= from_up;
    while (++word < last)
        accepts[word] = ~accepts[word];
    accepts[last] ^= up_to;
}

// set is the byte after the '['. Returns the byte after the closing ']',
// or nullptr when the format ends before one; such a set accepts nothing,
// so that a reader that tries it fails at its first character without a
// test of its own. Only the reading of a step (ansi_read_scan_step) reads a
// set.
[[gnu::always_inline]] constexpr const char *ansi_parse_scanset(const char *set, ScanSet *scanset)
{
    const char *p = set;
    scanset->members = set;
    scanset->negated = *p == '^';
    if (scanset->negated)
        ++p;

    // A negated set is written negated from the start: the map begins
    // full of non-members, and each member is written as what it is worth.
    const bool in = !scanset->negated;
    uint32_t (&member)[SCAN_SET_WORDS] = scanset->accepts;
    for (uint32_t &word : member)
        word = in ? 0 : ~uint32_t{0};
    // The NUL byte, bit 0, is a member: the first word holds it as it is.
    member[0] ^= 1u;

    // The common short lists, one member or one range that stays on one
    // side of the NUL byte, are written at once, flipped in the fresh map.
    // The loop below would give them the same map.
    const signed char first = static_cast<signed char>(p[0]);
    if (first != '\0' && first != ']') {
        if (p[1] == ']') {
            // A byte other than NUL still holds what a non-member does.
            const unsigned byte = static_cast<unsigned char>(first);
            member[byte / 32] ^= uint32_t{1} << (byte % 32);
            return p + 2;
        }
        if (p[1] == '-' && p[2] != '\0' && p[2] != ']' && p[3] == ']') {
            const signed char last = static_cast<signed char>(p[2]);
            if (first <= last && (first > 0 || last < 0)) {
                ansi_set_flip_run(member, static_cast<unsigned char>(first), static_cast<unsigned char>(last));
                return p + 4;
            }
        }
    }

    bool visible = true;  // no NUL byte has entered the list yet
    bool has_previous = false;
    signed char previous = 0;
    auto add = [&](unsigned char byte) {
        if (visible) {
            ansi_set_run(member, byte, byte, in);
            visible = byte != 0;
        }
        previous = static_cast<signed char>(byte);
        has_previous = true;
    };
    // Bytes from..to, both taken as signed chars, in that order. Each side
    // of the NUL byte is one run of bytes.
    auto add_run = [&](int from, int to) {
        if (!visible)
            return;
        if (from <= 0 && to >= 0) {
            to = -1;
            visible = false;
        }
        // Both ends on one side of the NUL byte: one stretch of the map.
        if (from <= to)
            ansi_set_run(member, static_cast<unsigned>(from & 0xFF), static_cast<unsigned>(to & 0xFF), in);
    };

    for (;; ++p) {
        unsigned char byte = static_cast<unsigned char>(*p);
        if (byte == '\0') {
            for (uint32_t &word : member)
                word = 0;
            return nullptr;
        }
        if (byte == ']')
            break;
        // A range adds the bytes strictly between its ends, then its upper
        // end as an ordinary member, even when that end is a '-' itself.
        // Ends compare as signed chars, so a range can run from 0x80 up
        // through the NUL byte.
        signed char following = static_cast<signed char>(p[1]);
        if (byte == '-' && has_previous && following != '\0' && following != ']' &&
            previous <= following) {
            if (previous + 1 < following)
                add_run(previous + 1, following - 1);
            add(static_cast<unsigned char>(following));
            ++p;
            continue;
        }
        add(byte);
    }
    return p + 1;
}

// ---------------------------------------------------------------- steps

enum ScanStepKind : unsigned char {
    SCAN_STEP_END,         // the terminating NUL
    SCAN_STEP_LITERAL,     // bytes [start, next) matched one by one
    SCAN_STEP_SPACE,       // one white-space byte
    SCAN_STEP_MULTIBYTE,   // one multibyte character, [start, next)
    SCAN_STEP_CONVERSION,  // spec and conversion; a '[' ends after its set's ']'
    SCAN_STEP_UNFINISHED,  // the format ends inside the specification at start
};

struct ScanStep {
    ScanStepKind kind;
    ScanConversion row;  // the conversion byte's row
    ScanSpec spec;
    const char *start;  // the step's first byte ('%' for a conversion)
    // Where the walk goes on; nullptr after a '[' whose set has no ']', where
    // the walk stops once its handler has seen the step.
    const char *next;
    // The walk's storage for a set, which holds a '[' conversion's set, read
    // by the reading, while the handler has the step (set->members is the
    // set's first byte); it means nothing for the other steps.
    ScanSet *set;
};

// Whether a format byte is ASCII white space, and whether it is an ASCII
// literal byte: not the terminator, '%' or white space. The locale decides
// the bytes from 0x80 on.
constexpr bool ansi_is_ascii_space(unsigned char byte)
{
    return byte < 0x80 && (ANSI_ASCII_CLASSES.bits[byte] & ASCII_SPACE);
}

constexpr bool ansi_is_ascii_literal(unsigned char byte)
{
    return static_cast<unsigned char>(byte - 1) < 0x7F && byte != '%' && !ansi_is_ascii_space(byte);
}

// Reads the step that starts at p; a '[' conversion's set is read into
// *set, which the step points to. Every member of the step is written
// once: a conversion's specification by its parse, the others' as zeros.
// The step is not cleared first, as most steps of most formats are
// conversions.
template <class Bytes>
[[gnu::always_inline]] constexpr ScanStep ansi_read_scan_step(const char *p, const Bytes &bytes, ScanSet *set)
{
    ScanStep step;
    step.start = p;
    // Only a '[' step's set means anything; while compiling every member
    // of a step is written, as a copy may not read one that is not.
    if (std::is_constant_evaluated())
        step.set = nullptr;
    unsigned char byte = static_cast<unsigned char>(*p);
    if (byte == '%') {
        // Every conversion step points to the storage, '[' or not, so that a
        // handler inlined in the walk sees the one place a set can be in and
        // can address it there rather than through a register.
        step.set = set;
        step.next = ansi_parse_scan_spec(p + 1, &step.spec);
        if (step.spec.conversion == 0) {
            step.kind = SCAN_STEP_UNFINISHED;
            step.row = {};
            return step;
        }
        step.kind = SCAN_STEP_CONVERSION;
        // The row copied whole, one load and one store, rather than its
        // four members one by one.
        if (std::is_constant_evaluated())
            step.row = ansi_scan_conversion(step.spec.conversion);
        else
            __builtin_memcpy(&step.row, &ANSI_SCAN_CONVERSIONS.entries[step.spec.conversion], sizeof step.row);
        if (step.row.kind == CONVERT_SET)
            step.next = ansi_parse_scanset(step.next, set);
        return step;
    }
    step.row = {};
    step.spec = {};
    if (byte == '\0') {
        step.kind = SCAN_STEP_END;
        step.next = p;
        return step;
    }
    if (byte >= 0x80) {
        if (int length = bytes.multibyte_length(p); length > 0) {
            step.kind = SCAN_STEP_MULTIBYTE;
            step.next = p + length;
            return step;
        }
    } else if (ansi_is_ascii_space(byte)) {
        step.kind = SCAN_STEP_SPACE;
        step.next = p + 1;
        return step;
    }
    if (byte >= 0x80 && bytes.is_space(byte)) {
        step.kind = SCAN_STEP_SPACE;
        step.next = p + 1;
        return step;
    }
    // A literal run goes on up to a '%', white space, the end or a byte that
    // starts a multibyte character.
    const char *q = p + 1;
    for (;; ++q) {
        unsigned char c = static_cast<unsigned char>(*q);
        if (c < 0x80) {
            if (!ansi_is_ascii_literal(c))
                break;
        } else if (bytes.is_space(c) || bytes.multibyte_length(q) > 0) {
            break;
        }
    }
    step.kind = SCAN_STEP_LITERAL;
    step.next = q;
    return step;
}

// The steps of the walk's quick cases, for a handler that takes steps only:
// a bare conversion at p (row is its byte's), or one byte of the kind
// given, an ASCII literal or white-space byte or the terminator.
constexpr ScanStep ansi_bare_scan_step(const char *p, ScanConversion row)
{
    ScanStep step{};
    step.kind = SCAN_STEP_CONVERSION;
    step.row = row;
    step.spec = ansi_bare_scan_spec(p[1]);
    step.start = p;
    step.next = p + 2;
    return step;
}

constexpr ScanStep ansi_byte_scan_step(const char *p, ScanStepKind kind)
{
    ScanStep step{};
    step.kind = kind;
    step.start = p;
    step.next = p + 1;
    return step;
}

// A bare conversion's row is the whole of its specification: no byte with
// a conversion of its own continues a specification.
constexpr bool ansi_conversion_bytes_end_specifications()
{
    for (int byte = 0; byte < 256; ++byte)
        if (ANSI_SCAN_CONVERSIONS.entries[byte].kind != CONVERT_IGNORED && SCAN_SPEC_BYTES.continues[byte])
            return false;
    return true;
}
static_assert(ansi_conversion_bytes_end_specifications());

// ---------------------------------------------------------------- the end of the input

// What the reader does with a step once the input has ended, the one
// statement of that rule, which the walk's end mode below carries out:
//   - A literal, white-space or multibyte byte, or '%%', ends the call.
//   - Any other conversion lets the walk go on: a number takes no
//     destination and does nothing; 'c', 's', '[' and 'n' still act
//     (ansi_acts_at_end): they take their destination when they assign
//     ('n' stores the read count there, the others nothing), and 'c' hands
//     the end back first.
//   - A '[' goes on at the first byte of its set, whose bytes are then
//     walked as directives.
constexpr bool ansi_goes_on_at_end(const ScanStep &step)
{
    return step.kind == SCAN_STEP_CONVERSION && step.row.kind != CONVERT_PERCENT;
}

constexpr bool ansi_acts_at_end(const ScanStep &step)
{
    return step.kind == SCAN_STEP_CONVERSION && (step.row.flags & SCAN_TAKES_AT_END);
}

constexpr bool ansi_takes_at_end(const ScanStep &step)
{
    return ansi_acts_at_end(step) && step.spec.assign;
}

// The walk's end mode, for a handler that may find the input at its end
// (see the walk below). It calls the handler's
//   void end(const ScanStep &step)
//       the end of the format, or a specification it cuts short, as ever;
//   void input_ended(const ScanStep &step)
//       a step that ends the call at the end of the input;
//   bool conversion_at_end(const ScanStep &step)
//       a conversion that acts at the end of the input: false stops.
// One step: returns where the end mode goes on, or nullptr once it is over.
template <class Handler>
[[gnu::always_inline]] constexpr const char *ansi_scan_step_at_end(const ScanStep &step, Handler &handler)
{
    if (step.kind == SCAN_STEP_END || step.kind == SCAN_STEP_UNFINISHED) {
        handler.end(step);
        return nullptr;
    }
    if (!ansi_goes_on_at_end(step)) {
        handler.input_ended(step);
        return nullptr;
    }
    if (ansi_acts_at_end(step) && !handler.conversion_at_end(step))
        return nullptr;
    return step.row.kind == CONVERT_SET ? step.set->members : step.next;
}

// The reading of a step out of line, for the end mode, which a call meets
// at most once: the walk keeps the reading inlined in its own loop alone.
template <class Bytes>
[[gnu::noinline]] constexpr ScanStep ansi_read_scan_step_apart(const char *p, const Bytes &bytes, ScanSet *set)
{
    return ansi_read_scan_step(p, bytes, set);
}

// The end mode from the step at p on, to the end of the call.
template <class Bytes, class Handler>
[[gnu::always_inline]] constexpr void ansi_walk_scan_at_end(const char *p, const Bytes &bytes, Handler &handler)
{
    ScanSet set;
    while (p)
        p = ansi_scan_step_at_end(ansi_read_scan_step_apart(p, bytes, &set), handler);
}

// ---------------------------------------------------------------- the walk

// The one walk over a format's steps, which the library's reader, the C++
// checks, the tool, the fuzz harness and the destination walks below drive,
// each with a handler of its own ({fmt}'s parse_format_string is the model).
// The walk reads the steps; the handler decides what each does and returns
// false to stop the walk there:
//   bool directive(const ScanStep &step)
//       a literal run (one byte where the walk tells an ASCII literal byte
//       from the byte itself), a white-space byte or a multibyte character;
//   bool conversion(const ScanStep &step)   or
//   ScanGoesOn conversion(const ScanStep &step)
//       a conversion, a '[' with its set read; the walk goes on at
//       step.next (a handler that answers with ScanGoesOn answers
//       SCAN_STOPS at a set that has no ']', where there is none). A handler that
//       returns SCAN_GOES_TO_END found the input at its end as the
//       conversion starts (or, for a number, as nothing but its sign was
//       read): the walk then runs the conversion and the rest of the call in
//       its end mode (above), and the handler has the end mode's members;
//   void end(const ScanStep &step)
//       the end of the format, or a specification it cuts short.
//
// The most common steps are told from their first bytes, before a step is
// read: a conversion written bare ('%' and a byte whose row has a bare
// kind, whose specification is the bare one), one ASCII literal byte and
// one ASCII white-space byte. A handler may take them as small events of
// their own, with no step built (the library's reader does, so that its
// walk keeps nothing but the format's position):
//   ScanBareTaken bare_conversion(ScanConversion row, const char *p)
//       p is a '%' and row its conversion byte's; the handler takes the
//       conversion when row.bare says it is written bare, and the walk then
//       goes on at p + 2, stops, or goes to its end mode at that
//       conversion; SCAN_BARE_NOT_TAKEN has the walk read the
//       specification as a step. (The handler tests the bare kinds itself,
//       so that a bare integer meets one test of its kind.)
//   bool literal_byte(char byte)
//   bool space_byte()
// A handler without them is given the same steps as directive and
// conversion (ansi_bare_scan_step, ansi_byte_scan_step). The walk is always
// inlined, so that each kind of step reaches its own code.
enum ScanBareTaken : unsigned char {
    SCAN_BARE_GOES_ON,
    SCAN_BARE_STOPS,
    SCAN_BARE_NOT_TAKEN,
    SCAN_BARE_INPUT_ENDED,
};

enum ScanGoesOn : unsigned char {
    SCAN_GOES_ON,
    SCAN_STOPS,
    SCAN_GOES_TO_END,  // the input has ended: the walk's end mode
};

// A conversion step of the walk, as the handler answers it: a handler that
// answers with a bool never meets the end of the input, and the walk stops
// after a set without its ']' once it has seen it; one that answers with
// ScanGoesOn stops there itself.
template <class Handler>
[[gnu::always_inline]] constexpr ScanGoesOn ansi_walk_conversion(const ScanStep &step, Handler &handler)
{
    if constexpr (std::is_same_v<decltype(handler.conversion(step)), bool>)
        return handler.conversion(step) && step.next ? SCAN_GOES_ON : SCAN_STOPS;
    else
        return handler.conversion(step);
}

template <class Bytes, class Handler>
[[gnu::always_inline]] constexpr void ansi_walk_scan_format(const char *p, const Bytes &bytes, Handler &handler)
{
    for (;;) {
        const unsigned char byte = static_cast<unsigned char>(*p);
        if (byte == '%') {
            const ScanConversion row = ansi_scan_conversion(static_cast<unsigned char>(p[1]));
            if constexpr (requires { handler.bare_conversion(row, p); }) {
                const ScanBareTaken taken = handler.bare_conversion(row, p);
                if (taken == SCAN_BARE_GOES_ON) {
                    p += 2;
                    continue;
                }
                if (taken == SCAN_BARE_STOPS)
                    return;
                if (taken == SCAN_BARE_INPUT_ENDED) [[unlikely]]
                    break;
            } else if (row.bare != SCAN_BARE_NONE) {
                const ScanGoesOn goes = ansi_walk_conversion(ansi_bare_scan_step(p, row), handler);
                if (goes == SCAN_GOES_ON) {
                    p += 2;
                    continue;
                }
                if (goes == SCAN_STOPS)
                    return;
                break;  // SCAN_GOES_TO_END
            }
        } else if (ansi_is_ascii_literal(byte)) {
            bool goes_on;
            if constexpr (requires { handler.literal_byte(*p); })
                goes_on = handler.literal_byte(*p);
            else
                goes_on = handler.directive(ansi_byte_scan_step(p, SCAN_STEP_LITERAL));
            if (!goes_on)
                return;
            ++p;
            continue;
        } else if (ansi_is_ascii_space(byte)) {
            bool goes_on;
            if constexpr (requires { handler.space_byte(); })
                goes_on = handler.space_byte();
            else
                goes_on = handler.directive(ansi_byte_scan_step(p, SCAN_STEP_SPACE));
            if (!goes_on)
                return;
            ++p;
            continue;
        } else if (byte == '\0') {
            ScanStep end = ansi_byte_scan_step(p, SCAN_STEP_END);
            end.next = p;
            handler.end(end);
            return;
        }
        ScanSet set;  // a '[' step's set
        const ScanStep step = ansi_read_scan_step(p, bytes, &set);
        if (step.kind == SCAN_STEP_END || step.kind == SCAN_STEP_UNFINISHED) {
            handler.end(step);
            return;
        }
        if (step.kind != SCAN_STEP_CONVERSION) {
            if (!handler.directive(step))
                return;
            p = step.next;
            continue;
        }
        const ScanGoesOn goes = ansi_walk_conversion(step, handler);
        if (goes == SCAN_GOES_ON) {
            p = step.next;
            continue;
        }
        if (goes != SCAN_GOES_TO_END) [[likely]]
            return;
        break;
    }
    // The input has ended as the conversion at p starts: the end mode takes
    // the call from that conversion on, reading it again.
    if constexpr (requires(const ScanStep &step) { handler.input_ended(step); })
        ansi_walk_scan_at_end(p, bytes, handler);
}

// The walk one step at a time, for a caller that follows several readings
// of a format side by side (the C++ checks while compiling, where the
// locale is unknown): takes the step at p with the handler and returns
// where the walk goes on after it, or nullptr when the step ended the walk
// (the handler stopped it, or the format ended).
template <class Handler>
struct OneScanStep {
    Handler *handler;
    const char *next = nullptr;

    constexpr bool directive(const ScanStep &step)
    {
        if (handler->directive(step))
            next = step.next;
        return false;
    }
    constexpr bool conversion(const ScanStep &step)
    {
        if (handler->conversion(step))
            next = step.next;
        return false;
    }
    constexpr void end(const ScanStep &step) { handler->end(step); }
};

template <class Bytes, class Handler>
constexpr const char *ansi_take_scan_step(const char *p, const Bytes &bytes, Handler &handler)
{
    OneScanStep<Handler> one{&handler};
    ansi_walk_scan_format(p, bytes, one);
    return one.next;
}

// ---------------------------------------------------------------- destinations

// What a destination taken by a conversion must hold.
enum : unsigned {
    DESTINATION_INT = 1u << 0,        // 32 bits: 'd i u o x X' without 'h', or with 'l'
    DESTINATION_SHORT = 1u << 1,      // 16 bits: integers with 'h' and no 'l'
    DESTINATION_POINTER = 1u << 2,    // a void*: 'p'
    DESTINATION_FLOAT = 1u << 3,      // 'e E f g G'
    DESTINATION_DOUBLE = 1u << 4,     // the same with 'l' or 'L'
    DESTINATION_CHARS = 1u << 5,      // 'c': the count, no terminator
    DESTINATION_TEXT = 1u << 6,       // 's' and '[': the field and its terminator
    DESTINATION_COUNT = 1u << 7,      // 'n': an int
};

// The destination a conversion step takes, or 0 when it takes none.
constexpr unsigned ansi_destination_kind(const ScanStep &step)
{
    if (step.kind != SCAN_STEP_CONVERSION || !step.spec.assign)
        return 0;
    switch (step.row.kind) {
    case CONVERT_INTEGER:
        if (step.row.flags & SCAN_STORES_POINTER)
            return DESTINATION_POINTER;
        return step.spec.short_length && !step.spec.long_length ? DESTINATION_SHORT : DESTINATION_INT;
    case CONVERT_FLOAT:
        return step.spec.long_length || step.spec.long_double ? DESTINATION_DOUBLE : DESTINATION_FLOAT;
    case CONVERT_CHARS: return DESTINATION_CHARS;
    case CONVERT_WORD:
    case CONVERT_SET: return DESTINATION_TEXT;
    case CONVERT_COUNT: return DESTINATION_COUNT;
    case CONVERT_IGNORED:
    case CONVERT_PERCENT: return 0;
    }
    return 0;
}

// The bytes a destination of a text kind may receive: a 'c' stores its
// count (1 without a width), 's' and '[' up to the width and a terminator.
// -1: no bound but the input's length (+1 for the terminator).
constexpr long long ansi_destination_bytes(const ScanStep &step)
{
    if (step.row.kind == CONVERT_CHARS)
        return ansi_field_limit(step.spec, 1);
    const unsigned limit = ansi_field_limit(step.spec, FIELD_UNBOUNDED);
    return limit == FIELD_UNBOUNDED ? -1 : static_cast<long long>(limit) + 1;
}

// The walk of ansi_walk_destinations, as a handler of the one walk: the
// conversion numbered end_at finds the input at its end.
template <class Visit>
struct DestinationWalk {
    int end_at;
    Visit *visit;
    int conversions = 0;
    int destination = 0;

    constexpr bool directive(const ScanStep &) const { return true; }
    constexpr ScanGoesOn conversion(const ScanStep &step)
    {
        if (conversions++ == end_at)
            return SCAN_GOES_TO_END;
        if (ansi_destination_kind(step) != 0 && !(*visit)(destination++, step))
            return SCAN_STOPS;
        return step.next ? SCAN_GOES_ON : SCAN_STOPS;
    }
    constexpr bool conversion_at_end(const ScanStep &step)
    {
        return !ansi_takes_at_end(step) || (*visit)(destination++, step);
    }
    constexpr void input_ended(const ScanStep &) const {}
    constexpr void end(const ScanStep &) const {}
};

// Walks the destinations of the call that finds the input at its end when
// the conversion numbered end_at (from 0, on the plain walk) starts, after
// its white-space skip; -1: the input does not end before the format does.
// Calls visit(destination, step) for each destination, numbered from 0 in
// the order the call takes them; visit returns false to stop the walk.
//
// Up to end_at the walk is the plain one: every directive matches and every
// conversion that assigns takes its destination. From the conversion end_at
// on, the walk is in its end mode. The walk stops where the format does, or
// where the plain walk would fail (an unclosed set).
template <class Bytes, class Visit>
constexpr void ansi_walk_destinations(const char *format, const Bytes &bytes, int end_at, Visit visit)
{
    DestinationWalk<Visit> walk{end_at, &visit};
    ansi_walk_scan_format(format, bytes, walk);
}

// The end mode of the walks that went on into a set's bytes, holding first
// to last destinations, for ansi_every_destination.
template <class Take>
struct SetWalkAtEnd {
    Take *take;
    int first, last;
    bool over = false;

    constexpr bool conversion_at_end(const ScanStep &step)
    {
        if (!ansi_takes_at_end(step))
            return true;
        if (!(*take)(first, last, step)) {
            over = true;
            return false;
        }
        ++first;
        ++last;
        return true;
    }
    constexpr void input_ended(const ScanStep &) const {}
    constexpr void end(const ScanStep &) const {}
};

// The plain walk of ansi_every_destination, with the walks at the end of
// the input that go along with it.
template <class Bytes, class Take>
struct EveryDestinationWalk {
    const Bytes *bytes;
    Take take;
    int taken = 0;     // the plain walk's destinations so far
    int fewest = 0;    // the fewest held by a walk at the end arriving here
    bool run = false;  // walks at the end arrive at the next step
    bool over = false;

    constexpr bool directive(const ScanStep &)
    {
        run = false;
        return true;
    }
    constexpr bool conversion(const ScanStep &step)
    {
        if (!run)
            fewest = taken;
        const bool plain_takes = ansi_destination_kind(step) != 0;
        const bool end_takes = ansi_takes_at_end(step);
        if (end_takes ? !take(fewest, taken, step) : plain_takes && !take(taken, taken, step)) {
            over = true;
            return false;
        }
        fewest += end_takes;
        taken += plain_takes;
        run = ansi_goes_on_at_end(step);
        if (step.row.kind != CONVERT_SET)
            return true;
        // The walks at the end go into the set's bytes, in the end mode,
        // and none of them arrives at the next step.
        if (run) {
            SetWalkAtEnd<Take> inside{&take, fewest, taken};
            ansi_walk_scan_at_end(step.set->members, *bytes, inside);
            if (inside.over) {
                over = true;
                return false;
            }
        }
        run = false;
        return true;
    }
    constexpr void end(const ScanStep &) const {}
};

// Every destination any call with this format may take, whatever the input:
// visit(first, last, step) says that the conversion step may take each of
// the destinations first to last on some call (a step may come more than
// once). Returns the most destinations one call may take, or -1 once a call
// could take more than limit (the walk then stops).
//
// The calls are the plain walk and, for each of its conversions, the walk
// that meets the end of the input there. Those that met it at the
// conversions of one unbroken run (no directive but conversions between
// them) arrive together at each later conversion of the run, holding every
// count of destinations from the fewest (the walk that met it first) up to
// the plain walk's own: each step raises both ends by what it takes, and a
// number, which only the plain walk takes, opens the range by one. So one
// pass over the format gives every pair, in time linear in its length. A
// walk that goes into a set's bytes is followed there on its own; it stops
// at the set's first byte unless that byte is a '%'.
template <class Bytes, class Visit>
constexpr int ansi_every_destination(const char *format, const Bytes &bytes, int limit, Visit visit)
{
    int most = 0;
    auto take = [&](int first, int last, const ScanStep &step) {
        if (last >= limit)
            return false;
        if (last + 1 > most)
            most = last + 1;
        visit(first, last, step);
        return true;
    };
    EveryDestinationWalk<Bytes, decltype(take)> walk{&bytes, take};
    ansi_walk_scan_format(format, bytes, walk);
    return walk.over ? -1 : most;
}

}  // namespace tarv::detail

#endif
