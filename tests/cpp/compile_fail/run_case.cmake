# Compiles one case of cases.cpp and passes when the outcome is the expected
# one: a compile error whose text holds the fragment written after "expect:"
# on the case's line, or, with no CASE, success.
# Inputs: COMPILER, FLAGS, INCLUDE_DIR, SOURCE, CASE.
separate_arguments(flag_list UNIX_COMMAND "${FLAGS}")
set(define)
set(EXPECT)
if(CASE)
  set(define -DCASE_${CASE})
  # Read as one string: the fragments hold ';', which a CMake list would split.
  file(READ ${SOURCE} cases_text)
  if(NOT cases_text MATCHES "defined\\(CASE_${CASE}\\) *// expect: ([^\n]+)")
    message(FATAL_ERROR "case ${CASE} has no expected message")
  endif()
  set(EXPECT "${CMAKE_MATCH_1}")
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C LANG=C
          ${COMPILER} ${flag_list} -std=c++20 -fsyntax-only -I${INCLUDE_DIR} ${define} ${SOURCE}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT EXPECT)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the accepted calls did not compile:\n${output}")
  endif()
  return()
endif()
if(result EQUAL 0)
  message(FATAL_ERROR "case ${CASE} compiled, but it must fail with: ${EXPECT}")
endif()
string(FIND "${output}" "${EXPECT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "case ${CASE} failed without the expected message\n  ${EXPECT}\ncompiler output:\n${output}")
endif()
