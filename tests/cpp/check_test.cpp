// The format checks that both the compile-time and the run-time path use,
// run directly: how each walk finds the conversions and which argument each
// one takes.
#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <string>

#include "tarvlib.hpp"

namespace {

using tarv::detail::FormatCheck;
using tarv::detail::Problem;

template <class... A>
FormatCheck print_check(const char *format)
{
    static constexpr auto types = tarv::detail::argument_types<A...>();
    return tarv::detail::check_print(format, types.data(), sizeof...(A));
}

template <class... A>
FormatCheck scan_check(const char *format)
{
    static constexpr auto types = tarv::detail::argument_types<A...>();
    return tarv::detail::check_scan(format, types.data(), sizeof...(A));
}

// The check a literal format gets while compiling, run here directly.
template <class... A>
FormatCheck scan_split_check(const char *format)
{
    static constexpr auto types = tarv::detail::argument_types<A...>();
    return tarv::detail::check_scan_every_split(format, types.data(), sizeof...(A));
}

struct CheckCase {
    int line;
    FormatCheck (*check)(const char *);
    const char *format;
    Problem problem;
    int argument;
    char conversion;
};

enum Plain { plain };
enum class Wide : long long { value };

const CheckCase print_cases[] = {
    {__LINE__, print_check<>, "", Problem::None, 0, 0},
    {__LINE__, print_check<>, "no conversions", Problem::None, 0, 0},
    {__LINE__, print_check<int>, "%d", Problem::None, 0, 0},
    // Flags, width digits, precision digits and length letters in any mix.
    {__LINE__, print_check<int>, "%-+ #0-12.34hlLhd", Problem::None, 0, 0},
    {__LINE__, print_check<int>, "%.d", Problem::None, 0, 0},
    // Widths and precisions of any number of digits, as the writer reads them.
    {__LINE__, print_check<int>, "%99999999999.99999999999d", Problem::None, 0, 0},
    {__LINE__, print_check<int, int, int>, "%0*.*Z", Problem::None, 0, 0},
    {__LINE__, print_check<int, int>, "%0*.*Z", Problem::Missing, 3, 'Z'},
    // '*' takes an int for the width and for the precision, before the value.
    {__LINE__, print_check<int, int, int>, "%*.*x", Problem::None, 0, 0},
    {__LINE__, print_check<int, const char *>, "%-*s", Problem::None, 0, 0},
    {__LINE__, print_check<const char *, int>, "%-*s", Problem::NeedsInteger, 1, '*'},
    {__LINE__, print_check<int>, "%.*d", Problem::Missing, 2, 'd'},
    {__LINE__, print_check<int>, "%*.*d", Problem::Missing, 2, '*'},
    // Every integer conversion and 'c' take an integer of at most 32 bits.
    {__LINE__, print_check<char, short, unsigned, Plain, bool, unsigned char, int, int>, "%d%i%u%Z%o%x%X%c",
     Problem::None, 0, 0},
    {__LINE__, print_check<long long>, "%Z", Problem::NeedsInteger, 1, 'Z'},
    {__LINE__, print_check<Wide>, "%c", Problem::NeedsInteger, 1, 'c'},
    {__LINE__, print_check<int *>, "%o", Problem::NeedsInteger, 1, 'o'},
    {__LINE__, print_check<std::string>, "%d", Problem::NeedsInteger, 1, 'd'},
    // Floating-point conversions take nothing, and a floating value is refused
    // wherever it stands.
    {__LINE__, print_check<>, "%e%E%f%g%G%5.2lf", Problem::None, 0, 0},
    {__LINE__, print_check<int>, "%f%d", Problem::None, 0, 0},
    {__LINE__, print_check<double, int>, "%f%d", Problem::Floating, 1, 'd'},
    {__LINE__, print_check<double>, "%f", Problem::ExtraFloating, 1, 0},
    {__LINE__, print_check<int, float>, "%d", Problem::ExtraFloating, 2, 0},
    {__LINE__, print_check<long double>, "%s", Problem::Floating, 1, 's'},
    // 's': char pointers, string objects, null.
    {__LINE__, print_check<const char *, char *, std::string, std::nullptr_t, char[4]>, "%s%s%s%s%s",
     Problem::None, 0, 0},
    {__LINE__, print_check<const unsigned char *>, "%s", Problem::NeedsString, 1, 's'},
    {__LINE__, print_check<int, int>, "%d%s", Problem::NeedsString, 2, 's'},
    // 'p': any object pointer or null.
    {__LINE__, print_check<int *, const char *, void *, const double *, std::nullptr_t>, "%p%p%p%p%p",
     Problem::None, 0, 0},
    {__LINE__, print_check<unsigned>, "%p", Problem::NeedsPointer, 1, 'p'},
    // 'n': int*, short* when an 'h' comes without an 'l'.
    {__LINE__, print_check<int *, short *, int *, int *, short *>, "%n%hn%hln%lhn%hLn", Problem::None, 0, 0},
    {__LINE__, print_check<short *>, "%n", Problem::NeedsIntPointer, 1, 'n'},
    {__LINE__, print_check<unsigned *>, "%ln", Problem::NeedsIntPointer, 1, 'n'},
    {__LINE__, print_check<int *>, "%hn", Problem::NeedsShortPointer, 1, 'n'},
    // The escape, echoed conversions and '%' after flags take nothing.
    {__LINE__, print_check<>, "%%%5%%-q%F%a", Problem::None, 0, 0},
    {__LINE__, print_check<int>, "%*k", Problem::None, 0, 0},
    {__LINE__, print_check<int>, "%%d", Problem::Extra, 1, 0},
    {__LINE__, print_check<int, int>, "%d%%", Problem::Extra, 2, 0},
    // A format may not stop inside a specification.
    {__LINE__, print_check<>, "%", Problem::EndsInsideSpecification, 0, 0},
    {__LINE__, print_check<int>, "%d%-0", Problem::EndsInsideSpecification, 0, 0},
    {__LINE__, print_check<int>, "%5.3l", Problem::EndsInsideSpecification, 0, 0},
    {__LINE__, print_check<int>, "%*", Problem::EndsInsideSpecification, 0, 0},
    {__LINE__, print_check<>, nullptr, Problem::EndsInsideSpecification, 0, 0},
};

const CheckCase scan_cases[] = {
    {__LINE__, scan_check<>, "", Problem::None, 0, 0},
    {__LINE__, scan_check<>, " literal %% text ", Problem::None, 0, 0},
    // Integers: int*, or short* with an 'h' and no 'l'; the unsigned
    // conversions take unsigned destinations too.
    {__LINE__, scan_check<int *, int *, short *, int *, short *, short *>, "%d%5i%hd%hld%hLd%hhi", Problem::None, 0, 0},
    {__LINE__, scan_check<unsigned *, int *, unsigned *, unsigned short *, short *>, "%u%o%x%hX%hu", Problem::None, 0, 0},
    {__LINE__, scan_check<unsigned *>, "%d", Problem::NeedsIntPointer, 1, 'd'},
    {__LINE__, scan_check<long long *>, "%x", Problem::NeedsIntOrUnsignedPointer, 1, 'x'},
    {__LINE__, scan_check<int *>, "%hi", Problem::NeedsShortPointer, 1, 'i'},
    {__LINE__, scan_check<unsigned *>, "%ho", Problem::NeedsShortOrUnsignedShortPointer, 1, 'o'},
    {__LINE__, scan_check<const int *>, "%d", Problem::NeedsIntPointer, 1, 'd'},
    {__LINE__, scan_check<int>, "%d", Problem::NeedsIntPointer, 1, 'd'},
    // Floating point: float*, double* with 'l' or 'L'.
    {__LINE__, scan_check<float *, double *, double *, float *, double *>, "%e%lE%Lf%hg%lhG", Problem::None, 0, 0},
    {__LINE__, scan_check<double *>, "%f", Problem::NeedsFloatPointer, 1, 'f'},
    {__LINE__, scan_check<float *>, "%lg", Problem::NeedsDoublePointer, 1, 'g'},
    {__LINE__, scan_check<long double *>, "%LE", Problem::NeedsDoublePointer, 1, 'E'},
    {__LINE__, scan_check<float>, "%f", Problem::NeedsFloatPointer, 1, 'f'},
    // Text: byte pointers; an array must fit the field and its terminator.
    {__LINE__, scan_check<char *, unsigned char *, signed char *>, "%s%c%[a]", Problem::None, 0, 0},
    {__LINE__, scan_check<char (&)[8], char (&)[8], char (&)[8], char (&)[1]>, "%7s%8c%7[^,]%c", Problem::None, 0, 0},
    {__LINE__, scan_check<char (&)[8]>, "%8s", Problem::ArrayTooSmall, 1, 's'},
    {__LINE__, scan_check<char (&)[8]>, "%0s", Problem::ArrayTooSmall, 1, 's'},
    {__LINE__, scan_check<char (&)[8]>, "%[a]", Problem::ArrayTooSmall, 1, '['},
    {__LINE__, scan_check<char (&)[8]>, "%9c", Problem::ArrayTooSmall, 1, 'c'},
    // Widths as the reader reads them: every digit, and beyond int no limit
    // (a count of 1 for 'c').
    {__LINE__, scan_check<char (&)[200000]>, "%1000000s", Problem::ArrayTooSmall, 1, 's'},
    {__LINE__, scan_check<char (&)[200000]>, "%1000000c", Problem::ArrayTooSmall, 1, 'c'},
    {__LINE__, scan_check<char (&)[200000]>, "%200000[a]", Problem::ArrayTooSmall, 1, '['},
    {__LINE__, scan_check<char (&)[200000], char (&)[200000]>, "%199999s%200000c", Problem::None, 0, 0},
    {__LINE__, scan_check<char (&)[8]>, "%4294967303s", Problem::ArrayTooSmall, 1, 's'},
    {__LINE__, scan_check<char (&)[1]>, "%4294967303c", Problem::None, 0, 0},
    {__LINE__, scan_check<char (&)[1]>, "%2147483647c", Problem::ArrayTooSmall, 1, 'c'},
    {__LINE__, scan_check<int *>, "%s", Problem::NeedsCharPointer, 1, 's'},
    {__LINE__, scan_check<const char *>, "%c", Problem::NeedsCharPointer, 1, 'c'},
    // 'n' takes an int* whatever its length letters; 'p' a void**.
    {__LINE__, scan_check<int *, int *, void **, const void **>, "%n%hn%p%lp", Problem::None, 0, 0},
    // At the end of the input a number takes no destination: an 'n' after
    // it stores into an earlier conversion's destination.
    {__LINE__, scan_check<short *, int *>, "%hd%n", Problem::CountDoesNotFit, 1, 'n'},
    {__LINE__, scan_check<int *, short *, int *>, "%d%hd%n", Problem::CountDoesNotFit, 2, 'n'},
    {__LINE__, scan_check<int *, char *, int *>, "%d%s%n", Problem::CountDoesNotFit, 2, 'n'},
    {__LINE__, scan_check<int *, char *, int *>, "%d %s%n", Problem::None, 0, 0},  // the space ends the call first
    {__LINE__, scan_check<int *, char (&)[4], int *>, "%d%3s%n", Problem::None, 0, 0},
    {__LINE__, scan_check<float *, double *, void **, int *>, "%f%lf%p%n", Problem::None, 0, 0},
    {__LINE__, scan_check<short *, int *>, "%hd %% %n", Problem::None, 0, 0},
    {__LINE__, scan_check<short *, int *>, "%hd,%n", Problem::None, 0, 0},
    {__LINE__, scan_check<short *>, "%hn", Problem::NeedsIntPointer, 1, 'n'},
    {__LINE__, scan_check<int *>, "%p", Problem::NeedsVoidPointerPointer, 1, 'p'},
    // '*' suppresses the destination; '%%' and ignored conversions take none.
    {__LINE__, scan_check<int *>, "%*d%*s%*[abc]%*c%*n%d", Problem::None, 0, 0},
    {__LINE__, scan_check<int *>, "%%%5%%q%Z%d", Problem::None, 0, 0},
    {__LINE__, scan_check<int *>, "%*d", Problem::Extra, 1, 0},
    {__LINE__, scan_check<int *>, "%d%d", Problem::Missing, 2, 'd'},
    // A scanset ends at its first ']' after the optional '^'; a ']' there
    // closes an empty set; the format goes on after the set.
    {__LINE__, scan_check<char *, char *>, "%[a-z]]%[^]a]", Problem::EmptyScanset, 0, 0},
    {__LINE__, scan_check<char *, int *>, "%[a-z]]%d", Problem::None, 0, 0},
    {__LINE__, scan_check<char *, int *>, "%[%d]", Problem::ScansetStartsWithPercent, 0, 0},
    {__LINE__, scan_check<char *, int *>, "%[^%d]%d", Problem::None, 0, 0},
    {__LINE__, scan_check<char *>, "%[]", Problem::EmptyScanset, 0, 0},
    {__LINE__, scan_check<char *>, "%[^]x]", Problem::EmptyScanset, 0, 0},
    {__LINE__, scan_check<char *>, "%[abc", Problem::UnclosedScanset, 0, 0},
    {__LINE__, scan_check<char *>, "%[^", Problem::UnclosedScanset, 0, 0},
    {__LINE__, scan_check<>, "%*[", Problem::UnclosedScanset, 0, 0},
    {__LINE__, scan_check<>, "%", Problem::EndsInsideSpecification, 0, 0},
    {__LINE__, scan_check<>, "%*12hL", Problem::EndsInsideSpecification, 0, 0},
};

void run(const CheckCase *cases, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        const CheckCase &c = cases[i];
        SCOPED_TRACE(c.line);
        FormatCheck got = c.check(c.format);
        EXPECT_EQ(static_cast<int>(got.problem), static_cast<int>(c.problem));
        EXPECT_EQ(got.argument, c.argument);
        EXPECT_EQ(got.conversion, c.conversion);
    }
}

