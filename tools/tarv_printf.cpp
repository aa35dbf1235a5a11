// tarv printf [--count] FORMAT [ARG...]: the formatted writer onto standard
// output. The format is read step by step with the library's own reading
// (tarvlib/output_format.hpp) to learn which arguments each conversion
// takes; each ARG is converted to that kind, and only a complete, exact
// argument list is ever handed to the library.
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "commands.h"
#include "tarvlib.h"
#include "tarvlib/output_format.hpp"

namespace {

using namespace tarv::detail;

const char HELP[] =
    "usage: tarv printf [--count] [--] FORMAT [ARG...]\n"
    "Formats ARGs by FORMAT with the library's writer onto standard output.\n"
    "  --count   show the call's result on standard error as \"count: N\"\n"
    "A FORMAT that starts with '-' follows \"--\"; the ARGs are never options.\n"
    "FORMAT takes the shell's printf escapes: \\\\ \\a \\b \\f \\n \\r \\t \\v \\xHH \\NNN.\n"
    "A NUL byte (\\0, \\x00) ends the format there, as it does for a C caller.\n"
    "Each conversion takes its ARGs in order; '*' takes a number first:\n"
    "  d i u Z o x X   a 32-bit number, decimal or 0x-hexadecimal, signed or not\n"
    "  c               one character of the locale, of which the first byte is\n"
    "                  written (%c writes one byte: use %s for a whole multibyte\n"
    "                  character), or a number, of which the low byte is written\n"
    "  s               any text\n"
    "  p               a hexadecimal pointer, with or without 0x\n"
    "  n               nothing: the count it stores is shown as \"n: N\" on\n"
    "                  standard error\n"
    "  e E f g G and unknown conversions take nothing.\n";

const option LONG_OPTIONS[] = {{"count", no_argument, nullptr, 'c'}, {}};

// The library reads every argument as one int or one pointer. Each is
// passed here as an intptr_t; an int read from such a slot is its low
// half on the little-endian hosts this tool is built for.
constexpr int MAX_ARGUMENTS = 32;

struct CountStore {
    int32_t value;  // 'n' stores through this; %hn writes only its low half
    bool is_short;
};

struct PrintPlan {
    intptr_t slots[MAX_ARGUMENTS];
    int used;
    CountStore counts[MAX_ARGUMENTS];
    int count_stores;
};

int stdout_put(int ch, void *stream)
{
    if (std::fputc(ch, static_cast<std::FILE *>(stream)) != EOF)
        return 0;
    tarv_output_failed();
    return -1;
}

int print_with_slots(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int result = tarv_ANSIfprintf(stdout_put, stdout, format, &ap);
    va_end(ap);
    return result;
}

int print_plan(const char *format, const PrintPlan &plan)
{
    const intptr_t *s = plan.slots;
    static_assert(MAX_ARGUMENTS == 32, "the call below passes exactly MAX_ARGUMENTS slots");
    return print_with_slots(format, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9],
                            s[10], s[11], s[12], s[13], s[14], s[15], s[16], s[17], s[18], s[19],
                            s[20], s[21], s[22], s[23], s[24], s[25], s[26], s[27], s[28], s[29],
                            s[30], s[31]);
}

// Decimal or 0x-hexadecimal text, with an optional sign, fitting 32 bits
// as a signed or an unsigned number. The value keeps its 32-bit pattern.
bool parse_integer(const char *text, int32_t *value)
{
    const char *p = text;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    int base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    }
    // strtoull would accept its own sign and spaces; only digits may follow.
    if (!std::isxdigit(static_cast<unsigned char>(*p)))
        return false;
    char *end;
    errno = 0;
    unsigned long long magnitude = std::strtoull(p, &end, base);
    if (*end != '\0' || errno != 0)
        return false;
    if (negative ? magnitude > 0x80000000ull : magnitude > 0xFFFFFFFFull)
        return false;
    uint32_t bits = static_cast<uint32_t>(magnitude);
    *value = static_cast<int32_t>(negative ? 0u - bits : bits);
    return true;
}

// Hexadecimal text with or without 0x, up to the width of a pointer.
bool parse_pointer(const char *text, intptr_t *value)
{
    const char *p = text;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        p += 2;
    if (!std::isxdigit(static_cast<unsigned char>(*p)))
        return false;
    char *end;
    errno = 0;
    unsigned long long bits = std::strtoull(p, &end, 16);
    if (*end != '\0' || errno != 0 || bits > UINTPTR_MAX)
        return false;
    *value = static_cast<intptr_t>(static_cast<uintptr_t>(bits));
    return true;
}

// A bad ARG is one line on standard error, naming it, and exit status 2.
int argument_error(const std::string &message)
{
    std::fprintf(stderr, "tarv printf: %s\n", message.c_str());
    return 2;
}

// %c writes one byte. An ARG of one character of the locale gives its
// first byte (the whole of it for a single-byte character); a number gives
// its low byte.
bool parse_character(const char *text, intptr_t *value)
{
    size_t length = std::strlen(text);
    if (length == 1 || (length > 1 && std::mblen(text, length) == static_cast<int>(length))) {
        *value = static_cast<unsigned char>(text[0]);
        return true;
    }
    int32_t number;
    if (!parse_integer(text, &number))
        return false;
    *value = number;
    return true;
}

std::string describe_argument(int number, const char *text)
{
    return "argument " + std::to_string(number) + " (\"" + text + "\")";
}

