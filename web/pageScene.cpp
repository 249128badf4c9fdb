// What the page's WebGPU path (web/webgpu.js) draws from, handed over by the program that draws
// the WebGL2 frame, so that both APIs draw the same scene: the corners of the vertex buffer, each
// quad's picture, the pictures' texels as the program's own reader reads them, and for the
// settings the page shows, the uniform buffer of shaders/fog.wgsl with the lens, the camera and
// the eye worked out as shaders/shaderScene.cpp works them out for WebGL2. Each function answers
// with a place in the program's memory, which the page copies from.

#include "scene/sceneConstants.h"
#include "scene/sceneTable.h"
#include "shaders/camera.h"
#include "shaders/shaderScene.h"
#include "shaders/shaderSceneParts.h"
#include "texture/textureFile.h"
#include "texture/textureSlots.h"
#include "web/pageSettings.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <emscripten/emscripten.h>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

// Whether the page holds a picture of that name that it could read, asked without saying on the
// page that it has none: the WebGL2 frame's start has said so already.
EM_JS(bool, pageHasPicture, (const char *name),
      { return fogPage.picture(UTF8ToString(name)) != null; });

namespace {

// The uniform buffer of shaders/fog.wgsl, member for member, in WGSL's layout for a uniform
// buffer: a vec3f starts at a multiple of 16 bytes, and the scalar after it fills its last 4.
struct FogUniforms {
    float projection[16];
    float modelView[16];
    float eye[3];
    float fogStart;
    float fogColor[3];
    float fogEnd;
    float fogDensity;
    float fogFalloff;
    float splitColumn;
    std::int32_t coordinate, against, fogFunction, view, pictures;
};
static_assert(offsetof(FogUniforms, eye) == 128 && offsetof(FogUniforms, fogColor) == 144 &&
                  offsetof(FogUniforms, fogDensity) == 160 &&
                  offsetof(FogUniforms, coordinate) == 172 && sizeof(FogUniforms) == 192,
              "FogUniforms must lie as fog.wgsl's Uniforms do");

// The pictures by their slots, with the names the WebGL2 frame's start opens them by.
const char *const pictureFiles[2] = {"floor.bmp", "wall.bmp"};
static_assert(floorSlot == 0 && wallSlot == 1, "pictureFiles is in the slots' order");

} // namespace

extern "C" {

// The table's corners in its order, six floats each (Corner, shaders/shaderSceneParts.h), and how
// many.
EMSCRIPTEN_KEEPALIVE const float *fogPageCorners()
{
    static const std::vector<Corner> corners = sceneCorners();
    static_assert(sizeof(Corner) == 6 * sizeof(float), "a corner is six floats");
    return corners.front().position;
}

EMSCRIPTEN_KEEPALIVE int fogPageCornerCount()
{
    return quadCount * 4;
}

// Each quad's picture, by its slot: 0 the floor's, 1 the wall's.
EMSCRIPTEN_KEEPALIVE const int *fogPageQuadPictures()
{
    return quadTexture;
}

// The texels of the picture in that slot as RGBA, four bytes each, rows in the order the texture
// reader gives them (row 0 at t = 0), each side textureSize texels; or null where the page has
// no picture it could read, whose quads are then drawn white.
EMSCRIPTEN_KEEPALIVE const unsigned char *fogPagePictureTexels(int slot)
{
    if (slot < 0 || slot > 1 || !pageHasPicture(pictureFiles[slot]))
        return nullptr;
    static std::vector<unsigned char> texels[2];
    if (texels[slot].empty()) {
        std::vector<unsigned char> image(textureImageBytes);
        std::FILE *file = std::fopen(pictureFiles[slot], "rb");
        if (!file)
            return nullptr;
        readTextureFile(file, image.data());
        std::fclose(file);
        texels[slot].resize(textureTexelCount * 4);
        for (int i = 0; i < textureTexelCount; ++i) {
            for (int channel = 0; channel < 3; ++channel)
                texels[slot][4 * i + channel] = image[3 * i + channel];
            texels[slot][4 * i + 3] = 255;
        }
    }
    return texels[slot].data();
}

EMSCRIPTEN_KEEPALIVE int fogPagePictureSide()
{
    return textureSize;
}

// The uniform buffer for the settings the page shows, in a frame frameWidth pixels wide, and its
// size in bytes.
EMSCRIPTEN_KEEPALIVE const FogUniforms *fogPageUniforms(int frameWidth)
{
    static FogUniforms uniforms;
    const FogSettings &settings = pageSettingsShown();
    // The lens, the camera and the eye, as the WebGL2 frame has them.
    const glm::mat4 projection = lensProjection();
    std::copy_n(glm::value_ptr(projection), 16, uniforms.projection);
    std::copy_n(glm::value_ptr(cameraPlacement(settings)), 16, uniforms.modelView);
    eyeOf(settings, uniforms.eye);
    uniforms.fogStart = settings.start;
    std::copy_n(settings.fogColor, 3, uniforms.fogColor);
    uniforms.fogEnd = settings.end;
    uniforms.fogDensity = settings.density;
    uniforms.fogFalloff = settings.falloff;
    uniforms.splitColumn = frameWidth / 2.0f;
    uniforms.coordinate = static_cast<int>(settings.coordinate);
    uniforms.against = static_cast<int>(settings.against);
    uniforms.fogFunction = static_cast<int>(settings.function);
    uniforms.view = static_cast<int>(settings.view);
    uniforms.pictures = static_cast<int>(settings.pictures);
    return &uniforms;
}

EMSCRIPTEN_KEEPALIVE int fogPageUniformBytes()
{
    return sizeof(FogUniforms);
}

} // extern "C"
