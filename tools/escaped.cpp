// The tool's one way of printing bytes readably: control bytes, bytes from
// 0x7F on, '\' and '"' escaped, so that a printed line reads back as what
// was stored. A table gives each byte's spelling, and the spellings are
// gathered in a buffer, so that a line of NUL bytes costs no more per byte
// than one of letters.
#include <cstdio>
#include <cstring>

#include "commands.h"

namespace {

struct ByteSpelling {
    char text[4];
    unsigned char length;
};

struct EscapeTable {
    ByteSpelling bytes[256];
};

constexpr EscapeTable make_escape_table()
{
    EscapeTable table{};
    const char hex[] = "0123456789ABCDEF";
    for (int ch = 0; ch < 256; ++ch) {
        ByteSpelling &spelling = table.bytes[ch];
        char named = ch == '\n' ? 'n' : ch == '\r' ? 'r' : ch == '\t' ? 't' : ch == '\\' ? '\\' : ch == '"' ? '"' : 0;
        if (named != 0) {
            spelling = {{'\\', named}, 2};
        } else if (ch < 0x20 || ch >= 0x7F) {
            spelling = {{'\\', 'x', hex[ch >> 4], hex[ch & 0xF]}, 4};
        } else {
            spelling = {{static_cast<char>(ch)}, 1};
        }
    }
    return table;
}

constexpr EscapeTable ESCAPES = make_escape_table();

} // namespace

void tarv_print_escaped(const unsigned char *bytes, size_t size)
{
    char buffer[4096];
    size_t used = 0;
    for (size_t i = 0; i < size; ++i) {
        if (used > sizeof buffer - 4) {
            // A long field stops at the first write that fails, whose
            // reason is kept while errno still holds it.
            if (std::fwrite(buffer, 1, used, stdout) != used && tarv_output_failed())
                return;
            used = 0;
        }
        const ByteSpelling &spelling = ESCAPES.bytes[bytes[i]];
        std::memcpy(buffer + used, spelling.text, 4);
        used += spelling.length;
    }
    if (std::fwrite(buffer, 1, used, stdout) != used)
        tarv_output_failed();
}
