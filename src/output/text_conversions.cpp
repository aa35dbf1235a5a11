// Character, string and count output: 'c', 's', 'n'.
#include <cstdint>
#include <cstring>

#include "output/output_sink.h"

bool ansi_convert_char(OutputSink *out, const ConversionSpec *spec, va_list *args)
{
    // Handed over as 0 to 255, unlike format and string bytes.
    unsigned char ch = static_cast<unsigned char>(va_arg(*args, int));
    bool left = spec->flags & SPEC_LEFT;
    int64_t remaining = int64_t{spec->width} - 1;
    return (left || ansi_put_repeated(out, ' ', remaining)) && ansi_put(out, ch) &&
           (!left || ansi_put_repeated(out, ' ', remaining));
}

bool ansi_convert_string(OutputSink *out, const ConversionSpec *spec, va_list *args)
{
    const char *text = va_arg(*args, const char *);
    size_t length;
    if (text != nullptr) {
        // Measured in full even when a precision cuts it.
        length = std::strlen(text);
    } else {
        // A precision too small for the whole "(null)" shows none of it.
        text = "(null)";
        length = spec->precision >= 0 && spec->precision < 6 ? 0 : 6;
    }
    if (spec->precision >= 0 && static_cast<size_t>(spec->precision) < length)
        length = static_cast<size_t>(spec->precision);

    bool left = spec->flags & SPEC_LEFT;
    int64_t remaining = int64_t{spec->width} - static_cast<int64_t>(length);
    if (!left && !ansi_put_repeated(out, ' ', remaining))
        return false;
    if (!ansi_put_string(out, text, length))
        return false;
    return !left || ansi_put_repeated(out, ' ', remaining);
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
