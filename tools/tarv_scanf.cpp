// tarv scanf [--rest] FORMAT: the formatted reader over standard input.
// Prints the call's result, then one line per destination the call stored
// (its conversion as written in the format, and the value), and with --rest
// what the stream still holds.
//
// Standard input is read as the call asks for it, and what was read is kept
// so that the tool's further calls read the same characters again; it is
// served through a host stream with one pushed-back character. A call may
// read no further than a room that doubles until the call fits in it, so
// memory follows what the call reads, not what standard input holds: an
// endless input is read only as far as the format takes it. The
// destinations come from the reader's own reading of the format: every
// destination any call with this format could take, each as large as the
// largest conversion that could take it, where a text field without a width
// is bounded by that room. The areas are reserved zeroed and only the bytes
// the call stores, and a short stretch after them, are ever written, so
// memory stays near the size of what was read whatever the number of
// conversions.
#include <algorithm>
#include <clocale>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#endif

#include "commands.h"
#include "tarvlib.h"
#include "tarvlib/input_format.hpp"

namespace {

using tarv::detail::ansi_destination_bytes;
using tarv::detail::ansi_destination_kind;
using tarv::detail::ansi_every_destination;
using tarv::detail::ansi_takes_at_end;
using tarv::detail::ansi_walk_destinations;
using namespace tarv::detail;  // the DESTINATION_ kinds

constexpr int MAX_DESTINATIONS = 64;
constexpr size_t SLACK = 16;

const char HELP[] =
    "usage: tarv scanf [--rest] [--] FORMAT\n"
    "Scans standard input with FORMAT and prints the result,\n"
    "then each destination the call stored (its conversion and its value).\n"
    "  --rest   also print what the input still holds after the call\n"
    "The input's bytes reach the reader as signed char values (0x80 to 0xFE\n"
    "as -128 to -2), as the reader compares the format's own bytes, so a\n"
    "format byte of 0x80 or above matches the same byte typed in the input:\n"
    "echo 'caf\xC3\xA9 5' | tarv scanf 'caf\xC3\xA9 %d' stores 5. The byte 0xFF, which\n"
    "as a signed char would read as the end of the input, is handed over as\n"
    "255 and matches no format byte. A format may take at most 64\n"
    "destinations on any call, counting the conversions a scanset's bytes\n"
    "hold (at the end of the input they are walked as directives).\n";

const option LONG_OPTIONS[] = {{"rest", no_argument, nullptr, 'r'}, {}};

// What has been read of standard input so far.
struct StdinRead {
    std::string bytes;
    bool at_end = false;  // standard input has no more
};

// Reads one more chunk of standard input: false at its end.
bool read_more(StdinRead *read)
{
    if (read->at_end)
        return false;
    char chunk[65536];
    size_t n = std::fread(chunk, 1, sizeof chunk, stdin);
    if (n == 0) {
        read->at_end = true;
        return false;
    }
    read->bytes.append(chunk, n);
    return true;
}

// Standard input as the library's source, for one call: it reads no further
// than room characters, and finds the end there.
struct StdinText {
    StdinRead *read;
    size_t room;
    size_t next;
    int pending;      // -1: none
    bool ended;       // the reader has returned -1
    bool out_of_room; // ... because the room was used up
};

int stdin_text_get(void *stream, int)
{
    auto *s = static_cast<StdinText *>(stream);
    if (s->pending != -1) {
        int ch = s->pending;
        s->pending = -1;
        return ch;
    }
    if (s->next == s->read->bytes.size() && !read_more(s->read)) {
        s->ended = true;
        return -1;
    }
    if (s->next == s->room) {
        s->ended = s->out_of_room = true;
        return -1;
    }
    unsigned char byte = static_cast<unsigned char>(s->read->bytes[s->next++]);
    return byte == 0xFF ? 0xFF : static_cast<signed char>(byte);
}

void stdin_text_unget(int ch, void *stream, int)
{
    if (ch != -1)
        static_cast<StdinText *>(stream)->pending = ch;
}

void print_escaped(const unsigned char *bytes, size_t size)
{
    std::putchar('"');
    tarv_print_escaped(bytes, size);
    std::putchar('"');
}

// One destination handed to every call: as large as the largest
// conversion that may take it, and a little more. Its memory is zero and
// costs nothing until a byte of it is written.
struct Area {
    unsigned char *bytes;
    size_t size;
};

bool allocate(Area *area, size_t size)
{
    area->size = size;
#if defined(_WIN32)
    void *memory = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
#else
    void *memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        memory = nullptr;
#endif
    area->bytes = static_cast<unsigned char *>(memory);
    return memory != nullptr;
}

void release(Area *area)
{
    if (!area->bytes)
        return;
#if defined(_WIN32)
    VirtualFree(area->bytes, 0, MEM_RELEASE);
#else
    munmap(area->bytes, area->size);
#endif
}

// Where the bytes a call stored into a zeroed area seem to end: before the
// first stretch of GUESS_MARGIN zero bytes. Reads no further than that.
constexpr size_t GUESS_MARGIN = 4096;

size_t stored_guess(const Area &area)
{
    size_t zeros = 0;
    for (size_t i = 0; i < area.size; ++i) {
        zeros = area.bytes[i] == 0 ? zeros + 1 : 0;
        if (zeros == GUESS_MARGIN)
            return i + 1 - zeros;
    }
    return area.size;
}

int scan_with(StdinText *stream, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int result = tarv_ANSIfscanf(stream, stdin_text_get, stdin_text_unget, format, &ap);
    va_end(ap);
    return result;
}

struct Call {
    int result;
    bool ended;  // the reader returned -1 during the call
    StdinText stream;
};

Call run_scan(StdinRead *input, size_t room, const char *format, const std::vector<Area> &areas)
{
    void *p[MAX_DESTINATIONS];
    for (int i = 0; i < MAX_DESTINATIONS; ++i)
        p[i] = areas[static_cast<size_t>(i)].bytes;
    Call call{0, false, {input, room, 0, -1, false, false}};
    call.result = scan_with(&call.stream, format, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9],
                            p[10], p[11], p[12], p[13], p[14], p[15], p[16], p[17], p[18], p[19], p[20], p[21],
                            p[22], p[23], p[24], p[25], p[26], p[27], p[28], p[29], p[30], p[31], p[32], p[33],
                            p[34], p[35], p[36], p[37], p[38], p[39], p[40], p[41], p[42], p[43], p[44], p[45],
                            p[46], p[47], p[48], p[49], p[50], p[51], p[52], p[53], p[54], p[55], p[56], p[57],
                            p[58], p[59], p[60], p[61], p[62], p[63]);
    static_assert(MAX_DESTINATIONS == 64, "run_scan passes 64 destinations");
    call.ended = call.stream.ended;
    return call;
}

