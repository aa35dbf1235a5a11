// Running the formatted reader over a RecordingStream into sentinel-filled
// destinations, so that a row can compare every stored byte, every byte left
// alone, and every argument the call did or did not take.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/c_calls.h"
#include "support/recording_stream.h"

namespace scan_test {

constexpr int DESTINATIONS = 8;
constexpr int DESTINATION_SIZE = 64;
constexpr unsigned char SENTINEL = 0xA5;

// What one destination should hold afterwards: its leading bytes (the rest
// still the sentinel), or a null pointer passed in its place.
struct Out {
    bool null;
    std::string bytes;
};

template <class T>
Out bytes_of(T value)
{
    std::string bytes(sizeof value, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);
    return {false, bytes};
}

inline Out I(int32_t value) { return bytes_of(value); }
inline Out H(int16_t value) { return bytes_of(value); }
inline Out F(float value) { return bytes_of(value); }
inline Out D(double value) { return bytes_of(value); }
// A pointer as stored: whole on 64-bit hosts, 32 bits where pointers are.
inline Out P(uint64_t on_64_bit, uint32_t on_32_bit)
{
    if (sizeof(void *) == 8)
        return bytes_of(on_64_bit);
    return bytes_of(on_32_bit);
}
// Text with its terminator, and 'c' text without one.
inline Out S(const std::string &text) { return {false, text + std::string(1, '\0')}; }
inline Out C(const std::string &text) { return {false, text}; }
inline const Out UNTOUCHED{false, ""};
inline const Out NULL_DESTINATION{true, ""};

struct Destinations {
    alignas(16) unsigned char bytes[DESTINATIONS][DESTINATION_SIZE];
    void *pointers[DESTINATIONS];
};

inline void prepare(Destinations *d, const std::vector<Out> &outs)
{
    std::memset(d->bytes, SENTINEL, sizeof d->bytes);
    for (int i = 0; i < DESTINATIONS; ++i) {
        bool null = i < static_cast<int>(outs.size()) && outs[i].null;
        d->pointers[i] = null ? nullptr : d->bytes[i];
    }
}

// Every destination holds exactly what the row expects; those beyond the
// row's list, which the call must never have taken, are all sentinel.
inline void expect_destinations(const Destinations &d, const std::vector<Out> &outs)
{
    for (int i = 0; i < DESTINATIONS; ++i) {
        SCOPED_TRACE("destination " + std::to_string(i));
        std::string expected = i < static_cast<int>(outs.size()) ? outs[i].bytes : "";
        ASSERT_LE(expected.size(), static_cast<size_t>(DESTINATION_SIZE));
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(d.bytes[i]), expected.size()), expected);
        for (size_t k = expected.size(); k < DESTINATION_SIZE; ++k)
            if (d.bytes[i][k] != SENTINEL) {
                ADD_FAILURE() << "byte " << k << " written";
                break;
            }
    }
}

// The reader over a recording stream, with the destinations as a C caller
// passes them.
template <class... Pointers>
int scan_list(RecordingStream *stream, const char *format, Pointers... destinations)
{
    return scan_from(stream, recording_get, recording_unget, format, destinations...);
}

inline int scan_into(RecordingStream *stream, const char *format, Destinations *d)
{
    void **p = d->pointers;
    return scan_list(stream, format, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
}

struct ScanCase {
    int line;
    std::string input;
    const char *format;
    int result;
    std::vector<Out> outs;
    std::vector<int> unreads;  // every unreader call, in order
    int reader_calls;
    std::string rest;          // what the stream still holds, pushed-back character first
    ReaderKind kind = ReaderKind::Unsigned;
};

inline void run_rows(const std::vector<ScanCase> &rows)
{
    for (const ScanCase &c : rows) {
        SCOPED_TRACE("row at line " + std::to_string(c.line));
        RecordingStream stream = recording_stream(c.input, c.kind);
        Destinations d;
        prepare(&d, c.outs);
        int result = scan_into(&stream, c.format, &d);
        EXPECT_EQ(result, c.result);
        expect_destinations(d, c.outs);
        EXPECT_EQ(stream.unreader_calls, c.unreads);
        EXPECT_EQ(stream.reader_calls, c.reader_calls);
        EXPECT_EQ(recording_rest(stream), c.rest);
        EXPECT_EQ(stream.contract_violations, 0);
    }
}

} // namespace scan_test
