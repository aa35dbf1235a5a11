# Runs `tarv printf` on a table of cases and checks standard output, standard
# error and the exit status of each. Invoked by CTest with -DTOOL=<tarv>, or
# for a cross build with TOOL the list of its runner's words and the tool.
set(failures 0)

# check(NAME EXIT STDOUT STDERR_REGEX ARG...), in the locale named by
# TOOL_LOCALE (the C locale when it is empty).
set(TOOL_LOCALE "")
function(check name expected_exit expected_out expected_err)
  set(locale C)
  if(TOOL_LOCALE)
    set(locale ${TOOL_LOCALE})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=${locale} ${TOOL} printf ${ARGN}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  set(ok TRUE)
  if(NOT status STREQUAL expected_exit)
    set(ok FALSE)
  endif()
  if(NOT out STREQUAL expected_out)
    set(ok FALSE)
  endif()
  if(NOT err MATCHES "${expected_err}")
    set(ok FALSE)
  endif()
  if(NOT ok)
    message(SEND_ERROR "${name}: exit ${status} (want ${expected_exit})\n"
      "stdout [${out}] (want [${expected_out}])\nstderr [${err}] (want /${expected_err}/)")
  endif()
endfunction()

check(example 0 "x=   42|ab  |0xff\n" "^$" "x=%5d|%-4s|%#x\\n" 42 ab 255)
check(stars_pointer_char 0 "7  |0x10|c|A" "^$" "%*d|%p|%c|%c" -3 7 0x10 99 A)
check(hex_and_negative 0 "ffffffff 4294967295 -5" "^$" "%x %u %d" 0xffffffff -1 -5)
check(floating_point_and_echo 0 "|%q|%5%" "^$" "%f|%q|%5%")
check(count_and_store 0 "abA" "n: 2\ncount: 3\n" --count "ab%n%c" 65)
check(short_store 0 "" "n: 0\n" "%hn")
check(escapes 0 "A\tB\\" "^$" "\\x41\\tB\\\\")
check(missing 2 "" "^tarv printf: missing argument 2 for %s\n$" "%d %s" 1)
check(surplus 2 "" "^tarv printf: surplus argument 2 \\(\"2\"\\)" "%d" 1 2)
check(not_a_number 2 "" "^tarv printf: argument 1 \\(\"12x\"\\) is not a 32-bit number" "%d" 12x)
check(out_of_range 2 "" "argument 1 \\(\"4294967296\"\\)" "%u" 4294967296)
check(bad_char 2 "" "argument 1 \\(\"ab\"\\) is neither" "%c" ab)
check(bad_pointer 2 "" "argument 1 \\(\"xyz\"\\) is not a hexadecimal pointer" "%p" xyz)
check(no_format 2 "" "printf needs a FORMAT")

# A NUL byte from an escape ends the format; a surplus argument then says so.
check(nul_ends_format 0 "a" "^$" "a\\0b%d")
check(nul_explains_surplus 2 ""
  "^tarv printf: surplus argument 1 \\(\"5\"\\): the format takes 0; it ends at the NUL byte at offset 1 "
  "a\\0b%d" 5)
check(nul_after_conversion 2 "" "takes 1; it ends at the NUL byte at offset 3 " "%d|\\x00%d" 1 2)
execute_process(COMMAND ${TOOL} printf --help OUTPUT_VARIABLE out RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT out MATCHES "^usage: tarv printf .*\n  c  .* first byte")
  message(SEND_ERROR "help: exit ${status}, stdout [${out}]")
endif()

# %c writes one byte: one character of the locale gives its first byte, a
# number its low byte, anything else is refused.
# A Windows program (TOOL being wine and the program) gets its arguments
# through its code page, not as UTF-8: those cases run natively only.
string(ASCII 195 utf8_lead)  # the first byte of "é" in UTF-8
set(TOOL_LOCALE C.UTF-8)
list(LENGTH TOOL tool_words)
if(tool_words EQUAL 1)
  check(char_multibyte 0 "${utf8_lead}|" "^$" "%c|" "é")
  check(char_two_characters 2 "" "argument 1 \\(\"éa\"\\) is neither" "%c" "éa")
endif()
check(char_number 0 "A|" "^$" "%c|" 65)
check(char_ascii 0 "7|" "^$" "%c|" 7)
set(TOOL_LOCALE "")
check(char_multibyte_in_c_locale 2 "" "is neither one character nor a number" "%c" "é")
