// Height fog from fog coordinates, with shaders: the fixed-function program's wall, ground and
// fogged pit, drawn by OpenGL 3.3 core profile, where fog is the fragment shader's work; and
// beside it the fog coordinates that fixed-function fog cannot give, chosen by options and keys.

#include "shaders/companionOptions.h"
#include "shaders/fogInView.h"
#include "shaders/settingsTable.h"
#include "shaders/shaderScene.h"

#include "platform/coreContext.h"
#include "platform/glFunctions.h"

#include <GL/freeglut.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace {

const char windowTitle[] = "OpenGL Demo - Volumetric Fog (shaders, OpenGL 3.3)";

// What the options chose, which the '0' key goes back to, and what the keys have made of it.
FogSettings startSettings, settings;

// The window's title says what the frame shows: the halves of the split view, what the
// difference view's colours mean.
void showInTitle(const FogSettings &shown)
{
    glutSetWindowTitle((std::string(windowTitle) + ": " + whatIsShown(shown)).c_str());
}

// Whether the next frame's settings are new: after the start and after each key.
bool settingsChanged = true;

// Each key that changes something redraws once: nothing runs between key presses. One line
// says what it changed to, as the options that give it, and where the eye now stands.
void keyPressed(unsigned char key, int, int)
{
    if (!applyKey(key, settings, startSettings))
        return;
    showFogSettings(settings);
    showInTitle(settings);
    float eye[3];
    eyeOf(settings, eye);
    std::printf("now %s; the eye at (%.2f, %.2f, %.2f)\n", settingsAsOptions(settings).c_str(),
                static_cast<double>(eye[0]), static_cast<double>(eye[1]),
                static_cast<double>(eye[2]));
    std::fflush(stdout);
    settingsChanged = true;
    glutPostRedisplay();
}

// Once, right after the first frame: builds the general program, which takes every choice as a
// uniform, and puts it in use, so that no key compiles anything. The first frame came sooner for
// being drawn by a variant compiled for its own settings alone.
void prepareForKeys()
{
    glutIdleFunc(nullptr);
    if (!useGeneralProgram())
        std::exit(1);
}

// The frame, and after the first one the general program's preparation, once nothing else waits.
// A frame of new settings that shows one colour, all fog or none, is then said in a line, with
// why and what would show more; the line comes after the frame, which it does not delay.
void display()
{
    displayShaderScene();
    static bool first = true;
    if (first)
        glutIdleFunc(prepareForKeys);
    first = false;
    if (!settingsChanged)
        return;
    settingsChanged = false;
    const std::string why = whyOneColour(settings, coordinatesInView(settings), "--");
    if (!why.empty()) {
        std::printf("%s\n", why.c_str());
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The options are read and checked before the toolkit opens a display, so that --help and a
    // bad option need none; the toolkit's own, such as -display, are left to it.
    std::string message;
    switch (parseCompanionOptions(companionArguments(argc, argv), startSettings, message)) {
    case Parsed::help:
        std::printf("%s", message.c_str());
        return 0;
    case Parsed::refused:
        std::fprintf(stderr, "%s\n", message.c_str());
        return 2;
    case Parsed::run:
        break;
    }
    settings = startSettings;
    glutInit(&argc, argv);

    glutInitDisplayMode(GLUT_RGB | GLUT_SINGLE | GLUT_DEPTH);
    glutInitWindowSize(500, 500);
    glutInitWindowPosition(100, 100);
    createCoreProfileWindow(windowTitle,
                            "OpenGL 3.3 core profile not found, you may need a newer driver!");

    // The functions past OpenGL 1.1 come from the context that creating the window made current.
    if (const char *missing = loadGlFunctions()) {
        std::printf("%s not found, you may need a newer driver!\n", missing);
        return 1;
    }
    if (!initShaderScene(settings))
        return 1;
    showInTitle(settings);

    // Someone at a terminal is told the keys; a program reading the output is not.
    if (isatty(fileno(stdout)))
        std::printf("%s\n", keysLine().c_str());

    // The picture changes only when a key says so, so redrawing on request is all there is:
    // when nothing changes, nothing runs.
    glutDisplayFunc(display);
    glutReshapeFunc(reshapeShaderScene);
    glutKeyboardFunc(keyPressed);
    glutMainLoop();
    return 0;
}
