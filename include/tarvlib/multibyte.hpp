// The length of a multibyte character of a format, as both the writer and
// the reader measure it. Internal to tarvlib: not part of its interface.
//
// Both sides of the library must split a format into the same characters,
// so they ask this one function, which asks the run-time in use.
#ifndef TARVLIB_MULTIBYTE_HPP
#define TARVLIB_MULTIBYTE_HPP

#include <cstddef>
#include <cstdlib>
#include <cwchar>

namespace tarv::detail {

// Length of the multibyte character starting at p (a byte of 0x80 or above)
// in the current locale, or 0 when the byte is to be handled on its own.
inline int ansi_multibyte_length(const char *p)
{
    // A character is never longer than MB_CUR_MAX bytes, so measuring that
    // far gives the answer of measuring the whole rest of the format, without
    // making a format full of multibyte text quadratic.
    std::size_t limit = 1;
    std::size_t most = MB_CUR_MAX;
    while (limit < most && p[limit] != '\0')
        ++limit;
#if defined(_WIN32)
    // The Windows run-time's mblen keeps no state between calls, and it alone
    // says which bytes lead a double-byte character of the code page: the
    // mbrlen that mingw links in also checks the trail byte, and would split
    // a lead byte followed by '%' differently.
    int length = std::mblen(p, limit);
    return length > 0 ? length : 0;
#else
    // mblen measures from the initial shift state every time, but through a
    // conversion state that the whole process shares: threads measuring at
    // once can leave it corrupt (the run-time then loops for ever). A fresh
    // state of our own gives the same lengths without sharing one.
    std::mbstate_t state{};
    std::size_t length = std::mbrlen(p, limit, &state);
    if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2))
        return 0;
    return static_cast<int>(length);
#endif
}

} // namespace tarv::detail

#endif
