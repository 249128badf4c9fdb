#pragma once

// The line that opens every shader of the shader companion as this platform compiles it, chosen
// here alone: desktop OpenGL 3.3's GLSL, which the shader files carry themselves, or on the web
// OpenGL ES 3.0's, whose shaders must also say how precise a float is, put in place of it.
#ifdef __EMSCRIPTEN__
constexpr char glslVersion[] = "#version 300 es\nprecision highp float;\n";
#else
constexpr char glslVersion[] = "#version 330 core\n";
#endif
