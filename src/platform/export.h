// Marks the library's entry points. Everything else is compiled hidden, and
// the linker's export list (a version script, or the .def file on Windows)
// keeps the exported set to exactly the three functions.
#pragma once

#include "tarvlib.h"

#if defined(_WIN32)
#define TARV_EXPORT extern "C"
#else
#define TARV_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// The library's own out-of-line functions that its hot paths call. They are
// compiled hidden like everything else, but a declaration alone does not
// say so, and on a 32-bit position-independent build the compiler then
// loads the GOT register before each call in case the function binds
// outside the library. Declared hidden, the call is direct. (A DLL has no
// such cost, and mingw warns of the attribute.)
#if defined(_WIN32)
#define TARV_INTERNAL
#else
#define TARV_INTERNAL __attribute__((visibility("hidden")))
#endif
