# Steps of the package tests.
#   STEP=install: install BUILD_DIR into PREFIX, afresh.
#   STEP=consume: configure, build and run the consumer project in WORK_DIR
#     against PREFIX (or, with no PREFIX, against what the system finds),
#     finding tarvlib with FIND (package or pkg-config).
# Also: GENERATOR, C_COMPILER, CXX_COMPILER, C_FLAGS, CXX_FLAGS,
# LINKER_FLAGS, LIBDIR (the install's library directory, relative), EMULATOR,
# TOOLCHAIN (a toolchain file for the consumer, when it is built for another
# architecture than the machine's).
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "failed (${result}): ${command}\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

if(STEP STREQUAL "install")
  file(REMOVE_RECURSE ${PREFIX})
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})
  # The prefix holds the manual pages and, when it was built, a tool that
  # runs from there: VERSION, WITH_TOOL, BINDIR and MANDIR say what to find.
  set(pages man3/tarv_ANSIfgets.3 man3/tarv_ANSIfprintf.3 man3/tarv_ANSIfscanf.3)
  if(WITH_TOOL)
    list(APPEND pages man1/tarv.1)
    run(${PREFIX}/${BINDIR}/tarv --version)
    if(NOT output STREQUAL "tarv ${VERSION}\n")
      message(FATAL_ERROR "the installed tarv --version says [${output}], want [tarv ${VERSION}]")
    endif()
  endif()
  foreach(page ${pages})
    if(NOT EXISTS ${PREFIX}/${MANDIR}/${page})
      message(FATAL_ERROR "cmake --install put no ${MANDIR}/${page} into ${PREFIX}")
    endif()
  endforeach()
  return()
endif()

file(REMOVE_RECURSE ${WORK_DIR})
# Nothing but the installed copy may be found. Without PREFIX it must be
# found where the system looks by itself (a package installed under /usr).
set(ENV{CMAKE_PREFIX_PATH} "")
set(ENV{PKG_CONFIG_PATH} "")
set(prefix_option)
if(TOOLCHAIN)
  list(APPEND prefix_option -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
endif()
# Flags given empty are left out, so a toolchain file's own flags stand.
set(flag_options)
foreach(flags C_FLAGS CXX_FLAGS LINKER_FLAGS)
  set(variable CMAKE_${flags})
  if(flags STREQUAL "LINKER_FLAGS")
    set(variable CMAKE_EXE_LINKER_FLAGS)
  endif()
  if(NOT "${${flags}}" STREQUAL "")
    list(APPEND flag_options "-D${variable}=${${flags}}")
  endif()
endforeach()
if(PREFIX)
  set(ENV{PKG_CONFIG_PATH} "${PREFIX}/${LIBDIR}/pkgconfig")
  list(APPEND prefix_option -DCMAKE_PREFIX_PATH=${PREFIX})
endif()
run(${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR} -B ${WORK_DIR} -G ${GENERATOR}
    -DTARV_FIND=${FIND}
    ${prefix_option}
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_C_COMPILER=${C_COMPILER}
    -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    ${flag_options})
run(${CMAKE_COMMAND} --build ${WORK_DIR})
if(PREFIX)
  set(ENV{LD_LIBRARY_PATH} "${PREFIX}/${LIBDIR}")
endif()
run(${EMULATOR} ${WORK_DIR}/cpp_consumer)
set(cpp_output "${output}")
run(${EMULATOR} ${WORK_DIR}/c_consumer)
set(c_output "${output}")
set(expected_cpp "written 11 stored 3 key id id 42 hex 255 rest newline\n")
set(expected_c "c line first\n")
if(NOT cpp_output STREQUAL expected_cpp OR NOT c_output STREQUAL expected_c)
  message(FATAL_ERROR "unexpected output:\n${cpp_output}${c_output}")
endif()
