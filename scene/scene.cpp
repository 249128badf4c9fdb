#include "scene/scene.h"

#include "app/fogCoordProbe.h"
#include "scene/sceneConstants.h"
#include "texture/texture.h"

#include <GL/glu.h>

void initScene()
{
    glClearColor(0, 0, 0, 0);

    // A 50-degree lens on a square window, seeing from 0.2 to 40 units.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(lensFieldOfViewDegrees, lensAspect, lensNear, lensFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    textureNames[floorSlot] = 0;
    textureNames[wallSlot] = 0;
    glGenTextures(2, textureNames);
    loadTexture("floor.bmp", floorSlot);
    loadTexture("wall.bmp", wallSlot);

    // Texels replace the fragment colour; fog is blended in after texturing.
    glEnable(GL_TEXTURE_2D);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);

    // Linear fog: a fog coordinate d keeps f = (fogEnd - d) / (fogEnd - fogStart) of the texel,
    // clamped to [0, 1], and takes the rest from fogColor. With EXT_fog_coord, d is the value
    // given with each vertex instead of the fragment's distance from the eye, so fog can follow
    // height rather than distance.
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogfv(GL_FOG_COLOR, fogColor);
    glFogf(GL_FOG_START, fogStart);
    glFogf(GL_FOG_END, fogEnd);
    if (fogCoordSupported)
        glFogi(GL_FOG_COORDINATE_SOURCE_EXT, GL_FOG_COORDINATE_EXT);
}

void display()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Turn the scene about x, its top towards the eye, then move it down and away, so that the
    // eye looks down on the ground and into the pit.
    glLoadIdentity();
    glTranslatef(cameraShift[0], cameraShift[1], cameraShift[2]);
    glRotatef(cameraTiltDegrees, 1, 0, 0);

    for (int quad = 0; quad < quadCount; ++quad)
        drawQuad(quad);

    // Single-buffered: the frame is done once the commands have been flushed.
    glFlush();
}

void drawQuad(int quad)
{
    // Without fog coordinates the pit could not be fogged by height; draw nothing at all.
    if (!fogCoordSupported)
        return;

    glBindTexture(GL_TEXTURE_2D, textureNames[quadTexture[quad]]);
    glBegin(GL_QUADS);
    for (int c = 0; c < 4; ++c) {
        const int corner = 4 * quad + c;
        setVertexFogCoord(quad, corner);
        glTexCoord2f(cornerTexCoords[c][0], cornerTexCoords[c][1]);
        glVertex3f(quadVertices[corner][0], quadVertices[corner][1], quadVertices[corner][2]);
    }
    glEnd();
}

void setVertexFogCoord(int quad, int corner)
{
    fogCoordfProc(cornerFogCoord(quad, corner));
}

void freeTextures()
{
    glDeleteTextures(2, textureNames);
}
