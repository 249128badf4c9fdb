#include "platform/coreContext.h"

#include "platform/glHeaders.h"

#include <GL/freeglut.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifdef __linux__
#include <GL/glx.h>
#include <X11/Xlib.h>
#endif

namespace {

const char *lineWhenMissing = "";

// What the toolkit said last while it made the window: a warning it carried on after.
std::string toolkitWarning;

[[noreturn]] void stopWithoutContext()
{
    std::printf("%s\n", lineWhenMissing);
    std::exit(1);
}

// The window or its context could not be made for a reason that is not the driver's version: says
// so on standard error, with the toolkit's words and the platform's, and ends with status 1.
[[noreturn]] void stopWithoutWindow(const std::string &what, const std::string &said)
{
    std::fprintf(stderr, "%s: %s\n", what.c_str(), said.c_str());
    std::exit(1);
}

#ifdef __linux__
// The X error that the window's requests met, as Xlib names it, and whether it was GLX's refusal
// of the context's attributes: GLX_ARB_create_context answers a version or profile the driver
// cannot give with GLXBadFBConfig, GLX's own error 9 (glxproto.h, which names it, does not build
// under this project's warnings).
constexpr int glxBadFBConfig = 9;
std::string xError;
bool versionRefused = false;

// The X server refuses a request for a context the driver cannot make, and Xlib's default handler
// would end the process on the spot with a dump of the request. Noted instead, the request just
// fails and the toolkit reports it.
int noteRefusal(Display *display, XErrorEvent *error)
{
    char text[256] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    xError = text;
    int glxErrors = 0, glxEvents = 0;
    versionRefused = glXQueryExtension(display, &glxErrors, &glxEvents) &&
                     error->error_code == glxErrors + glxBadFBConfig;
    return 0;
}

// Whether the toolkit gave up because the driver has no OpenGL 3.3 core profile. An indirect
// context, drawn by the X server, is refused in the same words whatever the driver offers.
bool driverHasNoCoreProfile()
{
    return versionRefused && glutGet(GLUT_DIRECT_RENDERING) != GLUT_FORCE_INDIRECT_CONTEXT;
}

std::string platformSaid()
{
    if (xError.empty())
        return "";
    if (glutGet(GLUT_DIRECT_RENDERING) == GLUT_FORCE_INDIRECT_CONTEXT)
        return "; an indirect context was asked for (-indirect), and X said " + xError;
    return "; X said " + xError;
}
#else
// On Windows the toolkit first makes an old-style context, current while it asks the driver for
// the version: a refusal leaves that one current.
bool driverHasNoCoreProfile()
{
    return wglGetCurrentContext() != nullptr;
}

std::string platformSaid()
{
    return "";
}
#endif

// freeglut reports here that it could not make the window or its context, and would carry on
// without one.
void reportFailedWindow(const char *format, va_list arguments)
{
    if (driverHasNoCoreProfile())
        stopWithoutContext();
    char said[512];
    std::vsnprintf(said, sizeof said, format, arguments);
    // Some of its messages open with spaces.
    const char *words = said + std::strspn(said, " ");
    stopWithoutWindow("The window and its OpenGL context could not be made",
                      std::string("freeglut said \"") + words + "\"" + platformSaid());
}

// Kept for the message should no context come of it, and shown as the toolkit shows its warnings.
void noteWarning(const char *format, va_list arguments)
{
    char said[512];
    std::vsnprintf(said, sizeof said, format, arguments);
    toolkitWarning = said;
    std::fprintf(stderr, "freeglut: %s\n", said);
}

} // namespace

void createCoreProfileWindow(const char *title, const char *missingLine)
{
    lineWhenMissing = missingLine;
    glutInitContextVersion(3, 3);
    glutInitContextProfile(GLUT_CORE_PROFILE);

    glutInitErrorFunc(reportFailedWindow);
    glutInitWarningFunc(noteWarning);
#ifdef __linux__
    const XErrorHandler previousHandler = XSetErrorHandler(noteRefusal);
#endif
    glutCreateWindow(title);
#ifdef __linux__
    XSetErrorHandler(previousHandler);
#endif
    glutInitErrorFunc(nullptr);
    glutInitWarningFunc(nullptr);

    // A toolkit or driver without the means to ask for a version may hand over an older context
    // instead of failing; a window without any context has no version to tell.
    const char *version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
    if (!version)
        stopWithoutWindow("The window was made without an OpenGL context",
                          toolkitWarning.empty() ? "the driver gave none"
                                                 : "freeglut said \"" + toolkitWarning + "\"");
    int major = 0, minor = 0;
    if (std::sscanf(version, "%d.%d", &major, &minor) != 2 || major * 100 + minor < 303)
        stopWithoutContext();
}
