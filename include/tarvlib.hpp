// This header needs C++20; tarvlib.h serves C and earlier C++.
#if !defined(__cplusplus) || (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) < 202002L
#error "tarvlib.hpp needs C++20: compile with -std=c++20 (or /std:c++20), or link the CMake target tarvlib::tarvlib, which asks for it"
#endif
// tarvlib for C++ hosts: checked formats and ready-made streams.
//
//     std::string log;
//     tarv::print(tarv::string_sink(log), "%-8s%5d\n", name, count);
//     tarv::scan(tarv::file_source(file), "%15[^,],%d", word, &number);
//
// A format given as a literal is checked while compiling against the types of
// the arguments that follow it; a mismatch is a compile error that names the
// argument (counted from 1 after the format) and its conversion, for example
//     tarv::format_error::argument<2, 'd'>::needs_an_integer_of_at_most_32_bits()
// A format only known at run time is passed as tarv::runtime(text): it is
// checked by the same rules when the call is made, and a call whose arguments
// do not fit returns -1 without reaching the library.
//
// What each conversion accepts.
//   print:
//     d i u Z o x X c, and '*' for a width or precision: any integral type or
//         enumeration of at most 32 bits; it is passed as int or unsigned.
//     s: char* or const char*, a std::string, or nullptr ("(null)").
//     p: any object pointer, or nullptr.
//     n: int*; short* when the length letters hold an 'h' and no 'l'.
//     e E f g G: take no argument. The writer has no floating-point output, so
//         a float or double anywhere in the arguments is rejected.
//     '%%' and conversions the writer echoes back take no argument.
//   scan (destinations; '*' after the '%' takes none):
//     d i: int*, or short* with 'h' and no 'l'.
//     u o x X: int* or unsigned*, or short* or unsigned short* with 'h' and no 'l'.
//     p: void** (or const void**).
//     e E f g G: float*, or double* with 'l' or 'L'.
//     s c [: char*, signed char* or unsigned char*. A char array given
//         directly is checked against the field width: 's' and '[' need a
//         width that leaves room for the terminator, 'c' a count (1 without a
//         width) that fits.
//     n: int*.
//     '%%' and conversions the reader ignores take no destination.
//   Both: a format that ends inside a conversion specification is rejected,
//   and so, for scan, are a scanset without its closing ']', an empty scanset
//   ("%[]..." and "%[^]...": a ']' right after the '[' or '^' closes the set),
//   and a scanset starting with '%' (at the end of input the reader would walk
//   the set's bytes as directives).
// The checks assume that a '%' byte never continues a multibyte character of
// the format, which holds for UTF-8 and the common double-byte encodings.
//
// Streams. A sink is anything callable as int(int): it receives each byte as
// 0 to 255 and returns -1 to refuse it, which ends the call with -1. A source
// is any type with int get() (a byte, or -1 at the end) and void unget(int ch)
// (hand ch back so that the next get() returns it; never called with -1); the
// reader keeps at most one character handed back. An exception thrown by a
// sink or source refuses the character or ends the input, and is thrown again
// once the library has returned.
//
// Needs C++20.
#ifndef TARVLIB_HPP
#define TARVLIB_HPP

#include <array>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "tarvlib.h"

#if defined(__cpp_exceptions) && __cpp_exceptions
#define TARV_HPP_EXCEPTIONS 1
#else
#define TARV_HPP_EXCEPTIONS 0
#endif

namespace tarv {

// ---------------------------------------------------------------- streams

// Appends every character to a string.
struct string_sink {
    std::string *text;
    explicit string_sink(std::string &target) : text(&target) {}
    int operator()(int ch) const
    {
        text->push_back(static_cast<char>(ch));
        return 0;
    }
};

// Writes to a C stream; a failed write refuses the character.
struct file_sink {
    std::FILE *file;
    explicit file_sink(std::FILE *target) : file(target) {}
    int operator()(int ch) const { return std::fputc(ch, file) == EOF ? -1 : 0; }
};

// Reads a C stream; handed-back characters go to ungetc.
struct file_source {
    std::FILE *file;
    explicit file_source(std::FILE *origin) : file(origin) {}
    int get() const
    {
        int ch = std::fgetc(file);
        return ch == EOF ? -1 : ch;
    }
    void unget(int ch) const { std::ungetc(ch, file); }
};

// Reads the bytes of a text the caller keeps alive, as 0 to 255, with room
// for the one character the reader hands back.
struct string_source {
    std::string_view text;
    std::size_t position = 0;
    int pending = -1;  // the handed-back character, or -1 for none

