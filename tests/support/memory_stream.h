// A host stream over text in memory with one pushed-back character. Unlike
// RecordingStream it allocates nothing and logs nothing, for tests that count
// allocations or run on many threads at once.
#pragma once

#include <string_view>

struct MemoryStream {
    const char *next;
    const char *end;
    int pending;  // -1: none
};

inline MemoryStream memory_stream(std::string_view text)
{
    return {text.data(), text.data() + text.size(), -1};
}

inline int memory_get(void *stream, int)
{
    auto *s = static_cast<MemoryStream *>(stream);
    if (s->pending != -1) {
        int ch = s->pending;
        s->pending = -1;
        return ch;
    }
    return s->next < s->end ? static_cast<unsigned char>(*s->next++) : -1;
}

inline void memory_unget(int ch, void *stream, int)
{
    if (ch != -1)
        static_cast<MemoryStream *>(stream)->pending = ch;
}
