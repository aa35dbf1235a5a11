// Coverage feedback for the race_ fuzz targets. Their harness and library
// code run on two threads at once, so they are built without the fuzzer's
// coverage counters: the counters are plain shared bytes, and
// ThreadSanitizer would report every concurrent increment. This file alone
// is built with them and runs on the main thread after both threads are
// done; the bytes an input holds, and the pairs they form, stand in for the
// code it reaches, so inputs keep being kept, mixed and mutated.
#include <cstddef>
#include <cstdint>

namespace {

// One branch per byte value: an input that holds a byte no earlier input
// held counts as new.
template <int Low, int High>
void note_byte(uint8_t byte)
{
    if constexpr (Low == High) {
        volatile int reached = Low;
        (void)reached;
    } else {
        constexpr int middle = (Low + High) / 2;
        if (byte <= middle)
            note_byte<Low, middle>(byte);
        else
            note_byte<middle + 1, High>(byte);
    }
}

} // namespace

extern "C" void fuzz_race_feedback(const uint8_t *data, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        note_byte<0, 255>(data[i]);
    // Pairs of a '%' and the byte after it: the conversions a format uses.
    for (size_t i = 0; i + 1 < size; ++i)
        if (data[i] == '%')
            note_byte<0, 255>(data[i + 1]);
}
