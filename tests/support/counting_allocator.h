// Counting of the heap requests made while library calls run. The program
// that links counting_allocator.cpp has operator new replaced everywhere and,
// on glibc without a sanitizer, the C allocator too.
#pragma once

// Starts counting from zero / stops counting; returns the requests seen.
void allocation_count_start();
long allocation_count_stop();
// Whether malloc and friends are counted too, not only operator new.
bool allocation_count_covers_malloc();
