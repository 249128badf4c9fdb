#pragma once

// The scene's fixed settings beside its table: how each quad maps its picture, the fog, the lens
// and the camera. The fixed-function program and its shader companion both read them, so that
// both draw the same picture.

// Every quad maps the whole texture once, corners counter-clockwise from the lower left.
constexpr float cornerTexCoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// The fog coordinate is a depth below ground in scene units: clear at ground level, solid at the
// pit's floor ten units down. The fog is a reddish brown, (0.6, 0.2, 0.0).
constexpr float fogStart = 0.0f;
constexpr float fogEnd = 10.0f;
constexpr float fogColor[4] = {0.6f, 0.2f, 0.0f, 1.0f};

// A 50-degree lens (the vertical field of view) on a square window, seeing from 0.2 to 40 units.
constexpr double lensFieldOfViewDegrees = 50.0;
constexpr double lensAspect = 1.0;
constexpr double lensNear = 0.2, lensFar = 40.0;

// The camera turns the scene cameraTiltDegrees about x, its top towards the eye, then moves it by
// cameraShift, down and away: the eye stands at about (0, 8.5, 31) in scene units and looks down
// on the ground and into the pit.
constexpr float cameraTiltDegrees = 10.0f;
constexpr float cameraShift[3] = {0.0f, -3.0f, -32.0f};