    explicit string_source(std::string_view origin) : text(origin) {}
    explicit string_source(const char *origin) : text(origin) {}
    explicit string_source(std::string &&) = delete;  // would read a dead string

    int get()
    {
        if (pending != -1) {
            int ch = pending;
            pending = -1;
            return ch;
        }
        if (position == text.size())
            return -1;
        return static_cast<unsigned char>(text[position++]);
    }
    void unget(int ch) { pending = ch; }
    // The text not yet consumed. The reader only ever hands back the
    // character it read last, so that character belongs to the rest again.
    std::string_view remaining() const
    {
        return text.substr(position - (pending != -1 && position > 0 ? 1 : 0));
    }
};

template <class S>
concept character_sink = std::is_invocable_r_v<int, S &, int>;

template <class S>
concept line_source = requires(S &s) {
    { s.get() } -> std::convertible_to<int>;
};

template <class S>
concept character_source = line_source<S> && requires(S &s, int ch) { s.unget(ch); };

// ---------------------------------------------------------------- checking

// The names in this namespace are the compile errors of a checked format:
// the failing call reads, for example,
//     tarv::format_error::argument<2, 'd'>::needs_an_integer_of_at_most_32_bits()
// They are declared only, never defined.
namespace format_error {

template <int Argument, char Conversion>
struct argument {
    static void is_missing();
    static void is_floating_point_but_the_writer_has_no_floating_point_output();
    static void needs_an_integer_of_at_most_32_bits();
    static void needs_a_char_pointer_or_string_or_null();
    static void needs_a_pointer();
    static void needs_an_int_pointer();
    static void needs_a_short_pointer();
    static void needs_an_int_or_unsigned_pointer();
    static void needs_a_short_or_unsigned_short_pointer();
    static void needs_a_void_pointer_pointer();
    static void needs_a_float_pointer();
    static void needs_a_double_pointer();
    static void needs_a_char_pointer();
    static void is_a_char_array_that_the_field_width_does_not_fit();
};

template <int Argument>
struct extra_argument {
    static void is_not_taken_by_any_conversion();
    static void is_floating_point_but_the_writer_has_no_floating_point_output();
};

void format_ends_inside_a_conversion_specification();
void scanset_has_no_closing_bracket();
void scanset_is_empty_because_a_leading_bracket_closes_it();
void scanset_starts_with_a_percent_sign();

}  // namespace format_error

namespace detail {

enum class Problem : unsigned char {
    None,
    Missing,
    Extra,
    Floating,
    ExtraFloating,
    NeedsInteger,
    NeedsString,
    NeedsPointer,
    NeedsIntPointer,
    NeedsShortPointer,
    NeedsIntOrUnsignedPointer,
    NeedsShortOrUnsignedShortPointer,
    NeedsVoidPointerPointer,
    NeedsFloatPointer,
    NeedsDoublePointer,
    NeedsCharPointer,
    ArrayTooSmall,
    EndsInsideSpecification,
    UnclosedScanset,
    EmptyScanset,
    ScansetStartsWithPercent,
};

struct FormatCheck {
    Problem problem = Problem::None;
    int argument = 0;  // counted from 1; 0 when the problem is the format's own
    char conversion = 0;
};

// What an argument type can stand for, as bits.
enum : unsigned {
    FIT_INTEGER = 1u << 0,       // print: an int-sized integer
    FIT_STRING = 1u << 1,        // print: 's'
    FIT_POINTER = 1u << 2,       // print: 'p'
    FIT_INT_POINTER = 1u << 3,   // int* (print 'n', scan integers)
    FIT_SHORT_POINTER = 1u << 4,
    FIT_FLOATING = 1u << 5,      // a float or double value
    FIT_UNSIGNED_POINTER = 1u << 6,
    FIT_USHORT_POINTER = 1u << 7,
    FIT_VOID_POINTER_POINTER = 1u << 8,
    FIT_FLOAT_POINTER = 1u << 9,
    FIT_DOUBLE_POINTER = 1u << 10,
    FIT_CHAR_POINTER = 1u << 11,  // scan: a writable byte destination
};

struct ArgumentType {
    unsigned fits = 0;
    std::size_t extent = 0;  // elements of a char array given directly, else 0
};

template <class T, class... U>
inline constexpr bool is_one_of = (std::is_same_v<T, U> || ...);

template <class T>
inline constexpr bool is_character_type =
    is_one_of<T, bool, char, signed char, unsigned char, wchar_t, char8_t, char16_t, char32_t>;

template <class A>
constexpr ArgumentType argument_type()
{
    using T = std::remove_reference_t<A>;
    using D = std::decay_t<A>;  // a const array stays read-only once decayed
    ArgumentType type;
    if constexpr (std::is_floating_point_v<D>) {
        type.fits = FIT_FLOATING;
    } else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
        if (sizeof(D) <= 4)
            type.fits = FIT_INTEGER;
    } else if constexpr (std::is_null_pointer_v<D>) {
        type.fits = FIT_STRING | FIT_POINTER;
    } else if constexpr (std::is_same_v<D, std::string>) {
        type.fits = FIT_STRING;
    } else if constexpr (std::is_pointer_v<D> && !std::is_function_v<std::remove_pointer_t<D>>) {
        using P = std::remove_pointer_t<D>;
        type.fits = FIT_POINTER;
        if constexpr (std::is_same_v<std::remove_const_t<P>, char>)
            type.fits |= FIT_STRING;
        if constexpr (std::is_same_v<P, int>)
            type.fits |= FIT_INT_POINTER;
        if constexpr (std::is_same_v<P, unsigned>)
            type.fits |= FIT_UNSIGNED_POINTER;
        if constexpr (std::is_same_v<P, short>)
            type.fits |= FIT_SHORT_POINTER;
        if constexpr (std::is_same_v<P, unsigned short>)
            type.fits |= FIT_USHORT_POINTER;
        if constexpr (std::is_same_v<P, float>)
            type.fits |= FIT_FLOAT_POINTER;
        if constexpr (std::is_same_v<P, double>)
            type.fits |= FIT_DOUBLE_POINTER;
        if constexpr (is_one_of<P, char, signed char, unsigned char>)
            type.fits |= FIT_CHAR_POINTER;
        if constexpr (is_one_of<P, void *, const void *>)
            type.fits |= FIT_VOID_POINTER_POINTER;
        if constexpr (std::is_array_v<T>)
            type.extent = std::extent_v<T>;
    }
    return type;
}

template <class... Args>
constexpr std::array<ArgumentType, sizeof...(Args) + 1> argument_types()
{
    return {argument_type<Args>()..., ArgumentType{}};
}

constexpr bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

// Hands out the arguments in order as the format's conversions take them.
struct ArgumentCursor {
    const ArgumentType *types;
    int count;
    bool printing;  // a floating value is then a problem of its own
    int next = 0;

