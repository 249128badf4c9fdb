#include "app/fogCoordProbe.h"

#include <GL/freeglut.h>
#include <cstring>

int fogCoordSupported = 0;
FogCoordfProc fogCoordfProc = nullptr;

namespace {

const char noExtensionsMessage[] = "Fatal error, no extensions string!\n";
const char notFoundMessage[] = "EXT_fog_coord not found, you may need a newer driver!\n";

// The extension's name without its GL_ prefix. It is looked for as a plain substring, so it is
// found in the listed name GL_EXT_fog_coord. Such a search also accepts any longer name that
// contains the key, as a GL_EXT_fog_coord_extra would be; a whole-word match would split the
// string at its spaces and compare each name with GL_EXT_fog_coord in full, and so accept only
// the extension itself.
const char extensionKey[] = "EXT_fog_coord";

// Flushed at once, whatever standard output is connected to. freeglut ends the process with
// exit, which flushes, but a reader of a pipe would not see the line while the window stays
// open, and a process ended by a signal would lose it.
int report(const char *message, std::FILE *out)
{
    std::fputs(message, out);
    std::fflush(out);
    return 0;
}

// The one place an extension entry point is fetched, from the platform's binding: WGL on
// Windows; elsewhere freeglut asks GLX. Both yield null when the context does not know the name.
// WGL's generic function type goes through void (*)(), which GCC accepts as standing for any.
FogCoordfProc lookupFogCoordf()
{
#ifdef _WIN32
    return reinterpret_cast<FogCoordfProc>(
        reinterpret_cast<void (*)()>(wglGetProcAddress("glFogCoordfEXT")));
#else
    return reinterpret_cast<FogCoordfProc>(glutGetProcAddress("glFogCoordfEXT"));
#endif
}

} // namespace

int probeFogCoord(const char *extensions, FogCoordfProc (*lookup)(), std::FILE *out)
{
    if (!extensions)
        return report(noExtensionsMessage, out);
    if (!std::strstr(extensions, extensionKey))
        return report(notFoundMessage, out);

    // A driver that lists the extension yet has no entry point for it cannot draw with it
    // either: treat it as missing rather than call through a null pointer every frame.
    FogCoordfProc entry = lookup();
    if (!entry)
        return report(notFoundMessage, out);

    fogCoordfProc = entry;
    fogCoordSupported = 1;
    return 1;
}

int checkFogCoordExtension()
{
    const char *extensions = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
    return probeFogCoord(extensions, lookupFogCoordf, stdout);
}
