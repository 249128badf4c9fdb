#pragma once

// The scene's two texture slots, indices into textureNames (texture/texture.h). The scene table
// names a slot for each quad and needs no OpenGL, so the slots stand apart from the GL headers.
constexpr int floorSlot = 0;
constexpr int wallSlot = 1;