// The conversion at which the call found the input at its end (from 0, on
// the plain walk), or -1, learnt from the walk's end mode and what the call
// stored. Each end the walk may meet predicts which destinations a call
// stores: a conversion before the end stores in its own (a text field at
// least its terminator, a number its value), and from the end on only 'n'
// stores in the destinations the others still take. Stores come in the
// order of the destinations, so the call stored this pattern up to where it
// stopped. Each conversion but 'n' that stored on the plain walk counts in
// the call's result, and none does from the end on, so an end must also
// predict the result. Ends that predict both name every stored destination
// alike: a destination one names after the end ('n') and another before it
// is one the other's plain walk gave to an 'n' too.
//
// What the end mode predicts from one conversion on, against what the call
// stored: next is the first destination the mode takes.
struct StoresAtEnd {
    const std::vector<size_t> *stored;
    size_t stored_count;
    size_t next;
    bool agrees = true;

    bool conversion_at_end(const ScanStep &step)
    {
        if (!ansi_takes_at_end(step))
            return true;
        if (next < stored_count && ((*stored)[next] != 0) != (ansi_destination_kind(step) == DESTINATION_COUNT))
            agrees = false;
        ++next;
        // Past the destinations the call stored, nothing more can disagree.
        return agrees && next < stored_count;
    }
    void input_ended(const ScanStep &) const {}
    void end(const ScanStep &) const {}
};

