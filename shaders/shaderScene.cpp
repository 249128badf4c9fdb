#include "shaders/shaderScene.h"

#include "platform/glFunctions.h"
#include "platform/glslVersion.h"
#include "scene/sceneConstants.h"
#include "scene/sceneTable.h"
#include "shaders/shaderSources.h"
#include "texture/texture.h"

#include <cstddef>
#include <cstdio>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <vector>

namespace {

// One corner as the vertex buffer holds it: what the fixed-function program sends for a corner
// with glFogCoordfEXT, glTexCoord2f and glVertex3f, read by the vertex shader's attributes 0, 1
// and 2.
struct Corner {
    float position[3];
    float texCoord[2];
    float fogCoord;
};

GLint modelViewLocation = -1;

// Says on standard output what failed, in one line, then the driver's log of it.
template <typename GetInfoLog>
void reportFailure(const std::string &what, GLuint object, GetInfoLog getInfoLog)
{
    char log[4096] = "";
    getInfoLog(object, sizeof log, nullptr, log);
    std::printf("%s\n%s\n", what.c_str(), log);
}

// Compiles one shader stage from the shared version line and its source; returns 0, with the
// driver's log printed, when it does not compile.
GLuint compileShader(GLenum stage, const std::string &name, const char *source)
{
    const GLuint shader = glCreateShader(stage);
    const char *parts[] = {glslVersion, source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);

    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        reportFailure("The fog's " + name + " shader did not compile:", shader, glGetShaderInfoLog);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The two stages linked into one program; 0, with the driver's log printed, when they do not
// compile or link.
GLuint buildFogProgram()
{
    const GLuint vertexShader = compileShader(GL_VERTEX_SHADER, "vertex", fogVertexShader);
    const GLuint fragmentShader = compileShader(GL_FRAGMENT_SHADER, "fragment", fogFragmentShader);
    if (!vertexShader || !fragmentShader)
        return 0;

    const GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glLinkProgram(program);
    // The program keeps what it needs of them.
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);

    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        reportFailure("The fog's shaders did not link:", program, glGetProgramInfoLog);
        return 0;
    }
    return program;
}

// The table's corners in its order, each with its corner's texture coordinates and its fog
// coordinate: the depth below ground for the pit's quads, 0 for the others.
std::vector<Corner> sceneCorners()
{
    std::vector<Corner> corners;
    for (int quad = 0; quad < quadCount; ++quad) {
        for (int c = 0; c < 4; ++c) {
            const float *vertex = quadVertices[4 * quad + c];
            corners.push_back({{vertex[0], vertex[1], vertex[2]},
                               {cornerTexCoords[c][0], cornerTexCoords[c][1]},
                               cornerFogCoord(quad, 4 * quad + c)});
        }
    }
    return corners;
}

} // namespace

bool initShaderScene()
{
    glClearColor(0, 0, 0, 0);

    const GLuint program = buildFogProgram();
    if (!program)
        return false;
    glUseProgram(program);

    // The corners go to the driver once; every frame draws from this buffer. Attribute 0 is the
    // position, 1 the texture coordinates and 2 the fog coordinate, as the vertex shader names
    // them.
    const std::vector<Corner> corners = sceneCorners();
    GLuint vertexArray = 0, vertexBuffer = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, corners.size() * sizeof(Corner), corners.data(), GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Corner),
                          reinterpret_cast<const void *>(offsetof(Corner, position)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Corner),
                          reinterpret_cast<const void *>(offsetof(Corner, texCoord)));
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(Corner),
                          reinterpret_cast<const void *>(offsetof(Corner, fogCoord)));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);

    // The lens, as gluPerspective makes it, worked out in double precision as it does.
    const glm::mat4 projection =
        glm::perspective(glm::radians(lensFieldOfViewDegrees), lensAspect, lensNear, lensFar);
    glUniformMatrix4fv(glGetUniformLocation(program, "projection"), 1, GL_FALSE,
                       glm::value_ptr(projection));
    modelViewLocation = glGetUniformLocation(program, "modelView");

    // Linear fog from the fog coordinate: clear at depth fogStart, solid from fogEnd down.
    glUniform1f(glGetUniformLocation(program, "fogStart"), fogStart);
    glUniform1f(glGetUniformLocation(program, "fogEnd"), fogEnd);
    glUniform3fv(glGetUniformLocation(program, "fogColor"), 1, fogColor);

    // Every texture is sampled through unit 0. Each starts as one white texel, filtered without
    // mipmaps so that it is complete, and loadTexture puts the picture in its place: a picture
    // that cannot be read leaves its quads white and still fogged, as fixed-function OpenGL draws
    // a quad whose texture has no image in the current colour, white. A core profile would
    // sample a texture without an image as black.
    glUniform1i(glGetUniformLocation(program, "picture"), 0);
    glActiveTexture(GL_TEXTURE0);
    const unsigned char white[3] = {255, 255, 255};
    glGenTextures(2, textureNames);
    for (const GLuint name : textureNames) {
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, white);
    }
    loadTextureOrSayWhite("floor.bmp", floorSlot);
    loadTextureOrSayWhite("wall.bmp", wallSlot);

    // Depth testing stays off, as OpenGL starts: later quads paint over earlier ones, and the
    // table's order is the painting order.
    return true;
}

void displayShaderScene()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const glm::mat4 placed =
        glm::translate(glm::mat4(1.0f), glm::vec3(cameraShift[0], cameraShift[1], cameraShift[2]));
    const glm::mat4 modelView =
        glm::rotate(placed, glm::radians(cameraTiltDegrees), glm::vec3(1.0f, 0.0f, 0.0f));
    glUniformMatrix4fv(modelViewLocation, 1, GL_FALSE, glm::value_ptr(modelView));

    // Each quad's four corners as a fan of two triangles, with its own picture.
    for (int quad = 0; quad < quadCount; ++quad) {
        glBindTexture(GL_TEXTURE_2D, textureNames[quadTexture[quad]]);
        glDrawArrays(GL_TRIANGLE_FAN, 4 * quad, 4);
    }

    // Single-buffered: the frame is done once the commands have been flushed.
    glFlush();
}
