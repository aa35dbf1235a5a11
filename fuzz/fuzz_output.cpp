// Fuzz target for the formatted writer, tarv_ANSIfprintf.
//
// Data layout:
//   byte 0      bit 0: the sink refuses at the character given by bytes 1-2
//                      (otherwise only after MOST_CHARACTERS characters);
//               bit 1: run in a UTF-8 locale instead of the C locale
//   bytes 1-2   refusal point, little-endian
//   then        the format, up to the first NUL byte
//   then        the argument pool
//
// The harness walks the format with the writer's own walk and reading
// (tarvlib/output_format.hpp) and supplies one argument of the right kind
// for every argument a step takes: '*' widths and precisions, integers, characters, pointers, strings
// (into the data, or null) and count destinations. Its handler is also the
// run's oracle: from the step's bytes and the arguments it picked, a plain
// model of the output language (below, written apart from the writer's
// code) predicts every character the step writes, and the value the sink
// receives for it, and what each count destination receives. A run checks that
//   - the sink receives exactly the predicted characters, up to the refusal;
//   - each count destination holds the predicted count when the sink had
//     accepted everything before its step, and is untouched otherwise;
//   - the result is -1 exactly when the predicted output reaches the refusal
//     point, and otherwise is the predicted length, which the sink accepted;
//   - the model reads each step where the walk reads it, and takes the
//     arguments the walk's reading says the step takes;
//   - the sink is never called again after a refusal, and only sees values
//     -128 to 255;
//   - the caller's va_list still designates its first argument;
//   - count destinations are written only within their int or short;
//   - nothing is allocated, and a second run of the same input behaves alike.
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "fuzz_support.h"
#include "tarvlib.h"
#include "tarvlib/output_format.hpp"

