#version 330 core
// What fixed-function OpenGL does to each fragment with texturing in GL_REPLACE mode and fog from
// a fog coordinate, and beside it the fog coordinates that fixed-function fog cannot give. (The
// web build puts OpenGL ES 3.0's version line in place of the first line.)
//
// The choices below (the coordinate, the one it is set against, the fog function, the view and the
// pictures) are uniforms, so that a change redraws without compiling. The first frame is drawn
// with a variant compiled for its own settings, which says them in #define lines after the
// version line (FOG_COORDINATE and the rest): each choice is then a constant, and the branches on
// it fold away when the shader is compiled, so that the driver compiles only what that frame
// shows.

uniform sampler2D picture; // the texture bound to GL_TEXTURE_2D
#ifdef FOG_FUNCTION
const int fogFunction = FOG_FUNCTION;
#else
uniform int fogFunction; // GL_FOG_MODE: linearFog, expFog or exp2Fog
#endif
uniform float fogStart;    // GL_FOG_START
uniform float fogEnd;      // GL_FOG_END
uniform float fogDensity;  // GL_FOG_DENSITY
uniform vec3 fogColor;     // GL_FOG_COLOR
uniform float fogFalloff;  // how fast the falloff coordinate's fog thins with height, per unit
uniform vec3 eye;          // where the eye stands, in scene units

// Which fog coordinate is shown, and in the split and difference views the one it is set against.
#ifdef FOG_COORDINATE
const int coordinate = FOG_COORDINATE;
const int against = FOG_AGAINST;
#else
uniform int coordinate;
uniform int against;
#endif
const int byDepth = 0;
const int byDistance = 1;
const int byPath = 2;
const int byPathPerVertex = 3;
const int byFalloff = 4;

// The fog functions, as GL_FOG_MODE names them.
const int linearFog = 0;
const int expFog = 1;
const int exp2Fog = 2;

// One coordinate; the left half of the window with coordinate and the right half with against;
// or their difference.
#ifdef FOG_VIEW
const int view = FOG_VIEW;
#else
uniform int view;
#endif
const int singleView = 0;
const int splitView = 1;
const int differenceView = 2;
uniform float splitColumn; // where the split view divides the window, in pixels from its left

// The pictures as shipped, or every texel white, which shows the fog's blend alone.
#ifdef FOG_PICTURES
const int pictures = FOG_PICTURES;
#else
uniform int pictures;
#endif
const int shippedPictures = 0;
const int whitePictures = 1;

in vec2 fragmentTexCoord;
in float fragmentFogCoord;
in vec3 scenePosition;
in float eyeDepth;
in float cornerPath;

out vec4 color;

// depth: the depth below ground, -y on the pit's quads and 0 elsewhere, given with each corner as
// glFogCoordfEXT gives it. Exact across a quad, whose depth is linear in the scene.
float depthCoordinate()
{
    return fragmentFogCoord;
}

// distance: |z_e|, the depth in front of the eye, which Mesa's fixed-function fog takes when
// GL_FOG_COORDINATE_SOURCE_EXT is GL_FRAGMENT_DEPTH_EXT (its distance mode
// GL_EYE_PLANE_ABSOLUTE_NV): |P - E| cos a, for a point at angle a off the view's axis.
float distanceCoordinate()
{
    return eyeDepth;
}

// path: the length of the eye ray inside the fog, the part of the segment from the eye E to the
// point P below ground (y < 0). With depths a = -E_y and b = -P_y below ground it is
// |P - E| (max(a, 0) - max(b, 0)) / (a - b): |P - E| b / (b - a) for a point in the pit seen from
// above ground, |P - E| for one seen from inside the pit.
float pathBelowGround(vec3 p)
{
    float eyeDepthBelowGround = -eye.y, pointDepthBelowGround = -p.y;
    if (eyeDepthBelowGround == pointDepthBelowGround)
        return eyeDepthBelowGround > 0.0 ? distance(eye, p) : 0.0;
    return distance(eye, p) * (max(eyeDepthBelowGround, 0.0) - max(pointDepthBelowGround, 0.0)) /
           (eyeDepthBelowGround - pointDepthBelowGround);
}

