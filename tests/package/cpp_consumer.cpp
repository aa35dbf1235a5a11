// Formats, reads back and reads a line through the installed C++ header.
#include <tarvlib.hpp>

#include <cstdio>
#include <string>

int main()
{
    std::string text;
    // The expected output "id=0042;ff\n" is 11 characters, as the final check requires.
    int written = tarv::print(tarv::string_sink(text), "%s=%04d;%x\n", "id", 42, 255u);
    int id = 0;
    unsigned hex = 0;
    char key[8];
    tarv::string_source in(text);
    // %7[^=] stores at most seven bytes plus the NUL in key; %x stops at the newline, which
    // get_line then reads.
    int stored = tarv::scan(in, "%7[^=]=%d;%x", key, &id, &hex);
    char rest[8];
    char *line = tarv::get_line(in, rest);
    std::printf("written %d stored %d key %s id %d hex %u rest %s\n", written, stored, key, id, hex,
                line ? (rest[0] == '\n' ? "newline" : rest) : "none");
    return written == 11 && stored == 3 && id == 42 && hex == 255 && line ? 0 : 1;
}