namespace {

using namespace tarv::detail;

// Arguments are passed as this many pointer-sized slots; formats that take
// more are skipped.
constexpr int MAX_ARGUMENTS = 32;

// Without a refusal point from the data the sink refuses after this many
// characters, so that a width such as INT_MAX ends in bounded time; a
// refusal point from the data is at most 65535.
constexpr int64_t MOST_CHARACTERS = 20000;

constexpr unsigned char SENTINEL = 0xA5;
constexpr size_t COUNT_SLOT_SIZE = 16;

struct CountSlot {
    alignas(8) unsigned char bytes[COUNT_SLOT_SIZE];
    size_t size;  // bytes the store may write: 2 for 'h', else 4
    int64_t count;  // the count the model predicts for the store, or -1
};

// What the model predicts for a run: the characters as the sink receives
// them, as far as the sink may accept them, and their number.
struct Prediction {
    int16_t *values;  // kept values
    int64_t kept;     // the refusal point: the sink accepts no more
    int64_t length;
    // Whether the model followed the whole format. It stops at a conversion
    // it does not know (one added to the writer's table since), and then
    // only what it predicted before that is compared.
    bool whole;
};

struct Setup {
    int64_t refuse_at;
    const char *format;
    intptr_t arguments[MAX_ARGUMENTS];
    int argument_count;
    CountSlot counts[MAX_ARGUMENTS];
    int count_slot_count;
    Prediction prediction;
};

struct Sink {
    int64_t refuse_at;
    int64_t accepted;
    bool refused;
    uint64_t hash;
    int16_t *received;  // room for the refusal point's number of values
};

int sink_put(int ch, void *stream)
{
    Sink *sink = static_cast<Sink *>(stream);
    FUZZ_CHECK(!sink->refused);
    FUZZ_CHECK(ch >= -128 && ch <= 255);
    if (sink->accepted == sink->refuse_at) {
        sink->refused = true;
        return -1;
    }
    sink->received[sink->accepted++] = int16_t(ch);
    sink->hash = fuzz_mix(sink->hash, ch);
    // Any result but -1 accepts; a byte 0xFF arrives as -1 and must not be
    // echoed back as a refusal.
    return ch == -1 ? -2 : ch;
}

int call_fprintf(Sink *sink, const char *format, const intptr_t *expected, ...)
{
    va_list args;
    va_start(args, expected);
    fuzz_watch_allocations();
    int result = tarv_ANSIfprintf(sink_put, sink, format, &args);
    fuzz_check_no_allocation();
    // The call works on its own copy: the caller's list is where it was.
    for (int i = 0; i < MAX_ARGUMENTS; ++i)
        FUZZ_CHECK(va_arg(args, intptr_t) == expected[i]);
    va_end(args);
    return result;
}

bool add_argument(Setup *setup, intptr_t value)
{
    if (setup->argument_count == MAX_ARGUMENTS)
        return false;
    setup->arguments[setup->argument_count++] = value;
    return true;
}

intptr_t int_argument(FuzzBytes *pool)
{
    return intptr_t(int32_t(fuzz_u32(pool)));
}

// ---- the model of the output language
//
// Written from the language's rules, not from the writer's code: a
// specification is parsed here byte by byte, and every conversion lays out
// its own field. Only the step boundaries and the argument kinds are
// compared with the shared reading, which the model then relies on to pick
// the arguments.

// Characters beyond the refusal point are only counted: the sink never
// receives them.
void predict(Prediction *prediction, int value)
{
    if (prediction->length < prediction->kept)
        prediction->values[prediction->length] = int16_t(value);
    ++prediction->length;
}

// n copies of ch; none when n is 0 or less. A width of INT_MAX is only
// counted beyond the refusal point.
void predict_repeated(Prediction *prediction, char ch, int64_t n)
{
    for (int64_t i = 0; i < n; ++i) {
        if (prediction->length >= prediction->kept) {
            prediction->length += n - i;
            return;
        }
        predict(prediction, ch);
    }
}

// Bytes of the format or of a string: signed char values, or 0 to 255 where
// the text goes to the sink as one block.
void predict_bytes(Prediction *prediction, const char *p, size_t n, bool as_block)
{
    for (size_t i = 0; i < n; ++i)
        predict(prediction, as_block ? static_cast<unsigned char>(p[i]) : static_cast<signed char>(p[i]));
}

void predict_text(Prediction *prediction, const char *text)
{
    predict_bytes(prediction, text, std::strlen(text), false);
}

void predict_decimal(Prediction *prediction, int64_t value)
{
    char digits[24];
    std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
    predict_text(prediction, digits);
}

struct ModelSpec {
    bool left, plus, space, alt, is_short, is_long;
    char pad;
    bool width_from_argument, precision_from_argument;
    int64_t width;      // 0 when none
    int64_t precision;  // -1 when none
    char conversion;    // '\0' when the format ends inside the specification
    const char *end;    // the byte after the specification
};

// Decimal digits from p; a value beyond int stays at INT_MAX.
const char *model_decimal(const char *p, int64_t *value)
{
    *value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        *value = *value * 10 + (*p - '0') > INT32_MAX ? INT32_MAX : *value * 10 + (*p - '0');
    return p;
}

// p is the '%' that starts the specification.
ModelSpec model_parse(const char *p)
{
    ModelSpec spec{};
    spec.pad = ' ';
    spec.precision = -1;
    for (++p;; ++p) {
        if (*p == '-') spec.left = true;
        else if (*p == '+') spec.plus = true;
        else if (*p == ' ') spec.space = true;
        else if (*p == '#') spec.alt = true;
        else if (*p == '0') spec.pad = '0';
        else break;
    }
    if (spec.left)
        spec.pad = ' ';
    if (*p == '*') {
        spec.width_from_argument = true;
        ++p;
    } else {
        p = model_decimal(p, &spec.width);
    }
    if (*p == '.') {
        ++p;
        if (*p == '*') {
            spec.precision_from_argument = true;
            ++p;
        } else if (*p >= '0' && *p <= '9') {
            p = model_decimal(p, &spec.precision);
        }
    }
    for (;; ++p) {
        if (*p == 'h') spec.is_short = true;
        else if (*p == 'l') spec.is_long = true;
        else if (*p != 'L') break;
    }
    spec.conversion = *p;
    spec.end = *p != '\0' ? p + 1 : p;
    return spec;
}

// The conversions the model knows; every other byte is echoed.
bool model_knows(char conversion)
{
    return conversion != '\0' && std::strchr("diuZoxXcspneEfgG", conversion) != nullptr;
}

// The kinds of argument the model's specification takes, in order.
int model_arguments(const ModelSpec &spec, PrintArgument arguments[3])
{
    int count = 0;
    if (spec.width_from_argument)
        arguments[count++] = ARGUMENT_WIDTH;
    if (spec.precision_from_argument)
        arguments[count++] = ARGUMENT_PRECISION;
    switch (spec.conversion) {
    case 'd': case 'i': case 'u': case 'Z': case 'o': case 'x': case 'X':
        arguments[count++] = ARGUMENT_INTEGER;
        break;
    case 'c': arguments[count++] = ARGUMENT_CHARACTER; break;
    case 's': arguments[count++] = ARGUMENT_STRING; break;
    case 'p': arguments[count++] = ARGUMENT_POINTER; break;
    case 'n':
        arguments[count++] = spec.is_short && !spec.is_long ? ARGUMENT_SHORT_COUNT : ARGUMENT_COUNT;
        break;
    default: break;
    }
    return count;
}

// An integer field: the digits of magnitude in base, after its sign
// position and prefix, padded as the specification says. A prefix letter
// of 0 means none.
void predict_integer(Prediction *prediction, const ModelSpec &spec, uint64_t magnitude, bool negative,
                     int base, bool upper, char prefix_letter)
{
    const char *alphabet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char digits[24];
    int n = 0;
    for (uint64_t v = magnitude; v > 0; v /= base)
        digits[n++] = alphabet[v % base];
    const int64_t precision = spec.precision < 0 ? 1 : spec.precision;
    int64_t remaining = spec.width - n;
    int64_t zeros = precision - n;
    bool octal_zero = false;
    if (spec.alt && base == 8 && zeros <= 0) {
        octal_zero = true;
        --remaining;
    }
    if (zeros > 0)
        remaining -= zeros;
    if (prefix_letter != 0)
        remaining -= 2;
    const char sign = negative ? '-' : spec.plus ? '+' : spec.space ? ' ' : 0;
    if (sign != 0)
        --remaining;
    if (!spec.left && spec.pad == ' ')
        predict_repeated(prediction, ' ', remaining);
    if (sign != 0)
        predict(prediction, sign);
    if (prefix_letter != 0) {
        predict(prediction, '0');
        predict(prediction, prefix_letter);
    }
    if (!spec.left && spec.pad == '0')
        predict_repeated(prediction, '0', remaining);
    predict_repeated(prediction, '0', zeros);
    if (octal_zero)
        predict(prediction, '0');
    while (n > 0)
        predict(prediction, digits[--n]);
    if (spec.left)
        predict_repeated(prediction, ' ', remaining);
}

// Text padded with spaces to the width, on the left unless left-justified.
void predict_padded_text(Prediction *prediction, const ModelSpec &spec, const char *text, size_t length,
                         bool as_block)
{
    const int64_t remaining = spec.width - static_cast<int64_t>(length);
    if (!spec.left)
        predict_repeated(prediction, ' ', remaining);
    predict_bytes(prediction, text, length, as_block);
    if (spec.left)
        predict_repeated(prediction, ' ', remaining);
}

// The specification written back: flags in a fixed order, width and
// precision, no length letters.
void predict_echo(Prediction *prediction, const ModelSpec &spec)
{
    predict(prediction, '%');
    if (spec.alt)
        predict(prediction, '#');
    if (spec.plus)
        predict(prediction, '+');
    else if (spec.space)
        predict(prediction, ' ');
    if (spec.left)
        predict(prediction, '-');
    if (spec.pad == '0')
        predict(prediction, '0');
    if (spec.width > 0)
        predict_decimal(prediction, spec.width);
    if (spec.precision != -1) {
        predict(prediction, '.');
        if (spec.precision > 0)
            predict_decimal(prediction, spec.precision);
    }
    if (spec.conversion != '\0')
        predict(prediction, static_cast<signed char>(spec.conversion));
}

// Predicts a conversion given the arguments it takes, in order. A count
// conversion records in *count_slot the count its store must hold.
void predict_conversion(Prediction *prediction, ModelSpec spec, const intptr_t *arguments, CountSlot *count_slot)
{
    int next = 0;
    if (spec.width_from_argument) {
        const int64_t width = int32_t(arguments[next++]);
        spec.left |= width < 0;
        spec.width = width < 0 ? (width == INT32_MIN ? INT32_MAX : -width) : width;
    }
    if (spec.precision_from_argument) {
        const int64_t precision = int32_t(arguments[next++]);
        spec.precision = precision < 0 ? -1 : precision;
    }
    const intptr_t argument = arguments[next];
    const uint32_t bits = uint32_t(argument);
    switch (spec.conversion) {
    case 'd':
    case 'i': {
        const int32_t value = spec.is_short && !spec.is_long ? int16_t(bits) : int32_t(bits);
        predict_integer(prediction, spec, value < 0 ? 0 - uint64_t(int64_t(value)) : uint64_t(value), value < 0,
                        10, false, 0);
        break;
    }
    case 'u':
    case 'Z':
    case 'o':
    case 'x':
    case 'X': {
        const bool narrow = spec.is_short && (spec.conversion == 'Z' || !spec.is_long);
        const uint32_t value = narrow ? uint16_t(bits) : bits;
        const int base = spec.conversion == 'o' ? 8 : spec.conversion == 'x' || spec.conversion == 'X' ? 16 : 10;
        const char prefix = base == 16 && spec.alt ? spec.conversion : 0;
        predict_integer(prediction, spec, value, false, base, spec.conversion == 'X', prefix);
        break;
    }
    case 'p':
        if (argument == 0) {
            predict_padded_text(prediction, spec, "(nil)", 5, false);
        } else {
            spec.alt = true;
            predict_integer(prediction, spec, uintptr_t(argument), false, 16, false, 'x');
        }
        break;
    case 'c': {
        const char ch = static_cast<char>(bits);
        predict_padded_text(prediction, spec, &ch, 1, true);
        break;
    }
    case 's': {
        const char *string = reinterpret_cast<const char *>(argument);
        size_t length;
        if (string == nullptr) {
            string = "(null)";
            length = spec.precision >= 0 && spec.precision < 6 ? 0 : 6;
        } else {
            length = std::strlen(string);
            if (spec.precision >= 0 && static_cast<uint64_t>(spec.precision) < length)
                length = size_t(spec.precision);
        }
        predict_padded_text(prediction, spec, string, length, length >= 20);
        break;
    }
    case 'n':
        count_slot->count = prediction->length;
        break;
    case 'e': case 'E': case 'f': case 'g': case 'G':
        break;  // the floating-point slot is empty
    default:
        predict_echo(prediction, spec);
        break;
    }
}

// The length of the multibyte character at p in the current locale, or 0
// when the byte stands for itself.
int model_character_length(const char *p)
{
    if (static_cast<unsigned char>(*p) < 0x80)
        return 0;
    std::mbstate_t state{};
    const size_t length = std::mbrlen(p, std::strlen(p), &state);
    return length == size_t(-1) || length == size_t(-2) || length == 0 ? 0 : int(length);
}

// Predicts a step that takes no argument: the escape, a multibyte
// character or a literal run. Returns where the step ends, by the model.
const char *predict_text_step(Prediction *prediction, const char *p)
{
    if (p[0] == '%') {
        predict(prediction, '%');
        return p + 2;
    }
    if (int length = model_character_length(p); length > 0) {
        predict_bytes(prediction, p, size_t(length), false);
        return p + length;
    }
    const char *end = p + 1;
    while (*end != '%' && *end != '\0')
        ++end;
    const size_t length = size_t(end - p);
    predict_bytes(prediction, p, length, length > 20);
    return end;
}

// ---- the harness's handler: arguments and prediction

// Reads the format as the writer does, collects the arguments, and
// predicts the output. Returns false when the format takes too many
// arguments.
bool collect_arguments(Setup *setup, FuzzBytes *pool, const char *text, size_t text_size)
{
    Prediction *prediction = &setup->prediction;
    return ansi_walk_output_format(setup->format, [&](const OutputStep &step, const char *start) {
        if (step.kind != OUTPUT_STEP_CONVERSION) {
            if (prediction->whole)
                FUZZ_CHECK(predict_text_step(prediction, start) == step.end);
            return true;
        }
        const ModelSpec spec = model_parse(start);
        FUZZ_CHECK(spec.end == step.end);
        // A byte the model echoes but the writer's table converts is a
        // conversion added since: the model stops there.
        if (!model_knows(spec.conversion) && step.row.kind != PRINT_ECHO)
            prediction->whole = false;
        PrintArgument needs[3];
        const int need_count = ansi_step_arguments(step, needs);
        PrintArgument model_needs[3];
        if (prediction->whole)
            FUZZ_CHECK(model_arguments(spec, model_needs) == need_count);
        const int first = setup->argument_count;
        CountSlot *count_slot = nullptr;
        for (int i = 0; i < need_count; ++i) {
            if (prediction->whole)
                FUZZ_CHECK(model_needs[i] == needs[i]);
            intptr_t value = 0;
            switch (needs[i]) {
            case ARGUMENT_WIDTH:
            case ARGUMENT_PRECISION:
            case ARGUMENT_INTEGER:
            case ARGUMENT_CHARACTER:
                value = int_argument(pool);
                break;
            case ARGUMENT_POINTER:
                value = intptr_t(uintptr_t(fuzz_u64(pool)));
                break;
            case ARGUMENT_STRING: {
                // Every string lies inside the data's NUL-terminated copy, so
                // it ends at the next NUL of the data or at its end.
                uint32_t choice = fuzz_u32(pool);
                const char *string = (choice & 7) == 7 ? nullptr : text + (choice >> 3) % text_size;
                value = reinterpret_cast<intptr_t>(string);
                break;
            }
            case ARGUMENT_COUNT:
            case ARGUMENT_SHORT_COUNT: {
                if (setup->argument_count == MAX_ARGUMENTS)
                    return false;
                count_slot = &setup->counts[setup->count_slot_count++];
                std::memset(count_slot->bytes, SENTINEL, sizeof count_slot->bytes);
                count_slot->size = needs[i] == ARGUMENT_SHORT_COUNT ? 2 : 4;
                count_slot->count = -1;
                value = reinterpret_cast<intptr_t>(count_slot->bytes);
                break;
            }
            case ARGUMENT_NONE:
                break;
            }
            if (!add_argument(setup, value))
                return false;
        }
        if (prediction->whole)
            predict_conversion(prediction, spec, setup->arguments + first, count_slot);
        return true;
    });
}

struct Outcome {
    int result;
    int64_t accepted;
    bool refused;
    uint64_t hash;
};

Outcome run_once(Setup *setup, int16_t *received)
{
    for (int i = 0; i < setup->count_slot_count; ++i)
        std::memset(setup->counts[i].bytes, SENTINEL, COUNT_SLOT_SIZE);
    Sink sink{setup->refuse_at, 0, false, FUZZ_HASH_START, received};
    const intptr_t *a = setup->arguments;
    int result = call_fprintf(&sink, setup->format, a, a[0], a[1], a[2], a[3], a[4], a[5], a[6],
                              a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14], a[15], a[16],
                              a[17], a[18], a[19], a[20], a[21], a[22], a[23], a[24], a[25], a[26],
                              a[27], a[28], a[29], a[30], a[31]);
    static_assert(MAX_ARGUMENTS == 32, "call_fprintf passes 32 slots");