    // Takes the next argument for conversion, which must fit `need`.
    constexpr FormatCheck take(unsigned need, Problem otherwise, char conversion)
    {
        if (next == count)
            return {Problem::Missing, next + 1, conversion};
        const ArgumentType &type = types[next++];
        if (printing && (type.fits & FIT_FLOATING))
            return {Problem::Floating, next, conversion};
        if (!(type.fits & need))
            return {otherwise, next, conversion};
        return {};
    }
    // Called at the end of the format: every argument must have been taken.
    constexpr FormatCheck finish() const
    {
        if (next == count)
            return {};
        bool floating = printing && (types[next].fits & FIT_FLOATING);
        return {floating ? Problem::ExtraFloating : Problem::Extra, next + 1, 0};
    }
};

// Follows the writer's walk: '%%' is an escape; otherwise a '%' starts a
// specification of flags, width ('*' takes an int), precision ('.*' takes an
// int), length letters and the conversion byte.
constexpr FormatCheck check_print(const char *format, const ArgumentType *types, int count)
{
    ArgumentCursor arguments{types, count, true};
    if (!format)
        return {Problem::EndsInsideSpecification};
    const char *p = format;
    while (*p) {
        if (*p != '%') {
            ++p;
            continue;
        }
        if (p[1] == '%') {
            p += 2;
            continue;
        }
        ++p;
        while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0')
            ++p;
        if (*p == '*') {
            if (FormatCheck c = arguments.take(FIT_INTEGER, Problem::NeedsInteger, '*'); c.problem != Problem::None)
                return c;
            ++p;
        } else {
            while (is_digit(*p))
                ++p;
        }
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                if (FormatCheck c = arguments.take(FIT_INTEGER, Problem::NeedsInteger, '*'); c.problem != Problem::None)
                    return c;
                ++p;
            } else {
                while (is_digit(*p))
                    ++p;
            }
        }
        bool short_flag = false, long_flag = false;
        for (; *p == 'h' || *p == 'l' || *p == 'L'; ++p) {
            short_flag |= *p == 'h';
            long_flag |= *p == 'l';
        }
        char conversion = *p;
        if (conversion == '\0')
            return {Problem::EndsInsideSpecification};
        ++p;
        FormatCheck c;
        switch (conversion) {
        case 'd': case 'i': case 'u': case 'Z': case 'o': case 'x': case 'X': case 'c':
            c = arguments.take(FIT_INTEGER, Problem::NeedsInteger, conversion);
            break;
        case 's':
            c = arguments.take(FIT_STRING, Problem::NeedsString, conversion);
            break;
        case 'p':
            c = arguments.take(FIT_POINTER, Problem::NeedsPointer, conversion);
            break;
        case 'n':
            c = short_flag && !long_flag
                    ? arguments.take(FIT_SHORT_POINTER, Problem::NeedsShortPointer, conversion)
                    : arguments.take(FIT_INT_POINTER, Problem::NeedsIntPointer, conversion);
            break;
        default:  // floating-point conversions and echoed bytes take nothing
            break;
        }
        if (c.problem != Problem::None)
            return c;
    }
    return arguments.finish();
}

