// tarv scanf [--rest] FORMAT: the formatted reader over standard input.
// Prints the call's result, then one line per destination the call stored
// (its conversion as written in the format, and the value), and with --rest
// what the stream still holds.
//
// Standard input is read whole first and then served through a host stream
// with one pushed-back character: text conversions without a width have no
// bound, so their destinations are made as large as the input itself.
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "input/scan_format.h"
#include "tarvlib.h"

namespace {

constexpr int MAX_DESTINATIONS = 32;

struct MemoryStream {
    const std::string *text;
    size_t next;
    int pending;  // -1: none
};

int memory_get(void *stream, int)
{
    auto *s = static_cast<MemoryStream *>(stream);
    if (s->pending != -1) {
        int ch = s->pending;
        s->pending = -1;
        return ch;
    }
    return s->next < s->text->size() ? static_cast<unsigned char>((*s->text)[s->next++]) : -1;
}

void memory_unget(int ch, void *stream, int)
{
    if (ch != -1)
        static_cast<MemoryStream *>(stream)->pending = ch;
}

std::string memory_rest(const MemoryStream &stream)
{
    std::string rest;
    if (stream.pending != -1)
        rest.push_back(static_cast<char>(stream.pending));
    rest.append(*stream.text, stream.next, std::string::npos);
    return rest;
}

std::string escaped(const std::string &bytes)
{
    std::string text = "\"";
    for (char byte : bytes) {
        unsigned char ch = static_cast<unsigned char>(byte);
        if (ch == '\n') text += "\\n";
        else if (ch == '\r') text += "\\r";
        else if (ch == '\t') text += "\\t";
        else if (ch == '\\') text += "\\\\";
        else if (ch == '"') text += "\\\"";
        else if (ch < 0x20 || ch >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", ch);
            text += hex;
        } else text += static_cast<char>(ch);
    }
    return text + "\"";
}

// A conversion of the format that takes a destination.
struct Destination {
    std::string written_as;  // the specification as the format spells it
    ScanSpec spec;
    ScanConversionKind kind;
};

// Walks the format with the reader's own parsers. Returns false when the
// format has more conversions that store than the tool can hand over.
bool list_destinations(const char *format, std::vector<Destination> *list)
{
    for (const char *p = format; *p;) {
        if (*p != '%') {
            ++p;
            continue;
        }
        const char *start = p;
        ScanSpec spec;
        p = ansi_parse_scan_spec(p + 1, &spec);
        if (spec.conversion == 0)
            break;
        ScanConversionKind kind = ansi_scan_conversion(spec.conversion).kind;
        if (kind == CONVERT_SET) {
            ScanSet set;
            const char *after = ansi_parse_scanset(p, &set);
            if (!after)
                break;
            p = after;
        }
        if (!spec.assign || kind == CONVERT_IGNORED || kind == CONVERT_PERCENT)
            continue;
        if (list->size() == MAX_DESTINATIONS)
            return false;
        list->push_back({std::string(start, p), spec, kind});
    }
    return true;
}

int scan_with(MemoryStream *stream, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int result = tarv_ANSIfscanf(stream, memory_get, memory_unget, format, &ap);
    va_end(ap);
    return result;
}

struct Run {
    int result;
    std::vector<std::vector<unsigned char>> areas;
    std::string rest;
};

// Every destination, and every spare one a call might take beyond the
// list, is an area big enough for any field the input can give.
Run run_scan(const std::string &input, const char *format, unsigned char fill)
{
    Run run;
    size_t size = input.size() + 16;
    run.areas.assign(MAX_DESTINATIONS + 1, std::vector<unsigned char>(size, fill));
    void *p[MAX_DESTINATIONS + 1];
    for (int i = 0; i <= MAX_DESTINATIONS; ++i)
        p[i] = run.areas[static_cast<size_t>(i)].data();
    MemoryStream stream{&input, 0, -1};
    run.result = scan_with(&stream, format, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10],
                           p[11], p[12], p[13], p[14], p[15], p[16], p[17], p[18], p[19], p[20], p[21], p[22],
                           p[23], p[24], p[25], p[26], p[27], p[28], p[29], p[30], p[31], p[32]);
    run.rest = memory_rest(stream);
    return run;
}

template <class T>
T stored_as(const std::vector<unsigned char> &area)
{
    T value;
    std::memcpy(&value, area.data(), sizeof value);
    return value;
}

std::string integer_text(const Destination &d, const std::vector<unsigned char> &area)
{
    char text[64];
    char conversion = static_cast<char>(d.spec.conversion);
    if (conversion == 'p') {
        uint64_t pointer = sizeof(void *) == 8 ? stored_as<uint64_t>(area) : stored_as<uint32_t>(area);
        std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(pointer));
        return text;
    }
    bool is_short = d.spec.short_length && !d.spec.long_length;
    long long value = is_short ? stored_as<int16_t>(area) : stored_as<int32_t>(area);
    unsigned long long bits = is_short ? stored_as<uint16_t>(area) : stored_as<uint32_t>(area);
    if (conversion == 'u')
        std::snprintf(text, sizeof text, "%llu", bits);
    else if (conversion == 'o')
        std::snprintf(text, sizeof text, "0%llo", bits);
    else if (conversion == 'x' || conversion == 'X')
        std::snprintf(text, sizeof text, "0x%llx", bits);
    else
        std::snprintf(text, sizeof text, "%lld", value);
    return text;
}

} // namespace

int tarv_command_scanf(int argc, char **argv)
{
    bool show_rest = false;
    const char *format = nullptr;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rest") == 0 && !format)
            show_rest = true;
        else if (!format)
            format = argv[i];
        else
            return tarv_usage_error("scanf takes one FORMAT");
    }
    if (!format)
        return tarv_usage_error("scanf needs a FORMAT");
    std::vector<Destination> list;
    if (!list_destinations(format, &list))
        return tarv_usage_error("scanf handles at most 32 conversions that store");

    std::string input;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, stdin)) > 0;)
        input.append(chunk, n);

    // The call runs twice over the same input with differently filled
    // destinations: a byte that comes out the same both times was stored.
    Run run = run_scan(input, format, 0x00);
    Run check = run_scan(input, format, 0xFF);
    std::printf("result %d\n", run.result);
    for (size_t i = 0; i < list.size(); ++i) {
        const Destination &d = list[i];
        const std::vector<unsigned char> &area = run.areas[i];
        size_t stored = 0;
        while (stored < area.size() && area[stored] == check.areas[i][stored])
            ++stored;
        if (stored == 0)
            continue;
        std::string value;
        switch (d.kind) {
        case CONVERT_INTEGER: value = integer_text(d, area); break;
        case CONVERT_COUNT: value = std::to_string(stored_as<int32_t>(area)); break;
        case CONVERT_FLOAT: {
            char text[64];
            if (d.spec.long_length || d.spec.long_double)
                std::snprintf(text, sizeof text, "%.17g", stored_as<double>(area));
            else
                std::snprintf(text, sizeof text, "%.9g", static_cast<double>(stored_as<float>(area)));
            value = text;
            break;
        }
        case CONVERT_CHARS:
            value = escaped(std::string(area.begin(), area.begin() + static_cast<long>(stored)));
            break;
        default:  // words and scansets: the text before the terminator
            value = escaped(std::string(area.begin(), area.begin() + static_cast<long>(stored) - 1));
            break;
        }
        std::printf("%s %s\n", d.written_as.c_str(), value.c_str());
    }
    if (show_rest)
        std::printf("rest %s\n", escaped(run.rest).c_str());
    return 0;
}
