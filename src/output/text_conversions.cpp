// Character and count output: 'c', 'n'. Strings: text_conversions.h.
#include <cstdint>
#include <cstring>

#include "output/output_sink.h"

bool ansi_convert_char(OutputSink *out, const ConversionSpec *spec, va_list *args)
{
    // Handed over as 0 to 255, unlike format and string bytes.
    unsigned char ch = static_cast<unsigned char>(va_arg(*args, int));
    return ansi_put_field(out, spec->flags & SPEC_LEFT, spec->width, 1,
                          [&]() __attribute__((always_inline)) { return ansi_put(out, ch); });
}

void ansi_store_count(const OutputSink *out, const ConversionSpec *spec, va_list *args)
{
    void *destination = va_arg(*args, void *);
    // Arguments are not validated, but a null destination is simply not
    // stored through.
    if (destination == nullptr)
        return;
    int count = ansi_saturated_count(out);
    if (ansi_count_is_short(spec->flags)) {
        int16_t low = static_cast<int16_t>(count);
        std::memcpy(destination, &low, sizeof low);
    } else {
        int32_t whole = count;
        std::memcpy(destination, &whole, sizeof whole);
    }
}
