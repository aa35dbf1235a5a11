# tarvlib.hpp compiled below C++20 must stop at once with one error that names
# C++20, and nothing else: no further errors from deep inside the templates,
# and only the few lines a compiler takes to show one error. At C++20 it must
# compile. Inputs: COMPILER, INCLUDE_DIR, WORK_DIR.
file(MAKE_DIRECTORY ${WORK_DIR})
file(WRITE ${WORK_DIR}/includes_hpp.cpp "#include <tarvlib.hpp>\nint main() { return 0; }\n")
foreach(standard 11 14 17 20)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C
            ${COMPILER} -std=c++${standard} -fsyntax-only -I${INCLUDE_DIR} ${WORK_DIR}/includes_hpp.cpp
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(standard LESS 20)
    if(result EQUAL 0)
      message(FATAL_ERROR "tarvlib.hpp compiled with -std=c++${standard}")
    endif()
    string(REGEX MATCH "error[^\n]*" first_error "${output}")
    if(NOT first_error MATCHES "tarvlib.hpp needs C\\+\\+20")
      message(FATAL_ERROR "-std=c++${standard}: the first error does not name C++20:\n${output}")
    endif()
    # gcc and clang both write "error:" once per error; the #error's own text
    # does not hold that word followed by a colon.
    string(REGEX MATCHALL "error:" errors "${output}")
    list(LENGTH errors error_count)
    string(REGEX MATCHALL "\n" lines "${output}")
    list(LENGTH lines line_count)
    if(NOT error_count EQUAL 1 OR line_count GREATER 8)
      message(FATAL_ERROR "-std=c++${standard}: ${error_count} errors in ${line_count} lines, "
        "want the one #error in a few lines:\n${output}")
    endif()
  elseif(NOT result EQUAL 0)
    message(FATAL_ERROR "tarvlib.hpp does not compile with -std=c++20:\n${output}")
  endif()
endforeach()
