// The line reader: ANSI fgets over a host GetCharFn.
#include "platform/export.h"

TARV_EXPORT char *TARV_CDECL tarv_ANSIfgets(GetCharFn reader, char *buf, int n, void *stream)
{
    // A buffer without room for the terminator cannot hold a line; the
    // reader is left alone so that no character is lost from the stream.
    if (n < 1)
        return nullptr;

    char *end = buf;
    for (int room = n - 1; room > 0; --room) {
        int ch = reader(stream, 0);
        if (ch == -1) {
            // Nothing read: the buffer stays exactly as the caller left it.
            if (end == buf)
                return nullptr;
            break;
        }
        // Only the low byte is kept, so a reader value such as 0x10A is a
        // newline too.
        *end++ = static_cast<char>(ch);
        if (static_cast<unsigned char>(ch) == '\n')
            break;
    }
    *end = '\0';
    return buf;
}