// falloff: exponential height fog, whose density falls off with the height y above ground as
// e^(-B y), B = fogFalloff, and c is that density summed along the eye ray from E to P:
// c = |P - E| e^(-B E_y) (1 - e^(-B d)) / (B d), with d = P_y - E_y. Written so, it loses every
// digit where the ray runs level (at d = 0 it is 0 / 0), so near level it is taken in the
// symmetric form |P - E| e^(-B (E_y + P_y) / 2) sinh(u) / u, u = B d / 2, with sinh(u) / u by its
// series, which has no difference to cancel. Away from level the first form is exact, and it
// cannot overflow where sinh(u) would.
float falloffCoordinate(vec3 p)
{
    float u = fogFalloff * (p.y - eye.y) / 2.0;
    if (abs(u) < 0.5) {
        // sinh(u) / u = 1 + u^2 / 3! + u^4 / 5! + u^6 / 7! + u^8 / 9!, to a float's precision.
        float uu = u * u;
        float sinhOverU =
            1.0 + uu / 6.0 * (1.0 + uu / 20.0 * (1.0 + uu / 42.0 * (1.0 + uu / 72.0)));
        return distance(eye, p) * exp(-fogFalloff * (eye.y + p.y) / 2.0) * sinhOverU;
    }
    return distance(eye, p) * (exp(-fogFalloff * eye.y) - exp(-fogFalloff * p.y)) /
           (fogFalloff * (p.y - eye.y));
}

// path per vertex: the same length worked out at each corner and interpolated, as a fixed-function
// program would hand it to glFogCoordfEXT. Wrong inside a quad, as the length is not linear there.
float pathPerVertexCoordinate()
{
    return cornerPath;
}

float fogCoordinate(int which)
{
    if (which == byDistance)
        return distanceCoordinate();
    if (which == byPath)
        return pathBelowGround(scenePosition);
    if (which == byPathPerVertex)
        return pathPerVertexCoordinate();
    if (which == byFalloff)
        return falloffCoordinate(scenePosition);
    return depthCoordinate();
}

// The share f of the texel that the fog leaves at fog coordinate c, as fixed-function fog works it
// out: f = 1 keeps the texel, f = 0 is pure fog.
float fogFactor(float c)
{
    // GL_EXP: f = e^(-density c)
    if (fogFunction == expFog)
        return exp(-fogDensity * c);
    // GL_EXP2: f = e^(-(density c)^2)
    if (fogFunction == exp2Fog)
        return exp(-(fogDensity * c) * (fogDensity * c));
    // GL_LINEAR: f = (end - c) / (end - start), clamped to [0, 1]
    return clamp((fogEnd - c) / (fogEnd - fogStart), 0.0, 1.0);
}

// The texel with the fog that fog coordinate which gives: f of the texel, 1 - f of the fog.
vec3 fogged(vec4 texel, int which)
{
    float f = fogFactor(fogCoordinate(which));
    return mix(fogColor, texel.rgb, f);
}

// The difference of two colours in the frame's levels, 0 to 255, in the channel where it is
// largest.
float levelsApart(vec3 a, vec3 b)
{
    vec3 apart = abs(floor(a * 255.0 + 0.5) - floor(b * 255.0 + 0.5));
    return max(apart.r, max(apart.g, apart.b));
}

void main()
{
    // GL_REPLACE: the texel is the fragment's colour.
    vec4 texel = pictures == whitePictures ? vec4(1.0) : texture(picture, fragmentTexCoord);
    vec3 shown = fogged(texel, coordinate);

    if (view == splitView) {
        if (gl_FragCoord.x >= splitColumn)
            shown = fogged(texel, against);
        // A thin white divider between the halves.
        if (abs(gl_FragCoord.x - splitColumn) < 1.0)
            shown = vec3(1.0);
    } else if (view == differenceView) {
        // Every level apart shows: one level as dark yellow, 28 or more as full yellow. Blue
        // holds the levels themselves, for the program to read back its largest and mean
        // difference.
        float levels = levelsApart(fogged(texel, coordinate), fogged(texel, against));
        float plain = levels > 0.0 ? min(1.0, (32.0 + 8.0 * levels) / 255.0) : 0.0;
        shown = vec3(plain, plain, levels / 255.0);
    }
    color = vec4(shown, texel.a);
}
