// The least a program can do to show what volumetric-fog shows first: the same window, the same
// render state and one textured, fogged quad, the floor of the pit. Its texture is floor.bmp from
// the working directory, taken in with the reading benchmark's baseline: one pread() and a swap
// in place.
// first-frame-benchmark compares the program's start to its first frame with this one's.

#include "benchmarks/oneRead.h"
#include "platform/glHeaders.h"

#include <GL/freeglut.h>
#include <GL/glu.h>

namespace {

typedef void(APIENTRY *FogCoordfProc)(GLfloat coord);
FogCoordfProc fogCoordf = nullptr;

void uploadFloorTexture()
{
    static unsigned char image[textureImageBytes];
    if (!readWithOneRead("floor.bmp", image))
        return;

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, textureSize, textureSize, 0, GL_RGB, GL_UNSIGNED_BYTE,
                 image);
}

void setUp()
{
    glClearColor(0, 0, 0, 0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(50.0, 1.0, 0.2, 40.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    uploadFloorTexture();
    glEnable(GL_TEXTURE_2D);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);

    const GLfloat fogColor[4] = {0.6f, 0.2f, 0.0f, 1.0f};
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogfv(GL_FOG_COLOR, fogColor);
    glFogf(GL_FOG_START, 0.0f);
    glFogf(GL_FOG_END, 10.0f);
    glFogi(GL_FOG_COORDINATE_SOURCE_EXT, GL_FOG_COORDINATE_EXT);
}

// The pit's floor, ten units down and so wholly fog coloured.
void display()
{
    const float corners[4][3] = {{-5, -10, 10}, {5, -10, 10}, {5, -10, 0}, {-5, -10, 0}};
    const float texCoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(0, -3, -32);
    glRotatef(10, 1, 0, 0);
    glBegin(GL_QUADS);
    for (int c = 0; c < 4; ++c) {
        fogCoordf(10.0f);
        glTexCoord2f(texCoords[c][0], texCoords[c][1]);
        glVertex3fv(corners[c]);
    }
    glEnd();
    glFlush();
}

} // namespace

int main(int argc, char **argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_SINGLE | GLUT_DEPTH);
    glutInitWindowSize(500, 500);
    glutInitWindowPosition(100, 100);
    glutCreateWindow("OpenGL Demo - Volumetric Fog (EXT_fog_coord)");
    fogCoordf = reinterpret_cast<FogCoordfProc>(glutGetProcAddress("glFogCoordfEXT"));
    if (!fogCoordf)
        return 1;
    setUp();
    glutDisplayFunc(display);
    glutMainLoop();
    return 0;
}
