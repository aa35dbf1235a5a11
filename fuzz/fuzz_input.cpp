// Fuzz target for the formatted reader, tarv_ANSIfscanf.
//
// Data layout:
//   byte 0      bit 0: the reader returns bytes as signed char values (0xFF
//                      then reads as the end of the stream) instead of 0..255;
//               bit 1: run in a UTF-8 locale instead of the C locale;
//               bit 2: the destinations picked by bytes 1-4 are null
//   bytes 1-4   bit i: destination i is null (with bit 2 of byte 0)
//   then        the format, up to the first NUL byte
//   then        the input stream (NUL bytes included)
//
// The harness reads the format with the reader's own reading and gives
// every destination any call could take a block of exactly the size the
// conversions that could take it may fill, followed by guard bytes. A field
// with no width can be as long as the input, so text destinations are sized
// from the input's length. A run checks that
//   - the reader is never called after it returned -1;
//   - only the character the reader returned last is ever handed back, and
//     never while another is pending;
//   - when the call returns, that last character is pending again unless it
//     was the end of the stream: every character the call looks at is
//     consumed or handed back, so the stream goes on exactly after the
//     consumed ones, with none lost or repeated;
//   - the result is -1 only when the stream ended and nothing was stored;
//   - no destination is written beyond its size, and words and scansets are
//     terminated;
//   - the caller's va_list still designates its first argument;
//   - nothing is allocated, and a second run of the same input behaves alike;
//   - for the formats and inputs that the model below covers (ASCII, and
//     every conversion but the floating-point ones and 'p'), the result, the
//     number of characters read and every byte of every destination are
//     exactly what the model predicts.
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_support.h"
#include "tarvlib/input_format.hpp"
#include "tarvlib.h"

