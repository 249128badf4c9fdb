#include "shaders/shaderScene.h"

#include "platform/glFunctions.h"
#include "platform/glslVersion.h"
#include "scene/sceneConstants.h"
#include "scene/sceneTable.h"
#include "shaders/camera.h"
#include "shaders/shaderSceneParts.h"
#include "shaders/shaderSources.h"
#include "texture/texture.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <vector>

namespace {

// The uniforms that change after the set-up, found once.
struct Locations {
    GLint modelView, eye, coordinate, against, view, fogFunction, fogStart, fogEnd, fogDensity,
        fogFalloff, fogColor, pictures, splitColumn;
} locations;

// The settings the frames show.
FogSettings shown;

// Says on standard output what failed, in one line, then the driver's log of it.
template <typename GetInfoLog>
void reportFailure(const std::string &what, GLuint object, GetInfoLog getInfoLog)
{
    char log[4096] = "";
    getInfoLog(object, sizeof log, nullptr, log);
    std::printf("%s\n%s\n", what.c_str(), log);
}

// One shader stage, with this platform's version line, given to the driver to compile.
GLuint compiledShader(GLenum stage, const char *source)
{
    const GLuint shader = glCreateShader(stage);
    const std::string platformSource = shaderSourceForThisPlatform(source);
    const char *text = platformSource.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

// Whether the stage compiled; where it did not, with the driver's log printed.
bool reportedCompiled(GLuint shader, const std::string &name)
{
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled)
        reportFailure("The fog's " + name + " shader did not compile:", shader, glGetShaderInfoLog);
    return compiled;
}

// The two stages linked into one program; 0, with the driver's log printed, when they do not
// compile or link. Only the link's status is asked for first: a program whose stages did not
// compile does not link either, and in a browser each question waits for an answer from the
// process that draws, so that a scene that builds asks once.
GLuint buildFogProgram()
{
    const GLuint vertexShader = compiledShader(GL_VERTEX_SHADER, fogVertexShader);
    const GLuint fragmentShader = compiledShader(GL_FRAGMENT_SHADER, fogFragmentShader);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glLinkProgram(program);

    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        // Each stage that did not compile, in turn; the link only where both did.
        const bool vertexCompiled = reportedCompiled(vertexShader, "vertex");
        const bool fragmentCompiled = reportedCompiled(fragmentShader, "fragment");
        if (vertexCompiled && fragmentCompiled)
            reportFailure("The fog's shaders did not link:", program, glGetProgramInfoLog);
    }
    // The program keeps what it needs of them.
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    return linked ? program : 0;
}

} // namespace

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

namespace {

// The largest and mean difference in levels of the difference view's frame, whose blue channel
// holds them, printed in one line.
void printDifference()
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    std::vector<unsigned char> pixels(size_t(viewport[2]) * viewport[3] * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(viewport[0], viewport[1], viewport[2], viewport[3], GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    int largest = 0;
    double sum = 0;
    for (size_t i = 2; i < pixels.size(); i += 4) {
        largest = std::max<int>(largest, pixels[i]);
        sum += pixels[i];
    }
    std::printf("%s against %s: largest difference %d levels, mean %.2f levels\n",
                nameOf(shown.coordinate), nameOf(shown.against), largest,
                sum / (pixels.size() / 4));
    // For a reader of a pipe while the program runs.
    std::fflush(stdout);
}

} // namespace

std::string shaderSourceForThisPlatform(const char *source)
{
    const std::string text = source;
    const size_t firstLineEnd = text.find('\n');
    return glslVersion + (firstLineEnd == std::string::npos ? "" : text.substr(firstLineEnd + 1));
}

bool initShaderScene(const FogSettings &settings)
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

