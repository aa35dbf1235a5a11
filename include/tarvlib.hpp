// This header needs C++20; tarvlib.h serves C and earlier C++. Below C++20
// the one #error is all the compiler sees: it goes on after an #error, and
// the rest of the header would add a page of errors of its own.
#if !defined(__cplusplus) || (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) < 202002L
#error "tarvlib.hpp needs C++20: compile with -std=c++20 (or /std:c++20), or link the CMake target tarvlib::tarvlib, which asks for it"
#else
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
// do not fit returns -1 without reaching the library. Such a format given
// directly (a const char* variable, a local array) is a compile error that
// says so: format_error::format_is_not_known_while_compiling_so_pass_it_as_tarv_runtime.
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
//         width) that fits. The width is read as the reader reads it: every
//         digit counts, and a width beyond INT_MAX means no limit (a count
//         of 1 for 'c').
//     n: int*. A number conversion that meets the end of the input takes
//         no destination, so an 'n' after it stores into the destination of
//         an earlier conversion: each of those must hold an int too (int*,
//         unsigned*, float*, double*, void**, or a char array of 4 bytes or
//         more; "%hd%n" with a short* is refused).
//     '%%' and conversions the reader ignores take no destination.
//   Both: a format that ends inside a conversion specification is rejected,
//   and so, for scan, are a scanset without its closing ']', an empty scanset
//   ("%[]..." and "%[^]...": a ']' right after the '[' or '^' closes the set),
//   and a scanset starting with '%' (at the end of input the reader would walk
//   the set's bytes as directives).
// The print check reads a format with the writer's own reading of it. While
// compiling, the locale of the call is unknown: a byte 0x80 or above that
// starts a step may be a character of its own or lead a two-byte character
// that takes the next byte, even a '%', with it (code page 932 on Windows).
// The print check follows both readings of every such byte, in one pass, and
// refuses a format whose readings take different arguments with
//     format_error::format_splits_into_characters_by_the_locale_so_pass_it_as_tarv_runtime()
// The scan check follows both readings of every such byte directly before a
// '%', in the same way; elsewhere the reader's splits change no destination.
// For tarv::runtime both checks read the format in the current locale, as
// the library will.
//
// Calls of hundreds of arguments and formats of a thousand conversions
// compile in a few seconds.
//
// Streams. A sink is anything callable as int(int): it receives each byte as
// 0 to 255 and returns -1 to refuse it, which ends the call with -1. A source
// is any type with int get() (a byte, or -1 at the end) and void unget(int ch)
// (hand ch back so that the next get() returns it; never called with -1); the
// reader keeps at most one character handed back. An exception thrown by a
// sink or source refuses the character or ends the input, and is thrown again
// once the library has returned. What the call did before stays done: a scan
// has stored the field in progress as far as it was read, as at the end of
// input, and the source keeps every character not taken into a field.
//
// tarv::runtime keeps only the address of its text, which must outlive the
// format (a temporary std::string is refused). get_line needs a buffer of at
// least 2 bytes (a smaller array is refused): with room for the terminator
// only, it returns the buffer without reading.
//
// Needs C++20.
#ifndef TARVLIB_HPP
#define TARVLIB_HPP

#include <array>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "tarvlib.h"
#include "tarvlib/input_format.hpp"
#include "tarvlib/output_format.hpp"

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

// How a checked format becomes a compile error that names the argument.
//
// print and scan take their format as a print_format or scan_format
// (basic_checked_format, further down). Given a literal, its constructor is
// consteval, so it runs while compiling:
//   1. argument_types<Args...>() describes each argument's type as an
//      ArgumentType: one bit for each kind of the list below that the type
//      is, and the length of a char array given directly.
//   2. check_print or check_scan reads the format with the library's own
//      reading and hands the arguments out in order, each to the kind its
//      conversion asks for (its ArgumentKind). The first argument that is
//      not of that kind stops the check with a FormatCheck: the kind's
//      Problem (problem_of), the argument's number (counted from 1 after
//      the format) and the conversion byte ('*' for a '*' width or
//      precision).
//   3. raise<List, Printing>(check) turns that number and byte, known only
//      as values, into template arguments: it compares them with every
//      possible number and with every conversion byte that can refuse that
//      argument's type, and where both match it calls raise_argument<2, 'd'>,
//      which calls the Problem's error function,
//      format_error::argument<2, 'd'>::needs_an_integer_of_at_most_32_bits().
//      Narrowing the bytes by the type keeps a call of hundreds of arguments
//      quick to compile.
//   4. The error functions are declared only, never defined, and are not
//      constexpr. A call to one cannot be part of a constant expression, so
//      the consteval constructor fails, and the compiler's message names the
//      function it reached, template arguments included:
//          ...needs_an_integer_of_at_most_32_bits() [with int Argument = 2; char Conversion = 'd']
//      When the check finds no problem, no such call is reached.
// The format itself is read first through
// format_error::format_is_not_known_while_compiling_so_pass_it_as_tarv_runtime:
// when its address or its bytes are only known at run time, the constant
// evaluation stops inside that function, and the message names it.
//
// tarv::runtime(text) selects the other constructor, which is not consteval:
// the same check runs when the call is made, nothing is raised, and a
// problem only marks the format unusable, so that print and scan return -1
// without calling the library.

