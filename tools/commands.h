// The subcommands of the tarv tool. Each takes the arguments from its own
// name on (ARGV[0] is the command's name) and returns the process exit
// status (2 for bad usage). A failed read of standard input or write of
// standard output is reported once for all of them after they return, so
// they need not check each write; they only note, right after their reads
// and writes, that one failed, while its reason is still known
// (tarv_output_failed, tarv_input_failed).
#pragma once

#include <cstddef>
#include <getopt.h>

int tarv_command_gets(int argc, char **argv);
int tarv_command_printf(int argc, char **argv);
int tarv_command_scanf(int argc, char **argv);

// Prints "tarv: MESSAGE" and the usage on standard error; returns 2.
int tarv_usage_error(const char *message);

// The options of a command, as getopt_long reads them: SHORT_OPTIONS and
// LONG_OPTIONS hold the command's own, to which every command adds -h
// (--help), which prints HELP on standard output, and -V (--version). "--"
// ends the options, and so does the first operand: what follows it (a
// FORMAT's arguments, negative numbers among them) is never read as an
// option. NAME goes into the messages about options refused.
struct CommandOptions {
    const char *name;
    const char *short_options;  // without the leading "+:" and "hV"
    const option *long_options; // ends with an entry of zeros; may be just that
    const char *help;
};

// The next option of ARGV, as getopt_long gives it: its letter (or the
// value of its long form), with its value in optarg. -h, -V and refusals
// are answered here: then *STATUS is the exit status the command ends
// with, and the result is -1, as it is after the last option, where optind
// is the first operand. Call it first with optind = 0.
int tarv_next_option(int argc, char **argv, const CommandOptions &options, int *status);

// Whether standard output, or standard input, has failed. The first time a
// failure is seen the reason (errno) is kept, so call these right after
// the writes or reads whose failure matters, before anything else can
// change errno: on Windows a write to a file or pipe goes out during the
// call that makes it, so the last flush would find nothing left to fail.
bool tarv_output_failed();
bool tarv_input_failed();

// Flushes standard output, then reports the first failure to write it or
// read standard input on standard error in one line, with its reason.
// Returns the exit status: 0, or 1 after a failure.
int tarv_check_streams();

// Writes the bytes on standard output with control bytes, bytes from 0x7F
// on, '\' and '"' escaped: \n \r \t \\ \" and \xHH for the rest.
void tarv_print_escaped(const unsigned char *bytes, size_t size);