int hex_value(char ch)
{
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// The shell's printf escapes, so that a FORMAT can hold a newline or any
// byte: \\ \a \b \f \n \r \t \v, \xHH and \NNN (octal). An escape that
// gives a NUL byte ends the format there, as it would for a C caller.
std::string decode_escapes(const char *text)
{
    std::string format;
    for (const char *p = text; *p != '\0'; ++p) {
        if (*p != '\\' || p[1] == '\0') {
            format += *p;
            continue;
        }
        char ch = *++p;
        switch (ch) {
        case 'a': format += '\a'; break;
        case 'b': format += '\b'; break;
        case 'f': format += '\f'; break;
        case 'n': format += '\n'; break;
        case 'r': format += '\r'; break;
        case 't': format += '\t'; break;
        case 'v': format += '\v'; break;
        case 'x':
            if (hex_value(p[1]) >= 0) {
                int value = hex_value(*++p);
                if (hex_value(p[1]) >= 0)
                    value = value * 16 + hex_value(*++p);
                format += static_cast<char>(value);
            } else {
                format += "\\x";
            }
            break;
        default:
            if (ch >= '0' && ch <= '7') {
                int value = ch - '0';
                for (int i = 0; i < 2 && p[1] >= '0' && p[1] <= '7'; ++i)
                    value = value * 8 + (*++p - '0');
                format += static_cast<char>(value);
            } else {
                // \\ gives one backslash; an unknown escape stays as written.
                if (ch != '\\')
                    format += '\\';
                format += ch;
            }
            break;
        }
    }
    return format;
}

} // namespace

int tarv_command_printf(int argc, char **argv)
{
    // Multibyte characters of the format and of %c arguments follow the
    // user's locale, in the library's walk as in the reading below.
    std::setlocale(LC_ALL, "");

    bool show_count = false;
    const CommandOptions options{"printf", "", LONG_OPTIONS, HELP};
    int status = -1;
    while (tarv_next_option(argc, argv, options, &status) == 'c')
        show_count = true;
    if (status >= 0)
        return status;
    int next = optind;
    if (next >= argc)
        return tarv_usage_error("printf needs a FORMAT");
    std::string decoded = decode_escapes(argv[next++]);
    const char *format = decoded.c_str();
    // An escape may have put a NUL byte into the format: the library stops
    // there, and so does the reading.
    const size_t format_length = std::strlen(format);
    const bool stops_at_nul = format_length != decoded.size();
    const int first_argument = next;

    // The tool's handler of the writer's walk plans the arguments each step
    // takes, and stops at the first that cannot be given.
    PrintPlan plan{};
    std::string problem;
    ansi_walk_output_format(format, [&](const OutputStep &step, const char *spec_text) {
        PrintArgument needs[3];
        const int need_count = ansi_step_arguments(step, needs);
        const std::string spec(spec_text, static_cast<size_t>(step.end - spec_text));
        for (int i = 0; i < need_count; ++i) {
            if (plan.used == MAX_ARGUMENTS) {
                problem = "the format takes more than 32 arguments";
                return false;
            }
            intptr_t &slot = plan.slots[plan.used++];
            if (needs[i] == ARGUMENT_COUNT || needs[i] == ARGUMENT_SHORT_COUNT) {
                CountStore &store = plan.counts[plan.count_stores++];
                store.is_short = needs[i] == ARGUMENT_SHORT_COUNT;
                slot = reinterpret_cast<intptr_t>(&store.value);
                continue;
            }
            int number_of_arg = next - first_argument + 1;
            if (next >= argc) {
                problem = "missing argument " + std::to_string(number_of_arg) + " for " + spec;
                return false;
            }
            const char *text = argv[next++];
            std::string which = describe_argument(number_of_arg, text);
            int32_t number;
            switch (needs[i]) {
            case ARGUMENT_WIDTH:
            case ARGUMENT_PRECISION:
            case ARGUMENT_INTEGER:
                if (!parse_integer(text, &number)) {
                    problem = which + " is not a 32-bit number, for " + spec;
                    return false;
                }
                slot = number;
                break;
            case ARGUMENT_CHARACTER:
                if (!parse_character(text, &slot)) {
                    problem = which + " is neither one character nor a number, for " + spec;
                    return false;
                }
                break;
            case ARGUMENT_STRING:
                slot = reinterpret_cast<intptr_t>(text);
                break;
            case ARGUMENT_POINTER:
                if (!parse_pointer(text, &slot)) {
                    problem = which + " is not a hexadecimal pointer, for " + spec;
                    return false;
                }
                break;
            default:
                break;
            }
        }
        return true;
    });
    if (!problem.empty())
        return argument_error(problem);
    if (next < argc) {
        std::string message = "surplus " + describe_argument(next - first_argument + 1, argv[next]) +
                              ": the format takes " + std::to_string(next - first_argument);
        if (stops_at_nul)
            message += "; it ends at the NUL byte at offset " + std::to_string(format_length) +
                       " (an escape such as \\0 gives one)";
        return argument_error(message);
    }

    int result = print_plan(format, plan);
    // The output reaches its file before the counts below reach theirs.
    status = tarv_check_streams();
    for (int i = 0; i < plan.count_stores; ++i) {
        const CountStore &store = plan.counts[i];
        int32_t value = store.value;
        if (store.is_short) {
            int16_t low;
            std::memcpy(&low, &store.value, sizeof low);
            value = low;
        }
        std::fprintf(stderr, "n: %d\n", static_cast<int>(value));
    }
    if (show_count)
        std::fprintf(stderr, "count: %d\n", result);
    if (result < 0 && status == 0) {
        // Only a failed write refuses a character, and that was reported.
        std::fputs("tarv: standard output refused a character\n", stderr);
        return 1;
    }
    return status;
}