namespace detail {

template <class T, class... U>
inline constexpr bool is_one_of = (std::is_same_v<T, U> || ...);

template <class D>
constexpr bool is_integer_of_at_most_32_bits()
{
    if constexpr (std::is_integral_v<D> || std::is_enum_v<D>)
        return sizeof(D) <= 4;
    else
        return false;
}

template <class D>
inline constexpr bool is_object_pointer = std::is_pointer_v<D> && !std::is_function_v<std::remove_pointer_t<D>>;

// A pointer to exactly one of U (a pointer to const U is another type).
template <class D, class... U>
inline constexpr bool points_to = std::is_pointer_v<D> && is_one_of<std::remove_pointer_t<D>, U...>;

}  // namespace detail

// The kinds of argument, one row each: the ArgumentKind, the Problem of an
// argument that is not of the kind where a conversion takes one, the compile
// error that names that problem, and the test that an argument type is of
// the kind. In a test, D is the type as it is passed (decayed) and T as it
// is written, so that an array is still an array. FloatingPoint reads the
// other way: no conversion takes it, and the writer refuses an argument of
// that kind wherever it stands. CountHolder is what an 'n' may store its int
// into when it takes the destination of an earlier conversion.
// Adding a kind is a row here; check_print or check_scan then asks for it
// where a conversion takes such an argument.
#define TARV_HPP_ARGUMENT_KINDS(KIND)                                                                          \
    KIND(FloatingPoint, Floating, is_floating_point_but_the_writer_has_no_floating_point_output,              \
         std::is_floating_point_v<D>)                                                                         \
    KIND(Integer, NeedsInteger, needs_an_integer_of_at_most_32_bits, is_integer_of_at_most_32_bits<D>())      \
    KIND(String, NeedsString, needs_a_char_pointer_or_string_or_null,                                         \
         (points_to<D, char, const char> || is_one_of<D, std::string, std::nullptr_t>))                        \
    KIND(Pointer, NeedsPointer, needs_a_pointer, (is_object_pointer<D> || std::is_null_pointer_v<D>))         \
    KIND(IntPointer, NeedsIntPointer, needs_an_int_pointer, (points_to<D, int>))                              \
    KIND(ShortPointer, NeedsShortPointer, needs_a_short_pointer, (points_to<D, short>))                       \
    KIND(IntOrUnsignedPointer, NeedsIntOrUnsignedPointer, needs_an_int_or_unsigned_pointer,                   \
         (points_to<D, int, unsigned>))                                                                       \
    KIND(ShortOrUnsignedShortPointer, NeedsShortOrUnsignedShortPointer, needs_a_short_or_unsigned_short_pointer, \
         (points_to<D, short, unsigned short>))                                                               \
    KIND(VoidPointerPointer, NeedsVoidPointerPointer, needs_a_void_pointer_pointer,                           \
         (points_to<D, void *, const void *>))                                                                \
    KIND(FloatPointer, NeedsFloatPointer, needs_a_float_pointer, (points_to<D, float>))                       \
    KIND(DoublePointer, NeedsDoublePointer, needs_a_double_pointer, (points_to<D, double>))                   \
    KIND(CharPointer, NeedsCharPointer, needs_a_char_pointer, (points_to<D, char, signed char, unsigned char>)) \
    KIND(CountHolder, CountDoesNotFit, cannot_hold_the_read_count_that_n_stores_here_when_the_input_ends_early, \
         (points_to<D, int, unsigned, float, double, void *, const void *> || std::extent_v<T> >= sizeof(int)))

// Problems of one argument that no type settles on its own: an argument
// that is missing, a char array that the width of its conversion does not
// fit.
#define TARV_HPP_ARGUMENT_PROBLEMS(PROBLEM) \
    PROBLEM(Missing, is_missing)            \
    PROBLEM(ArrayTooSmall, is_a_char_array_that_the_field_width_does_not_fit)

// Arguments beyond those the format takes.
#define TARV_HPP_EXTRA_ARGUMENT_PROBLEMS(PROBLEM) \
    PROBLEM(Extra, is_not_taken_by_any_conversion)  \
    PROBLEM(ExtraFloating, is_floating_point_but_the_writer_has_no_floating_point_output)

// Problems of the format itself, whatever the arguments.
#define TARV_HPP_FORMAT_PROBLEMS(PROBLEM)                                                 \
    PROBLEM(EndsInsideSpecification, format_ends_inside_a_conversion_specification)      \
    PROBLEM(UnclosedScanset, scanset_has_no_closing_bracket)                             \
    PROBLEM(EmptyScanset, scanset_is_empty_because_a_leading_bracket_closes_it)          \
    PROBLEM(ScansetStartsWithPercent, scanset_starts_with_a_percent_sign)                \
    PROBLEM(SplitByLocale, format_splits_into_characters_by_the_locale_so_pass_it_as_tarv_runtime)

