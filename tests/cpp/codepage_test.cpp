// Code page 932, where Windows' run-time takes a lead byte and whatever byte
// follows it, a '%' too, as one character. A format whose split depends on
// that is refused while compiling; passed as tarv::runtime, it is checked
// in the locale of the call, as the writer reads it.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "tarvlib.hpp"

namespace {

struct CodePage932 {
    bool pairs_lead_and_percent = false;
    CodePage932()
    {
        for (const char *name : {".932", "Japanese_Japan.932", "ja_JP.SJIS", "ja_JP.CP932"}) {
            if (std::setlocale(LC_ALL, name) && MB_CUR_MAX == 2) {
                std::mblen(nullptr, 0);
                pairs_lead_and_percent = std::mblen("\x81%", 2) == 2;
                if (pairs_lead_and_percent)
                    return;
            }
        }
        std::setlocale(LC_ALL, "C");
    }
    ~CodePage932() { std::setlocale(LC_ALL, "C"); }
};

struct SplitCase {
    int line;
    const char *format;  // each row's format is refused while compiling
    int without_argument;
    std::string bytes_without;
    int with_an_int;  // the int 5
    std::string bytes_with;
};

TEST(PrintCodePage932, RuntimeFormatsAreCheckedAsTheWriterSplitsThem)
{
    CodePage932 locale;
    if (!locale.pairs_lead_and_percent)
        GTEST_SKIP() << "no code-page-932 locale whose run-time pairs 0x81 with a '%'";
    const SplitCase rows[] = {
        // 0x81 and '%' are one character, and a %d follows that takes 5.
        {__LINE__, "\x81%%d|%%d", -1, "", 6, "\x81%5|%d"},
        {__LINE__, "\x81%d", 3, "\x81%d", -1, ""},
        {__LINE__, "%d\x81%d", -1, "", 4, "5\x81%d"},
        // The pair leaves a '%' that ends the format: refused either way.
        {__LINE__, "\x81%%%%", -1, "", -1, ""},
        {__LINE__, "\x81" "a\x82%d", 5, "\x81" "a\x82%d", -1, ""},
    };
    for (const SplitCase &row : rows) {
        SCOPED_TRACE(row.line);
        std::string without, with;
        EXPECT_EQ(tarv::print(tarv::string_sink(without), tarv::runtime(row.format)), row.without_argument);
        EXPECT_EQ(without, row.bytes_without);
        EXPECT_EQ(tarv::print(tarv::string_sink(with), tarv::runtime(row.format), 5), row.with_an_int);
        EXPECT_EQ(with, row.bytes_with);
    }
}

}  // namespace
