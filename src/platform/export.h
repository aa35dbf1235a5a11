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
