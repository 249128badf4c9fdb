// Height fog with EXT_fog_coord: a wall, the ground and a pit that fills with reddish fog, clear
// at its rim and solid at its bottom.

#include "app/fogCoordProbe.h"
#include "scene/scene.h"

#include <GL/glut.h>

int main(int argc, char **argv)
{
    // The toolkit takes its own options, such as -display, out of the command line.
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_SINGLE | GLUT_DEPTH);
    glutInitWindowSize(500, 500);
    glutInitWindowPosition(100, 100);
    glutCreateWindow("OpenGL Demo - Volumetric Fog (EXT_fog_coord)");

    // The probe queries the context that creating the window made current, and the set-up
    // needs its answer to choose where fog takes its coordinate from.
    checkFogCoordExtension();
    initScene();

    // The picture never changes, so redrawing on request is the only event handled.
    glutDisplayFunc(display);
    glutMainLoop();

    // Only reached with a toolkit whose loop returns: freeglut ends the process with status 0
    // when the window is closed, and the textures go with the context.
    freeTextures();
    return 0;
}