// The names in this namespace are the compile errors of a checked format:
// the failing call reads, for example,
//     tarv::format_error::argument<2, 'd'>::needs_an_integer_of_at_most_32_bits()
namespace format_error {

#define TARV_HPP_DECLARE_ERROR(problem, error, ...) static void error();
#define TARV_HPP_DECLARE_KIND_ERROR(kind, problem, error, ...) static void error();
template <int Argument, char Conversion>
struct argument {
    TARV_HPP_ARGUMENT_PROBLEMS(TARV_HPP_DECLARE_ERROR)
    TARV_HPP_ARGUMENT_KINDS(TARV_HPP_DECLARE_KIND_ERROR)
};
#undef TARV_HPP_DECLARE_KIND_ERROR

template <int Argument>
struct extra_argument {
    TARV_HPP_EXTRA_ARGUMENT_PROBLEMS(TARV_HPP_DECLARE_ERROR)
};
#undef TARV_HPP_DECLARE_ERROR

#define TARV_HPP_DECLARE_ERROR(problem, error) void error();
TARV_HPP_FORMAT_PROBLEMS(TARV_HPP_DECLARE_ERROR)
#undef TARV_HPP_DECLARE_ERROR
void an_argument_does_not_fit_the_format();

// The one name here that is defined: a checked format is read through it to
// its terminator first, so that a format whose address or bytes are only
// known at run time (a const char* variable, a local array) stops the
// compiler inside it, and the message says what to write instead.
constexpr const char *format_is_not_known_while_compiling_so_pass_it_as_tarv_runtime(const char *const &format)
{
    if (format)
        for (const char *p = format; *p != '\0';)
            ++p;
    return format;
}

}  // namespace format_error

namespace detail {

// What kind of argument a type is; a conversion asks for one kind.
enum class ArgumentKind : unsigned char {
#define TARV_HPP_KIND(kind, ...) kind,
    TARV_HPP_ARGUMENT_KINDS(TARV_HPP_KIND)
#undef TARV_HPP_KIND
};
#define TARV_HPP_ONE(...) +1
inline constexpr unsigned ARGUMENT_KIND_COUNT = 0 TARV_HPP_ARGUMENT_KINDS(TARV_HPP_ONE);

// What a check finds wrong, each with its compile error: an argument's
// problems first, then those of arguments beyond the format's, then the
// format's own.
enum class Problem : unsigned char {
    None,
#define TARV_HPP_PROBLEM(problem, ...) problem,
#define TARV_HPP_KIND_PROBLEM(kind, problem, ...) problem,
    TARV_HPP_ARGUMENT_PROBLEMS(TARV_HPP_PROBLEM)
    TARV_HPP_ARGUMENT_KINDS(TARV_HPP_KIND_PROBLEM)
    TARV_HPP_EXTRA_ARGUMENT_PROBLEMS(TARV_HPP_PROBLEM)
    TARV_HPP_FORMAT_PROBLEMS(TARV_HPP_PROBLEM)
#undef TARV_HPP_KIND_PROBLEM
#undef TARV_HPP_PROBLEM
};
inline constexpr unsigned PROBLEM_COUNT = 1 TARV_HPP_ARGUMENT_PROBLEMS(TARV_HPP_ONE) TARV_HPP_ARGUMENT_KINDS(TARV_HPP_ONE)
    TARV_HPP_EXTRA_ARGUMENT_PROBLEMS(TARV_HPP_ONE) TARV_HPP_FORMAT_PROBLEMS(TARV_HPP_ONE);
#undef TARV_HPP_ONE

// The bit of ArgumentType::fits that says a type is of the kind.
constexpr unsigned kind_bit(ArgumentKind kind) { return 1u << static_cast<unsigned>(kind); }
static_assert(ARGUMENT_KIND_COUNT <= 32, "one bit for each kind of argument");

// The bit of a set of problems.
constexpr unsigned problem_bit(Problem problem) { return 1u << static_cast<unsigned>(problem); }
static_assert(PROBLEM_COUNT <= 32, "one bit for each problem");

// The problem of an argument that is not of the kind a conversion asks for.
constexpr Problem problem_of(ArgumentKind kind)
{
    switch (kind) {
#define TARV_HPP_KIND_PROBLEM(kind, problem, ...) \
    case ArgumentKind::kind: return Problem::problem;
        TARV_HPP_ARGUMENT_KINDS(TARV_HPP_KIND_PROBLEM)
#undef TARV_HPP_KIND_PROBLEM
    default: return Problem::None;
    }
}

struct FormatCheck {
    Problem problem = Problem::None;
    int argument = 0;  // counted from 1; 0 when the problem is the format's own
    char conversion = 0;
};

struct ArgumentType {
    unsigned fits = 0;       // kind_bit of every kind the type is of
    std::size_t extent = 0;  // elements of an array given directly, else 0
};

template <class A>
constexpr ArgumentType argument_type()
{
    using T = std::remove_reference_t<A>;
    using D = std::decay_t<A>;  // a const array stays read-only once decayed
    ArgumentType type;
#define TARV_HPP_FITS(kind, problem, error, test) \
    if constexpr (test)                           \
        type.fits |= kind_bit(ArgumentKind::kind);
    TARV_HPP_ARGUMENT_KINDS(TARV_HPP_FITS)
#undef TARV_HPP_FITS
    type.extent = std::extent_v<T>;
    return type;
}

template <class... Args>
constexpr std::array<ArgumentType, sizeof...(Args) + 1> argument_types()
{
    return {argument_type<Args>()..., ArgumentType{}};
}

// Hands out the arguments in order as the format's conversions take them.
struct ArgumentCursor {
    const ArgumentType *types;
    int count;
    bool printing;  // a floating value is then a problem of its own
    int next = 0;

