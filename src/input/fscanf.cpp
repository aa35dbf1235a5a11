// Formatted input: not written yet.
#include "platform/export.h"

TARV_EXPORT int TARV_CDECL tarv_ANSIfscanf(void *, GetCharFn, UngetCharFn, const char *, va_list *)
{
    return -1;
}