TEST(FormatCheck, Print) { run(print_cases, std::size(print_cases)); }
TEST(FormatCheck, Scan) { run(scan_cases, std::size(scan_cases)); }

// While compiling, a byte from 0x80 on directly before a '%' is read alone
// and joined with the '%' into one character, as a locale may read it.
#define TWENTY_LEADS                                                                                   \
    "\xe9%*d\xe9%*d\xe9%*d\xe9%*d\xe9%*d\xe9%*d\xe9%*d\xe9%*d\xe9%*d\xe9%*d\xe9%*d\xe9%*d\xe9%*d\xe9%*d" \
    "\xe9%*d\xe9%*d\xe9%*d\xe9%*d\xe9%*d\xe9%*d"
const CheckCase scan_split_cases[] = {
    // The two readings take different destinations: "\x81", "%%", 'd' take
    // none; "\x81%" and "%d" take an int.
    {__LINE__, scan_split_check<>, "\x81%%d", Problem::SplitByLocale, 0, 0},
    {__LINE__, scan_split_check<int *>, "\x81%%d", Problem::SplitByLocale, 0, 0},
    {__LINE__, scan_split_check<int *>, "\x81%d", Problem::SplitByLocale, 0, 0},
    {__LINE__, scan_split_check<>, "\x81%d", Problem::SplitByLocale, 0, 0},
    // Joined, the '%' leaves a lone '%' at the end: a specification cut short.
    {__LINE__, scan_split_check<>, "\x81\x81%%", Problem::SplitByLocale, 0, 0},
    // Readings that take the same destinations either way.
    {__LINE__, scan_split_check<>, "\x81%*d", Problem::None, 0, 0},
    {__LINE__, scan_split_check<int *>, "\x81%*d%d", Problem::None, 0, 0},
    {__LINE__, scan_split_check<int *>, "\x81%*d\xE9%*s%n", Problem::None, 0, 0},
    // Readings that all fail alike report that failure.
    {__LINE__, scan_split_check<int *>, "\x81%*d%s", Problem::NeedsCharPointer, 1, 's'},
    // Bytes from 0x80 on anywhere else split no specification.
    {__LINE__, scan_split_check<int *>, "\xE9 %d\xE9", Problem::None, 0, 0},
    {__LINE__, scan_split_check<char *>, "%[\xE9%]", Problem::None, 0, 0},
    // Any number of such bytes that every reading takes alike, each read
    // either way whatever the others do.
    {__LINE__, scan_split_check<>, "\x81%*d\x81%*d\x81%*d\x81%*d\x81%*d\x81%*d\x81%*d\x81%*d\x81%*d", Problem::None, 0, 0},
    {__LINE__, scan_split_check<int *, int *>, TWENTY_LEADS "%d%n", Problem::None, 0, 0},
    {__LINE__, scan_split_check<int *, short *>, TWENTY_LEADS "%d%d", Problem::NeedsIntPointer, 2, 'd'},
    // One that splits after twenty that do not.
    {__LINE__, scan_split_check<int *>, TWENTY_LEADS "\xe9%d", Problem::SplitByLocale, 0, 0},
    // Joined, a lead byte makes the '%' after its '%' start a conversion,
    // whose own '%' may be joined in turn: "%%" pairs shift either way.
    {__LINE__, scan_split_check<>, "\x81%%%%", Problem::SplitByLocale, 0, 0},
    {__LINE__, scan_split_check<>, "\x81%%\x81%%d", Problem::SplitByLocale, 0, 0},
    {__LINE__, scan_split_check<>, "\x81%*d\x81%%\x81%*d", Problem::None, 0, 0},
    // Joined, the reading walks a set's bytes as directives: "[a%d]" takes
    // an int there that the set alone does not.
    {__LINE__, scan_split_check<char *>, "\x81%[a%d]", Problem::SplitByLocale, 0, 0},
    // A count after numbers the input may end at holds an int either way.
    {__LINE__, scan_split_check<int *, short *, int *>, "\x81%*d%d%hd%n", Problem::CountDoesNotFit, 2, 'n'},
    {__LINE__, scan_split_check<>, nullptr, Problem::EndsInsideSpecification, 0, 0},
};