// Follows the reader's walk: '%', an optional '*' that suppresses the
// assignment, width digits, length letters, the conversion byte, and for '['
// the set up to the first ']' after the optional '^'.
constexpr FormatCheck check_scan(const char *format, const ArgumentType *types, int count)
{
    ArgumentCursor arguments{types, count, false};
    if (!format)
        return {Problem::EndsInsideSpecification};
    const char *p = format;
    while (*p) {
        if (*p++ != '%')
            continue;
        bool assign = true;
        if (*p == '*') {
            assign = false;
            ++p;
        }
        long width = 0;  // 0: no limit
        for (; is_digit(*p); ++p)
            if (width < 100000)
                width = width * 10 + (*p - '0');
        bool short_flag = false, long_flag = false, long_double_flag = false;
        for (; *p == 'h' || *p == 'l' || *p == 'L'; ++p) {
            short_flag |= *p == 'h';
            long_flag |= *p == 'l';
            long_double_flag |= *p == 'L';
        }
        char conversion = *p;
        if (conversion == '\0')
            return {Problem::EndsInsideSpecification};
        ++p;
        if (conversion == '[') {
            if (*p == '%')
                return {Problem::ScansetStartsWithPercent};
            if (*p == '^')
                ++p;
            if (*p == ']')
                return {Problem::EmptyScanset};
            while (*p && *p != ']')
                ++p;
            if (!*p)
                return {Problem::UnclosedScanset};
            ++p;
        }
        if (!assign)
            continue;
        bool narrow = short_flag && !long_flag;
        FormatCheck c;
        switch (conversion) {
        case 'd': case 'i':
            c = narrow ? arguments.take(FIT_SHORT_POINTER, Problem::NeedsShortPointer, conversion)
                       : arguments.take(FIT_INT_POINTER, Problem::NeedsIntPointer, conversion);
            break;
        case 'u': case 'o': case 'x': case 'X':
            c = narrow ? arguments.take(FIT_SHORT_POINTER | FIT_USHORT_POINTER,
                                        Problem::NeedsShortOrUnsignedShortPointer, conversion)
                       : arguments.take(FIT_INT_POINTER | FIT_UNSIGNED_POINTER,
                                        Problem::NeedsIntOrUnsignedPointer, conversion);
            break;
        case 'p':
            c = arguments.take(FIT_VOID_POINTER_POINTER, Problem::NeedsVoidPointerPointer, conversion);
            break;
        case 'e': case 'E': case 'f': case 'g': case 'G':
            c = long_flag || long_double_flag
                    ? arguments.take(FIT_DOUBLE_POINTER, Problem::NeedsDoublePointer, conversion)
                    : arguments.take(FIT_FLOAT_POINTER, Problem::NeedsFloatPointer, conversion);
            break;
        case 's': case 'c': case '[':
            c = arguments.take(FIT_CHAR_POINTER, Problem::NeedsCharPointer, conversion);
            if (c.problem == Problem::None) {
                std::size_t extent = types[arguments.next - 1].extent;
                long room = static_cast<long>(extent);
                bool fits = conversion == 'c' ? (width == 0 ? 1 : width) <= room
                                              : width > 0 && width < room;
                if (extent != 0 && !fits)
                    c = {Problem::ArrayTooSmall, arguments.next, conversion};
            }
            break;
        case 'n':
            c = arguments.take(FIT_INT_POINTER, Problem::NeedsIntPointer, conversion);
            break;
        default:  // '%%' and ignored conversions take nothing
            break;
        }
        if (c.problem != Problem::None)
            return c;
    }
    return arguments.finish();
}

