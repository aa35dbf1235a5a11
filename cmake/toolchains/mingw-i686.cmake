# Windows i686 with mingw-w64.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
# 32-bit wine's loader runs the programs, in a 64-bit prefix made by the
# native wine64 (cmake/wine_run.sh); on an x86-64 kernel without 32-bit
# support it runs through qemu-i386, which scripts/setup.sh registers.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
