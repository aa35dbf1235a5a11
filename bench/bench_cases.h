// Texts and argument lists of the benchmark cases that show how cost grows,
// shared by the wall-clock benchmarks and the instruction-count programs.
#pragma once

#define TEN_TIMES(...) __VA_ARGS__ __VA_ARGS__ __VA_ARGS__ __VA_ARGS__ __VA_ARGS__ __VA_ARGS__ __VA_ARGS__ __VA_ARGS__ __VA_ARGS__ __VA_ARGS__
#define HUNDRED_TIMES(...) TEN_TIMES(TEN_TIMES(__VA_ARGS__))

// Output: 1024 bytes of literal, sixteen lines of 64.
#define LINE_64 "Plain literal text of sixty-four bytes, and no conversion in it\n"
#define TEXT_1K TEN_TIMES(LINE_64) LINE_64 LINE_64 LINE_64 LINE_64 LINE_64 LINE_64

// Output: a hundred conversions and their arguments.
#define FORMAT_100 HUNDRED_TIMES("%d,")
#define TEN_VALUES 12345, -678, 9, 1000000, 42, -7, 31337, 2026, 100, 5
#define HUNDRED_VALUES                                                                                     \
    TEN_VALUES, TEN_VALUES, TEN_VALUES, TEN_VALUES, TEN_VALUES, TEN_VALUES, TEN_VALUES, TEN_VALUES, TEN_VALUES, \
        TEN_VALUES

// Output: a log line.
#define LOG_LINE "[%s] %5d %-10s %08x\n", "2026-12-14 23:30:00", 4711, "request", 0xc0ffeeu

// Input: a word of 1000 letters and the space after it.
#define WORD_40 "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN"
#define WORD_1000 TEN_TIMES(WORD_40) TEN_TIMES(WORD_40) WORD_40 WORD_40 WORD_40 WORD_40 WORD_40 " "

// Input: a hundred numbers for a hundred conversions, into int field[100].
#define NUMBERS_100 HUNDRED_TIMES("12345 ")
#define TEN_FROM(array, n) &array[n], &array[n + 1], &array[n + 2], &array[n + 3], &array[n + 4], &array[n + 5], \
                           &array[n + 6], &array[n + 7], &array[n + 8], &array[n + 9]
#define HUNDRED_DESTINATIONS(array)                                                                                \
    TEN_FROM(array, 0), TEN_FROM(array, 10), TEN_FROM(array, 20), TEN_FROM(array, 30), TEN_FROM(array, 40),        \
        TEN_FROM(array, 50), TEN_FROM(array, 60), TEN_FROM(array, 70), TEN_FROM(array, 80), TEN_FROM(array, 90)

// Input: a CSV record.
#define CSV_TEXT "tarvlib-reader,4711,-42\n"
#define CSV_FORMAT "%31[^,],%d,%d\n"
