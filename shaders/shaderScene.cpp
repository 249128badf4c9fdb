#include "shaders/shaderScene.h"

#include "platform/glFunctions.h"
#include "platform/glslVersion.h"
#include "scene/sceneConstants.h"
#include "scene/sceneTable.h"
#include "shaders/camera.h"
#include "shaders/frameReduction.h"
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

// KHR_parallel_shader_compile's question, which OpenGL ES 3.0's header does not name.
#ifndef GL_COMPLETION_STATUS_KHR
#define GL_COMPLETION_STATUS_KHR 0x91B1
#endif

namespace {

// The uniforms that change after the set-up, by their names in fog.frag and fog.vert: each is a
// member of Locations, and found by its name once for each program. In the first frame's variant
// the choices it was compiled for are constants, and their locations are -1, which glUniform*
// passes over.
#define FOG_UNIFORMS(X)                                                                            \
    X(modelView)                                                                                   \
    X(eye) X(coordinate) X(against) X(view) X(fogFunction) X(fogStart) X(fogEnd) X(fogDensity)     \
        X(fogFalloff) X(fogColor) X(pictures) X(splitColumn)

struct Locations {
#define FOG_UNIFORM_LOCATION(name) GLint name = -1;
    FOG_UNIFORMS(FOG_UNIFORM_LOCATION)
#undef FOG_UNIFORM_LOCATION
};

// A linked fog program and where its uniforms are.
struct FogProgram {
    GLuint program = 0;
    Locations locations;
};

// The first frame's variant, compiled for the settings it shows; the general program, where every
// choice is a uniform, prepared after the first frame; and the one in use.
FogProgram variant, general;
FogProgram *current = &variant;
// The settings the variant was compiled for.
FogSettings variantSettings;
// The vertex shader, which both programs share, kept until the general program is linked; and
// the general program's fragment shader while the driver compiles it.
GLuint vertexShader = 0, generalFragmentShader = 0;
// Whether the context answers GL_COMPLETION_STATUS_KHR (KHR_parallel_shader_compile).
bool askedWithoutWaiting = false;

// The settings the frames show, and the size of the window they are drawn at.
FogSettings shown;
int windowWidth = 0, windowHeight = 0;

// Says on standard output what failed, in one line, then the driver's log of it.
template <typename GetInfoLog>
void reportFailure(const std::string &what, GLuint object, GetInfoLog getInfoLog)
{
    char log[4096] = "";
    getInfoLog(object, sizeof log, nullptr, log);
    std::printf("%s\n%s\n", what.c_str(), log);
}

// One shader stage, with this platform's version line and the given #define lines after it,
// given to the driver to compile.
GLuint compiledShader(GLenum stage, const char *source, const std::string &defines = "")
{
    const GLuint shader = glCreateShader(stage);
    const std::string platformSource = shaderSourceForThisPlatform(source, defines);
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

// The two stages handed to the driver to link, without waiting for its answer.
GLuint linkedWithoutWaiting(GLuint vertex, GLuint fragment)
{
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    return program;
}

// Whether the program linked; where it did not, with the driver's log printed. Only the link's
// status is asked for first: a program whose stages did not compile does not link either, and in
// a browser each question waits for an answer from the process that draws, so that a scene that
// builds asks once.
bool reportedLinked(GLuint program, GLuint vertex, GLuint fragment)
{
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        // Each stage that did not compile, in turn; the link only where both did.
        const bool vertexCompiled = reportedCompiled(vertex, "vertex");
        const bool fragmentCompiled = reportedCompiled(fragment, "fragment");
        if (vertexCompiled && fragmentCompiled)
            reportFailure("The fog's shaders did not link:", program, glGetProgramInfoLog);
    }
    return linked;
}

// The #define lines of the variant for these settings: each choice that fog.frag can take as a
// constant, by its value as a uniform.
std::string variantDefines(const FogSettings &settings)
{
    const auto line = [](const char *name, auto choice) {
        return std::string("#define ") + name + " " + std::to_string(static_cast<int>(choice)) +
               "\n";
    };
    return line("FOG_COORDINATE", settings.coordinate) + line("FOG_AGAINST", settings.against) +
           line("FOG_FUNCTION", settings.function) + line("FOG_VIEW", settings.view) +
           line("FOG_PICTURES", settings.pictures);
}

// Whether the variant shows these settings: the same choices, whatever the numbers.
bool variantShows(const FogSettings &settings)
{
    return variantDefines(settings) == variantDefines(variantSettings);
}

// Puts a linked program in use: finds its uniforms and gives it the lens, the pictures' texture
// unit, the split view's divider and the settings shown.
void useFogProgram(FogProgram &fog)
{
    current = &fog;
    const GLuint program = fog.program;
    glUseProgram(program);
    // The lens, as gluPerspective makes it.
    const glm::mat4 projection = lensProjection();
    glUniformMatrix4fv(glGetUniformLocation(program, "projection"), 1, GL_FALSE,
                       glm::value_ptr(projection));
    Locations &locations = fog.locations;
#define FOG_FIND_UNIFORM(name) locations.name = glGetUniformLocation(program, #name);
    FOG_UNIFORMS(FOG_FIND_UNIFORM)
#undef FOG_FIND_UNIFORM
    // Every texture is sampled through unit 0.
    glUniform1i(glGetUniformLocation(program, "picture"), 0);
    glUniform1f(locations.splitColumn, windowWidth / 2.0f);
    showFogSettings(shown);
}

} // namespace

