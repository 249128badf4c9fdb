#include "platform/coreContext.h"

#include "platform/glHeaders.h"

#include <GL/freeglut.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#ifdef __linux__
#include <X11/Xlib.h>
#endif

namespace {

const char *lineWhenMissing = "";

[[noreturn]] void stopWithoutContext()
{
    std::printf("%s\n", lineWhenMissing);
    std::exit(1);
}

// freeglut reports here that it could not make the context, and would carry on without one.
void reportFailedContext(const char *, va_list)
{
    stopWithoutContext();
}

#ifdef __linux__
// The X server refuses a request for a context the driver cannot make (GLXBadFBConfig), and
// Xlib's default handler would end the process on the spot. Passed over, the request just fails
// and the toolkit reports it.
int passOverRefusal(Display *, XErrorEvent *)
{
    return 0;
}
#endif

} // namespace

void createCoreProfileWindow(const char *title, const char *missingLine)
{
    lineWhenMissing = missingLine;
    glutInitContextVersion(3, 3);
    glutInitContextProfile(GLUT_CORE_PROFILE);

    glutInitErrorFunc(reportFailedContext);
#ifdef __linux__
    const XErrorHandler previousHandler = XSetErrorHandler(passOverRefusal);
#endif
    glutCreateWindow(title);
#ifdef __linux__
    XSetErrorHandler(previousHandler);
#endif
    glutInitErrorFunc(nullptr);

    // A toolkit or driver without the means to ask for a version may hand over an older context
    // instead of failing.
    int major = 0, minor = 0;
    const char *version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
    if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2 || major * 100 + minor < 303)
        stopWithoutContext();
}