// The plain walk, trying each conversion as the one that met the end: the
// plain part of each prediction is what the walk has taken so far, and the
// rest is the end mode's from that conversion. A conversion that takes no
// destination either way and is no set predicts what the next one does, and
// is passed over.
struct EndSearch {
    const std::vector<size_t> *stored;
    size_t stored_count;
    int assigned;             // the call's assigned count
    size_t taken = 0;         // the plain walk's destinations so far
    bool plain_agrees = true; // ... all stored in, as far as the call stored
    int plain_assigned = 0;   // ... those of them a conversion but 'n' stored
    int conversions = 0;
    int found = -1;

    bool directive(const ScanStep &) const { return true; }
    bool conversion(const ScanStep &step)
    {
        const int number = conversions++;
        const bool takes = ansi_destination_kind(step) != 0;
        if (!plain_agrees)
            return false;
        if (plain_assigned == assigned && (takes || ansi_takes_at_end(step) || step.row.kind == CONVERT_SET)) {
            StoresAtEnd at_end{stored, stored_count, taken};
            if (at_end.next < stored_count)
                ansi_walk_scan_at_end(ansi_scan_step_at_end(step, at_end), LocaleFormatBytes{}, at_end);
            if (at_end.agrees && at_end.next >= stored_count) {
                found = number;
                return false;
            }
        }
        if (takes) {
            if (taken < stored_count) {
                if ((*stored)[taken] == 0)
                    plain_agrees = false;
                plain_assigned += ansi_destination_kind(step) != DESTINATION_COUNT;
            }
            ++taken;
        }
        return true;
    }
    void end(const ScanStep &) const {}
};

int conversion_at_end(const char *format, const std::vector<size_t> &stored, int result)
{
    size_t stored_count = 0;  // up to the last destination stored in
    for (size_t i = 0; i < stored.size(); ++i)
        if (stored[i] != 0)
            stored_count = i + 1;
    EndSearch search{&stored, stored_count, result < 0 ? 0 : result};
    ansi_walk_scan_format(format, LocaleFormatBytes{}, search);
    // No conversion met it: the call met the end after its last one, or
    // inside a field.
    return search.found;
}

template <class T>
T stored_as(const unsigned char *bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// An integer as its conversion reads it: signed, or in the conversion's
// base, from what its row says.
void print_integer(const ScanStep &step, const unsigned char *bytes)
{
    unsigned kind = ansi_destination_kind(step);
    if (kind == DESTINATION_POINTER) {
        uint64_t pointer = sizeof(void *) == 8 ? stored_as<uint64_t>(bytes) : stored_as<uint32_t>(bytes);
        std::printf("0x%llx", static_cast<unsigned long long>(pointer));
        return;
    }
    bool is_short = kind == DESTINATION_SHORT;
    long long value = is_short ? stored_as<int16_t>(bytes) : stored_as<int32_t>(bytes);
    unsigned long long bits = is_short ? stored_as<uint16_t>(bytes) : stored_as<uint32_t>(bytes);
    if (step.row.flags & SCAN_SIGNED) {
        std::printf("%lld", value);
        return;
    }
    switch (step.row.base) {
    case ScanBase::OCTAL: std::printf("0%llo", bits); break;
    case ScanBase::HEXADECIMAL: std::printf("0x%llx", bits); break;
    case ScanBase::DECIMAL:
    case ScanBase::FROM_PREFIX: std::printf("%llu", bits); break;
    }
}

// The specification as the format spells it, a scanset up to its ']' (an
// unclosed one up to its '[').
std::string written_as(const ScanStep &step)
{
    return std::string(step.start, step.next ? step.next : step.set->members);
}

void print_value(const ScanStep &step, const unsigned char *bytes, size_t stored)
{
    switch (ansi_destination_kind(step)) {
    case DESTINATION_INT:
    case DESTINATION_SHORT:
    case DESTINATION_POINTER: print_integer(step, bytes); break;
    case DESTINATION_COUNT: std::printf("%d", stored_as<int32_t>(bytes)); break;
    case DESTINATION_FLOAT: std::printf("%.9g", static_cast<double>(stored_as<float>(bytes))); break;
    case DESTINATION_DOUBLE: std::printf("%.17g", stored_as<double>(bytes)); break;
    case DESTINATION_CHARS: print_escaped(bytes, stored); break;
    default: print_escaped(bytes, stored - 1); break;  // the text before the terminator
    }
}

} // namespace