    if (sink.refused)
        FUZZ_CHECK(result == -1);
    else
        FUZZ_CHECK(result == sink.accepted);
    // The sink refuses the character at the refusal point, if the output
    // gets that far, and has received exactly the predicted ones before it.
    const Prediction *prediction = &setup->prediction;
    const bool reaches_refusal = prediction->length > setup->refuse_at;
    if (prediction->whole) {
        FUZZ_CHECK(sink.refused == reaches_refusal);
        FUZZ_CHECK(sink.accepted == (reaches_refusal ? setup->refuse_at : prediction->length));
    } else {
        FUZZ_CHECK(sink.accepted >= (reaches_refusal ? setup->refuse_at : prediction->length));
    }
    for (int64_t i = 0; i < sink.accepted && i < prediction->length; ++i)
        FUZZ_CHECK(received[i] == prediction->values[i]);

    uint64_t hash = sink.hash;
    for (int i = 0; i < setup->count_slot_count; ++i) {
        const CountSlot *slot = &setup->counts[i];
        for (size_t b = slot->size; b < COUNT_SLOT_SIZE; ++b)
            FUZZ_CHECK(slot->bytes[b] == SENTINEL);
        if (slot->count < 0) {
            // Past where the model stopped: the count at the time of the
            // store is never more than the characters accepted by the end.
            bool stored = false;
            for (size_t b = 0; b < slot->size; ++b)
                stored |= slot->bytes[b] != SENTINEL;
            int32_t value;
            std::memcpy(&value, slot->bytes, sizeof value);
            if (stored && slot->size == 4)
                FUZZ_CHECK(value >= 0 && value <= sink.accepted);
        } else if (slot->count <= setup->refuse_at) {
            // Everything before the store was accepted: it holds the count
            // then, or its low 16 bits.
            unsigned char expected[4];
            const int32_t count = int32_t(slot->count);
            if (slot->size == 2) {
                const int16_t low = int16_t(count);
                std::memcpy(expected, &low, 2);
            } else {
                std::memcpy(expected, &count, 4);
            }
            FUZZ_CHECK(std::memcmp(slot->bytes, expected, slot->size) == 0);
        } else {
            for (size_t b = 0; b < slot->size; ++b)
                FUZZ_CHECK(slot->bytes[b] == SENTINEL);
        }
        for (size_t b = 0; b < COUNT_SLOT_SIZE; ++b)
            hash = fuzz_mix(hash, slot->bytes[b]);
    }
    return {result, sink.accepted, sink.refused, hash};
}

