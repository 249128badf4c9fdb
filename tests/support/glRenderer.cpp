// gl-renderer: prints the renderer string of an OpenGL window on the current display, which names
// the driver Mesa chose in the environment this runs in.

#include <GL/glut.h>
#include <cstdio>

int main(int argc, char **argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_SINGLE);
    glutCreateWindow("gl-renderer");
    const GLubyte *renderer = glGetString(GL_RENDERER);
    std::printf("%s\n", renderer ? reinterpret_cast<const char *>(renderer) : "(none)");
    return 0;
}
