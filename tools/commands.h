// The subcommands of the tarv tool. Each takes the arguments after its own
// name and returns the process exit status (2 for bad usage). A failed read
// of standard input or write of standard output is checked once for all of
// them after they return, so they need not check each write.
#pragma once

#include <cstddef>

int tarv_command_gets(int argc, char **argv);
int tarv_command_printf(int argc, char **argv);
int tarv_command_scanf(int argc, char **argv);

// Prints "tarv: MESSAGE" and the usage on standard error; returns 2.
int tarv_usage_error(const char *message);

// The options before a command's FORMAT: FLAG (such as "--count") sets
// *flag_set, "--help" prints HELP on standard output, "--" ends the
// options, and any other argument starting "--" is refused with REFUSAL.
// Sets *next to the first argument after the options and returns -1 when
// the command goes on; otherwise returns the exit status it must end with.
struct FlagOptions {
    const char *flag;
    const char *help;
    const char *refusal;
};
int tarv_read_flag_options(int argc, char **argv, const FlagOptions &options, bool *flag_set, int *next);

// Writes the bytes on standard output with control bytes, bytes from 0x7F
// on, '\' and '"' escaped: \n \r \t \\ \" and \xHH for the rest.
void tarv_print_escaped(const unsigned char *bytes, size_t size);