namespace {

using namespace tarv::detail;

constexpr int MAX_DESTINATIONS = 32;
constexpr size_t GUARD = 16;
constexpr unsigned char SENTINEL = 0xA5;

struct Destination {
    unsigned char *block;  // size + GUARD bytes, or null for a null destination
    size_t size;
    bool count;       // taken by an 'n' conversion on the format's plain walk
    bool text;        // only 's' or '[' may take it: terminated whenever stored
};

struct Setup {
    const char *format;
    const uint8_t *input;
    size_t input_size;  // up to the byte where the stream ends
    bool signed_reader;
    Destination destinations[MAX_DESTINATIONS];
    void *arguments[MAX_DESTINATIONS];
    // What the model of the reader predicts, when it covers the run: the
    // result, the characters read, and each destination's bytes.
    bool modelled;
    int expected_result;
    int expected_reads;
    unsigned char *expected[MAX_DESTINATIONS];
};

struct Stream {
    const uint8_t *bytes;
    size_t size;
    size_t pos;
    bool signed_values;
    bool ended;
    bool has_pending;
    int pending;
    int last_read;
    int reads;  // characters returned, the end of the stream not counted
    uint64_t hash;
};

int stream_get(void *handle, int unused)
{
    Stream *stream = static_cast<Stream *>(handle);
    FUZZ_CHECK(unused == 0);
    FUZZ_CHECK(!stream->ended);
    int ch;
    if (stream->has_pending) {
        ch = stream->pending;
        stream->has_pending = false;
    } else if (stream->pos < stream->size) {
        uint8_t byte = stream->bytes[stream->pos++];
        ch = stream->signed_values ? static_cast<signed char>(byte) : byte;
    } else {
        ch = -1;
    }
    stream->ended = ch == -1;
    stream->last_read = ch;
    stream->reads += ch != -1;
    stream->hash = fuzz_mix(stream->hash, ch);
    return ch;
}

void stream_unget(int ch, void *handle, int unused)
{
    Stream *stream = static_cast<Stream *>(handle);
    FUZZ_CHECK(unused == 0);
    stream->hash = fuzz_mix(stream->hash, 0x10000 + ch);
    if (ch == -1)
        return;
    FUZZ_CHECK(!stream->has_pending);
    FUZZ_CHECK(ch == stream->last_read);
    stream->has_pending = true;
    stream->pending = ch;
}

int call_fscanf(Stream *stream, const char *format, void *const *expected, ...)
{
    va_list args;
    va_start(args, expected);
    fuzz_watch_allocations();
    int result = tarv_ANSIfscanf(stream, stream_get, stream_unget, format, &args);
    fuzz_check_no_allocation();
    for (int i = 0; i < MAX_DESTINATIONS; ++i)
        FUZZ_CHECK(va_arg(args, void *) == expected[i]);
    va_end(args);
    return result;
}

size_t at_most(long long width, size_t limit)
{
    return width == 0 || static_cast<unsigned long long>(width) > limit ? limit : size_t(width);
}

// Gives each destination any call could take room for every conversion
// that could take it, from the reader's own reading of the format (every
// walk: the plain one, and the ones that meet the end of the input at each
// conversion, where a scanset's bytes are walked as directives). Returns
// false when a call could take more than MAX_DESTINATIONS.
bool plan_destinations(Setup *setup, int *planned)
{
    const size_t input_size = setup->input_size;
    const LocaleFormatBytes bytes;
    bool only_text[MAX_DESTINATIONS];
    for (bool &text : only_text)
        text = true;
    int most = ansi_every_destination(setup->format, bytes, MAX_DESTINATIONS, [&](int first, int last, const ScanStep &step) {
        size_t size = 0;
        unsigned kind = ansi_destination_kind(step);
        switch (kind) {
        case DESTINATION_SHORT: size = 2; break;
        case DESTINATION_POINTER: size = sizeof(void *); break;
        case DESTINATION_DOUBLE: size = 8; break;
        case DESTINATION_CHARS: size = at_most(step.spec.width == 0 ? 1 : step.spec.width, input_size); break;
        case DESTINATION_TEXT: size = at_most(step.spec.width, input_size) + 1; break;
        default: size = 4; break;  // int, float and the read count
        }
        for (int i = first; i <= last; ++i) {
            Destination *destination = &setup->destinations[i];
            if (size > destination->size)
                destination->size = size;
            only_text[i] = only_text[i] && kind == DESTINATION_TEXT;
        }
    });
    if (most < 0)
        return false;
    for (int i = 0; i < most; ++i)
        setup->destinations[i].text = only_text[i];
    // The read counts of the plain walk may be stored before the input
    // ends; any other store of a call that returns -1 is a count taken at
    // the end.
    ansi_walk_destinations(setup->format, bytes, -1, [&](int i, const ScanStep &step) {
        setup->destinations[i].count |= ansi_destination_kind(step) == DESTINATION_COUNT;
        return true;
    });
    *planned = most;
    return true;
}

// ---- a model of the reader, for the formats and inputs it covers
//
// Written from the language's rules, apart from the reader's code. It covers
// formats of ASCII bytes with any conversion but the floating-point ones and
// 'p', over ASCII input, with no null destination: what the reader stores
// there, its result and how many characters it reads are then known
// exactly, the end of the input met anywhere included. For any other format
// or input (and for a conversion letter added to the reader's table since)
// the run keeps to the checks above.

struct ScanModel {
    const uint8_t *input;
    size_t size;
    size_t pos;
    bool ended;
    int lookahead;  // -1 once the input has ended
    int reads;
    int assigned;
    int next_destination;
    unsigned char *expected[MAX_DESTINATIONS];  // each destination as it must end
    const size_t *sizes;
};

void model_read(ScanModel *model)
{
    if (model->ended)
        return;  // the reader is not called again after the end
    model->lookahead = model->pos < model->size ? model->input[model->pos++] : -1;
    model->ended = model->lookahead == -1;
    model->reads += !model->ended;
}

bool model_is_space(int ch)
{
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

void model_skip_space(ScanModel *model)
{
    while (model_is_space(model->lookahead))
        model_read(model);
}

// The next destination: which one it is.
int model_destination(ScanModel *model)
{
    FUZZ_CHECK(model->next_destination < MAX_DESTINATIONS);
    return model->next_destination++;
}

// Stores n bytes at offset into destination i, as the reader must.
void model_store(ScanModel *model, int i, size_t offset, const void *bytes, size_t n)
{
    FUZZ_CHECK(offset + n <= model->sizes[i]);
    std::memcpy(model->expected[i] + offset, bytes, n);
}

int model_digit(int ch, int base)
{
    int value = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : 99;
    return value < base ? value : -1;
}

// An integer field, stored in 16 bits when narrow. Returns false when the
// field is not acceptable.
bool model_integer(ScanModel *model, int base, long long width, bool assign, bool narrow)
{
    if (model->lookahead == -1)
        return true;  // no destination is taken, and the walk goes on
    // A numeric field ends after 199 characters.
    long long room = width < 0 || width > 199 ? 199 : width;
    auto take = [&]() { --room; model_read(model); };
    bool negative = false, digits = false;
    if (model->lookahead == '-' || model->lookahead == '+') {
        negative = model->lookahead == '-';
        take();
    }
    if (room > 0 && model->lookahead == '0') {
        take();
        digits = true;
        if (room > 0 && (model->lookahead == 'x' || model->lookahead == 'X') && (base == 0 || base == 16)) {
            base = 16;
            take();
        } else if (base == 0) {
            base = 8;
        }
    } else if (base == 0) {
        base = 10;
    }
    long long magnitude = 0;
    while (room > 0 && model->lookahead != -1 && model_digit(model->lookahead, base) >= 0) {
        magnitude = magnitude * base + model_digit(model->lookahead, base);
        if (magnitude > (1ll << 40))
            magnitude = 1ll << 40;
        take();
        digits = true;
    }
    // An empty field, or a lone sign, is not acceptable.
    if (!digits)
        return false;
    long long value = negative ? -magnitude : magnitude;
    const int32_t stored = int32_t(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
    if (assign) {
        const int16_t low = int16_t(stored);
        if (narrow)
            model_store(model, model_destination(model), 0, &low, 2);
        else
            model_store(model, model_destination(model), 0, &stored, 4);
        ++model->assigned;
    }
    return true;
}

// A word or a scanset's field: takes the characters that accepts holds
// for, up to the width, into destination text (none when -1), terminated.
// Returns false when there is none, which is not acceptable.
template <class Accepts>
bool model_text(ScanModel *model, int text, long long width, Accepts accepts)
{
    size_t n = 0;
    for (long long room = width; room != 0 && model->lookahead != -1 && accepts(model->lookahead); --room) {
        const unsigned char ch = static_cast<unsigned char>(model->lookahead);
        if (text >= 0)
            model_store(model, text, n, &ch, 1);
        ++n;
        model_read(model);
    }
    if (n > 0 && text >= 0) {
        model_store(model, text, n, "", 1);
        ++model->assigned;
    }
    return n > 0;
}

// A scanset's members from p, the byte after the '[', as the rules read
// them; returns the position after the closing ']', or null when there is
// none.
const char *model_scanset(const char *p, bool member[128], bool *negated)
{
    *negated = *p == '^';
    if (*negated)
        ++p;
    int last = -1;  // the member added last
    for (; *p != ']'; ++p) {
        if (*p == '\0')
            return nullptr;
        if (*p == '-' && last >= 0 && p[1] != '\0' && p[1] != ']' && last <= p[1]) {
            // The bytes strictly between, then the upper end as an ordinary
            // member, a '-' too: it never starts a range of its own.
            for (int b = last + 1; b < p[1]; ++b)
                member[b] = true;
            ++p;
            member[static_cast<unsigned char>(*p)] = true;
            last = *p;
            continue;
        }
        member[static_cast<unsigned char>(*p)] = true;
        last = *p;
    }
    return p + 1;
}

// What the reader must do with the setup's format and input. Returns false
// when the model does not cover them.
bool model_scan(const Setup *setup, ScanModel *model, int *result)
{
    for (const char *p = setup->format; *p != '\0'; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80)
            return false;
    for (size_t i = 0; i < setup->input_size; ++i)
        if (setup->input[i] >= 0x80)
            return false;
    model_read(model);
    const char *p = setup->format;
    for (;;) {
        if (*p == '\0') {
            *result = model->assigned;
            return true;
        }
        if (*p != '%') {
            if (model->lookahead == -1) {
                *result = model->assigned > 0 ? model->assigned : -1;
                return true;
            }
            if (model_is_space(*p)) {
                model_skip_space(model);
            } else if (model->lookahead != *p) {
                *result = model->assigned;
                return true;
            } else {
                model_read(model);
            }
            ++p;
            continue;
        }
        ++p;
        const bool assign = *p != '*';
        if (!assign)
            ++p;
        long long width = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
            width = width * 10 + (*p - '0') > INT32_MAX ? INT32_MAX + 1ll : width * 10 + (*p - '0');
        if (width == 0 || width > INT32_MAX)
            width = -1;
        bool is_short = false, is_long = false;
        for (; *p == 'h' || *p == 'l' || *p == 'L'; ++p) {
            is_short |= *p == 'h';
            is_long |= *p == 'l';  // 'L' is long double, not long
        }
        const bool narrow = is_short && !is_long;
        const char conversion = *p;
        if (conversion == '\0') {
            *result = model->assigned;  // the format ends inside the specification
            return true;
        }
        if (std::strchr("eEfgGp", conversion) != nullptr)
            return false;
        // A byte the model ignores but the reader's table converts is a
        // conversion added since: the model does not cover the format.
        if (std::strchr("duioxXscn%[", conversion) == nullptr &&
            ansi_scan_conversion(static_cast<unsigned char>(conversion)).kind != CONVERT_IGNORED)
            return false;
        ++p;
        if (conversion != 'c' && conversion != 'n' && conversion != '[')
            model_skip_space(model);
        bool acceptable = true;
        switch (conversion) {
        default:
            break;  // an unknown conversion takes nothing and reads nothing more
        case '%':
            acceptable = model->lookahead == '%';
            if (acceptable)
                model_read(model);
            break;
        case 'd': case 'u': acceptable = model_integer(model, 10, width, assign, narrow); break;
        case 'i': acceptable = model_integer(model, 0, width, assign, narrow); break;
        case 'o': acceptable = model_integer(model, 8, width, assign, narrow); break;
        case 'x': case 'X': acceptable = model_integer(model, 16, width, assign, narrow); break;
        case '[': {
            const int text = assign ? model_destination(model) : -1;
            // At the end of the input the set is not read: its bytes are
            // walked as directives.
            if (model->lookahead == -1)
                break;
            bool member[128] = {};
            bool negated;
            p = model_scanset(p, member, &negated);
            if (p == nullptr) {
                *result = model->assigned;
                return true;
            }
            // A NUL byte from the input is a member of every set.
            acceptable = model_text(model, text, width, [&](int ch) { return (ch == 0 || member[ch]) != negated; });
            break;
        }
        case 'n':
            if (assign)
                model_store(model, model_destination(model), 0, &model->reads, 4);
            break;
        case 's': {
            const int text = assign ? model_destination(model) : -1;
            if (model->lookahead != -1)
                model_text(model, text, width, [](int ch) { return !model_is_space(ch); });
            break;
        }
        case 'c': {
            // The lookahead is handed back and read again.
            const int chars = assign ? model_destination(model) : -1;
            if (model->lookahead == -1)
                break;
            ++model->reads;
            const long long count = width < 0 ? 1 : width;
            for (long long n = 0; n < count && model->lookahead != -1; ++n) {
                const unsigned char ch = static_cast<unsigned char>(model->lookahead);
                if (chars >= 0)
                    model_store(model, chars, size_t(n), &ch, 1);
                model_read(model);
            }
            if (chars >= 0)
                ++model->assigned;
            break;
        }
        }
        if (!acceptable) {
            *result = model->assigned;
            return true;
        }
    }
}

struct Outcome {
    int result;
    int reads;
    size_t pos;
    bool has_pending;
    int pending;
    uint64_t hash;
};

Outcome run_once(Setup *setup)
{
    for (const Destination &destination : setup->destinations)
        if (destination.block != nullptr)
            std::memset(destination.block, SENTINEL, destination.size + GUARD);
    Stream stream{setup->input, setup->input_size, 0, setup->signed_reader, false, false, 0, -1, 0,
                  FUZZ_HASH_START};
    void *const *a = setup->arguments;
    int result = call_fscanf(&stream, setup->format, a, a[0], a[1], a[2], a[3], a[4], a[5], a[6],
                             a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14], a[15], a[16],
                             a[17], a[18], a[19], a[20], a[21], a[22], a[23], a[24], a[25], a[26],
                             a[27], a[28], a[29], a[30], a[31]);
    static_assert(MAX_DESTINATIONS == 32, "call_fscanf passes 32 destinations");

    // The call always looks at the first character, and hands back the last
    // one it looked at unless that was the end of the stream.
    FUZZ_CHECK(stream.reads > 0 || stream.ended);
    if (!stream.ended)
        FUZZ_CHECK(stream.has_pending && stream.pending == stream.last_read);
    FUZZ_CHECK(result >= -1 && result <= MAX_DESTINATIONS);
    if (result == -1)
        FUZZ_CHECK(stream.ended);
    if (setup->modelled) {
        FUZZ_CHECK(result == setup->expected_result);
        FUZZ_CHECK(stream.reads == setup->expected_reads);
    }

    uint64_t hash = stream.hash;
    for (int i = 0; i < MAX_DESTINATIONS; ++i) {
        const Destination *destination = &setup->destinations[i];
        const unsigned char *block = destination->block;
        if (block == nullptr)
            continue;
        for (size_t b = destination->size; b < destination->size + GUARD; ++b)
            FUZZ_CHECK(block[b] == SENTINEL);
        size_t changed = 0;
        for (size_t b = 0; b < destination->size; ++b)
            if (block[b] != SENTINEL)
                changed = b + 1;
        if (changed != 0 && destination->text)
            FUZZ_CHECK(std::memchr(block, '\0', destination->size) != nullptr);
        if (setup->modelled)
            FUZZ_CHECK(std::memcmp(block, setup->expected[i], destination->size) == 0);
        if (changed != 0 && result == -1 && !destination->count) {
            // Only the read count can land here without a store being
            // counted: an 'n' after the end of the stream, into a
            // destination an earlier conversion did not take.
            int32_t value;
            std::memcpy(&value, block, sizeof value);
            FUZZ_CHECK(changed <= 4 && value == stream.reads);
        }
        for (size_t b = 0; b < destination->size; ++b)
            hash = fuzz_mix(hash, block[b]);
    }
    return {result, stream.reads, stream.pos, stream.has_pending, stream.pending, hash};
}

bool wants_utf8(const uint8_t *data, size_t size)
{
    return size > 0 && (data[0] & 2);
}

void run_input(const uint8_t *data, size_t size)
{
    if (size < 5)
        return;
    FuzzBytes header{data, size, 0};
    uint8_t mode = fuzz_byte(&header);
    uint32_t null_mask = fuzz_u32(&header);
    if ((mode & 4) == 0)
        null_mask = 0;
    fuzz_use_locale(mode & 2);

    const uint8_t *rest = data + 5;
    size_t rest_size = size - 5;
    const uint8_t *nul = static_cast<const uint8_t *>(std::memchr(rest, 0, rest_size));
    size_t format_length = nul ? size_t(nul - rest) : rest_size;
    char *format = static_cast<char *>(std::malloc(format_length + 1));
    std::memcpy(format, rest, format_length);
    format[format_length] = '\0';

    static thread_local Setup setup;
    setup.format = format;
    setup.input = nul ? nul + 1 : rest + rest_size;
    setup.input_size = nul ? rest_size - format_length - 1 : 0;
    setup.signed_reader = mode & 1;
    if (setup.signed_reader) {
        // A signed reader returns the byte 0xFF as -1: the stream ends there.
        const void *end = std::memchr(setup.input, 0xFF, setup.input_size);
        if (end != nullptr)
            setup.input_size = size_t(static_cast<const uint8_t *>(end) - setup.input);
    }
    for (Destination &destination : setup.destinations)
        destination = {nullptr, 0, false, false};

    int planned = 0;
    if (plan_destinations(&setup, &planned)) {
        for (int i = 0; i < MAX_DESTINATIONS; ++i) {
            Destination *destination = &setup.destinations[i];
            // Destinations beyond the plan have no room at all: a store into
            // one shows in its guard bytes.
            if (i >= planned)
                *destination = {nullptr, 0, false, false};
            if ((null_mask >> i & 1) == 0)
                destination->block = static_cast<unsigned char *>(std::malloc(destination->size + GUARD));
            setup.arguments[i] = destination->block;
            setup.expected[i] = static_cast<unsigned char *>(std::malloc(destination->size + 1));
            std::memset(setup.expected[i], SENTINEL, destination->size + 1);
        }
        size_t sizes[MAX_DESTINATIONS];
        for (int i = 0; i < MAX_DESTINATIONS; ++i)
            sizes[i] = setup.destinations[i].size;
        ScanModel model{setup.input, setup.input_size, 0, false, 0, 0, 0, 0, {}, sizes};
        for (int i = 0; i < MAX_DESTINATIONS; ++i)
            model.expected[i] = setup.expected[i];
        setup.modelled = null_mask == 0 && model_scan(&setup, &model, &setup.expected_result);
        setup.expected_reads = model.reads;
        Outcome first = run_once(&setup);
        Outcome second = run_once(&setup);
        FUZZ_CHECK(first.result == second.result && first.reads == second.reads &&
                   first.pos == second.pos && first.has_pending == second.has_pending &&
                   first.pending == second.pending && first.hash == second.hash);
        for (Destination &destination : setup.destinations)
            std::free(destination.block);
        for (unsigned char *expected : setup.expected)
            std::free(expected);
    }
    std::free(format);
}

} // namespace

TARV_FUZZ_ENTRY(run_input, wants_utf8)