// Turning a failed check into a compile error: the call below is not a
// constant expression, so the compiler names the function it reached.
template <int Argument, char Conversion>
constexpr void raise_argument(Problem problem)
{
    using E = format_error::argument<Argument, Conversion>;
    switch (problem) {
    case Problem::Missing: E::is_missing(); break;
    case Problem::Floating: E::is_floating_point_but_the_writer_has_no_floating_point_output(); break;
    case Problem::NeedsInteger: E::needs_an_integer_of_at_most_32_bits(); break;
    case Problem::NeedsString: E::needs_a_char_pointer_or_string_or_null(); break;
    case Problem::NeedsPointer: E::needs_a_pointer(); break;
    case Problem::NeedsIntPointer: E::needs_an_int_pointer(); break;
    case Problem::NeedsShortPointer: E::needs_a_short_pointer(); break;
    case Problem::NeedsIntOrUnsignedPointer: E::needs_an_int_or_unsigned_pointer(); break;
    case Problem::NeedsShortOrUnsignedShortPointer: E::needs_a_short_or_unsigned_short_pointer(); break;
    case Problem::NeedsVoidPointerPointer: E::needs_a_void_pointer_pointer(); break;
    case Problem::NeedsFloatPointer: E::needs_a_float_pointer(); break;
    case Problem::NeedsDoublePointer: E::needs_a_double_pointer(); break;
    case Problem::NeedsCharPointer: E::needs_a_char_pointer(); break;
    case Problem::ArrayTooSmall: E::is_a_char_array_that_the_field_width_does_not_fit(); break;
    default: break;
    }
}

inline constexpr char CHECKED_CONVERSIONS[] = "diuZoxXpcsn*eEfgG[";

