// Formatted output: not written yet.
#include "platform/export.h"

TARV_EXPORT int TARV_CDECL tarv_ANSIfprintf(PutCharFn, void *, const char *, va_list *)
{
    return -1;
}
