// tarv printf [--count] FORMAT [ARG...]: the formatted writer onto standard
// output. The format is walked with the library's own step rules and
// specification parser to learn which argument each conversion takes; each
// ARG is converted to that kind, and only a complete, exact argument list is
// ever handed to the library.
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
#include "output/output_format.h"
#include "tarvlib.h"

namespace {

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
    return std::fputc(ch, static_cast<std::FILE *>(stream)) == EOF ? -1 : 0;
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
    // Multibyte characters of the format follow the user's locale, in the
    // library's walk as in the one below.
    std::setlocale(LC_ALL, "");

    bool show_count = false;
    int next = 0;
    for (; next < argc && argv[next][0] == '-' && argv[next][1] == '-'; ++next) {
        if (std::strcmp(argv[next], "--count") == 0) {
            show_count = true;
        } else if (std::strcmp(argv[next], "--") == 0) {
            ++next;
            break;
        } else {
            return tarv_usage_error("printf takes only --count before its FORMAT");
        }
    }
    if (next >= argc)
        return tarv_usage_error("printf needs a FORMAT");
    std::string decoded = decode_escapes(argv[next++]);
    const char *format = decoded.c_str();
    const int first_argument = next;

    PrintPlan plan{};
    const char *p = format;
    while (*p != '\0') {
        if (int length = ansi_multibyte_length(p); length > 0) {
            p += length;
            continue;
        }
        if (*p != '%') {
            p = ansi_literal_run_end(p);
            continue;
        }
        if (p[1] == '%') {
            p += 2;
            continue;
        }
        const char *spec_text = p;
        ParsedSpec parsed;
        p = ansi_parse_spec(p + 1, &parsed);
        int spec_length = static_cast<int>(p - spec_text);

        enum Need { INTEGER, CHARACTER, TEXT, POINTER, COUNT };
        Need needs[3];
        int need_count = 0;
        if (parsed.width_from_argument)
            needs[need_count++] = INTEGER;
        if (parsed.precision_from_argument)
            needs[need_count++] = INTEGER;
        switch (ansi_conversion_kind(parsed.spec.conversion)) {
        case CONVERSION_SIGNED:
        case CONVERSION_UNSIGNED:
        case CONVERSION_UNSIGNED_Z:
        case CONVERSION_OCTAL:
        case CONVERSION_HEX_LOWER:
        case CONVERSION_HEX_UPPER:
            needs[need_count++] = INTEGER;
            break;
        case CONVERSION_CHAR: needs[need_count++] = CHARACTER; break;
        case CONVERSION_STRING: needs[need_count++] = TEXT; break;
        case CONVERSION_POINTER: needs[need_count++] = POINTER; break;
        case CONVERSION_COUNT: needs[need_count++] = COUNT; break;
        case CONVERSION_FLOATING_POINT: // the empty slot takes nothing
        case CONVERSION_ECHO:
            break;
        }

        for (int i = 0; i < need_count; ++i) {
            if (plan.used == MAX_ARGUMENTS)
                return argument_error("the format takes more than 32 arguments");
            intptr_t &slot = plan.slots[plan.used++];
            int32_t number;
            if (needs[i] == COUNT) {
                CountStore &store = plan.counts[plan.count_stores++];
                store.is_short = (parsed.spec.flags & (SPEC_SHORT | SPEC_LONG)) == SPEC_SHORT;
                slot = reinterpret_cast<intptr_t>(&store.value);
                continue;
            }
            const std::string spec(spec_text, static_cast<size_t>(spec_length));
            int number_of_arg = next - first_argument + 1;
            if (next >= argc)
                return argument_error("missing argument " + std::to_string(number_of_arg) + " for " + spec);
            const char *text = argv[next++];
            std::string which = describe_argument(number_of_arg, text);
            switch (needs[i]) {
            case INTEGER:
                if (!parse_integer(text, &number))
                    return argument_error(which + " is not a 32-bit number, for " + spec);
                slot = number;
                break;
            case CHARACTER:
                if (text[0] != '\0' && text[1] == '\0')
                    slot = static_cast<unsigned char>(text[0]);
                else if (parse_integer(text, &number))
                    slot = number;
                else
                    return argument_error(which + " is neither one character nor a number, for " + spec);
                break;
            case TEXT:
                slot = reinterpret_cast<intptr_t>(text);
                break;
            case POINTER:
                if (!parse_pointer(text, &slot))
                    return argument_error(which + " is not a hexadecimal pointer, for " + spec);
                break;
            case COUNT:
                break;
            }
        }
    }
    if (next < argc)
        return argument_error("surplus " + describe_argument(next - first_argument + 1, argv[next]) +
                              ": the format takes " + std::to_string(next - first_argument));

    int result = print_plan(format, plan);
    std::fflush(stdout);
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
    if (result < 0) {
        std::fputs("tarv: standard output refused a character\n", stderr);
        return 1;
    }
    return 0;
}
