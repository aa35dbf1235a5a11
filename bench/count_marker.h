// The marker that the instruction counter for emulated programs
// (qemu_count_plugin.c) looks for: the instructions run between two calls are
// counted. Elsewhere, under callgrind or on real hardware, it is one call and a
// no-operation.
#pragma once

__attribute__((noinline)) inline void count_marker()
{
    // nopl 0x7a7a7a7a(%eax): the same bytes in 32- and 64-bit code.
    __asm__ volatile(".byte 0x0f, 0x1f, 0x80, 0x7a, 0x7a, 0x7a, 0x7a" ::: "memory");
}

// Runs one case's function between two markers.
template <typename... Args> void counted(void (*run)(Args...), Args... args)
{
    count_marker();
    run(args...);
    count_marker();
}