template <int Argument>
constexpr void raise_at(const FormatCheck &check)
{
    if (check.problem == Problem::Extra)
        format_error::extra_argument<Argument>::is_not_taken_by_any_conversion();
    if (check.problem == Problem::ExtraFloating)
        format_error::extra_argument<Argument>::is_floating_point_but_the_writer_has_no_floating_point_output();
    [&]<std::size_t... K>(std::index_sequence<K...>) {
        ((check.conversion == CHECKED_CONVERSIONS[K]
              ? raise_argument<Argument, CHECKED_CONVERSIONS[K]>(check.problem)
              : void()),
         ...);
    }(std::make_index_sequence<sizeof CHECKED_CONVERSIONS - 1>{});
}

// Arguments are numbered up to one past the last (a missing one).
template <std::size_t Count>
constexpr void raise(const FormatCheck &check)
{
    switch (check.problem) {
    case Problem::None: return;
    case Problem::EndsInsideSpecification: format_error::format_ends_inside_a_conversion_specification(); return;
    case Problem::UnclosedScanset: format_error::scanset_has_no_closing_bracket(); return;
    case Problem::EmptyScanset: format_error::scanset_is_empty_because_a_leading_bracket_closes_it(); return;
    case Problem::ScansetStartsWithPercent: format_error::scanset_starts_with_a_percent_sign(); return;
    default: break;
    }
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((check.argument == static_cast<int>(I) + 1 ? raise_at<static_cast<int>(I) + 1>(check) : void()), ...);
    }(std::make_index_sequence<Count + 1>{});
}

// Each argument reaches the library as exactly one int-sized or pointer value.
template <class T>
auto pass_value(const T &value)
{
    using D = std::decay_t<const T &>;
    if constexpr (std::is_enum_v<D>) {
        return pass_value(static_cast<std::underlying_type_t<D>>(value));
    } else if constexpr (std::is_integral_v<D>) {
        if constexpr (std::is_signed_v<D>)
            return static_cast<int>(value);
        else
            return static_cast<unsigned>(value);
    } else if constexpr (std::is_null_pointer_v<D>) {
        return static_cast<const void *>(nullptr);
    } else if constexpr (std::is_same_v<D, std::string>) {
        return value.c_str();
    } else if constexpr (std::is_pointer_v<D>) {
        return static_cast<D>(value);
    } else {
        return 0;  // never reaches the library: the check refused the call
    }
}

template <class T>
auto pass_destination(T &&destination)
{
    using D = std::decay_t<T>;
    if constexpr (std::is_pointer_v<D>)
        return static_cast<D>(destination);
    else
        return static_cast<void *>(nullptr);  // never reaches the library
}

inline int call_print(PutCharFn sink, void *stream, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int result = tarv_ANSIfprintf(sink, stream, format, &args);
    va_end(args);
    return result;
}

inline int call_scan(void *stream, GetCharFn reader, UngetCharFn unreader, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int result = tarv_ANSIfscanf(stream, reader, unreader, format, &args);
    va_end(args);
    return result;
}

// One call's view of the host's stream, with room for an exception that
// must wait until the library has returned.
template <class S>
struct StreamCall {
    S *stream;
#if TARV_HPP_EXCEPTIONS
    std::exception_ptr error;
    void rethrow() const
    {
        if (error)
            std::rethrow_exception(error);
    }
#else
    void rethrow() const {}
#endif
};

template <class S>
int TARV_CDECL put_through(int ch, void *stream)
{
    auto *call = static_cast<StreamCall<S> *>(stream);
#if TARV_HPP_EXCEPTIONS
    try {
        return (*call->stream)(ch & 0xFF);
    } catch (...) {
        call->error = std::current_exception();
        return -1;
    }
#else
    return (*call->stream)(ch & 0xFF);
#endif
}

template <class S>
int TARV_CDECL get_through(void *stream, int)
{
    auto *call = static_cast<StreamCall<S> *>(stream);
#if TARV_HPP_EXCEPTIONS
    if (call->error)
        return -1;
    try {
        return call->stream->get();
    } catch (...) {
        call->error = std::current_exception();
        return -1;
    }
#else
    return call->stream->get();
#endif
}

