// What fixed-function OpenGL does to each fragment with texturing in GL_REPLACE mode and linear
// fog from an explicit fog coordinate.

uniform sampler2D picture; // the texture bound to GL_TEXTURE_2D
uniform float fogStart;    // GL_FOG_START
uniform float fogEnd;      // GL_FOG_END
uniform vec3 fogColor;     // GL_FOG_COLOR

in vec2 fragmentTexCoord;
in float fragmentFogCoord;

out vec4 color;

void main()
{
    // GL_REPLACE: the texel is the fragment's colour.
    vec4 texel = texture(picture, fragmentTexCoord);

    // GL_FOG_MODE GL_LINEAR, with GL_FOG_COORDINATE_SOURCE_EXT set to GL_FOG_COORDINATE_EXT: the
    // blend factor comes from the fog coordinate, not from the distance to the eye. f = 1 keeps
    // the texel, f = 0 is pure fog.
    float f = clamp((fogEnd - fragmentFogCoord) / (fogEnd - fogStart), 0.0, 1.0);
    color = vec4(mix(fogColor, texel.rgb, f), texel.a);
}
