// Fuzz target for the line reader, tarv_ANSIfgets.
//
// Data layout:
//   bytes 0-3   the size n, a little-endian int32 (any value, 0 and negative
//               ones included)
//   byte 4      how the reader returns bytes: 0 as 0..255, 1 as signed char
//               values (0xFF then reads as the end of the stream), 2 with
//               bits above the low byte set
//   then        the stream
//
// The buffer is a block of exactly n bytes (or, for an n larger than the
// stream could ever fill, of exactly as many as the stream can fill), so
// that a write outside buf[0..n-1] is caught; bytes not written are checked
// against a fill pattern. A run checks that
//   - a size below 1 leaves the buffer alone and reads nothing;
//   - the reader is never called after it returned -1, nor more than n - 1
//     times;
//   - the result is null (buffer untouched) or buf, holding exactly the
//     bytes read and a terminator, stopping at a newline, a full buffer or
//     the end of the stream;
//   - nothing is allocated.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_support.h"
#include "tarvlib.h"

namespace {

constexpr unsigned char SENTINEL = 0xA5;
constexpr size_t SMALL_BUFFER = 16;

struct Stream {
    const uint8_t *bytes;
    size_t size;
    size_t pos;
    int mode;
    bool ended;
    int64_t calls;
};

int stream_get(void *handle, int unused)
{
    Stream *stream = static_cast<Stream *>(handle);
    FUZZ_CHECK(unused == 0);
    FUZZ_CHECK(!stream->ended);
    ++stream->calls;
    if (stream->pos == stream->size || (stream->mode == 1 && stream->bytes[stream->pos] == 0xFF)) {
        stream->ended = true;
        return -1;
    }
    uint8_t byte = stream->bytes[stream->pos++];
    if (stream->mode == 1)
        return static_cast<signed char>(byte);
    if (stream->mode == 2)
        return 0x100 * (1 + byte % 3) + byte;
    return byte;
}

bool wants_utf8(const uint8_t *, size_t)
{
    return false;
}

void run_input(const uint8_t *data, size_t size)
{
    if (size < 5)
        return;
    FuzzBytes header{data, size, 0};
    int32_t n = static_cast<int32_t>(fuzz_u32(&header));
    int mode = fuzz_byte(&header) % 3;
    Stream stream{data + 5, size - 5, 0, mode, false, 0};

    // The most the line reader can store is the whole stream and a
    // terminator; a larger n gets a block of that size.
    size_t capacity = n < 1 ? SMALL_BUFFER : size_t(n) < stream.size + 1 ? size_t(n) : stream.size + 1;
    char *buf = static_cast<char *>(std::malloc(capacity));
    std::memset(buf, SENTINEL, capacity);

    fuzz_watch_allocations();
    char *result = tarv_ANSIfgets(stream_get, buf, n, &stream);
    fuzz_check_no_allocation();

    size_t stored = stream.pos;
    if (n < 1) {
        FUZZ_CHECK(stream.calls == 0);
        for (size_t i = 0; i < capacity; ++i)
            FUZZ_CHECK(static_cast<unsigned char>(buf[i]) == SENTINEL);
    } else {
        FUZZ_CHECK(stream.calls <= int64_t(n) - 1);
        FUZZ_CHECK(result == nullptr || result == buf);
        if (result == nullptr) {
            FUZZ_CHECK(stored == 0 && stream.ended);
            for (size_t i = 0; i < capacity; ++i)
                FUZZ_CHECK(static_cast<unsigned char>(buf[i]) == SENTINEL);
        } else {
            FUZZ_CHECK(stored + 1 <= capacity);
            FUZZ_CHECK(stored > 0 || !stream.ended || n == 1);
            FUZZ_CHECK(std::memcmp(buf, stream.bytes, stored) == 0);
            FUZZ_CHECK(buf[stored] == '\0');
            for (size_t i = stored + 1; i < capacity; ++i)
                FUZZ_CHECK(static_cast<unsigned char>(buf[i]) == SENTINEL);
            // A line stops at its newline, at a full buffer or at the end
            // of the stream, and at nothing else.
            bool newline = stored > 0 && stream.bytes[stored - 1] == '\n';
            bool full = int64_t(stored) == int64_t(n) - 1;
            FUZZ_CHECK(newline || full || stream.ended);
            FUZZ_CHECK(std::memchr(stream.bytes, '\n', stored > 0 ? stored - 1 : 0) == nullptr);
        }
    }
    std::free(buf);
}

} // namespace

TARV_FUZZ_ENTRY(run_input, wants_utf8)