template <class S>
void TARV_CDECL unget_through(int ch, void *stream, int)
{
    auto *call = static_cast<StreamCall<S> *>(stream);
    if (ch == -1)
        return;
#if TARV_HPP_EXCEPTIONS
    if (call->error)
        return;
    try {
        call->stream->unget(ch);
    } catch (...) {
        call->error = std::current_exception();
    }
#else
    call->stream->unget(ch);
#endif
}

}  // namespace detail

// ---------------------------------------------------------------- formats

// A format known only at run time, checked when the call is made.
struct runtime_format {
    const char *text;
};
inline runtime_format runtime(const char *text) { return {text}; }
inline runtime_format runtime(const std::string &text) { return {text.c_str()}; }

// A format checked against the types that follow it, by check_print or
// check_scan: while compiling for a literal, when the call is made for a
// runtime_format.
template <auto Check, class... Args>
class basic_checked_format {
public:
    template <class T>
        requires std::is_convertible_v<const T &, const char *>
    consteval basic_checked_format(const T &text) : text_(text)
    {
        constexpr auto types = detail::argument_types<Args...>();
        detail::raise<sizeof...(Args)>(Check(text_, types.data(), sizeof...(Args)));
    }
    basic_checked_format(runtime_format format) : text_(format.text)
    {
        static constexpr auto types = detail::argument_types<Args...>();
        usable_ = Check(text_, types.data(), sizeof...(Args)).problem == detail::Problem::None;
    }
    const char *get() const { return text_; }
    bool usable() const { return usable_; }

private:
    const char *text_;
    bool usable_ = true;
};

template <class... Args>
using basic_print_format = basic_checked_format<detail::check_print, Args...>;
template <class... Dests>
using basic_scan_format = basic_checked_format<detail::check_scan, Dests...>;

template <class... Args>
using print_format = basic_print_format<std::type_identity_t<Args>...>;
template <class... Dests>
using scan_format = basic_scan_format<std::type_identity_t<Dests>...>;

// ---------------------------------------------------------------- calls

// Writes formatted text to sink; returns the characters written, or -1 when
// the sink refused one (or a run-time format did not fit the arguments).
template <character_sink Sink, class... Args>
int print(Sink &&sink, print_format<Args...> format, const Args &...args)
{
    if (!format.usable())
        return -1;
    using S = std::remove_reference_t<Sink>;
    detail::StreamCall<S> call{};
    call.stream = &sink;
    int result = detail::call_print(&detail::put_through<S>, &call, format.get(), detail::pass_value(args)...);
    call.rethrow();
    return result;
}

// Reads formatted text from source into dests; returns the destinations
// assigned, or -1 when the input ended before anything was assigned (or a
// run-time format did not fit the destinations).
template <character_source Source, class... Dests>
int scan(Source &&source, scan_format<Dests...> format, Dests &&...dests)
{
    if (!format.usable())
        return -1;
    using S = std::remove_reference_t<Source>;
    detail::StreamCall<S> call{};
    call.stream = &source;
    int result = detail::call_scan(&call, &detail::get_through<S>, &detail::unget_through<S>, format.get(),
                                   detail::pass_destination(std::forward<Dests>(dests))...);
    call.rethrow();
    return result;
}

// Reads one line, newline included, into buf of n bytes; returns buf, or
// null when the source ended before the first character.
template <line_source Source>
char *get_line(Source &&source, char *buf, int n)
{
    using S = std::remove_reference_t<Source>;
    detail::StreamCall<S> call{};
    call.stream = &source;
    char *result = tarv_ANSIfgets(&detail::get_through<S>, buf, n, &call);
    call.rethrow();
    return result;
}

template <line_source Source, std::size_t N>
char *get_line(Source &&source, char (&buf)[N])
{
    static_assert(N <= 0x7fffffff, "the buffer size must fit in an int");
    return get_line(std::forward<Source>(source), buf, static_cast<int>(N));
}

}  // namespace tarv

#undef TARV_HPP_EXCEPTIONS

#endif