TEST(FormatCheck, ScanSplitsWhileCompiling) { run(scan_split_cases, std::size(scan_split_cases)); }

// Mixes of joined and lone bytes: "\x81%%d" joined takes an int that
// "\x81%d" joined gives back, so reading both bytes the same way, either
// way, takes one int; each mix of the two takes two or none.
TEST(FormatCheck, ScanSplitsTryEveryMix)
{
    EXPECT_EQ(scan_split_check<int *>("\x81%%d\x81%d").problem, Problem::SplitByLocale);
    EXPECT_EQ(scan_split_check<int *>("%d").problem, Problem::None);
    // At run time the current locale alone decides: in "C" every byte
    // stands alone.
    EXPECT_EQ(scan_check<int *>("\x81%%d\x81%d").problem, Problem::None);
    EXPECT_EQ(scan_check<>("\x81%%d").problem, Problem::None);
}

// The readings are followed in one pass, so formats far longer than any
// literal are checked too, and a split at their very end is still found.
TEST(FormatCheck, SplitsOfLongFormatsAreFollowedToTheEnd)
{
    std::string scan;
    for (int i = 0; i < 5000; ++i)
        scan += "\xe9%*d";
    EXPECT_EQ(scan_split_check<int *>((scan + "%d").c_str()).problem, Problem::None);
    EXPECT_EQ(scan_split_check<int *>((scan + "\xe9%d").c_str()).problem, Problem::SplitByLocale);

    static constexpr auto two_ints = tarv::detail::argument_types<int, int>();
    std::string print = "%d";
    for (int i = 0; i < 100000; ++i)
        print += "\xe3\x81\x82";
    EXPECT_TRUE(tarv::detail::print_readings_agree((print + " %d").c_str(), two_ints.data(), 2));
    EXPECT_FALSE(tarv::detail::print_readings_agree((print + "\x81%d").c_str(), two_ints.data(), 2));
}

