#include "scene/scene.h"

#include "app/fogCoordProbe.h"
#include "texture/texture.h"

#include <GL/glu.h>

// The wall stands in the plane z = 0 above ground (y 0 to 20); the ground is the plane y = 0 for
// z 0 to 20 either side of the pit, which spans x -5 to 5, sinks to y = -10 and is open towards
// z = 20. Its floor covers only z 0 to 10. Depth testing is off, so later quads paint over
// earlier ones: wall, pit back, pit sides, pit floor, ground.
const float quadVertices[quadCount * 4][3] = {
    {-15, 10, 0},  {-5, 10, 0},   {-5, 20, 0}, {-15, 20, 0}, // wall, upper left
    {-5, 10, 0},   {5, 10, 0},    {5, 20, 0},  {-5, 20, 0},  // wall, upper middle
    {5, 10, 0},    {15, 10, 0},   {15, 20, 0}, {5, 20, 0},   // wall, upper right
    {-15, 0, 0},   {-5, 0, 0},    {-5, 10, 0}, {-15, 10, 0}, // wall, lower left
    {-5, 0, 0},    {5, 0, 0},     {5, 10, 0},  {-5, 10, 0},  // wall, lower middle
    {5, 0, 0},     {15, 0, 0},    {15, 10, 0}, {5, 10, 0},   // wall, lower right
    {-5, -10, 0},  {5, -10, 0},   {5, 0, 0},   {-5, 0, 0},   // pit, back side
    {-5, -10, 10}, {-5, -10, 0},  {-5, 0, 0},  {-5, 0, 10},  // pit, left side, rear half
    {-5, -10, 20}, {-5, -10, 10}, {-5, 0, 10}, {-5, 0, 20},  // pit, left side, front half
    {5, -10, 0},   {5, -10, 10},  {5, 0, 10},  {5, 0, 0},    // pit, right side, rear half
    {5, -10, 10},  {5, -10, 20},  {5, 0, 20},  {5, 0, 10},   // pit, right side, front half
    {-5, -10, 10}, {5, -10, 10},  {5, -10, 0}, {-5, -10, 0}, // pit floor
    {-15, 0, 10},  {-5, 0, 10},   {-5, 0, 0},  {-15, 0, 0},  // ground left of the pit, rear
    {5, 0, 10},    {15, 0, 10},   {15, 0, 0},  {5, 0, 0},    // ground right of the pit, rear
    {-15, 0, 20},  {-5, 0, 20},   {-5, 0, 10}, {-15, 0, 10}, // ground left of the pit, front
    {5, 0, 20},    {15, 0, 20},   {15, 0, 10}, {5, 0, 10},   // ground right of the pit, front
};

const int quadTexture[quadCount] = {
    wallSlot,  wallSlot,  wallSlot,  wallSlot,  wallSlot, wallSlot, // wall
    wallSlot,  wallSlot,  wallSlot,  wallSlot,  wallSlot,           // pit back and sides
    floorSlot,                                                      // pit floor
    floorSlot, floorSlot, floorSlot, floorSlot,                     // ground
};

const int quadFogged[quadCount] = {
    0, 0, 0, 0, 0, 0, // wall
    1, 1, 1, 1, 1, 1, // pit back, sides and floor
    0, 0, 0, 0,       // ground
};

namespace {

// Every quad maps the whole texture once, corners counter-clockwise from the lower left.
const float cornerTexCoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// The fog coordinate is a depth below ground in scene units: clear at ground level, solid at the
// pit's floor ten units down.
constexpr GLfloat fogStart = 0.0f;
constexpr GLfloat fogEnd = 10.0f;
const GLfloat fogColor[4] = {0.6f, 0.2f, 0.0f, 1.0f};

} // namespace

void initScene()
{
    glClearColor(0, 0, 0, 0);

    // A 50-degree lens on a square window, seeing from 0.2 to 40 units.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(50.0, 1.0, 0.2, 40.0);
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

    // Turn the scene 10 degrees about x, its top towards the eye, then move it down and away: the
    // eye stands at about (0, 8.5, 31) in scene units and looks down on the ground and into the
    // pit.
    glLoadIdentity();
    glTranslatef(0, -3, -32);
    glRotatef(10, 1, 0, 0);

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
    // The pit's corners carry their depth below ground (y is 0 at the rim and -10 at the floor),
    // so fog thickens towards the bottom; everything above ground stays clear.
    if (quadFogged[quad])
        fogCoordfProc(-quadVertices[corner][1]);
    else
        fogCoordfProc(0.0f);
}

void freeTextures()
{
    glDeleteTextures(2, textureNames);
}
