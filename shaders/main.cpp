// Height fog from fog coordinates, with shaders: the fixed-function program's wall, ground and
// fogged pit, drawn by OpenGL 3.3 core profile, where fog is the fragment shader's work; and
// beside it the fog coordinates that fixed-function fog cannot give, chosen by options and keys.

#include "shaders/companionOptions.h"
#include "shaders/shaderScene.h"

#include "platform/coreContext.h"
#include "platform/glFunctions.h"

#include <GL/freeglut.h>
#include <cstdio>
#include <string>
#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace {

// What the options chose, which the '0' key goes back to, and what the keys have made of it.
FogSettings startSettings, settings;

// Each key that changes something redraws once: nothing runs between key presses.
void keyPressed(unsigned char key, int, int)
{
    if (!applyKey(key, settings, startSettings))
        return;
    showFogSettings(settings);
    glutPostRedisplay();
}

} // namespace

int main(int argc, char **argv)
{
    // --help needs no display: it is answered before the toolkit opens one.
    std::string message;
    for (int i = 1; i < argc; ++i) {
        FogSettings unused;
        if (std::string(argv[i]) == "--help" &&
            parseCompanionOptions({"--help"}, unused, message) == Parsed::help) {
            std::printf("%s", message.c_str());
            return 0;
        }
    }

    // The toolkit takes its own options, such as -display, out of the command line; the rest
    // are the companion's, refused before any window opens.
    glutInit(&argc, argv);
    switch (parseCompanionOptions({argv + 1, argv + argc}, startSettings, message)) {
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

    glutInitDisplayMode(GLUT_RGB | GLUT_SINGLE | GLUT_DEPTH);
    glutInitWindowSize(500, 500);
    glutInitWindowPosition(100, 100);
    createCoreProfileWindow("OpenGL Demo - Volumetric Fog (shaders, OpenGL 3.3)",
                            "OpenGL 3.3 core profile not found, you may need a newer driver!");

    // The functions past OpenGL 1.1 come from the context that creating the window made current.
    if (const char *missing = loadGlFunctions()) {
        std::printf("%s not found, you may need a newer driver!\n", missing);
        return 1;
    }
    if (!initShaderScene(settings))
        return 1;

    // Someone at a terminal is told the keys; a program reading the output is not.
    if (isatty(fileno(stdout)))
        std::printf("%s\n", keysLine().c_str());

    // The picture changes only when a key says so, so redrawing on request is all there is:
    // when nothing changes, nothing runs.
    glutDisplayFunc(displayShaderScene);
    glutReshapeFunc(reshapeShaderScene);
    glutKeyboardFunc(keyPressed);
    glutMainLoop();
    return 0;
}
