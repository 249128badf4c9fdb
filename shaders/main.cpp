// Height fog from fog coordinates, with shaders: the fixed-function program's wall, ground and
// fogged pit, drawn by OpenGL 3.3 core profile, where fog is the fragment shader's work.

#include "shaders/shaderScene.h"

#include "platform/coreContext.h"
#include "platform/glFunctions.h"

#include <GL/freeglut.h>
#include <cstdio>

int main(int argc, char **argv)
{
    // The toolkit takes its own options, such as -display, out of the command line.
    glutInit(&argc, argv);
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
    if (!initShaderScene())
        return 1;

    // The picture never changes, so redrawing on request is the only event handled; without a
    // reshape handler, the toolkit keeps the viewport the size of the window.
    glutDisplayFunc(displayShaderScene);
    glutMainLoop();
    return 0;
}
