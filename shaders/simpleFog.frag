#version 330 core
// The smallest fragment shader of the height fog: fixed-function fog from a fog coordinate, with
// texturing in GL_REPLACE mode, where the texel is the fragment's colour.

// GL_FOG_MODE's choices, in the order of FogFunction (shaders/fogSettings.h).
const int linearFog = 0; // GL_LINEAR
const int expFog = 1;    // GL_EXP
const int exp2Fog = 2;   // GL_EXP2

uniform sampler2D picture; // the texture bound to GL_TEXTURE_2D
uniform int fogFunction;   // GL_FOG_MODE: linearFog, expFog or exp2Fog
uniform float fogStart;    // GL_FOG_START
uniform float fogEnd;      // GL_FOG_END
uniform float fogDensity;  // GL_FOG_DENSITY
uniform vec3 fogColor;     // GL_FOG_COLOR

in vec2 fragmentTexCoord;
in float fragmentFogCoord;
out vec4 color;

// The share f of the texel that the fog leaves at fog coordinate c: 1 keeps it, 0 is pure fog.
float fogFactor(float c)
{
    // GL_LINEAR: f = (end - c) / (end - start), clamped to [0, 1]
    if (fogFunction == linearFog)
        return clamp((fogEnd - c) / (fogEnd - fogStart), 0.0, 1.0);
    // GL_EXP: f = e^(-density c)
    if (fogFunction == expFog)
        return exp(-fogDensity * c);
    // GL_EXP2, exp2Fog: f = e^(-(density c)^2)
    return exp(-(fogDensity * c) * (fogDensity * c));
}

void main()
{
    // GL_REPLACE: the texel is the fragment's colour; f of it, and 1 - f of the fog.
    vec4 texel = texture(picture, fragmentTexCoord);
    color = vec4(mix(fogColor, texel.rgb, fogFactor(fragmentFogCoord)), texel.a);
}
