// Windows load hook. The library keeps no per-thread state, so it asks the
// loader, once at process attach, to stop sending it thread attach and detach
// notifications, and answers every notification with success.
//
// What the request achieves depends on the run-time linked into the DLL. The
// mingw-w64 run-time linked into tarvlib.dll gives it a static TLS directory
// (the .tls section, for the run-time's TLS callbacks), and for a DLL with
// static TLS the request is documented to fail: DisableThreadLibraryCalls returns FALSE and the
// notifications keep coming, to the run-time's TLS callbacks and to this
// function, which returns TRUE for them without doing anything. The result
// is ignored, since nothing here depends on it either way; the request only
// saves work when the DLL is built with a run-time that has no static TLS.
#ifdef _WIN32
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        DisableThreadLibraryCalls(module);
    return TRUE;
}
#endif
