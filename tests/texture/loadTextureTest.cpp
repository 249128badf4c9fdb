// Uploading texture files into a real OpenGL context (Mesa under a private Xvfb): what the
// texture object holds afterwards, and that a missing file changes nothing.

#include "scene/scene.h"
#include "texture/texture.h"

#include "tests/support/childProcess.h"
#include "tests/support/virtualDisplay.h"
#include "tools/bitmap.h"

#include <GL/glut.h>
#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The window and its context are made once for the suite, while each test gets two new names in
// the global textureNames. Bindings and pixel-store settings live in the shared context and carry
// over from test to test unless they are reset.
class RealContext : public testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        // This has to come before glutInit, which connects to the display that DISPLAY names.
        virtualDisplay();
        int argc = 1;
        char name[] = "loadTextureTest";
        char *argv[] = {name, nullptr};
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_RGB | GLUT_SINGLE | GLUT_DEPTH);
        // Creating the window also makes its context current, which the GL calls in the tests
        // need. The GLUT main loop is never entered.
        glutCreateWindow("texture upload test");
    }

    void SetUp() override
    {
        glGenTextures(2, textureNames);
        glBindTexture(GL_TEXTURE_2D, 0);
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    void TearDown() override
    {
        // GL silently ignores names that are already deleted, so this also works after the test
        // that calls freeTextures().
        glDeleteTextures(2, textureNames);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    // Both query helpers read whichever texture is bound to GL_TEXTURE_2D, so a test must bind the
    // one it means first.
    static GLint parameter(GLenum name)
    {
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        return value;
    }

    static GLint levelZero(GLenum name)
    {
        GLint value = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, name, &value);
        return value;
    }

    ScratchFolder folder;
};

// Red follows the column, green the row, and blue runs against red: (17, 51) gives 17, 51, 238.
// Red and blue are never equal, since x and 255 - x differ in parity, so swapping them shows at
// every texel.
Rgb gradient(int x, int y)
{
    return {static_cast<unsigned char>(x), static_cast<unsigned char>(y),
            static_cast<unsigned char>(255 - x)};
}

TEST_F(RealContext, LoadedTextureHoldsTheFileRowsFromTZeroUpWithRepeatingLinearSampling)
{
    ASSERT_TRUE(writeFile(folder.file("wall.bmp"), makeBitmap(gradient)));

    loadTexture(folder.file("wall.bmp").c_str(), wallSlot);

    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), textureNames[wallSlot]);
    EXPECT_EQ(levelZero(GL_TEXTURE_WIDTH), textureSize);
    EXPECT_EQ(levelZero(GL_TEXTURE_HEIGHT), textureSize);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
    EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);

    // glGetTexImage returns row t = 0 first: it must be the file's first, bottom row.
    std::vector<unsigned char> texels(textureImageBytes);
    // The default alignment of 4 may pad the end of each row, which would break the index computed
    // below.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    for (int y = 0; y < textureSize; y += 51) {
        for (int x = 0; x < textureSize; x += 17) {
            const unsigned char *texel =
                &texels[static_cast<size_t>(textureTexelBytes * (textureSize * y + x))];
            const Rgb expected = gradient(x, y);
            ASSERT_EQ(texel[0], expected.r) << x << ", " << y;
            ASSERT_EQ(texel[1], expected.g) << x << ", " << y;
            ASSERT_EQ(texel[2], expected.b) << x << ", " << y;
        }
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(RealContext, MissingFileLeavesBindingAndTextureUntouched)
{
    // A third texture is bound so that a change of binding can be told from none, and an image
    // uploaded by mistake would show up in it as a nonzero width.
    GLuint other = 0;
    glGenTextures(1, &other);
    glBindTexture(GL_TEXTURE_2D, other);

    loadTexture(folder.file("no-such-file.bmp").c_str(), floorSlot);

    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), other);
    EXPECT_EQ(levelZero(GL_TEXTURE_WIDTH), 0);

    // The slot's own texture got neither an image nor parameters.
    glBindTexture(GL_TEXTURE_2D, textureNames[floorSlot]);
    EXPECT_EQ(levelZero(GL_TEXTURE_WIDTH), 0);
    // A sampling parameter set before the file was found missing would show here, as a successful
    // load sets GL_LINEAR.
    EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_LINEAR); // the default
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glDeleteTextures(1, &other);
}

// The numbers of the file descriptors this process has open.
std::vector<int> openDescriptors()
{
    std::vector<int> descriptors;
    DIR *folder = opendir("/proc/self/fd");
    if (!folder)
        return descriptors;
    // Listing the folder opens a descriptor of its own, which appears in the listing and is left
    // out.
    const int own = dirfd(folder);
    while (const dirent *entry = readdir(folder)) {
        if (entry->d_name[0] != '.' && std::atoi(entry->d_name) != own)
            descriptors.push_back(std::atoi(entry->d_name));
    }
    closedir(folder);
    // readdir promises no order, and the callers compare whole lists.
    std::sort(descriptors.begin(), descriptors.end());
    return descriptors;
}

TEST_F(RealContext, LoadingOrSkippingAFileLeavesNoFileOpen)
{
    ASSERT_TRUE(writeFile(folder.file("floor.bmp"), makeBitmap(gradient)));
    const std::vector<int> before = openDescriptors();
    // An empty list also means that the folder could not be opened, and comparing two such lists
    // would prove nothing.
    ASSERT_FALSE(before.empty());

    loadTexture(folder.file("floor.bmp").c_str(), floorSlot);
    EXPECT_EQ(openDescriptors(), before) << "after loading a file";

    loadTexture(folder.file("no-such-file.bmp").c_str(), wallSlot);
    EXPECT_EQ(openDescriptors(), before) << "after skipping a missing file";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(RealContext, FreeTexturesDeletesBothNames)
{
    for (GLuint name : textureNames) {
        // glGenTextures only reserves names; a name becomes a texture when it is first bound.
        // Without this step glIsTexture would be false from the start, and the checks after
        // freeTextures() would pass whatever it did.
        glBindTexture(GL_TEXTURE_2D, name);
        ASSERT_TRUE(glIsTexture(name));
    }
    glBindTexture(GL_TEXTURE_2D, 0);

    freeTextures();

    EXPECT_FALSE(glIsTexture(textureNames[floorSlot]));
    EXPECT_FALSE(glIsTexture(textureNames[wallSlot]));
}

} // namespace