    // Takes the next argument for conversion, which must be of the kind.
    constexpr FormatCheck take(ArgumentKind kind, char conversion)
    {
        if (next == count)
            return {Problem::Missing, next + 1, conversion};
        const ArgumentType &type = types[next++];
        if (printing && (type.fits & kind_bit(ArgumentKind::FloatingPoint)))
            return {Problem::Floating, next, conversion};
        if (!(type.fits & kind_bit(kind)))
            return {problem_of(kind), next, conversion};
        return {};
    }
    // Called at the end of the format: every argument must have been taken.
    constexpr FormatCheck finish() const
    {
        if (next == count)
            return {};
        bool floating = printing && (types[next].fits & kind_bit(ArgumentKind::FloatingPoint));
        return {floating ? Problem::ExtraFloating : Problem::Extra, next + 1, 0};
    }
};

// The kind of argument the writer takes for each of a step's arguments.
constexpr ArgumentKind print_kind(PrintArgument argument)
{
    switch (argument) {
    case ARGUMENT_STRING: return ArgumentKind::String;
    case ARGUMENT_POINTER: return ArgumentKind::Pointer;
    case ARGUMENT_COUNT: return ArgumentKind::IntPointer;
    case ARGUMENT_SHORT_COUNT: return ArgumentKind::ShortPointer;
    default: return ArgumentKind::Integer;  // '*' widths, integers, 'c'
    }
}

// Whether the reader stores through a destination for a step ('%%',
// ignored conversions and '*' take none), and of which kind.
constexpr bool scan_kind(const ScanStep &step, ArgumentKind *kind)
{
    const bool is_signed = (step.row.flags & SCAN_SIGNED) != 0;
    switch (ansi_destination_kind(step)) {
    case DESTINATION_INT: *kind = is_signed ? ArgumentKind::IntPointer : ArgumentKind::IntOrUnsignedPointer; break;
    case DESTINATION_SHORT:
        *kind = is_signed ? ArgumentKind::ShortPointer : ArgumentKind::ShortOrUnsignedShortPointer;
        break;
    case DESTINATION_POINTER: *kind = ArgumentKind::VoidPointerPointer; break;
    case DESTINATION_FLOAT: *kind = ArgumentKind::FloatPointer; break;
    case DESTINATION_DOUBLE: *kind = ArgumentKind::DoublePointer; break;
    case DESTINATION_CHARS:
    case DESTINATION_TEXT: *kind = ArgumentKind::CharPointer; break;
    case DESTINATION_COUNT: *kind = ArgumentKind::IntPointer; break;
    default: return false;
    }
    return true;
}


// Hands out an argument for each one the step takes.
constexpr FormatCheck take_print_arguments(const OutputStep &step, ArgumentCursor &arguments)
{
    PrintArgument needs[3] = {};
    const int need_count = ansi_step_arguments(step, needs);
    for (int i = 0; i < need_count; ++i) {
        const bool star = needs[i] == ARGUMENT_WIDTH || needs[i] == ARGUMENT_PRECISION;
        FormatCheck c = arguments.take(print_kind(needs[i]), star ? '*' : step.parsed.spec.conversion);
        if (c.problem != Problem::None)
            return c;
    }
    return {};
}

// Readings of a format that the locale of the call may make, followed side
// by side while compiling. Every reading moves forward through the format,
// so one pass follows them all: the reading furthest behind takes its next
// step, both ways where its byte may be read two ways, and the readings it
// arrives at are compared with the one already there. Readings that arrive
// at the same position must be alike (same, below): from there on they are
// one. Only a few positions are ever ahead of the reading that steps (the
// callers say how many and why), so the pass is linear in the format, with
// no limit on how many bytes may be read two ways.
template <class Reading, int Most>
struct ReadingsAhead {
    Reading at[Most];
    int count = 0;

