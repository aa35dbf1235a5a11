// Windows load hook and the DLL's entry point: the DLL is linked without a
// run-time start-up of its own (see src/CMakeLists.txt), so the loader calls
// this function directly. The library keeps no per-thread state, so it asks
// the loader, once at process attach, to stop sending it thread attach and
// detach notifications, and answers every notification with success. The
// DLL has no static TLS directory, so the request holds; the result is
// ignored all the same, since nothing here depends on it.
#ifdef _WIN32
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        DisableThreadLibraryCalls(module);
    return TRUE;
}
#endif