int tarv_command_scanf(int argc, char **argv)
{
    // Multibyte characters of the format follow the user's locale.
    std::setlocale(LC_ALL, "");

    bool show_rest = false;
    const CommandOptions options{"scanf", "", LONG_OPTIONS, HELP};
    int status = -1;
    while (tarv_next_option(argc, argv, options, &status) == 'r')
        show_rest = true;
    if (status >= 0)
        return status;
    const int next = optind;
    if (next >= argc)
        return tarv_usage_error("scanf needs a FORMAT");
    if (next + 1 < argc)
        return tarv_usage_error("scanf takes one FORMAT");
    const char *format = argv[next];

    // Every destination a call may take, sized for every conversion that
    // may take it, where a text field without a width is bounded by the
    // call's room.
    const LocaleFormatBytes bytes;
    std::vector<size_t> sizes(MAX_DESTINATIONS, 0);
    auto size_for = [&](size_t room) {
        std::fill(sizes.begin(), sizes.end(), 0);
        return ansi_every_destination(format, bytes, MAX_DESTINATIONS, [&](int first, int last, const ScanStep &step) {
            size_t size = sizeof(double) > sizeof(void *) ? sizeof(double) : sizeof(void *);
            unsigned kind = ansi_destination_kind(step);
            if (kind == DESTINATION_CHARS || kind == DESTINATION_TEXT) {
                long long most_bytes = ansi_destination_bytes(step);
                size_t bound = room + 1;
                size = most_bytes < 0 || static_cast<unsigned long long>(most_bytes) > bound
                           ? bound
                           : static_cast<size_t>(most_bytes);
            }
            for (int i = first; i <= last; ++i)
                sizes[static_cast<size_t>(i)] = std::max(sizes[static_cast<size_t>(i)], size);
        });
    };
    if (size_for(0) < 0)
        return tarv_usage_error("scanf handles formats that take at most 64 destinations");

    // The call in a room that doubles until the call no longer reaches its
    // end; every call after it reads the same characters.
    StdinRead input;
    std::vector<Area> areas(MAX_DESTINATIONS, Area{nullptr, 0});
    auto release_all = [&areas] {
        for (Area &area : areas) {
            release(&area);
            area = Area{nullptr, 0};
        }
    };
    size_t room = 65536;
    Call call;
    for (;;) {
        size_for(room);
        for (size_t i = 0; i < areas.size(); ++i)
            if (!allocate(&areas[i], sizes[i] + SLACK)) {
                std::fputs("tarv: scanf: out of memory\n", stderr);
                release_all();
                return 1;
            }
        call = run_scan(&input, room, format, areas);
        // Input that could not be read is not scanned as if it had ended.
        if (tarv_input_failed()) {
            release_all();
            return tarv_check_streams();
        }
        if (!call.stream.out_of_room)
            break;
        release_all();
        room *= 2;
    }

    // A stored byte reads the same after a call into destinations zeroed
    // and after one into destinations filled with 0xFF; a byte left alone
    // does not. Stores run from the start of a destination, so its stored
    // length is the larger of the lengths the two calls show. Only a stretch
    // at the start of each destination is prepared that way: a first call
    // into the untouched (zero) areas suggests how long, and a stretch that
    // turns out to be stored to its end is grown and the pair run again.
    // Memory then follows what the call stores, not the areas' sizes.
    //
    // The growth comes from what one call can store at all: each byte of
    // text it stores is a character it took from the input, and beyond
    // those a destination takes at most a terminator or one number. What
    // is left of that, over the lengths seen so far, is shared among the
    // stretches that were stored to their end, and each at least doubles.
    // A lone long field, NUL bytes included, which the first call cannot
    // tell from untouched memory, is then found in one more pair of calls,
    // and every further pair settles at least one more destination.
    constexpr size_t MOST_BESIDE_TEXT = sizeof(double) > sizeof(void *) ? sizeof(double) : sizeof(void *);
    std::vector<size_t> prepared(MAX_DESTINATIONS);
    for (size_t i = 0; i < areas.size(); ++i)
        prepared[i] = std::min(areas[i].size, stored_guess(areas[i]) + GUESS_MARGIN);
    std::vector<size_t> stored(MAX_DESTINATIONS);
    for (;;) {
        for (size_t i = 0; i < areas.size(); ++i)
            std::memset(areas[i].bytes, 0x00, prepared[i]);
        run_scan(&input, room, format, areas);
        for (size_t i = 0; i < areas.size(); ++i) {
            stored[i] = prepared[i];
            while (stored[i] > 0 && areas[i].bytes[stored[i] - 1] == 0x00)
                --stored[i];
            std::memset(areas[i].bytes, 0xFF, prepared[i]);
        }
        call = run_scan(&input, room, format, areas);
        size_t seen = 0, unsettled = 0;
        for (size_t i = 0; i < areas.size(); ++i) {
            size_t length = prepared[i];
            while (length > stored[i] && areas[i].bytes[length - 1] == 0xFF)
                --length;
            stored[i] = length;
            seen += length;
            unsettled += length == prepared[i] && prepared[i] < areas[i].size;
        }
        if (unsettled == 0)
            break;
        const size_t most = call.stream.next + MAX_DESTINATIONS * MOST_BESIDE_TEXT;
        const size_t share = (most > seen ? most - seen : 0) / unsettled + 1;
        for (size_t i = 0; i < areas.size(); ++i)
            if (stored[i] == prepared[i] && prepared[i] < areas[i].size)
                prepared[i] = std::min(areas[i].size, std::max(prepared[i] * 2, stored[i] + share));
    }

    // Which conversion took each destination depends on where the input
    // ended: walk the call that really happened.
    int end_at = call.ended ? conversion_at_end(format, stored, call.result) : -1;
    std::printf("result %d\n", call.result);
    tarv_output_failed();
    ansi_walk_destinations(format, bytes, end_at, [&](int i, const ScanStep &step) {
        size_t length = stored[static_cast<size_t>(i)];
        if (length != 0) {
            std::fputs(written_as(step).c_str(), stdout);
            std::putchar(' ');
            print_value(step, areas[static_cast<size_t>(i)].bytes, length);
            std::putchar('\n');
        }
        tarv_output_failed();  // keeps the reason of a write that failed
        return true;
    });
    if (show_rest) {
        // The pending character first, then the bytes never read.
        std::fputs("rest \"", stdout);
        if (call.stream.pending != -1) {
            unsigned char pending = static_cast<unsigned char>(call.stream.pending);
            tarv_print_escaped(&pending, 1);
        }
        // What was read and the call did not take, then the rest of
        // standard input as it comes.
        tarv_print_escaped(reinterpret_cast<const unsigned char *>(input.bytes.data()) + call.stream.next,
                           input.bytes.size() - call.stream.next);
        input.bytes.clear();
        while (read_more(&input) && !tarv_output_failed()) {
            tarv_print_escaped(reinterpret_cast<const unsigned char *>(input.bytes.data()), input.bytes.size());
            input.bytes.clear();
        }
        std::fputs("\"\n", stdout);
        tarv_output_failed();
    }
    release_all();
    if (tarv_input_failed())
        return tarv_check_streams();
    return 0;
}
