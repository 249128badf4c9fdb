// fixed-function-fog [--source=coordinate|depth] [--fog=linear|exp|exp2] [--start=N] [--end=N]
// [--density=N]: the program's scene, drawn by its own set-up and frame, with the fog that
// fixed-function OpenGL gives for another source or function, for the tests that hold the shader
// companion's fog models to Mesa's own. --source=depth takes the fragment's depth from the eye
// (GL_FRAGMENT_DEPTH_EXT) in place of the fog coordinates the frame still sends. Built for the
// tests alone.

#include "app/fogCoordProbe.h"
#include "scene/scene.h"

#include <GL/glut.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The value of --name=value in argument, or null.
const char *valueOf(const char *argument, const char *name)
{
    const size_t length = std::strlen(name);
    return std::strncmp(argument, name, length) == 0 && argument[length] == '='
               ? argument + length + 1
               : nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_SINGLE | GLUT_DEPTH);
    glutInitWindowSize(500, 500);
    glutInitWindowPosition(100, 100);
    glutCreateWindow("Fixed-function fog");
    if (!checkFogCoordExtension())
        return 1;
    initScene();

    // The scene's linear fog from fog coordinates, changed as the options say.
    for (int i = 1; i < argc; ++i) {
        const char *value = nullptr;
        if ((value = valueOf(argv[i], "--source"))) {
            glFogi(GL_FOG_COORDINATE_SOURCE_EXT, std::strcmp(value, "depth") == 0
                                                     ? GL_FRAGMENT_DEPTH_EXT
                                                     : GL_FOG_COORDINATE_EXT);
        } else if ((value = valueOf(argv[i], "--fog"))) {
            glFogi(GL_FOG_MODE, std::strcmp(value, "exp") == 0    ? GL_EXP
                                : std::strcmp(value, "exp2") == 0 ? GL_EXP2
                                                                  : GL_LINEAR);
        } else if ((value = valueOf(argv[i], "--start"))) {
            glFogf(GL_FOG_START, std::strtof(value, nullptr));
        } else if ((value = valueOf(argv[i], "--end"))) {
            glFogf(GL_FOG_END, std::strtof(value, nullptr));
        } else if ((value = valueOf(argv[i], "--density"))) {
            glFogf(GL_FOG_DENSITY, std::strtof(value, nullptr));
        } else {
            std::fprintf(stderr, "fixed-function-fog: unknown option %s\n", argv[i]);
            return 2;
        }
    }

    glutDisplayFunc(display);
    glutMainLoop();
    return 0;
}
