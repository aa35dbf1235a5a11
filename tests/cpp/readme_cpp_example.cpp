// The README's C++ example, compiled as the body of a function that gives it
// the names it uses (name, count, file). It is compiled only: it reads
// standard input.
#include <cstdio>
#include <string>

#include "tarvlib.hpp"

void readme_cpp_example(const char *name, int count, std::FILE *file)
{
// The example's own #include of tarvlib.hpp is already satisfied above.
#include "readme_cpp_blocks.h"
}
