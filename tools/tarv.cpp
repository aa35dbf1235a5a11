// tarv: try the library from a shell.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "commands.h"
#include "tarvlib.h"

namespace {

const char USAGE[] =
    "usage: tarv gets [-n SIZE]              read stdin line by line\n"
    "       tarv printf [--count] [--] FORMAT [ARG...]   format onto stdout\n"
    "       tarv scanf [--rest] [--] FORMAT  scan stdin and show what was stored\n"
    "       tarv --help | --version\n"
    "\n"
    "tarv COMMAND --help shows what the command does and takes, tarv gets --help,\n"
    "tarv printf --help and tarv scanf --help. Options come before the operands;\n"
    "-- ends them, so a FORMAT may start with '-'. Every command also takes\n"
    "--help (-h) and --version (-V).\n"
    "A failed read of stdin or write of stdout is an error (exit status 1); a\n"
    "pipe whose reader has gone ends the tool quietly, as it ends any filter.\n";

const option NO_OPTIONS[] = {{}};

int run_command(int argc, char **argv)
{
    const CommandOptions options{"tarv", "", NO_OPTIONS, USAGE};
    int status = -1;
    optind = 0;
    while (tarv_next_option(argc, argv, options, &status) != -1) {
    }
    if (status >= 0)
        return status;
    if (optind >= argc)
        return tarv_usage_error("missing command");
    // Each command reads its own options afresh, from its own name on.
    char **command = argv + optind;
    const int count = argc - optind;
    optind = 0;
    if (std::strcmp(command[0], "gets") == 0)
        return tarv_command_gets(count, command);
    if (std::strcmp(command[0], "printf") == 0)
        return tarv_command_printf(count, command);
    if (std::strcmp(command[0], "scanf") == 0)
        return tarv_command_scanf(count, command);
    return tarv_usage_error((std::string("unknown command ") + command[0]).c_str());
}

// The first failure of a stream, and errno as it was when it was seen.
struct StreamFailure {
    bool failed;
    int reason;
};

StreamFailure output_failure;
StreamFailure input_failure;

bool note_failure(std::FILE *file, StreamFailure *failure)
{
    if (!failure->failed && std::ferror(file)) {
        failure->failed = true;
        failure->reason = errno;
    }
    return failure->failed;
}

int report_failure(const char *what, const StreamFailure &failure)
{
    if (failure.reason != 0)
        std::fprintf(stderr, "tarv: %s: %s\n", what, std::strerror(failure.reason));
    else
        std::fprintf(stderr, "tarv: %s\n", what);
    return 1;
}

} // namespace

int tarv_usage_error(const char *message)
{
    std::fprintf(stderr, "tarv: %s\n%s", message, USAGE);
    return 2;
}

int tarv_next_option(int argc, char **argv, const CommandOptions &options, int *status)
{
    // '+' stops at the first operand, ':' reports a missing value apart
    // from an unknown option, and the messages are the tool's own.
    const std::string short_options = std::string("+:hV") + options.short_options;
    std::vector<option> long_options;
    for (const option *o = options.long_options; o->name; ++o)
        long_options.push_back(*o);
    long_options.push_back({"help", no_argument, nullptr, 'h'});
    long_options.push_back({"version", no_argument, nullptr, 'V'});
    long_options.push_back({});
    opterr = 0;
    const int found = getopt_long(argc, argv, short_options.c_str(), long_options.data(), nullptr);
    std::string message = std::string(options.name) + ": ";
    switch (found) {
    case -1:
        return -1;
    case 'h':
        std::fputs(options.help, stdout);
        tarv_output_failed();
        *status = 0;
        return -1;
    case 'V':
        std::printf("tarv %d.%d.%d\n", TARVLIB_VERSION_MAJOR, TARVLIB_VERSION_MINOR, TARVLIB_VERSION_PATCH);
        tarv_output_failed();
        *status = 0;
        return -1;
    case ':':
    case '?': {
        // A long option is named as it was written, a value given to one
        // that takes none included (which some getopt_long report as a
        // missing value); a short one by its letter, which may stand in a
        // group of letters.
        const char *written = argv[optind - 1];
        if (std::strncmp(written, "--", 2) == 0 && std::strchr(written, '='))
            message += std::string("option ") + written + " is unknown or takes no value";
        else if (found == ':')
            message += std::string(written) + " needs a value";
        else if (std::strncmp(written, "--", 2) == 0)
            message += std::string("unknown option ") + written;
        else
            message += std::string("unknown option -") + static_cast<char>(optopt);
        *status = tarv_usage_error(message.c_str());
        return -1;
    }
    default:
        return found;
    }
}

bool tarv_output_failed()
{
    return note_failure(stdout, &output_failure);
}

bool tarv_input_failed()
{
    return note_failure(stdin, &input_failure);
}

// Every command's output goes through one stdout, so a full disk or a closed
// descriptor is found here, once, for all of them: the error flag keeps a
// write that failed at any point, and the flush catches what was still
// buffered. SIGPIPE is left as the caller set it: by default a closed pipe
// ends the tool quietly, as it ends any filter, and where the caller ignores
// it the failed write is found here like the others.
int tarv_check_streams()
{
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        tarv_output_failed();
    if (output_failure.failed)
        return report_failure("cannot write standard output", output_failure);
    if (tarv_input_failed())
        return report_failure("cannot read standard input", input_failure);
    return 0;
}

int main(int argc, char **argv)
{
#if defined(_WIN32)
    // Bytes pass through unchanged, as they do elsewhere: in text mode a
    // 0x1A byte would end the input, CR LF would lose its CR on the way in
    // and every LF would gain one on the way out.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    int status = run_command(argc, argv);
    if (status != 0)
        return status;
    return tarv_check_streams();
}
