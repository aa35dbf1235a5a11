# Windows programs built as Microsoft's toolchain builds them, by clang-cl
# and lld-link, for TARV_MSVC_TARGET (x86_64-pc-windows-msvc or
# i686-pc-windows-msvc). There is no Windows SDK or Microsoft C run-time
# here, so the compiler checks make a static library rather than link a
# program, and the programs need no C run-time or stack-protector cookie.
set(CMAKE_SYSTEM_NAME Windows)
if(TARV_MSVC_TARGET MATCHES "^x86_64")
  set(CMAKE_SYSTEM_PROCESSOR AMD64)
else()
  set(CMAKE_SYSTEM_PROCESSOR X86)
endif()
find_program(CMAKE_C_COMPILER NAMES clang-cl clang-cl-16 clang-cl-15 clang-cl-14 REQUIRED)
find_program(CMAKE_LINKER NAMES lld-link lld-link-16 lld-link-15 lld-link-14 REQUIRED)
find_program(CMAKE_AR NAMES llvm-lib llvm-lib-16 llvm-lib-15 llvm-lib-14 REQUIRED)
find_program(CMAKE_MT NAMES llvm-mt llvm-mt-16 llvm-mt-15 llvm-mt-14)
set(CMAKE_C_COMPILER_TARGET ${TARV_MSVC_TARGET})
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TARV_MSVC_TARGET)
set(CMAKE_C_FLAGS_INIT "/GS-")
set(CMAKE_EXE_LINKER_FLAGS_INIT "/manifest:no")
