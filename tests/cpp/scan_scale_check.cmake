# Compiles one checked tarv::scan call whose format holds CONVERSIONS
# conversions and passes when the compiler accepts it: the check follows
# every walk of the format (the plain one and those that meet the end of the
# input at each conversion) in one pass, so a long format stays within the
# compilers' limits on constant evaluation.
# Inputs: COMPILER, FLAGS, INCLUDE_DIR, WORK_DIR, CONVERSIONS, and LEADS
# (default 0): that many "\xe9%*d" first, each byte before a '%' that the
# check, while compiling, reads both alone and as the lead of a two-byte
# character, in every mix, all of which take the same destinations.
#
# The format repeats "%d", six "%*d" and "%n": the walks that meet the end at
# the numbers all differ from the plain walk up to the end of the format, and
# the counts may take any of the numbers' destinations. Eight conversions
# take two int destinations, so the call stays below 256 arguments.
separate_arguments(flag_list UNIX_COMMAND "${FLAGS}")
math(EXPR groups "${CONVERSIONS} / 8")
set(format "")
set(arguments "")
if(NOT DEFINED LEADS)
  set(LEADS 0)
endif()
if(LEADS GREATER 0)
  foreach(i RANGE 1 ${LEADS})
    string(APPEND format "\\xe9%*d")
  endforeach()
endif()
math(EXPR last "${groups} - 1")
foreach(i RANGE ${last})
  string(APPEND format "%d%*d%*d%*d%*d%*d%*d%n")
  string(APPEND arguments ", &v[${i}], &v[${i}]")
endforeach()
set(source ${WORK_DIR}/scan_scale_${CONVERSIONS}_${LEADS}.cpp)
file(WRITE ${source} "#include \"tarvlib.hpp\"
int scan_many(tarv::string_source &in)
{
    static int v[${groups}];
    return tarv::scan(in, \"${format}\"${arguments});
}
")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C LANG=C
          ${COMPILER} ${flag_list} -std=c++20 -fsyntax-only -I${INCLUDE_DIR} ${source}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  string(SUBSTRING "${output}" 0 4000 output)
  message(FATAL_ERROR "the ${CONVERSIONS}-conversion scan format after ${LEADS} lead bytes did not compile:\n${output}")
endif()