// Which kinds of argument each type is of, exactly: a kind's test that is
// too wide or too narrow shows here even where no check row reaches it.
using tarv::detail::ArgumentType;

using tarv::detail::ArgumentKind;

constexpr unsigned kinds(std::initializer_list<ArgumentKind> list)
{
    unsigned bits = 0;
    for (ArgumentKind kind : list)
        bits |= tarv::detail::kind_bit(kind);
    return bits;
}

struct KindCase {
    int line;
    ArgumentType (*type)();
    unsigned fits;
};

using K = ArgumentKind;
const KindCase kind_cases[] = {
    {__LINE__, tarv::detail::argument_type<int>, kinds({K::Integer})},
    {__LINE__, tarv::detail::argument_type<Plain>, kinds({K::Integer})},
    {__LINE__, tarv::detail::argument_type<long long>, 0},
    {__LINE__, tarv::detail::argument_type<Wide>, 0},
    {__LINE__, tarv::detail::argument_type<double>, kinds({K::FloatingPoint})},
    {__LINE__, tarv::detail::argument_type<std::string>, kinds({K::String})},
    {__LINE__, tarv::detail::argument_type<std::nullptr_t>, kinds({K::String, K::Pointer})},
    {__LINE__, tarv::detail::argument_type<const char *>, kinds({K::String, K::Pointer})},
    {__LINE__, tarv::detail::argument_type<char *>, kinds({K::String, K::Pointer, K::CharPointer})},
    {__LINE__, tarv::detail::argument_type<unsigned char *>, kinds({K::Pointer, K::CharPointer})},
    // A char array holds the count an 'n' may store into it from 4 bytes on.
    {__LINE__, tarv::detail::argument_type<char (&)[3]>,
     kinds({K::String, K::Pointer, K::CharPointer})},
    {__LINE__, tarv::detail::argument_type<char (&)[4]>,
     kinds({K::String, K::Pointer, K::CharPointer, K::CountHolder})},
    {__LINE__, tarv::detail::argument_type<int *>,
     kinds({K::Pointer, K::IntPointer, K::IntOrUnsignedPointer, K::CountHolder})},
    {__LINE__, tarv::detail::argument_type<unsigned *>,
     kinds({K::Pointer, K::IntOrUnsignedPointer, K::CountHolder})},
    {__LINE__, tarv::detail::argument_type<const int *>, kinds({K::Pointer})},
    {__LINE__, tarv::detail::argument_type<short *>,
     kinds({K::Pointer, K::ShortPointer, K::ShortOrUnsignedShortPointer})},
    {__LINE__, tarv::detail::argument_type<short (&)[2]>,
     kinds({K::Pointer, K::ShortPointer, K::ShortOrUnsignedShortPointer})},
    {__LINE__, tarv::detail::argument_type<unsigned short *>,
     kinds({K::Pointer, K::ShortOrUnsignedShortPointer})},
    {__LINE__, tarv::detail::argument_type<void **>,
     kinds({K::Pointer, K::VoidPointerPointer, K::CountHolder})},
    {__LINE__, tarv::detail::argument_type<float *>,
     kinds({K::Pointer, K::FloatPointer, K::CountHolder})},
    {__LINE__, tarv::detail::argument_type<double *>,
     kinds({K::Pointer, K::DoublePointer, K::CountHolder})},
    {__LINE__, tarv::detail::argument_type<long double *>, kinds({K::Pointer})},
    {__LINE__, tarv::detail::argument_type<void (*)()>, 0},
};

