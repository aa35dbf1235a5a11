// Calls that the checked formats must refuse to compile. Each case is one
// block, selected with -DCASE_<name>; the comment on its line gives the text
// the compiler's message must contain. Without a CASE_ macro the file holds
// calls at the edge of each rule that must compile.
#include <cstdint>
#include <string>
#include <string_view>

#include "tarvlib.hpp"

enum class Wide : long long { value };
enum class Narrow : unsigned char { value };
enum Plain { plain_value };

void calls(const char *text_from_elsewhere)
{
    std::string log;
    tarv::string_sink out(log);
    tarv::string_source in("12 ab");
    int count = 0;
    unsigned ucount = 0;
    short small = 0;
    unsigned short usmall = 0;
    long long big = 0;
    float single = 0;
    double real = 0;
    long double extended = 0;
    char word[8];
    char letters[3];
    void *address = nullptr;
    std::string name = "x";
    const int *constant = &count;
    (void)text_from_elsewhere, (void)big, (void)extended, (void)constant, (void)name;

#if defined(CASE_print_missing_argument) // expect: is_missing() [with int Argument = 2; char Conversion = 'd']
    tarv::print(out, "%d %d", 1);
#elif defined(CASE_print_missing_star) // expect: is_missing() [with int Argument = 1; char Conversion = '*']
    tarv::print(out, "%*d");
#elif defined(CASE_print_missing_precision_star) // expect: is_missing() [with int Argument = 2; char Conversion = '*']
    tarv::print(out, "%*.*d", 1);
#elif defined(CASE_print_extra_argument) // expect: is_not_taken_by_any_conversion() [with int Argument = 2]
    tarv::print(out, "%d", 1, 2);
#elif defined(CASE_print_escape_takes_nothing) // expect: is_not_taken_by_any_conversion() [with int Argument = 1]
    tarv::print(out, "100%%", 1);
#elif defined(CASE_print_echo_takes_nothing) // expect: is_not_taken_by_any_conversion() [with int Argument = 1]
    tarv::print(out, "%5q", 1);
#elif defined(CASE_print_64_bit_integer) // expect: needs_an_integer_of_at_most_32_bits() [with int Argument = 1; char Conversion = 'd']
    tarv::print(out, "%d", big);
#elif defined(CASE_print_64_bit_for_hex) // expect: needs_an_integer_of_at_most_32_bits() [with int Argument = 2; char Conversion = 'x']
    tarv::print(out, "%s%x", "a", std::uint64_t{1});
#elif defined(CASE_print_wide_enum) // expect: needs_an_integer_of_at_most_32_bits() [with int Argument = 1; char Conversion = 'u']
    tarv::print(out, "%u", Wide::value);
#elif defined(CASE_print_string_for_char) // expect: needs_an_integer_of_at_most_32_bits() [with int Argument = 1; char Conversion = 'c']
    tarv::print(out, "%c", name);
#elif defined(CASE_print_64_bit_width) // expect: needs_an_integer_of_at_most_32_bits() [with int Argument = 1; char Conversion = '*']
    tarv::print(out, "%*d", big, 1);
#elif defined(CASE_print_pointer_for_precision) // expect: needs_an_integer_of_at_most_32_bits() [with int Argument = 2; char Conversion = '*']
    tarv::print(out, "%*.*s", 3, "abc", "abc");
#elif defined(CASE_print_double_for_integer) // expect: is_floating_point_but_the_writer_has_no_floating_point_output() [with int Argument = 1; char Conversion = 'd']
    tarv::print(out, "%d", 1.5);
#elif defined(CASE_print_double_after_float_conversion) // expect: is_floating_point_but_the_writer_has_no_floating_point_output() [with int Argument = 1; char Conversion = 'd']
    tarv::print(out, "%f|%d", 1.5, 7);
#elif defined(CASE_print_double_for_float_conversion) // expect: extra_argument<Argument>::is_floating_point_but_the_writer_has_no_floating_point_output() [with int Argument = 1]
    tarv::print(out, "%.2f", 1.5);
#elif defined(CASE_print_float_for_g) // expect: extra_argument<Argument>::is_floating_point_but_the_writer_has_no_floating_point_output() [with int Argument = 2]
    tarv::print(out, "%d %g", 1, single);
#elif defined(CASE_print_int_for_string) // expect: needs_a_char_pointer_or_string_or_null() [with int Argument = 1; char Conversion = 's']
    tarv::print(out, "%s", 5);
#elif defined(CASE_print_string_view_for_string) // expect: needs_a_char_pointer_or_string_or_null() [with int Argument = 1; char Conversion = 's']
    tarv::print(out, "%s", std::string_view("abc"));
#elif defined(CASE_print_int_pointer_for_string) // expect: needs_a_char_pointer_or_string_or_null() [with int Argument = 1; char Conversion = 's']
    tarv::print(out, "%s", &count);
#elif defined(CASE_print_int_for_pointer) // expect: needs_a_pointer() [with int Argument = 1; char Conversion = 'p']
    tarv::print(out, "%p", 0);
#elif defined(CASE_print_string_object_for_pointer) // expect: needs_a_pointer() [with int Argument = 1; char Conversion = 'p']
    tarv::print(out, "%p", name);
#elif defined(CASE_print_short_pointer_for_count) // expect: needs_an_int_pointer() [with int Argument = 1; char Conversion = 'n']
    tarv::print(out, "%n", &small);
#elif defined(CASE_print_const_int_pointer_for_count) // expect: needs_an_int_pointer() [with int Argument = 1; char Conversion = 'n']
    tarv::print(out, "%n", constant);
#elif defined(CASE_print_int_pointer_for_short_count) // expect: needs_a_short_pointer() [with int Argument = 1; char Conversion = 'n']
    tarv::print(out, "%hn", &count);
#elif defined(CASE_print_ends_inside_specification) // expect: format_ends_inside_a_conversion_specification()
    tarv::print(out, "%-5", 1);
#elif defined(CASE_print_lone_percent) // expect: format_ends_inside_a_conversion_specification()
    tarv::print(out, "100%");
#elif defined(CASE_print_format_not_constant) // expect: is not a constant expression
    tarv::print(out, text_from_elsewhere, 1);
#elif defined(CASE_print_format_pointer_known_at_run_time) // expect: format_is_not_known_while_compiling_so_pass_it_as_tarv_runtime
    const char *format = text_from_elsewhere;
    tarv::print(out, format, 1);
// A byte 0x80 or above that starts a step may lead a two-byte character
// that takes the next byte, a '%' too, in the call's locale (code page 932).
#elif defined(CASE_print_lead_byte_takes_escaped_percent) // expect: format_splits_into_characters_by_the_locale_so_pass_it_as_tarv_runtime()
    tarv::print(out, "\x81%%d|%%d");
#elif defined(CASE_print_lead_byte_takes_conversion_percent) // expect: format_splits_into_characters_by_the_locale_so_pass_it_as_tarv_runtime()
    tarv::print(out, "\x81%d", 1);
#elif defined(CASE_print_lead_byte_after_conversion) // expect: format_splits_into_characters_by_the_locale_so_pass_it_as_tarv_runtime()
    tarv::print(out, "%d\xe0%s", 1, "a");
#elif defined(CASE_print_lead_byte_after_lead_byte) // expect: format_splits_into_characters_by_the_locale_so_pass_it_as_tarv_runtime()
    tarv::print(out, "\x81" "a\x82%d", 1);
#elif defined(CASE_print_lead_byte_leaves_lone_percent) // expect: format_splits_into_characters_by_the_locale_so_pass_it_as_tarv_runtime()
    tarv::print(out, "\x81%%%%");
#elif defined(CASE_print_lead_byte_same_count_other_kind) // expect: format_splits_into_characters_by_the_locale_so_pass_it_as_tarv_runtime()
    tarv::print(out, "\x81%s%d", "a", 1);
#elif defined(CASE_scan_format_in_local_array) // expect: format_is_not_known_while_compiling_so_pass_it_as_tarv_runtime
    char format[] = "%d";
    tarv::scan(in, format, &count);
#elif defined(CASE_print_not_a_sink) // expect: character_sink
    tarv::print(in, "x");
#elif defined(CASE_scan_missing_destination) // expect: is_missing() [with int Argument = 2; char Conversion = 's']
    tarv::scan(in, "%d %7s", &count);
#elif defined(CASE_scan_extra_destination) // expect: is_not_taken_by_any_conversion() [with int Argument = 1]
    tarv::scan(in, "%*d", &count);
#elif defined(CASE_scan_value_for_integer) // expect: needs_an_int_pointer() [with int Argument = 1; char Conversion = 'd']
    tarv::scan(in, "%d", count);
#elif defined(CASE_scan_unsigned_for_signed) // expect: needs_an_int_pointer() [with int Argument = 1; char Conversion = 'i']
    tarv::scan(in, "%i", &ucount);
#elif defined(CASE_scan_64_bit_integer) // expect: needs_an_int_pointer() [with int Argument = 1; char Conversion = 'd']
    tarv::scan(in, "%d", &big);
#elif defined(CASE_scan_int_for_short) // expect: needs_a_short_pointer() [with int Argument = 1; char Conversion = 'd']
    tarv::scan(in, "%hd", &count);
#elif defined(CASE_scan_64_bit_unsigned) // expect: needs_an_int_or_unsigned_pointer() [with int Argument = 1; char Conversion = 'x']
    tarv::scan(in, "%x", static_cast<std::uint64_t *>(nullptr));
#elif defined(CASE_scan_short_for_unsigned) // expect: needs_an_int_or_unsigned_pointer() [with int Argument = 1; char Conversion = 'u']
    tarv::scan(in, "%u", &usmall);
#elif defined(CASE_scan_unsigned_for_short_octal) // expect: needs_a_short_or_unsigned_short_pointer() [with int Argument = 1; char Conversion = 'o']
    tarv::scan(in, "%ho", &ucount);
#elif defined(CASE_scan_double_for_float) // expect: needs_a_float_pointer() [with int Argument = 1; char Conversion = 'f']
    tarv::scan(in, "%f", &real);
#elif defined(CASE_scan_float_for_double) // expect: needs_a_double_pointer() [with int Argument = 1; char Conversion = 'e']
    tarv::scan(in, "%le", &single);
#elif defined(CASE_scan_long_double) // expect: needs_a_double_pointer() [with int Argument = 1; char Conversion = 'g']
    tarv::scan(in, "%Lg", &extended);
#elif defined(CASE_scan_string_object) // expect: needs_a_char_pointer() [with int Argument = 1; char Conversion = 's']
    tarv::scan(in, "%s", &name);
#elif defined(CASE_scan_const_chars) // expect: needs_a_char_pointer() [with int Argument = 1; char Conversion = 'c']
    tarv::scan(in, "%c", "text");
#elif defined(CASE_scan_int_for_scanset) // expect: needs_a_char_pointer() [with int Argument = 2; char Conversion = '[']
    tarv::scan(in, "%d%[a-z]", &count, &count);
#elif defined(CASE_scan_short_for_count) // expect: needs_an_int_pointer() [with int Argument = 1; char Conversion = 'n']
    tarv::scan(in, "%hn", &small);
#elif defined(CASE_scan_int_for_pointer) // expect: needs_a_void_pointer_pointer() [with int Argument = 1; char Conversion = 'p']
    tarv::scan(in, "%p", &count);
#elif defined(CASE_scan_array_without_width) // expect: is_a_char_array_that_the_field_width_does_not_fit() [with int Argument = 1; char Conversion = 's']
    tarv::scan(in, "%s", word);
#elif defined(CASE_scan_array_without_room_for_terminator) // expect: is_a_char_array_that_the_field_width_does_not_fit() [with int Argument = 1; char Conversion = '[']
    tarv::scan(in, "%8[a-z]", word);
#elif defined(CASE_scan_array_shorter_than_count) // expect: is_a_char_array_that_the_field_width_does_not_fit() [with int Argument = 2; char Conversion = 'c']
    tarv::scan(in, "%d%4c", &count, letters);
#elif defined(CASE_scan_width_of_seven_digits) // expect: is_a_char_array_that_the_field_width_does_not_fit() [with int Argument = 1; char Conversion = 's']
    static char buf[200000];
    tarv::scan(in, "%1000000s", buf);
#elif defined(CASE_scan_count_of_seven_digits) // expect: is_a_char_array_that_the_field_width_does_not_fit() [with int Argument = 1; char Conversion = 'c']
    static char buf[200000];
    tarv::scan(in, "%1000000c", buf);
#elif defined(CASE_scan_width_beyond_int) // expect: is_a_char_array_that_the_field_width_does_not_fit() [with int Argument = 1; char Conversion = '[']
    static char buf[200000];
    tarv::scan(in, "%99999999999[a-z]", buf);
#elif defined(CASE_scan_count_after_short_number) // expect: cannot_hold_the_read_count_that_n_stores_here_when_the_input_ends_early() [with int Argument = 1; char Conversion = 'n']
    tarv::scan(in, "%hd%n", &small, &count);
#elif defined(CASE_scan_unclosed_scanset) // expect: scanset_has_no_closing_bracket()
    tarv::scan(in, "%7[abc", word);
#elif defined(CASE_scan_empty_scanset) // expect: scanset_is_empty_because_a_leading_bracket_closes_it()
    tarv::scan(in, "%7[]abc]", word);
#elif defined(CASE_scan_empty_negated_scanset) // expect: scanset_is_empty_because_a_leading_bracket_closes_it()
    tarv::scan(in, "%7[^]]", word);
#elif defined(CASE_scan_scanset_starting_with_percent) // expect: scanset_starts_with_a_percent_sign()
    tarv::scan(in, "%7[%d]", word);
#elif defined(CASE_scan_ends_inside_specification) // expect: format_ends_inside_a_conversion_specification()
    tarv::scan(in, "%d %*5l", &count);
#elif defined(CASE_scan_lead_byte_joins_percent) // expect: format_splits_into_characters_by_the_locale_so_pass_it_as_tarv_runtime()
    tarv::scan(in, "\x81%%d");
#elif defined(CASE_scan_lead_byte_hides_conversion) // expect: format_splits_into_characters_by_the_locale_so_pass_it_as_tarv_runtime()
    tarv::scan(in, "caf\xE9%d", &count);
#elif defined(CASE_scan_not_a_source) // expect: character_source
    tarv::scan(out, "%d", &count);
#elif defined(CASE_runtime_temporary_string) // expect: use of deleted function 'tarv::runtime_format tarv::runtime(std::string&&)'
    auto format = tarv::runtime(name + "%d");
    tarv::print(out, format, 42);
#elif defined(CASE_runtime_const_temporary_string) // expect: use of deleted function 'tarv::runtime_format tarv::runtime(const std::string&&)'
    tarv::print(out, tarv::runtime(static_cast<const std::string &&>(std::string("%d"))), 42);
#elif defined(CASE_get_line_one_byte_array) // expect: a line buffer needs room for a character and the terminator
    char one[1];
    while (tarv::get_line(in, one)) {
    }
#else
    // Calls at the edge of every rule, all of which must compile.
    tarv::print(out, "");
    tarv::print(out, "%d %i %u %Z %o %x %X %c", 'a', true, 1u, short{-1}, Plain{}, Narrow::value,
                std::int32_t{1}, static_cast<unsigned char>(200));
    tarv::print(out, "%*.*d|%-*s", 3, 2u, 1, 5, "abc");
    tarv::print(out, "%s %s %s %s", name, word, static_cast<const char *>(word), nullptr);
    tarv::print(out, "%p %p %p %p", &count, static_cast<const void *>(word), nullptr, word);
    tarv::print(out, "%n %hn %hln %Ln", &count, &small, &count, &count);
    static constexpr const char *known_format = "%d|%s";
    tarv::print(out, known_format, 1, "x");
    static constexpr char known_array[] = "%7s";
    tarv::scan(in, known_array, word);
    // A byte from 0x80 before a '%' that any split reads alike.
    tarv::scan(in, "\x81%*d%d", &count);
    // Twenty of them, each read either way whatever the others do.
    tarv::scan(in,
               "\xe9%*d\xe9%*d\xe9%*d\xe9%*d\xe9%*d\xe9%*d\xe9%*d\xe9%*d\xe9%*d\xe9%*d"
               "\xe9%*d\xe9%*d\xe9%*d\xe9%*d\xe9%*d\xe9%*d\xe9%*d\xe9%*d\xe9%*d\xe9%*d%d",
               &count);
    tarv::print(out, "%f %e %E %g %G %5.2lf %d", 1);
    tarv::print(out, "%% %5%% %q %*k %F", 3);
    // Read as two-byte characters or byte by byte, these take the same
    // arguments: a character before a conversion, '%' pairs either way.
    tarv::print(out, "%d\x82\xa0%d \xc3\xa9t\xc3\xa9 %s \xe2\x82\xac", 1, 2, "x");
    // Text in any script right after a conversion, however long: the byte
    // before each '%' is ASCII.
    tarv::print(out, "%d\u043f\u043f\u043f\u043f\u043f\u043f\u043f\u043f %d", 1, 2);
    tarv::print(out, "%d\u4ef6\u306e\u30d5\u30a1\u30a4\u30eb\u3092\u51e6\u7406\u3057\u307e\u3057\u305f: %s", 3, "x");
    tarv::print([](int) { return 0; }, "%d", 1);
    tarv::print(tarv::file_sink(stdout), tarv::runtime(text_from_elsewhere), big, 1.5);
    tarv::scan(in, "");
    tarv::scan(in, "%d %i %hd %hhi %hld %hLd", &count, &count, &small, &small, &count, &small);
    tarv::scan(in, "%u %o %x %X %hu %hx", &count, &ucount, &count, &ucount, &small, &usmall);
    tarv::scan(in, "%f %e %lf %Lg %lE %hG", &single, &single, &real, &real, &real, &single);
    tarv::scan(in, "%7s %8c %c %3c %7[a-z] %7[^,] %s", word, word, letters, letters, word, word,
               static_cast<char *>(word));
    static char large[200000];
    tarv::scan(in, "%199999s %200000c %0000199999[a-z] %2147483648c", large, large, large, letters);
    tarv::scan(in, "%c %s", reinterpret_cast<unsigned char *>(word), reinterpret_cast<signed char *>(word));
    tarv::scan(in, "%n %hn %p %*d %*s %*[a-z] %% %q", &count, &count, &address);
    tarv::scan(tarv::file_source(stdin), tarv::runtime(text_from_elsewhere), count, &big);
    char line[16];
    tarv::get_line(in, line);
    char two[2];
    tarv::get_line(in, two);
    const std::string kept_format = "%d";
    tarv::print(out, tarv::runtime(name), 1);
    tarv::print(out, tarv::runtime(kept_format), 1);
    tarv::get_line(tarv::file_source(stdin), line, 4);
#endif
}
