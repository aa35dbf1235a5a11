/* The host code of the README, compiled as the C a host would write and run
 * against the library: the example sink must accept every byte, and the
 * example reader and unreader must serve the formatted reader and the line
 * reader. The README's C blocks arrive, in order, through readme_c_blocks.h,
 * which the build extracts from the README itself. */
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "tarvlib.h"

#include "readme_c_blocks.h"

static int failures;

static void expect(int ok, const char *what, int detail)
{
    if (!ok) {
        printf("FAIL %s (%d)\n", what, detail);
        ++failures;
    }
}

static int printf_into(char *text, int size, const char *format, ...)
{
    struct Buffer buffer = {text, 0, size};
    va_list ap;
    text[0] = '\0';
    va_start(ap, format);
    int result = buffer_vprintf(&buffer, format, ap);
    va_end(ap);
    return result;
}

static int scan_text(struct Source *source, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int result = tarv_ANSIfscanf(source, source_get, source_unget, format, &ap);
    va_end(ap);
    return result;
}

int main(void)
{
    char text[32];
    struct Buffer buffer = {text, 0, sizeof text};

    /* Every byte is accepted whichever way it arrives: as a format byte and
     * a %s byte (signed, so 0xFF arrives as -1) and through %c (0..255). */
    for (int byte = 1; byte < 256; ++byte) {
        char one[2] = {(char)byte, '\0'};
        buffer.used = 0;
        expect(buffer_printf(&buffer, one) == 1 && (unsigned char)text[0] == byte, "format byte", byte);
        buffer.used = 0;
        expect(buffer_printf(&buffer, "%s", one) == 1 && (unsigned char)text[0] == byte, "%s byte", byte);
        buffer.used = 0;
        expect(buffer_printf(&buffer, "%c", byte) == 1 && (unsigned char)text[0] == byte, "%c byte", byte);
    }
    buffer.used = 0;
    expect(buffer_printf(&buffer, "caf\xFF-%d", 5) == 6 && strcmp(text, "caf\xFF-5") == 0, "caf\\xFF-%d", 0);

    /* The buffer refuses once full, which ends the call with -1. */
    char small[4];
    expect(printf_into(small, sizeof small, "abcdef") == -1 && strcmp(small, "abc") == 0, "full buffer", 0);
    expect(printf_into(small, sizeof small, "a%db", 1) == 3 && strcmp(small, "a1b") == 0, "fits", 0);
    expect(printf_into(text, sizeof text, "%5d|%-3s|%x", 42, "ab", 255) == 12 &&
               strcmp(text, "   42|ab |ff") == 0,
           "through buffer_vprintf", 0);

    /* The reader hands back one character, which the next call reads again. */
    struct Source source = {"  42,word rest\nnext", 0, -1};
    int number = 0;
    char word[8] = "";
    expect(scan_text(&source, "%d,%7s", &number, word) == 2, "scan result", number);
    expect(number == 42 && strcmp(word, "word") == 0, "scanned values", number);
    char line[16];
    expect(tarv_ANSIfgets(source_get, line, sizeof line, &source) == line && strcmp(line, " rest\n") == 0,
           "line after the scan", 0);
    expect(tarv_ANSIfgets(source_get, line, sizeof line, &source) == line && strcmp(line, "next") == 0,
           "last line", 0);
    expect(tarv_ANSIfgets(source_get, line, sizeof line, &source) == NULL, "end of text", 0);

    /* The README's loop ends on every kind of input, with the numbers the
     * text starts with, and leaves the stream where it says. (A loop that
     * did not end would hold this program, which the test's time limit
     * turns into a failure.) */
    static const struct SumCase {
        const char *text;
        long sum;
        int count;
        int rest;  /* the next character the stream yields, -1 at its end */
    } sums[] = {
        {"", 0, 0, -1},
        {"   \n", 0, 0, -1},
        {"7", 7, 1, -1},
        {"1 2 3", 6, 3, -1},
        {"1 2 3\n", 6, 3, -1},
        {"1 2 3 x 4", 6, 3, 'x'},
        {"x", 0, 0, 'x'},
        {"-5 +5 -", 0, 2, -1},
    };
    for (size_t i = 0; i < sizeof sums / sizeof sums[0]; ++i) {
        struct Source text = {sums[i].text, 0, -1};
        int count = -1;
        long sum = sum_numbers(&text, &count);
        expect(sum == sums[i].sum && count == sums[i].count, "sum_numbers", (int)i);
        expect(source_get(&text, 0) == sums[i].rest, "sum_numbers stops where it says", (int)i);
    }

    /* What the README says of -1: only a literal, white-space or multibyte
     * byte of the format that meets the end of the input gives it, and only
     * while nothing has been assigned; a conversion there gives 0. */
    static const struct EndCase {
        const char *text;
        const char *format;
        int result;
    } ends[] = {
        {"", "%d", 0},   {"", "%s", 0},   {"", "%c", 0},    {"", "%d%s%c", 0},
        {"", " %d", -1}, {"", "x%d", -1}, {"", "%d x", -1}, {"  ", "%d", 0},
        {"5", "%d x", 1}, {"5", "%d%d", 1},
    };
    for (size_t i = 0; i < sizeof ends / sizeof ends[0]; ++i) {
        struct Source text = {ends[i].text, 0, -1};
        int number;
        char word[8], chars[4];
        int result = strchr(ends[i].format, 's') ? source_scanf(&text, ends[i].format, &number, word, chars)
                                                   : source_scanf(&text, ends[i].format, &number, &number);
        expect(result == ends[i].result, ends[i].format, result);
    }

    if (failures) {
        printf("%d failed\n", failures);
        return 1;
    }
    printf("the README's host code works\n");
    return 0;
}