    // Adds a reading; false when another reading at its position is not
    // like it. (Never false for want of room, where Most is the bound the
    // caller proves.)
    constexpr bool add(const Reading &reading)
    {
        for (int i = 0; i < count; ++i)
            if (at[i].p == reading.p)
                return same(at[i], reading);
        if (count == Most)
            return false;
        at[count++] = reading;
        return true;
    }
    // Removes and returns the reading furthest behind.
    constexpr Reading take_first()
    {
        int first = 0;
        for (int i = 1; i < count; ++i)
            if (at[i].p < at[first].p)
                first = i;
        const Reading reading = at[first];
        at[first] = at[--count];
        return reading;
    }
};

// While compiling, the locale of the call is unknown, and the writer's
// reading takes every byte on its own. Where the call's locale has
// two-byte characters, a byte 0x80 or above that starts a step may instead
// lead a character that takes the next byte with it, even a '%' (code page
// 932 in Windows' run-time does so): "\x81%%d" is then that character and a
// %d. Such a format is accepted only when every reading takes arguments the
// types fit, no reading ends inside a specification, and readings that meet
// at a step have taken the same number of arguments (the end of the format
// is such a step).
struct PrintReading {
    const char *p;
    int taken;  // arguments taken so far
};

constexpr bool same(const PrintReading &a, const PrintReading &b) { return a.taken == b.taken; }

constexpr bool may_lead_two_bytes(const char *p)
{
    return static_cast<unsigned char>(p[0]) >= 0x80 && p[1] != '\0';
}

// Whether every reading of the format agrees, as above. Readings start
// steps only at positions that another reading's step ends at; while
// compiling a step is a literal run, which ends at the first '%' or NUL
// after its first byte, a '%' step, or a two-byte character. With position
// c the least of those ahead, the steps that started before c end at c or
// c + 1 (a two-byte character), at the first '%' or NUL after c (a run), or
// at the end of the one specification that reaches past c (a '%' inside a
// specification is its conversion byte, so an earlier one ends by then):
// four positions at most.
//
// A run read from inside a run read before ends where that one did, and it
// takes no argument: that keeps a long run of bytes that may lead, each
// reached by some reading, from being read to its end from each of them.
constexpr bool print_readings_agree(const char *format, const ArgumentType *types, int count)
{
    ReadingsAhead<PrintReading, 4> ahead{};
    ahead.add({format, 0});
    const char *run_start = format, *run_end = format;
    while (ahead.count > 0) {
        PrintReading reading = ahead.take_first();
        const char *p = reading.p;
        if (*p == '\0')
            continue;
        if (may_lead_two_bytes(p) && !ahead.add({p + 2, reading.taken}))
            return false;
        if (p > run_start && p < run_end) {
            reading.p = run_end;
        } else {
            const OutputStep step = ansi_read_output_step(p);
            // A reading that ends inside a specification is refused, as the
            // format is when read in that locale at run time.
            if (step.kind == OUTPUT_STEP_CONVERSION && step.parsed.spec.conversion == '\0')
                return false;
            ArgumentCursor arguments{types, count, true, reading.taken};
            if (take_print_arguments(step, arguments).problem != Problem::None)
                return false;
            if (step.kind == OUTPUT_STEP_LITERAL) {
                run_start = p;
                run_end = step.end;
            }
            reading = {step.end, arguments.next};
        }
        if (!ahead.add(reading))
            return false;
    }
    return true;
}

// Reads the format with the writer's own reading (tarvlib/output_format.hpp)
// and hands out an argument for each one a step takes.
constexpr FormatCheck check_print(const char *format, const ArgumentType *types, int count)
{
    ArgumentCursor arguments{types, count, true};
    if (!format)
        return {Problem::EndsInsideSpecification};
    FormatCheck found;
    bool splits = false;
    ansi_walk_output_format(format, [&](const OutputStep &step, const char *start) {
        splits = splits || may_lead_two_bytes(start);
        if (step.kind == OUTPUT_STEP_CONVERSION && step.parsed.spec.conversion == '\0')
            found = {Problem::EndsInsideSpecification};
        else
            found = take_print_arguments(step, arguments);
        return found.problem == Problem::None;
    });
    if (found.problem != Problem::None)
        return found;
    if (FormatCheck c = arguments.finish(); c.problem != Problem::None)
        return c;
    // At run time the reading knows the locale, and there is one way. A
    // format with no byte that may lead a two-byte character has one way
    // too.
    if (std::is_constant_evaluated() && splits && !print_readings_agree(format, types, count))
        return {Problem::SplitByLocale};
    return {};
}

// The checks' handler of the reader's walk: hands out a destination for
// each conversion that takes one.
struct ScanCheckWalk {
    ArgumentCursor arguments;
    FormatCheck check{};

    constexpr bool directive(const ScanStep &) const { return true; }
    constexpr bool conversion(const ScanStep &step)
    {
        const char conversion = static_cast<char>(step.spec.conversion);
        if (step.row.kind == CONVERT_SET) {
            // At the end of the input the reader walks the set's bytes as
            // directives: from a '%' on they could take destinations.
            const char *members = step.set->members;
            if (*members == '%')
                return fail({Problem::ScansetStartsWithPercent});
            if (!step.next)
                return fail({Problem::UnclosedScanset});
            if (step.next == members + (*members == '^' ? 2 : 1))
                return fail({Problem::EmptyScanset});
        }
        ArgumentKind kind{};
        if (!scan_kind(step, &kind))
            return true;
        FormatCheck c = arguments.take(kind, conversion);
        if (c.problem == Problem::None && kind == ArgumentKind::CharPointer) {
            // An array must hold the most the reader may store: its width as
            // the reader reads it, however many digits.
            std::size_t extent = arguments.types[arguments.next - 1].extent;
            long long most = ansi_destination_bytes(step);
            if (extent != 0 && (most < 0 || static_cast<unsigned long long>(most) > extent))
                c = {Problem::ArrayTooSmall, arguments.next, conversion};
        }
        return c.problem == Problem::None || fail(c);
    }
    constexpr void end(const ScanStep &step)
    {
        check = step.kind == SCAN_STEP_UNFINISHED ? FormatCheck{Problem::EndsInsideSpecification} : arguments.finish();
    }
    constexpr bool fail(FormatCheck problem)
    {
        check = problem;
        return false;
    }
};

// A number conversion that finds the input at its end takes no
// destination, so an 'n' after it stores its int into a destination meant
// for an earlier conversion (the other conversions take theirs but store
// nothing there). Every destination an 'n' may take on some call must hold
// an int. Given each range of destinations a step may take
// (EveryDestinationWalk), this finds the first that does not; the ranges
// come in order, so the destinations already found to hold one are not
// looked at again.
struct LateCountCheck {
    const ArgumentType *types;
    int count;
    FormatCheck late{};
    int held_from = 0, held_to = -1;  // destinations known to hold an int

