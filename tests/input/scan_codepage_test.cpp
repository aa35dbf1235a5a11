// The reader splits a format into multibyte characters exactly as the
// writer does: both ask the run-time's mblen in the current locale. Code
// page 932 shows where run-times differ: some take a lead byte and any
// following byte as one character, '%' included, and some check the trail
// byte. Whatever this run-time does, the reader must do the same.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdarg>
#include <cstdlib>
#include <string>
#include <vector>

#include "input/scan_rows.h"
#include "output/print_call.h"
#include "support/recording_stream.h"
#include "tarvlib.hpp"

namespace {

// Switches the program to a code-page-932 locale for the life of the
// object, and back to "C" afterwards.
struct CodePage932 {
    bool active = false;
    CodePage932()
    {
        for (const char *name : {".932", "Japanese_Japan.932", "ja_JP.SJIS", "ja_JP.sjis", "ja_JP.CP932"}) {
            if (std::setlocale(LC_ALL, name)) {
                active = MB_CUR_MAX == 2;
                if (active)
                    return;
            }
        }
        std::setlocale(LC_ALL, "C");
    }
    ~CodePage932() { std::setlocale(LC_ALL, "C"); }
};

TEST(ScanCodePage932, LeadByteSplitsAsTheWriterSplitsIt)
{
    CodePage932 locale;
    if (!locale.active)
        GTEST_SKIP() << "no code-page-932 locale (.932, ja_JP.SJIS) in this run-time";

    const char format[] = "\x81%d";
    // The run-time's own answer, which the writer follows too.
    std::mblen(nullptr, 0);
    const bool pair = std::mblen(format, MB_CUR_MAX) == 2;
    RecordingSink sink;
    int written = print_variadic(&sink, format, 5);
    if (pair) {
        // 0x81 and '%' are one character; 'd' is a literal.
        EXPECT_EQ(written, 3);
        EXPECT_EQ(recording_text(sink), format);
    } else {
        EXPECT_EQ(written, 2);
        EXPECT_EQ(recording_text(sink), "\x81" "5");
    }

    int value = -1;
    RecordingStream stream = recording_stream(format, ReaderKind::Signed);
    int result = scan_test::scan_list(&stream, format, &value);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(stream.contract_violations, 0);
    if (pair) {
        // The character matches, then the 'd', then the end of the input.
        EXPECT_EQ(stream.reader_calls, 4);
        EXPECT_EQ(stream.unreader_calls, std::vector<int>{});
        EXPECT_EQ(recording_rest(stream), "");
    } else {
        // The lead byte matches alone; %d meets the '%' and fails.
        EXPECT_EQ(stream.reader_calls, 2);
        EXPECT_EQ(stream.unreader_calls, std::vector<int>{'%'});
        EXPECT_EQ(recording_rest(stream), "%d");
    }
}

// A lead byte with a proper trail byte is one character on every run-time.
TEST(ScanCodePage932, DoubleByteCharacterMatchesWhole)
{
    CodePage932 locale;
    if (!locale.active)
        GTEST_SKIP() << "no code-page-932 locale (.932, ja_JP.SJIS) in this run-time";

    // 0x82 0xA0 is a hiragana letter; input that differs in the trail byte
    // stops on it.
    int value = -1;
    RecordingStream same = recording_stream("\x82\xA0" "7", ReaderKind::Signed);
    EXPECT_EQ(scan_test::scan_list(&same, "\x82\xA0%d", &value), 1);
    EXPECT_EQ(value, 7);
    RecordingStream other = recording_stream("\x82\xA1" "7", ReaderKind::Signed);
    EXPECT_EQ(scan_test::scan_list(&other, "\x82\xA0%d", &value), 0);
    EXPECT_EQ(other.unreader_calls, std::vector<int>{static_cast<signed char>('\xA1')});
}

// A format known only at run time is checked in the locale the reader will
// read it in: where 0x81 and '%' are one character, "\x81%%d" is that
// character and then "%d", which takes a destination; where they are not,
// it is 0x81, "%%" and a 'd', which take none. A check that split the format otherwise than the reader would let
// the reader store through an argument the caller never passed.
TEST(ScanCodePage932, RuntimeFormatIsCheckedAsTheReaderSplitsIt)
{
    CodePage932 locale;
    if (!locale.active)
        GTEST_SKIP() << "no code-page-932 locale (.932, ja_JP.SJIS) in this run-time";

    const char format[] = "\x81%%d";
    std::mblen(nullptr, 0);
    const bool pair = std::mblen(format, MB_CUR_MAX) == 2;
    int value = -1;
    // The source hands bytes over as 0..255, so the format's 0x81 (a signed
    // -127) never matches: a call the check lets through ends with 0, a
    // call it refuses with -1.
    int with_destination = tarv::scan(tarv::string_source("\x81%7"), tarv::runtime(format), &value);
    int without = tarv::scan(tarv::string_source("\x81%7"), tarv::runtime(format));
    if (pair) {
        EXPECT_EQ(with_destination, 0);
        EXPECT_EQ(without, -1);
    } else {
        EXPECT_EQ(with_destination, -1);
        EXPECT_EQ(without, 0);
    }
    EXPECT_EQ(value, -1);
}

// A source that hands each byte over as a signed char, as the reader
// compares the format's own bytes.
struct SignedSource {
    tarv::string_source bytes;
    int get()
    {
        int ch = bytes.get();
        return ch == -1 ? -1 : static_cast<signed char>(ch);
    }
    void unget(int ch) { bytes.unget(ch & 0xFF); }
};

// A literal format is checked while compiling for both splits of a byte from
// 0x80 before a '%': alone, and joined with the '%' as code page 932 may
// join it. The formats below compile because both splits take the same
// destinations; here the run-time's own split decides what is read, and
// only the destinations passed are ever stored.
TEST(ScanCodePage932, CheckedLiteralFormatsHoldInEitherSplit)
{
    CodePage932 locale;
    if (!locale.active)
        GTEST_SKIP() << "no code-page-932 locale (.932, ja_JP.SJIS) in this run-time";
    std::mblen(nullptr, 0);
    const bool pair = std::mblen("\x81%", MB_CUR_MAX) == 2;

    struct Row {
        int line;
        int (*call)(int *value);
        int joined_result, joined_value;  // 0x81 and '%' one character
        int alone_result, alone_value;
    };
    const Row rows[] = {
        // Joined: "\x81%", '*', 'd', then %d reads 5. Alone: 0x81, then %*d
        // fails on the '%'.
        {__LINE__, [](int *value) { SignedSource in{tarv::string_source("\x81%*d5")}; return tarv::scan(in, "\x81%*d%d", value); }, 1, 5, 0, -1},
        // 0xE9 leads a character too: joined, both bytes before '%' take
        // their '%', and %n stores the 8 characters read.
        {__LINE__, [](int *value) { SignedSource in{tarv::string_source("\x81%*d\xE9%*s")}; return tarv::scan(in, "\x81%*d\xE9%*s%n", value); },
         0, 8, 0, -1},
        // A '%%' after the lead: joined, the second '%' starts "% ", a
        // conversion that takes nothing.
        {__LINE__, [](int *value) { SignedSource in{tarv::string_source("\x81%7")}; return tarv::scan(in, "\x81%% %d", value); }, 1, 7, 1, 7},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.line);
        int value = -1;
        int result = row.call(&value);
        EXPECT_EQ(result, pair ? row.joined_result : row.alone_result);
        EXPECT_EQ(value, pair ? row.joined_value : row.alone_value);
    }

    // The format the check refuses while compiling, "caf\xE9%d", is one that
    // this locale reads without a conversion where 0xE9 and '%' join: at run
    // time the check refuses the destination then.
    int value = -1;
    SignedSource in{tarv::string_source("caf\xE9%d")};
    int result = tarv::scan(in, tarv::runtime("caf\xE9%d"), &value);
    EXPECT_EQ(result, std::mblen("\xE9%", MB_CUR_MAX) == 2 ? -1 : 0);
    EXPECT_EQ(value, -1);
}

} // namespace