namespace {

// The largest level and the sum of levels of the frame's blue channel, read back whole and
// counted on the processor.
ReducedPair largestAndSumReadBack()
{
    std::vector<unsigned char> pixels(size_t(windowWidth) * windowHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, windowWidth, windowHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    ReducedPair levels;
    for (size_t i = 2; i < pixels.size(); i += 4) {
        levels.first = std::max<unsigned>(levels.first, pixels[i]);
        levels.second += pixels[i];
    }
    return levels;
}

// The largest and mean difference in levels of the difference view's frame, whose blue channel
// holds them, printed in one line. They are counted on the GPU (frameReduction.h), which hands
// back the two numbers alone, once its programs are built; the state the count changes is set
// again for the next frame. Building them costs more than reading one frame back, so the first
// frame of the view is read back and counted here, and the programs are handed to the driver
// after it, for the frames that follow; so is every frame where they did not link.
void printDifference()
{
    ReducedPair levels;
    if (reductionsPrepared() && reductionsLinked()) {
        levels = largestAndSumOfBlue(windowWidth, windowHeight);
        glViewport(0, 0, windowWidth, windowHeight);
        glUseProgram(current->program);
    } else {
        levels = largestAndSumReadBack();
        prepareReductions();
    }
    const double pixels = double(windowWidth) * windowHeight;
    std::printf("%s against %s: largest difference %u levels, mean %.2f levels\n",
                nameOf(shown.coordinate), nameOf(shown.against), levels.first,
                levels.second / pixels);
    // For a reader of a pipe while the program runs.
    std::fflush(stdout);
}

// Makes the general program the one in use, once the driver has linked it, and draws with it
// once where nothing shows, so that the driver finishes what it leaves to the first draw (llvmpipe
// compiles a program to machine code then) before a key needs it. False, with the driver's log
// printed, where it does not link.
bool switchToGeneralProgram()
{
    const GLuint program = general.program;
    const bool linked = reportedLinked(program, vertexShader, generalFragmentShader);
    glDeleteShader(generalFragmentShader);
    glDeleteShader(vertexShader);
    generalFragmentShader = vertexShader = 0;
    if (!linked) {
        general.program = 0;
        return false;
    }
    useFogProgram(general);
    // A viewport of no pixels: the draw goes through the driver and leaves the frame as it is.
    glViewport(0, 0, 0, 0);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glViewport(0, 0, windowWidth, windowHeight);
    return true;
}

} // namespace

std::string shaderSourceForThisPlatform(const char *source, const std::string &defines)
{
    const std::string text = source;
    const size_t firstLineEnd = text.find('\n');
    return glslVersion + defines +
           (firstLineEnd == std::string::npos ? "" : text.substr(firstLineEnd + 1));
}

bool initShaderScene(const FogSettings &settings)
{
    glClearColor(0, 0, 0, 0);
    // A context made again (the page's, given back after it was lost) holds nothing of the last.
    variant = general = FogProgram();
    generalFragmentShader = 0;
    forgetReductions();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    windowWidth = viewport[2];
    windowHeight = viewport[3];

    // The first frame's program: the fog's fragment shader compiled for these settings' choices
    // alone (fog.frag's #define lines), which the driver compiles much faster than the one that
    // takes every choice as a uniform. The vertex shader is kept for that one, the general
    // program, which prepareGeneralProgram builds after the first frame.
    vertexShader = compiledShader(GL_VERTEX_SHADER, fogVertexShader);
    const GLuint fragmentShader =
        compiledShader(GL_FRAGMENT_SHADER, fogFragmentShader, variantDefines(settings));
    variant.program = linkedWithoutWaiting(vertexShader, fragmentShader);
    const bool linked = reportedLinked(variant.program, vertexShader, fragmentShader);
    // The program keeps what it needs of it.
    glDeleteShader(fragmentShader);
    if (!linked)
        return false;
    variantSettings = shown = settings;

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

    // The lens, the uniforms' places, the divider, and the fog's coordinate, function, range and
    // colour, the pictures, the view and the eye with the settings.
    useFogProgram(variant);

    // Every texture is sampled through unit 0. Each starts as one white texel, filtered without
    // mipmaps so that it is complete, and loadTexture puts the picture in its place: a picture
    // that cannot be read leaves its quads white and still fogged, as fixed-function OpenGL draws
    // a quad whose texture has no image in the current colour, white. A core profile would
    // sample a texture without an image as black.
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

void compileInParallel(bool parallelShaderCompile)
{
    askedWithoutWaiting = parallelShaderCompile;
}

void prepareGeneralProgram()
{
    if (general.program || !vertexShader)
        return;
    generalFragmentShader = compiledShader(GL_FRAGMENT_SHADER, fogFragmentShader);
    general.program = linkedWithoutWaiting(vertexShader, generalFragmentShader);
}

bool generalProgramLinked()
{
    if (current == &general)
        return true;
    if (!general.program || !askedWithoutWaiting)
        return general.program != 0;
    GLint done = GL_FALSE;
    glGetProgramiv(general.program, GL_COMPLETION_STATUS_KHR, &done);
    return done;
}

bool useGeneralProgram()
{
    if (current == &general)
        return true;
    prepareGeneralProgram();
    return general.program && switchToGeneralProgram();
}

void showFogSettings(const FogSettings &settings)
{
    // Other choices than the variant's need the general program, which waits for the driver
    // where it has not finished it yet.
    if (current == &variant && !variantShows(settings) && !useGeneralProgram())
        return;
    shown = settings;
    const Locations &locations = current->locations;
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
    windowWidth = width;
    windowHeight = height;
    glUniform1f(current->locations.splitColumn, width / 2.0f);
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
    glUniformMatrix4fv(current->locations.modelView, 1, GL_FALSE, glm::value_ptr(modelView));

    // Each quad's four corners as a fan of two triangles, with its own picture.
    for (int quad = 0; quad < quadCount; ++quad) {
        glBindTexture(GL_TEXTURE_2D, textureNames[quadTexture[quad]]);
        glDrawArrays(GL_TRIANGLE_FAN, 4 * quad, 4);
    }

    // Single-buffered: the frame is done once the commands have been flushed. The difference
    // view's numbers are counted from the finished frame.
    glFlush();
    if (shown.view == FogView::difference)
        printDifference();
}
