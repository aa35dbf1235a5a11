// The host stream of the input benchmarks: text in memory with one
// pushed-back character, behind callbacks the compiler cannot inline.
#pragma once

struct MemoryStream {
    const char *next;
    const char *end;
    int pending;  // -1: none
};

__attribute__((noinline)) inline int memory_get(void *stream, int)
{
    auto *s = static_cast<MemoryStream *>(stream);
    if (s->pending != -1) {
        int ch = s->pending;
        s->pending = -1;
        return ch;
    }
    return s->next < s->end ? static_cast<unsigned char>(*s->next++) : -1;
}

__attribute__((noinline)) inline void memory_unget(int ch, void *stream, int)
{
    if (ch != -1)
        static_cast<MemoryStream *>(stream)->pending = ch;
}
