# Linux i386 on an x86-64 machine: gcc-multilib compiles. The programs run
# natively where the kernel runs i386 code, and under qemu-i386 where it
# cannot (or where a binfmt_misc entry hands every i386 program to an
# emulator anyway): scripts/i386_mode.sh tells which, once per build tree.
# TARV_I386_RUNS=natively or emulated may be given to decide it by hand.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT "-m32")
set(CMAKE_CXX_FLAGS_INIT "-m32")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
if(NOT DEFINED TARV_I386_RUNS)
  execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../../scripts/i386_mode.sh
    OUTPUT_VARIABLE tarv_i386_runs OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(TARV_I386_RUNS "${tarv_i386_runs}" CACHE STRING
    "How this machine runs the i386 programs: natively, or emulated under qemu-i386")
endif()
# The checks CMake compiles while configuring read this file again; they
# take the answer along instead of asking the machine once more.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TARV_I386_RUNS)
if(NOT TARV_I386_RUNS STREQUAL "natively")
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-i386 -L /)
endif()
set(TARV_STATIC_RUNTIME ON CACHE BOOL "" FORCE)
