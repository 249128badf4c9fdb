/* WITHHELD.dll: a stand-in for opengl32.dll, for the companion's tests under Wine, loaded by a copy
 * of the Windows companion whose import of OPENGL32.dll names it instead. Every function is
 * opengl32's own, forwarded to it (the forwarders come from withholdingOpengl32.cmake), except
 * wglGetProcAddress, which answers null, as a driver without the function does, for the one name
 * in the environment's FOG_WITHHELD_GL_FUNCTION. */

#define WIN32_LEAN_AND_MEAN
#include <string.h>
#include <windows.h>

typedef PROC(WINAPI *GetProcAddressFunction)(LPCSTR name);

PROC WINAPI withholdingGetProcAddress(LPCSTR name)
{
    static GetProcAddressFunction opengl32GetProcAddress;
    char withheld[256];
    const DWORD length =
        GetEnvironmentVariableA("FOG_WITHHELD_GL_FUNCTION", withheld, sizeof withheld);
    if (length > 0 && length < sizeof withheld && strcmp(name, withheld) == 0)
        return NULL;
    /* GCC takes a cast between function types for a mistake unless it passes through void (*)(). */
    if (!opengl32GetProcAddress)
        opengl32GetProcAddress = (GetProcAddressFunction)(void (*)(void))GetProcAddress(
            LoadLibraryA("opengl32.dll"), "wglGetProcAddress");
    return opengl32GetProcAddress(name);
}
