// tarv gets [-n SIZE]: the line reader over standard input. Each line the
// library returns is printed with its length, control bytes escaped.
#include <cstdio>
#include <cstring>
#include <vector>

#include "commands.h"
#include "tarvlib.h"

namespace {

const char HELP[] =
    "usage: tarv gets [-n SIZE]\n"
    "Reads standard input line by line with the library's line reader.\n"
    "  -n, --size SIZE   the line reader's buffer, terminator included, from 2\n"
    "                    to 1048576 (default 256): a longer line comes back in\n"
    "                    pieces of SIZE - 1 bytes\n"
    "Each line is printed whole with its length, control bytes escaped (a NUL\n"
    "byte as \\x00).\n";

const option LONG_OPTIONS[] = {{"size", required_argument, nullptr, 'n'}, {}};

// Standard input, counting the characters it hands over.
struct CountingInput {
    std::FILE *file;
    size_t taken;
};

int stdin_get(void *stream, int)
{
    auto *input = static_cast<CountingInput *>(stream);
    int ch = std::getc(input->file);
    if (ch == EOF) {
        tarv_input_failed();
        return -1;
    }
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
    const CommandOptions options{"gets", "n:", LONG_OPTIONS, HELP};
    int status = -1;
    while (tarv_next_option(argc, argv, options, &status) == 'n')
        if (!read_number(optarg, 2, 1 << 20, &size))
            return tarv_usage_error("gets: -n needs a size from 2 to 1048576, in digits alone");
    if (status >= 0)
        return status;
    if (optind < argc)
        return tarv_usage_error("gets takes only -n SIZE");
    std::vector<char> buf(static_cast<size_t>(size));
    CountingInput input{stdin, 0};
    // The line's length is the number of characters the reader handed over
    // during the call: the line reader stores every one of them and nothing
    // else, so the count holds even when the line has a NUL byte in it, where
    // strlen would stop. (A pattern written into the buffer beforehand could
    // not be told apart from the same byte coming from the stream.)
    while (!tarv_output_failed() && tarv_ANSIfgets(stdin_get, buf.data(), static_cast<int>(size), &input)) {
        size_t length = input.taken;
        input.taken = 0;
        std::printf("%zu \"", length);
        tarv_print_escaped(reinterpret_cast<const unsigned char *>(buf.data()), length);
        std::fputs("\"\n", stdout);
    }
    return 0;
}