    // false once a call could take more destinations than there are: the
    // plain walk finds that one missing.
    constexpr bool operator()(int first, int last, const ScanStep &step)
    {
        if (last >= count)
            return false;
        if (late.problem != Problem::None || ansi_destination_kind(step) != DESTINATION_COUNT)
            return true;
        if (first < held_from || first > held_to + 1) {
            held_from = first;
            held_to = first - 1;
        }
        for (int i = held_to + 1; i <= last; ++i)
            if (!(types[i].fits & kind_bit(ArgumentKind::CountHolder))) {
                late = {Problem::CountDoesNotFit, i + 1, 'n'};
                return true;
            }
        if (last > held_to)
            held_to = last;
        return true;
    }
};

// One reading of a format by the scan check: the plain walk, which hands out
// the destinations, and the walk of every destination a call that meets the
// end of the input may take, step by step together. Its answer is the plain
// walk's problem, else the first late count that does not fit.
template <class Bytes>
struct ScanCheckReading {
    ScanCheckWalk plain;
    EveryDestinationWalk<Bytes, LateCountCheck> late;
    bool late_over = false;  // the late walk has stopped

    constexpr bool directive(const ScanStep &step)
    {
        late.directive(step);
        return plain.directive(step);
    }
    constexpr bool conversion(const ScanStep &step)
    {
        if (!plain.conversion(step))
            return false;
        if (!late_over && !late.conversion(step))
            late_over = true;
        return true;
    }
    constexpr void end(const ScanStep &step) { plain.end(step); }
    constexpr FormatCheck answer() const { return plain.check.problem != Problem::None ? plain.check : late.take.late; }
};

template <class Bytes>
constexpr ScanCheckReading<Bytes> start_scan_check(const Bytes *bytes, const ArgumentType *types, int count)
{
    return {{{types, count, false}}, {bytes, {types, count}}};
}

// Follows the reader's walk with the reading the library itself uses
// (tarvlib/input_format.hpp), so that widths, length letters, conversions
// and scansets mean here exactly what they mean to the reader. Bytes says
// how the format splits into characters (see check_scan below).
template <class Bytes>
constexpr FormatCheck check_scan_reading(const char *format, const Bytes &bytes, const ArgumentType *types, int count)
{
    ScanCheckReading<Bytes> reading = start_scan_check(&bytes, types, count);
    ansi_walk_scan_format(format, bytes, reading);
    return reading.answer();
}

constexpr bool same(const FormatCheck &a, const FormatCheck &b)
{
    return a.problem == b.problem && a.argument == b.argument && a.conversion == b.conversion;
}

// A reading of the split check, at the position it has come to.
struct ScanSplitReading {
    const char *p;
    ScanCheckReading<LeadsBeforePercent> check;
};

// Readings that will do the same from here on: the same destinations taken
// and the same answers so far, and the same range of destinations held by
// the calls that met the end of the input in the current run of
// conversions (none is open when that range is the plain walk's count
// alone). Which destinations are known to hold an int is only a shortcut.
constexpr bool same(const ScanSplitReading &a, const ScanSplitReading &b)
{
    const auto &x = a.check.late, &y = b.check.late;
    const bool x_open = x.run && x.fewest != x.taken, y_open = y.run && y.fewest != y.taken;
    return a.check.plain.arguments.next == b.check.plain.arguments.next && same(a.check.plain.check, b.check.plain.check) &&
           a.check.late_over == b.check.late_over && same(x.take.late, y.take.late) && x.taken == y.taken &&
           x_open == y_open && (!x_open || x.fewest == y.fewest);
}

// The policy of the late walk's look into a set's bytes, which stops at
// their first step whichever way it reads.
inline constexpr LeadsBeforePercent BYTES_ALONE{false};

// The reading while compiling: a byte from 0x80 on directly before a '%' is
// read both alone and as the lead of a two-byte character with the '%', as
// the run-time's locale may split it either way, each such byte either way
// whatever the others do. A format whose readings do not all come to the
// same answer is refused, to be checked with tarv::runtime in the locale it
// will be read in.
//
// The readings are followed side by side in one pass (ReadingsAhead): each
// step that meets such a byte is taken both ways, and readings that arrive
// at the same position must be alike. While compiling, a step is one ASCII byte, a two-byte
// character, a literal run that ends at the next '%', white space or byte
// read as a lead, or a conversion with its set. With position c the least
// ahead, the steps begun before c end at c or c + 1, at one of the two ends
// of a run, at the end of the one specification without a set that reaches
// past c, or after the first ']' of the sets that do: six positions at most.
constexpr FormatCheck check_scan_every_split(const char *format, const ArgumentType *types, int count)
{
    if (!format)
        return {Problem::EndsInsideSpecification};
    ReadingsAhead<ScanSplitReading, 6> ahead{};
    ahead.add({format, start_scan_check(&BYTES_ALONE, types, count)});
    FormatCheck answer;
    bool answered = false;
    while (ahead.count > 0) {
        const ScanSplitReading reading = ahead.take_first();
        bool met = false;
        for (const bool joined : {false, true}) {
            ScanSplitReading after = reading;
            after.p = ansi_take_scan_step(reading.p, LeadsBeforePercent{joined, &met}, after.check);
            if (after.p != nullptr) {
                if (!ahead.add(after))
                    return {Problem::SplitByLocale};
            } else {
                const FormatCheck found = after.check.answer();
                if (answered && !same(found, answer))
                    return {Problem::SplitByLocale};
                answer = found;
                answered = true;
            }
            // A step that met no byte a locale may join reads the same
            // joined.
            if (!met)
                break;
        }
    }
    return answer;
}

// A literal format is checked while compiling, for every split a locale may
// make; a tarv::runtime format when the call is made, in the current locale,
// as the reader will read it.
constexpr FormatCheck check_scan(const char *format, const ArgumentType *types, int count)
{
    if (std::is_constant_evaluated())
        return check_scan_every_split(format, types, count);
    if (!format)
        return {Problem::EndsInsideSpecification};
    return check_scan_reading(format, LocaleFormatBytes{}, types, count);
}

// The raise functions below turn a FormatCheck into a call of its error
// function; see "How a checked format becomes a compile error" above.
// Only the problems in Problems are looked for.
template <int Argument, char Conversion, unsigned Problems>
constexpr void raise_argument(Problem problem)
{
#define TARV_HPP_RAISE(name, error)                               \
    if constexpr ((Problems & problem_bit(Problem::name)) != 0)    \
        if (problem == Problem::name)                              \
            format_error::argument<Argument, Conversion>::error();
#define TARV_HPP_RAISE_KIND(kind, name, error, ...) TARV_HPP_RAISE(name, error)
    TARV_HPP_ARGUMENT_PROBLEMS(TARV_HPP_RAISE)
    TARV_HPP_ARGUMENT_KINDS(TARV_HPP_RAISE_KIND)
#undef TARV_HPP_RAISE_KIND
#undef TARV_HPP_RAISE
}

// Which error functions a failed check can reach is narrowed down by what
// is known from the types alone, so that a call with many arguments
// instantiates few of them: an argument can only be refused by a conversion
// that asks for a kind its type is not of.
//
// The problems a check can name at each byte, one problem_bit each: found by
// checking the smallest formats that use the byte with an argument of no
// kind, with every length letter and a '*' width, so that the checks' own reading decides
// and a conversion added to a reading's table is named without more ado.
struct NamedProblems {
    unsigned at[256];
};

template <class Check>
constexpr NamedProblems make_named_problems(Check check, bool printing)
{
    NamedProblems named{};
    const ArgumentType nothing[2] = {};
    for (int byte = 1; byte < 256; ++byte) {
        for (char length : {'\0', 'h', 'l', 'L', '*'}) {
            char format[8] = {'%'};
            int size = 1;
            if (length != '\0')
                format[size++] = length;
            format[size++] = static_cast<char>(byte);
            if (byte == '[')
                format[size++] = 'a', format[size++] = ']';
            const FormatCheck found = check(format, nothing, 1);
            if (found.argument != 1 || found.conversion == 0 || found.problem >= Problem::Extra)
                continue;
            unsigned &problems = named.at[static_cast<unsigned char>(found.conversion)];
            problems |= problem_bit(found.problem) | problem_bit(Problem::Missing);
            if (printing)
                problems |= problem_bit(Problem::Floating);
            if (found.problem == Problem::NeedsCharPointer)
                problems |= problem_bit(Problem::ArrayTooSmall);
        }
    }
    // An 'n' that stores into the destination of an earlier conversion.
    if (!printing) {
        const ArgumentType holds_no_count[3] = {{~kind_bit(ArgumentKind::CountHolder)}, {~0u}};
        const FormatCheck late = check("%d%n", holds_no_count, 2);
        if (late.problem == Problem::CountDoesNotFit)
            named.at[static_cast<unsigned char>(late.conversion)] |= problem_bit(late.problem);
    }
    return named;
}

template <bool Printing>
inline constexpr NamedProblems NAMED_PROBLEMS = make_named_problems(
    [](const char *format, const ArgumentType *types, int count) {
        return Printing ? check_print(format, types, count) : check_scan(format, types, count);
    },
    Printing);

// The problems an argument of the type can have: those of the kinds it is
// not of, a floating value's own for the writer, a char array's width, and
// a missing argument for the one after the last.
constexpr unsigned argument_problems(const ArgumentType &type, bool missing, bool printing)
{
    if (missing)
        return problem_bit(Problem::Missing);
    unsigned problems = problem_bit(Problem::ArrayTooSmall);
    for (unsigned k = 0; k < ARGUMENT_KIND_COUNT; ++k) {
        const ArgumentKind kind = static_cast<ArgumentKind>(k);
        if (kind != ArgumentKind::FloatingPoint && !(type.fits & kind_bit(kind)))
            problems |= problem_bit(problem_of(kind));
    }
    if (printing && (type.fits & kind_bit(ArgumentKind::FloatingPoint)))
        problems |= problem_bit(Problem::Floating);
    return problems;
}

// The bytes at which a check can name one of the problems.
struct NamingConversions {
    char bytes[256];
    std::size_t count;
};

template <bool Printing, unsigned Problems>
constexpr NamingConversions make_naming_conversions()
{
    NamingConversions list{};
    for (int byte = 1; byte < 256; ++byte)
        if (NAMED_PROBLEMS<Printing>.at[byte] & Problems)
            list.bytes[list.count++] = static_cast<char>(byte);
    return list;
}

template <bool Printing, unsigned Problems>
struct NamingConversionsOf {
    static constexpr NamingConversions list = make_naming_conversions<Printing, Problems>();
};

template <int Argument, bool Printing, unsigned Problems>
constexpr void raise_at(const FormatCheck &check)
{
#define TARV_HPP_RAISE(name, error)         \
    if (check.problem == Problem::name) \
        format_error::extra_argument<Argument>::error();
    TARV_HPP_EXTRA_ARGUMENT_PROBLEMS(TARV_HPP_RAISE)
#undef TARV_HPP_RAISE
    using Naming = NamingConversionsOf<Printing, Problems>;
    [&]<std::size_t... K>(std::index_sequence<K...>) {
        ((check.conversion == Naming::list.bytes[K] ? raise_argument<Argument, Naming::list.bytes[K], Problems>(check.problem)
                                                    : void()),
         ...);
    }(std::make_index_sequence<Naming::list.count>{});
}

// The arguments First to Last - 1 of a call, whose types List holds. A fold
// over more than 64 arguments is split in two first: compilers limit the
// nesting of an expression (clang to 256 levels), and a fold nests one
// level per element.
template <class List, bool Printing, int First, int Last>
constexpr void raise_arguments(const FormatCheck &check)
{
    if constexpr (Last - First > 64) {
        constexpr int middle = First + (Last - First) / 2;
        if (check.argument < middle)
            raise_arguments<List, Printing, First, middle>(check);
        else
            raise_arguments<List, Printing, middle, Last>(check);
    } else {
        [&]<int... I>(std::integer_sequence<int, I...>) {
            ((check.argument == First + I
                  ? raise_at<First + I, Printing,
                             argument_problems(List::types[First + I - 1], First + I > List::count, Printing)>(check)
                  : void()),
             ...);
        }(std::make_integer_sequence<int, Last - First>{});
    }
}

template <class... Args>
struct ArgumentList {
    static constexpr int count = sizeof...(Args);
    static constexpr std::array<ArgumentType, sizeof...(Args) + 1> types = argument_types<Args...>();
};

// Whether a check is the print check. (Told by the template's arguments:
// comparing function addresses while compiling is not a constant
// expression under some sanitizers.)
template <auto Check>
inline constexpr bool checks_print = false;
template <>
inline constexpr bool checks_print<check_print> = true;

// Arguments are numbered up to one past the last (a missing one).
template <class List, bool Printing>
constexpr void raise(const FormatCheck &check)
{
    if (check.problem == Problem::None)
        return;
#define TARV_HPP_RAISE(name, error)         \
    if (check.problem == Problem::name) \
        return format_error::error();
    TARV_HPP_FORMAT_PROBLEMS(TARV_HPP_RAISE)
#undef TARV_HPP_RAISE
    raise_arguments<List, Printing, 1, List::count + 2>(check);
    // Reached only if the narrowing above missed the byte that names the
    // problem: the call must still not compile.
    format_error::an_argument_does_not_fit_the_format();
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
// A format keeps only the text's address: a temporary string would be gone
// before the call that uses it.
runtime_format runtime(std::string &&) = delete;
runtime_format runtime(const std::string &&) = delete;

// A format checked against the types that follow it, by check_print or
// check_scan: while compiling for a literal, when the call is made for a
// runtime_format.
template <auto Check, class... Args>
class basic_checked_format {
public:
    template <class T>
        requires std::is_convertible_v<const T &, const char *>
    consteval basic_checked_format(const T &text)
        : text_(format_error::format_is_not_known_while_compiling_so_pass_it_as_tarv_runtime(text))
    {
        using List = detail::ArgumentList<Args...>;
        detail::raise<List, detail::checks_print<Check>>(Check(text_, List::types.data(), List::count));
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
// assigned, or -1 when a literal, white-space or multibyte byte of the
// format met the end of the input while nothing was assigned (or a
// run-time format did not fit the destinations). A conversion that meets
// the end of the input is passed over, so "%d" there gives 0: a loop reads
// while the result is the number of destinations it asked for.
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
    // With room for the terminator only, the line reader returns buf without
    // reading, so a loop over the lines would never end.
    static_assert(N >= 2, "a line buffer needs room for a character and the terminator");
    static_assert(N <= 0x7fffffff, "the buffer size must fit in an int");
    return get_line(std::forward<Source>(source), buf, static_cast<int>(N));
}

}  // namespace tarv

#undef TARV_HPP_EXCEPTIONS
#undef TARV_HPP_ARGUMENT_KINDS
#undef TARV_HPP_EXTRA_ARGUMENT_PROBLEMS
#undef TARV_HPP_FORMAT_PROBLEMS

#endif

#endif  // C++20
