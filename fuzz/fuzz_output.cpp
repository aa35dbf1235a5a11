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
// (into the data, or null) and count destinations. A run checks that
//   - the result is -1 exactly when the sink refused, and otherwise equals the
//     number of characters the sink accepted;
//   - the sink is never called again after a refusal, and only sees values
//     -128 to 255;
//   - the caller's va_list still designates its first argument;
//   - count destinations are written only within their int or short;
//   - nothing is allocated, and a second run of the same input behaves alike.
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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
};

struct Setup {
    int64_t refuse_at;
    const char *format;
    intptr_t arguments[MAX_ARGUMENTS];
    int argument_count;
    CountSlot counts[MAX_ARGUMENTS];
    int count_slot_count;
};

struct Sink {
    int64_t refuse_at;
    int64_t accepted;
    bool refused;
    uint64_t hash;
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
    ++sink->accepted;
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

// Reads the format as the writer does and collects the arguments. Returns
// false when the format takes too many.
bool collect_arguments(Setup *setup, FuzzBytes *pool, const char *text, size_t text_size)
{
    // The harness's handler of the writer's walk: an argument for each one
    // a step takes.
    return ansi_walk_output_format(setup->format, [&](const OutputStep &step, const char *) {
        PrintArgument needs[3];
        const int need_count = ansi_step_arguments(step, needs);
        for (int i = 0; i < need_count; ++i) {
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
                CountSlot *slot = &setup->counts[setup->count_slot_count++];
                std::memset(slot->bytes, SENTINEL, sizeof slot->bytes);
                slot->size = needs[i] == ARGUMENT_SHORT_COUNT ? 2 : 4;
                value = reinterpret_cast<intptr_t>(slot->bytes);
                break;
            }
            case ARGUMENT_NONE:
                break;
            }
            if (!add_argument(setup, value))
                return false;
        }
        return true;
    });
}

struct Outcome {
    int result;
    int64_t accepted;
    bool refused;
    uint64_t hash;
};

Outcome run_once(Setup *setup)
{
    for (int i = 0; i < setup->count_slot_count; ++i)
        std::memset(setup->counts[i].bytes, SENTINEL, COUNT_SLOT_SIZE);
    Sink sink{setup->refuse_at, 0, false, FUZZ_HASH_START};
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

    uint64_t hash = sink.hash;
    for (int i = 0; i < setup->count_slot_count; ++i) {
        const CountSlot *slot = &setup->counts[i];
        for (size_t b = slot->size; b < COUNT_SLOT_SIZE; ++b)
            FUZZ_CHECK(slot->bytes[b] == SENTINEL);
        bool stored = false;
        for (size_t b = 0; b < slot->size; ++b)
            stored |= slot->bytes[b] != SENTINEL;
        if (stored && slot->size == 4) {
            // The count at the time of the store: never more than the
            // characters accepted by the end.
            int32_t value;
            std::memcpy(&value, slot->bytes, sizeof value);
            FUZZ_CHECK(value >= 0 && value <= sink.accepted);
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
    size_t pool_start = 3 + format_length + 1;
    FuzzBytes pool{data, size, pool_start < size ? pool_start : size};

    if (collect_arguments(&setup, &pool, text, text_size)) {
        for (int i = setup.argument_count; i < MAX_ARGUMENTS; ++i)
            setup.arguments[i] = intptr_t(0x5A5A0000 + i);
        Outcome first = run_once(&setup);
        Outcome second = run_once(&setup);
        FUZZ_CHECK(first.result == second.result && first.accepted == second.accepted &&
                   first.refused == second.refused && first.hash == second.hash);
    }
    std::free(format);
    std::free(text);
}

} // namespace

TARV_FUZZ_ENTRY(run_input, wants_utf8)
