// tarv: try the library from a shell.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "commands.h"

namespace {

const char USAGE[] =
    "usage: tarv gets [-n SIZE]              read stdin line by line\n"
    "       tarv printf [--count] FORMAT [ARG...]   format onto stdout\n"
    "       tarv scanf [--rest] FORMAT       scan stdin and show what was stored\n"
    "\n"
    "gets: SIZE is the line reader's buffer, terminator included, from 2 to\n"
    "1048576 (default 256). Each line is printed whole with its length, control\n"
    "bytes escaped (a NUL byte as \\x00).\n"
    "A failed read of stdin or write of stdout is an error (exit status 1); a\n"
    "pipe whose reader has gone ends the tool quietly, as it ends any filter.\n";

int run_command(int argc, char **argv)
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

} // namespace

int tarv_usage_error(const char *message)
{
    std::fprintf(stderr, "tarv: %s\n%s", message, USAGE);
    return 2;
}

int tarv_read_flag_options(int argc, char **argv, const FlagOptions &options, bool *flag_set, int *next)
{
    int i = 0;
    for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; ++i) {
        if (std::strcmp(argv[i], options.flag) == 0) {
            *flag_set = true;
        } else if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(options.help, stdout);
            return 0;
        } else if (std::strcmp(argv[i], "--") == 0) {
            ++i;
            break;
        } else {
            return tarv_usage_error(options.refusal);
        }
    }
    *next = i;
    return -1;
}

// Every command's output goes through one stdout, so a full disk or a closed
// descriptor is found here, once, for all of them: the error flag keeps a
// write that failed at any point, and the flush catches what was still
// buffered. A command that failed has said why already. SIGPIPE is left as
// the caller set it: by default a closed pipe ends the tool quietly, as it
// ends any filter, and where the caller ignores it the failed write is
// found here like the others.
int main(int argc, char **argv)
{
    int status = run_command(argc, argv);
    if (status != 0)
        return status;
    errno = 0;
    bool flushed = std::fflush(stdout) == 0;
    int flush_error = errno;
    if (!flushed || std::ferror(stdout)) {
        if (!flushed && flush_error != 0)
            std::fprintf(stderr, "tarv: cannot write standard output: %s\n", std::strerror(flush_error));
        else
            std::fprintf(stderr, "tarv: cannot write standard output\n");
        return 1;
    }
    if (std::ferror(stdin)) {
        std::fprintf(stderr, "tarv: cannot read standard input\n");
        return 1;
    }
    return status;
}