bool wants_utf8(const uint8_t *data, size_t size)
{
    return size > 0 && (data[0] & 2);
}

void run_input(const uint8_t *data, size_t size)
{
    if (size < 3)
        return;
    FuzzBytes header{data, 3, 0};
    uint8_t mode = fuzz_byte(&header);
    uint32_t refusal = fuzz_byte(&header);
    refusal |= uint32_t(fuzz_byte(&header)) << 8;
    fuzz_use_locale(mode & 2);

    // The format, and the text that strings point into, each sit
    // NUL-terminated in a block of exactly their size, so that reading past
    // either is caught.
    size_t text_size = size + 1;
    char *text = static_cast<char *>(std::malloc(text_size));
    std::memcpy(text, data, size);
    text[size] = '\0';
    size_t format_length = std::strlen(text + 3);
    char *format = static_cast<char *>(std::malloc(format_length + 1));
    std::memcpy(format, text + 3, format_length + 1);

    static thread_local Setup setup;
    setup.refuse_at = (mode & 1) ? int64_t(refusal) : MOST_CHARACTERS;
    setup.argument_count = 0;
    setup.count_slot_count = 0;
    setup.format = format;
    // What the sink receives, and what the model predicts for it, are kept
    // up to the refusal point, in blocks of exactly that size.
    const size_t kept = size_t(setup.refuse_at) + 1;
    int16_t *received = static_cast<int16_t *>(std::malloc(kept * sizeof(int16_t)));
    setup.prediction = {static_cast<int16_t *>(std::malloc(kept * sizeof(int16_t))), setup.refuse_at, 0, true};
    size_t pool_start = 3 + format_length + 1;
    FuzzBytes pool{data, size, pool_start < size ? pool_start : size};

    if (collect_arguments(&setup, &pool, text, text_size)) {
        for (int i = setup.argument_count; i < MAX_ARGUMENTS; ++i)
            setup.arguments[i] = intptr_t(0x5A5A0000 + i);
        Outcome first = run_once(&setup, received);
        Outcome second = run_once(&setup, received);
        FUZZ_CHECK(first.result == second.result && first.accepted == second.accepted &&
                   first.refused == second.refused && first.hash == second.hash);
    }
    std::free(setup.prediction.values);
    std::free(received);
    std::free(format);
    std::free(text);
}

} // namespace

TARV_FUZZ_ENTRY(run_input, wants_utf8)
