// tarv gets [-n SIZE]: the line reader over standard input. Each line the
// library returns is printed with its length, control bytes escaped.
#include <cstdio>
#include <cstring>
#include <vector>

#include "commands.h"
#include "tarvlib.h"

namespace {

// Standard input, counting the characters it hands over.
struct CountingInput {
    std::FILE *file;
    size_t taken;
};

int stdin_get(void *stream, int)
{
    auto *input = static_cast<CountingInput *>(stream);
    int ch = std::getc(input->file);
    if (ch == EOF)
        return -1;
    ++input->taken;
    return ch;
}

// An option's number as digits alone, from LOW to HIGH: no sign, no
// spaces, nothing after the digits and not empty, so that what the user
// typed is what the command takes.
bool read_number(const char *text, long low, long high, long *value)
{
    if (*text == '\0')
        return false;
    long number = 0;
    for (const char *p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        number = number * 10 + (*p - '0');
        if (number > high)
            return false;
    }
    *value = number;
    return number >= low;
}

} // namespace

int tarv_command_gets(int argc, char **argv)
{
    // A buffer of one byte holds only the terminator: the line reader then
    // returns it without reading, and a loop over the lines would never end.
    long size = 256;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "-n") == 0 && i + 1 < argc) {
            if (!read_number(argv[++i], 2, 1 << 20, &size))
                return tarv_usage_error("-n needs a size from 2 to 1048576, in digits alone");
        } else {
            return tarv_usage_error("gets takes only -n SIZE");
        }
    }
    std::vector<char> buf(static_cast<size_t>(size));
    CountingInput input{stdin, 0};
    // The line's length is the number of characters the reader handed over
    // during the call: the line reader stores every one of them and nothing
    // else, so the count holds even when the line has a NUL byte in it, where
    // strlen would stop. (A pattern written into the buffer beforehand could
    // not be told apart from the same byte coming from the stream.)
    while (!std::ferror(stdout) && tarv_ANSIfgets(stdin_get, buf.data(), static_cast<int>(size), &input)) {
        size_t length = input.taken;
        input.taken = 0;
        std::printf("%zu \"", length);
        tarv_print_escaped(reinterpret_cast<const unsigned char *>(buf.data()), length);
        std::fputs("\"\n", stdout);
    }
    return 0;
}
