#include "shaders/frameReduction.h"

#include "platform/glFunctions.h"
#include "shaders/shaderScene.h"
#include "shaders/shaderSources.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Pixels, or texels, of the pass before along each side of a pass's texel, as the fragment
// shaders take them (reduce.frag, frameLevels.frag).
constexpr int blockSide = 4;

// The two programs: one that takes the frame's blue channel in, one that combines further.
struct ReductionPrograms {
    GLuint frameLevels = 0, reduce = 0;
    GLint firstRule = -1, secondRule = -1;
    bool checked = false, linked = false;
} programs;

// The textures the passes write, kept from one frame to the next: the frame's copy and each
// pass's target, for the last size reduced.
struct Chain {
    int width = 0, height = 0;
    GLuint frameCopy = 0;
    std::vector<GLuint> targets;
    std::vector<int> widths, heights;
} frameChain;

GLuint framebuffer = 0;

GLuint linkedWithoutWaiting(const char *vertexSource, const char *fragmentSource)
{
    const GLuint program = glCreateProgram();
    for (const auto &[stage, source] :
         {std::pair<GLenum, const char *>{GL_VERTEX_SHADER, vertexSource},
          {GL_FRAGMENT_SHADER, fragmentSource}}) {
        const GLuint shader = glCreateShader(stage);
        const std::string text = shaderSourceForThisPlatform(source);
        const char *pointer = text.c_str();
        glShaderSource(shader, 1, &pointer, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        // The program keeps what it needs of it.
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    return program;
}

// The programs, built if they were not, and asked once whether they linked; false, with the
// driver's log printed, where they did not.
bool programsReady()
{
    prepareReductions();
    if (programs.checked)
        return programs.linked;
    programs.checked = true;
    programs.linked = true;
    for (const GLuint program : {programs.frameLevels, programs.reduce}) {
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) {
            char log[4096] = "";
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
            std::printf("The reduction's shaders did not link:\n%s\n", log);
            programs.linked = false;
        }
    }
    if (programs.linked) {
        programs.firstRule = glGetUniformLocation(programs.reduce, "firstRule");
        programs.secondRule = glGetUniformLocation(programs.reduce, "secondRule");
    }
    return programs.linked;
}

// An empty texture of that size and format, sampled texel by texel: an integer texture filtered
// linearly would be incomplete, and read as zeros.
GLuint emptyTexture(GLuint name, int width, int height, GLint internalFormat, GLenum format,
                    GLenum type)
{
    if (name == 0)
        glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, nullptr);
    return name;
}

// The targets of the passes that bring width by height down to one texel, made again only when
// the size changes.
void sizeChain(Chain &chain, int width, int height)
{
    if (chain.width == width && chain.height == height)
        return;
    chain.width = width;
    chain.height = height;
    chain.widths.clear();
    chain.heights.clear();
    size_t pass = 0;
    do {
        width = (width + blockSide - 1) / blockSide;
        height = (height + blockSide - 1) / blockSide;
        if (pass == chain.targets.size())
            chain.targets.push_back(0);
        chain.targets[pass] = emptyTexture(chain.targets[pass], width, height, GL_RG32UI,
                                           GL_RG_INTEGER, GL_UNSIGNED_INT);
        chain.widths.push_back(width);
        chain.heights.push_back(height);
        ++pass;
    } while (width > 1 || height > 1);
    // A smaller window needs fewer passes: the targets of the others go.
    if (chain.targets.size() > pass) {
        glDeleteTextures(static_cast<GLsizei>(chain.targets.size() - pass),
                         chain.targets.data() + pass);
        chain.targets.resize(pass);
    }
}

// Draws the full-window triangle into a pass's target: one fragment per texel.
void drawPass(GLuint target, int width, int height)
{
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    glViewport(0, 0, width, height);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

// Runs the chain's passes after its first, each reading the one before, and reads the last
// texel. The framebuffer is bound, with the first pass drawn.
ReducedPair finishChain(const Chain &chain, ReductionRule first, ReductionRule second)
{
    glUseProgram(programs.reduce);
    glUniform1i(programs.firstRule, static_cast<int>(first));
    glUniform1i(programs.secondRule, static_cast<int>(second));
    for (size_t pass = 1; pass < chain.targets.size(); ++pass) {
        glBindTexture(GL_TEXTURE_2D, chain.targets[pass - 1]);
        drawPass(chain.targets[pass], chain.widths[pass], chain.heights[pass]);
    }
    // An integer colour buffer is read as RGBA_INTEGER and UNSIGNED_INT, the one way OpenGL ES
    // 3.0 promises; the pair is in red and green.
    GLuint texel[4] = {0, 0, 0, 0};
    glReadPixels(0, 0, 1, 1, GL_RGBA_INTEGER, GL_UNSIGNED_INT, texel);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return {texel[0], texel[1]};
}

} // namespace

void prepareReductions()
{
    if (programs.reduce)
        return;
    programs.frameLevels = linkedWithoutWaiting(reduceVertexShader, frameLevelsFragmentShader);
    programs.reduce = linkedWithoutWaiting(reduceVertexShader, reduceFragmentShader);
}

bool reductionsPrepared()
{
    return programs.reduce != 0;
}

bool reductionsLinked()
{
    return programsReady();
}

void forgetReductions()
{
    programs = ReductionPrograms();
    frameChain = Chain();
    framebuffer = 0;
}

ReducedPair largestAndSumOfBlue(int width, int height)
{
    if (!programsReady())
        return {};
    if (!framebuffer)
        glGenFramebuffers(1, &framebuffer);
    // The frame is copied on the GPU into a texture the first pass can read; the framebuffer
    // read is the one drawn into, as glReadPixels reads it.
    const bool resized = frameChain.width != width || frameChain.height != height;
    sizeChain(frameChain, width, height);
    glActiveTexture(GL_TEXTURE0);
    if (resized || !frameChain.frameCopy)
        frameChain.frameCopy =
            emptyTexture(frameChain.frameCopy, width, height, GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE);
    glBindTexture(GL_TEXTURE_2D, frameChain.frameCopy);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glUseProgram(programs.frameLevels);
    drawPass(frameChain.targets[0], frameChain.widths[0], frameChain.heights[0]);
    return finishChain(frameChain, ReductionRule::largest, ReductionRule::sum);
}
