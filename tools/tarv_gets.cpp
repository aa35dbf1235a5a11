// tarv gets [-n SIZE]: the line reader over standard input. Each line the
// library returns is printed with its length, control bytes escaped.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "tarvlib.h"

namespace {

int stdin_get(void *stream, int)
{
    int ch = std::getc(static_cast<std::FILE *>(stream));
    return ch == EOF ? -1 : ch;
}

std::string escaped(const char *bytes, size_t length)
{
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        unsigned char ch = static_cast<unsigned char>(bytes[i]);
        if (ch == '\n') text += "\\n";
        else if (ch == '\r') text += "\\r";
        else if (ch == '\t') text += "\\t";
        else if (ch == '\\') text += "\\\\";
        else if (ch < 0x20 || ch >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", ch);
            text += hex;
        } else text += static_cast<char>(ch);
    }
    return text;
}

} // namespace

int tarv_command_gets(int argc, char **argv)
{
    long size = 256;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "-n") == 0 && i + 1 < argc) {
            char *end;
            errno = 0;
            size = std::strtol(argv[++i], &end, 10);
            if (*argv[i] == '\0' || *end != '\0' || errno != 0 || size < 1 || size > 1 << 20)
                return tarv_usage_error("-n needs a size from 1 to 1048576");
        } else {
            return tarv_usage_error("gets takes only -n SIZE");
        }
    }
    std::vector<char> buf(static_cast<size_t>(size));
    while (tarv_ANSIfgets(stdin_get, buf.data(), static_cast<int>(size), stdin)) {
        // The length is what the library stored: a NUL byte from the stream
        // makes the line read shorter, as it would for any C caller.
        size_t length = std::strlen(buf.data());
        std::printf("%zu \"%s\"\n", length, escaped(buf.data(), length).c_str());
    }
    return 0;
}
