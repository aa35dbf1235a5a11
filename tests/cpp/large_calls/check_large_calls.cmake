# Compiles checked calls far larger than usual, so that the checks' cost
# stays linear in the format and the arguments: a print format of 1000
# conversions of every kind, and a print call with 300 arguments (beyond
# the 256 levels to which clang limits the nesting of an expression).
# Inputs: COMPILER, INCLUDE_DIR, OUTPUT_DIR.
cmake_minimum_required(VERSION 3.25)
set(kinds "%d" "%5s" "%-3x" "%c" "%5%" "%*d" "%.2u" "%p" "%e" "%q" "%hn" "%#o")
# The arguments each kind takes; "-" for none.
set(values "1" "\"a\"" "2u" "'c'" "-" "3, 4" "5u" "nullptr" "-" "-" "&count_short" "6u")
set(format "")
set(arguments "")
foreach(i RANGE 999)
  math(EXPR k "${i} % 12")
  list(GET kinds ${k} kind)
  list(GET values ${k} value)
  string(APPEND format "${kind}")
  if(NOT value STREQUAL "-")
    string(APPEND arguments ", ${value}")
  endif()
endforeach()
set(wide_format "")
set(wide_arguments "")
foreach(i RANGE 299)
  string(APPEND wide_format "%d")
  string(APPEND wide_arguments ", ${i}")
endforeach()
file(WRITE ${OUTPUT_DIR}/large_calls.cpp "#include <string>
#include \"tarvlib.hpp\"

int many_conversions()
{
    std::string text;
    short count_short = 0;
    return tarv::print(tarv::string_sink(text), \"${format}\"${arguments});
}

int many_arguments()
{
    std::string text;
    return tarv::print(tarv::string_sink(text), \"${wide_format}\"${wide_arguments});
}
")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C LANG=C
          ${COMPILER} -std=c++20 -fsyntax-only -I${INCLUDE_DIR} ${OUTPUT_DIR}/large_calls.cpp
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the large checked calls did not compile with ${COMPILER}:\n${output}")
endif()