    // The lens, as gluPerspective makes it.
    const glm::mat4 projection = lensProjection();
    glUniformMatrix4fv(glGetUniformLocation(program, "projection"), 1, GL_FALSE,
                       glm::value_ptr(projection));
    locations.modelView = glGetUniformLocation(program, "modelView");
    locations.eye = glGetUniformLocation(program, "eye");
    locations.coordinate = glGetUniformLocation(program, "coordinate");
    locations.against = glGetUniformLocation(program, "against");
    locations.view = glGetUniformLocation(program, "view");
    locations.fogFunction = glGetUniformLocation(program, "fogFunction");
    locations.fogStart = glGetUniformLocation(program, "fogStart");
    locations.fogEnd = glGetUniformLocation(program, "fogEnd");
    locations.fogDensity = glGetUniformLocation(program, "fogDensity");
    locations.fogFalloff = glGetUniformLocation(program, "fogFalloff");
    locations.fogColor = glGetUniformLocation(program, "fogColor");
    locations.pictures = glGetUniformLocation(program, "pictures");
    locations.splitColumn = glGetUniformLocation(program, "splitColumn");

    // The fog's coordinate, function, range and colour, the pictures, the view and the eye come
    // with the settings.
    showFogSettings(settings);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glUniform1f(locations.splitColumn, viewport[2] / 2.0f);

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

    // Each pixel shows the nearest surface, from any camera. The fixed-function program paints
    // the quads in the table's order without a depth test, which from its own camera shows the
    // same surfaces; from behind the wall, the painting order would draw the pit over it.
    glEnable(GL_DEPTH_TEST);
    return true;
}

void showFogSettings(const FogSettings &settings)
{
    shown = settings;
    glUniform1i(locations.coordinate, static_cast<int>(settings.coordinate));
    glUniform1i(locations.against, static_cast<int>(settings.against));
    glUniform1i(locations.view, static_cast<int>(settings.view));
    // The fog function: with the defaults, linear from the fog coordinate, clear at depth
    // fogStart and solid from fogEnd down.
    glUniform1i(locations.fogFunction, static_cast<int>(settings.function));
    glUniform1f(locations.fogStart, settings.start);
    glUniform1f(locations.fogEnd, settings.end);
    glUniform1f(locations.fogDensity, settings.density);
    glUniform1f(locations.fogFalloff, settings.falloff);
    glUniform3fv(locations.fogColor, 1, settings.fogColor);
    glUniform1i(locations.pictures, static_cast<int>(settings.pictures));
    float eye[3];
    eyeOf(settings, eye);
    glUniform3fv(locations.eye, 1, eye);
}

void eyeOf(const FogSettings &settings, float eye[3])
{
    const glm::vec3 placed = eyeInScene(settings);
    for (int i = 0; i < 3; ++i)
        eye[i] = placed[i];
}

void reshapeShaderScene(int width, int height)
{
    glViewport(0, 0, width, height);
    glUniform1f(locations.splitColumn, width / 2.0f);
    // Mesa's software drivers take a single-buffered window's new size only once its front
    // buffer has been flushed and then drawn into. Done here, with a clear, for a window that
    // changed its size, the frame that follows is drawn at the new size, and the difference view
    // reads back what it drew; otherwise the frame would be drawn into the old size, and the
    // difference view would read a new buffer that nothing was drawn into, and count nothing.
    // The window's first size needs none of it: its buffer is made at its first frame.
    static int lastWidth = 0, lastHeight = 0;
    if (lastWidth != 0 && (width != lastWidth || height != lastHeight)) {
        glFlush();
        glClear(GL_COLOR_BUFFER_BIT);
        glFlush();
    }
    lastWidth = width;
    lastHeight = height;
}

void displayShaderScene()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const glm::mat4 modelView = cameraPlacement(shown);
    glUniformMatrix4fv(locations.modelView, 1, GL_FALSE, glm::value_ptr(modelView));

    // Each quad's four corners as a fan of two triangles, with its own picture.
    for (int quad = 0; quad < quadCount; ++quad) {
        glBindTexture(GL_TEXTURE_2D, textureNames[quadTexture[quad]]);
        glDrawArrays(GL_TRIANGLE_FAN, 4 * quad, 4);
    }

    // Single-buffered: the frame is done once the commands have been flushed. The difference
    // view's numbers are read from the finished frame.
    glFlush();
    if (shown.view == FogView::difference)
        printDifference();
}