TEST(FormatCheck, KindsOfEachType)
{
    for (const KindCase &c : kind_cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(c.type().fits, c.fits);
    }
}

// While compiling, the locale is unknown: a byte 0x80 or above that starts
// a step is read both alone and as the lead of a two-byte character, which
// takes the next byte with it, a '%' too. The rows are checked in constant
// evaluation, where the print check follows both readings.
template <class... A>
constexpr FormatCheck print_check_while_compiling(const char *format)
{
    constexpr auto types = tarv::detail::argument_types<A...>();
    return tarv::detail::check_print(format, types.data(), sizeof...(A));
}

struct CompiledCheckCase {
    int line;
    FormatCheck got;
    Problem problem;
    int argument;
};

#define SIXTY_HIGH_BYTES                                                                              \
    "\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82" \
    "\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82"
constexpr CompiledCheckCase print_split_cases[] = {
    // As a pair, 0x81 and '%' leave "%d" and "%d" to convert; alone, the
    // "%%" pairs are escapes.
    {__LINE__, print_check_while_compiling<>("\x81%%d|%%d"), Problem::SplitByLocale, 0},
    {__LINE__, print_check_while_compiling<int, int>("\x81%%d|%%d"), Problem::Extra, 1},
    {__LINE__, print_check_while_compiling<int>("\x81%d"), Problem::SplitByLocale, 0},
    {__LINE__, print_check_while_compiling<>("\x81%d"), Problem::Missing, 1},
    {__LINE__, print_check_while_compiling<int, int>("%d\xa9%d"), Problem::SplitByLocale, 0},
    {__LINE__, print_check_while_compiling<int>("\x81%%%d"), Problem::SplitByLocale, 0},
    // The same number of arguments, but of other kinds.
    {__LINE__, print_check_while_compiling<const char *, int>("\x81%s%d"), Problem::SplitByLocale, 0},
    // A lead byte read as one may make the byte after its pair a step of
    // its own, which may lead again.
    {__LINE__, print_check_while_compiling<int>("\x81" "a\x82%d"), Problem::SplitByLocale, 0},
    {__LINE__, print_check_while_compiling<int>("\x81\x81\x81\x81\x81%d"), Problem::SplitByLocale, 0},
    // Both readings take the same arguments.
    {__LINE__, print_check_while_compiling<int, int>("%d\x82\xa0%d"), Problem::None, 0},
    {__LINE__, print_check_while_compiling<int>("\xc3\xa9t\xc3\xa9 %d \xe2\x82\xac"), Problem::None, 0},
    // As a pair, 0x81 and '%' leave a '%' that ends the format.
    {__LINE__, print_check_while_compiling<>("\x81%%%%"), Problem::SplitByLocale, 0},
    {__LINE__, print_check_while_compiling<>("\x81"), Problem::None, 0},
    // Text in any script after a conversion: the byte before each '%' is
    // ASCII, so every reading meets the same conversions, however many
    // bytes from 0x80 on come first.
    {__LINE__, print_check_while_compiling<int, int>("%d\u043f\u043f\u043f\u043f\u043f\u043f\u043f\u043f %d"), Problem::None, 0},
    {__LINE__, print_check_while_compiling<int, const char *>(
                   "%d\u4ef6\u306e\u30d5\u30a1\u30a4\u30eb\u3092\u51e6\u7406\u3057\u307e\u3057\u305f: %s"),
     Problem::None, 0},
    {__LINE__, print_check_while_compiling<int, int>("%d" SIXTY_HIGH_BYTES "\n%d" SIXTY_HIGH_BYTES), Problem::None, 0},
    // Chains of bytes that may lead, read in pairs from the first: the last
    // pair takes the '%' when the chain is odd, and is whole when it is even.
    {__LINE__, print_check_while_compiling<int>("\x81" SIXTY_HIGH_BYTES "%d"), Problem::SplitByLocale, 0},
    {__LINE__, print_check_while_compiling<int, int>("%d" SIXTY_HIGH_BYTES "\x81%d"), Problem::SplitByLocale, 0},
    {__LINE__, print_check_while_compiling<int>(SIXTY_HIGH_BYTES "%d"), Problem::None, 0},
};

TEST(FormatCheck, PrintWhileCompilingFollowsEveryLocaleSplit)
{
    for (const CompiledCheckCase &c : print_split_cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(static_cast<int>(c.got.problem), static_cast<int>(c.problem));
        EXPECT_EQ(c.got.argument, c.argument);
    }
    // At run time the check reads in the current locale ("C" here): one way.
    EXPECT_EQ(static_cast<int>(print_check<int>("\x81%d").problem), static_cast<int>(Problem::None));
}

// The compile-time path runs the same checks.
constexpr auto one_int = tarv::detail::argument_types<int>();
static_assert(tarv::detail::check_print("%d", one_int.data(), 1).problem == Problem::None);
constexpr auto small_array = tarv::detail::argument_types<char (&)[4]>();
static_assert(tarv::detail::check_scan("%4s", small_array.data(), 1).problem == Problem::ArrayTooSmall);

}  // namespace
