// tarv: try the library from a shell.
#include <cstdio>
#include <cstring>

#include "commands.h"

namespace {

const char USAGE[] =
    "usage: tarv gets [-n SIZE]              read stdin line by line\n"
    "       tarv printf [--count] FORMAT [ARG...]   format onto stdout\n"
    "       tarv scanf [--rest] FORMAT       scan stdin and show what was stored\n";

} // namespace

int tarv_usage_error(const char *message)
{
    std::fprintf(stderr, "tarv: %s\n%s", message, USAGE);
    return 2;
}

int main(int argc, char **argv)
{
    if (argc < 2)
        return tarv_usage_error("missing command");
    const char *command = argv[1];
    if (std::strcmp(command, "gets") == 0)
        return tarv_command_gets(argc - 2, argv + 2);
    if (std::strcmp(command, "printf") == 0)
        return tarv_command_printf(argc - 2, argv + 2);
    if (std::strcmp(command, "scanf") == 0)
        return tarv_command_scanf(argc - 2, argv + 2);
    if (std::strcmp(command, "-h") == 0 || std::strcmp(command, "--help") == 0) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    return tarv_usage_error("unknown command");
}
