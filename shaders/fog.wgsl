// The fog of fog.vert and fog.frag in WGSL, for the web page's WebGPU path (web/webgpu.js): the
// same fog coordinates, fog functions and views, each a small function with its formula, from the
// same corners, pictures, lens and camera, which the page's program hands over. Every setting is
// one member of one uniform buffer, so that a change writes the buffer and draws, compiling and
// uploading nothing.

// The settings of a frame, in the order that packs them as WGSL lays out a uniform buffer (a
// vec3f is aligned to 16 bytes, and a scalar fills its last 4): the page's program writes them
// in this layout (web/pageScene.cpp).
struct Uniforms {
    projection: mat4x4f, // the GL_PROJECTION matrix: gluPerspective
    modelView: mat4x4f,  // the GL_MODELVIEW matrix: glTranslatef, then glRotatef, and a turn
    eye: vec3f,          // where the eye stands, in scene units
    fogStart: f32,       // GL_FOG_START
    fogColor: vec3f,     // GL_FOG_COLOR
    fogEnd: f32,         // GL_FOG_END
    fogDensity: f32,     // GL_FOG_DENSITY
    fogFalloff: f32,     // how fast the falloff coordinate's fog thins with height, per unit
    splitColumn: f32,    // where the split view divides the frame, in pixels from its left
    coordinate: i32,     // the fog coordinate shown: byDepth ... byFalloff
    against: i32,        // the one it is set against in the split and difference views
    fogFunction: i32,    // GL_FOG_MODE: linearFog, expFog or exp2Fog
    view: i32,           // singleView, splitView or differenceView
    pictures: i32,       // shippedPictures or whitePictures
}

@group(0) @binding(0) var<uniform> uniforms: Uniforms;
@group(0) @binding(1) var pictureSampler: sampler; // repeating, linearly filtered, no mipmaps
@group(1) @binding(0) var picture: texture_2d<f32>; // the quad's own picture

// The fog coordinates, in the order of FogCoordinate (shaders/fogSettings.h).
const byDepth = 0;
const byDistance = 1;
const byPath = 2;
const byPathPerVertex = 3;
const byFalloff = 4;

// The fog functions, as GL_FOG_MODE names them.
const linearFog = 0;
const expFog = 1;
const exp2Fog = 2;

// The views and the pictures.
const singleView = 0;
const splitView = 1;
const differenceView = 2;
const shippedPictures = 0;
const whitePictures = 1;

// A corner as the vertex buffer holds it: glVertex3f, glTexCoord2f and glFogCoordfEXT.
struct Corner {
    @location(0) position: vec3f,
    @location(1) texCoord: vec2f,
    @location(2) fogCoord: f32, // depth below ground, 0 above it
}

// What the rasterizer interpolates across each triangle, with perspective, as OpenGL does: the
// texture and fog coordinates, and what the other fog coordinates are worked out from.
struct Fragment {
    @builtin(position) position: vec4f,
    @location(0) texCoord: vec2f,
    @location(1) fogCoord: f32,
    @location(2) scenePosition: vec3f,
    @location(3) eyeDepth: f32,
    @location(4) cornerPath: f32,
}

@vertex
fn vertexMain(corner: Corner) -> Fragment {
    var out: Fragment;
    out.texCoord = corner.texCoord;
    out.fogCoord = corner.fogCoord;
    let placed = uniforms.modelView * vec4f(corner.position, 1.0);
    out.scenePosition = corner.position;
    // What fixed-function fog takes from GL_FRAGMENT_DEPTH_EXT, |z_e|: the eye looks down -z, and
    // every point it sees lies in front of it, so -z_e, which is linear across the triangle. The
    // absolute value taken at each corner would bend where a corner lies behind the eye.
    out.eyeDepth = -placed.z;
    out.cornerPath = pathBelowGround(corner.position);
    out.position = uniforms.projection * placed;
    // OpenGL's lens gives depths from -w to w and maps them to 0 to 1; WebGPU takes 0 to w. Made
    // so here, every fragment gets the depth OpenGL would give it.
    out.position.z = (out.position.z + out.position.w) / 2.0;
    return out;
}

// depth: the depth below ground, -y on the pit's quads and 0 elsewhere, given with each corner as
// glFogCoordfEXT gives it. Exact across a quad, whose depth is linear in the scene.
fn depthCoordinate(f: Fragment) -> f32 {
    return f.fogCoord;
}

// distance: |z_e|, the depth in front of the eye, which Mesa's fixed-function fog takes when
// GL_FOG_COORDINATE_SOURCE_EXT is GL_FRAGMENT_DEPTH_EXT: |P - E| cos a, for a point at angle a off
// the view's axis.
fn distanceCoordinate(f: Fragment) -> f32 {
    return f.eyeDepth;
}

// path: the length of the eye ray inside the fog, the part of the segment from the eye E to the
// point P below ground (y < 0). With depths a = -E_y and b = -P_y below ground it is
// |P - E| (max(a, 0) - max(b, 0)) / (a - b): |P - E| b / (b - a) for a point in the pit seen from
// above ground, |P - E| for one seen from inside the pit.
fn pathBelowGround(p: vec3f) -> f32 {
    let eyeDepthBelowGround = -uniforms.eye.y;
    let pointDepthBelowGround = -p.y;
    if (eyeDepthBelowGround == pointDepthBelowGround) {
        return select(0.0, distance(uniforms.eye, p), eyeDepthBelowGround > 0.0);
    }
    return distance(uniforms.eye, p) *
           (max(eyeDepthBelowGround, 0.0) - max(pointDepthBelowGround, 0.0)) /
           (eyeDepthBelowGround - pointDepthBelowGround);
}

// falloff: exponential height fog, whose density falls off with the height y above ground as
// e^(-B y), B = fogFalloff, and c is that density summed along the eye ray from E to P:
// c = |P - E| e^(-B E_y) (1 - e^(-B d)) / (B d), with d = P_y - E_y. Near level (d near 0, where
// that is 0 / 0) it is taken in the symmetric form |P - E| e^(-B (E_y + P_y) / 2) sinh(u) / u,
// u = B d / 2, with sinh(u) / u by its series, which has no difference to cancel.
fn falloffCoordinate(p: vec3f) -> f32 {
    let eye = uniforms.eye;
    let falloff = uniforms.fogFalloff;
    let u = falloff * (p.y - eye.y) / 2.0;
    if (abs(u) < 0.5) {
        // sinh(u) / u = 1 + u^2 / 3! + u^4 / 5! + u^6 / 7! + u^8 / 9!, to a float's precision.
        let uu = u * u;
        let sinhOverU = 1.0 + uu / 6.0 * (1.0 + uu / 20.0 * (1.0 + uu / 42.0 * (1.0 + uu / 72.0)));
        return distance(eye, p) * exp(-falloff * (eye.y + p.y) / 2.0) * sinhOverU;
    }
    return distance(eye, p) * (exp(-falloff * eye.y) - exp(-falloff * p.y)) /
           (falloff * (p.y - eye.y));
}

// path per vertex: the same length worked out at each corner and interpolated, as a fixed-function
// program would hand it to glFogCoordfEXT. Wrong inside a quad, as the length is not linear there.
fn pathPerVertexCoordinate(f: Fragment) -> f32 {
    return f.cornerPath;
}

fn fogCoordinate(f: Fragment, which: i32) -> f32 {
    switch which {
        case byDistance: { return distanceCoordinate(f); }
        case byPath: { return pathBelowGround(f.scenePosition); }
        case byPathPerVertex: { return pathPerVertexCoordinate(f); }
        case byFalloff: { return falloffCoordinate(f.scenePosition); }
        default: { return depthCoordinate(f); }
    }
}

// The share f of the texel that the fog leaves at fog coordinate c, as fixed-function fog works it
// out: f = 1 keeps the texel, f = 0 is pure fog.
fn fogFactor(c: f32) -> f32 {
    // GL_EXP: f = e^(-density c)
    if (uniforms.fogFunction == expFog) {
        return exp(-uniforms.fogDensity * c);
    }
    // GL_EXP2: f = e^(-(density c)^2)
    if (uniforms.fogFunction == exp2Fog) {
        return exp(-(uniforms.fogDensity * c) * (uniforms.fogDensity * c));
    }
    // GL_LINEAR: f = (end - c) / (end - start), clamped to [0, 1]
    return clamp((uniforms.fogEnd - c) / (uniforms.fogEnd - uniforms.fogStart), 0.0, 1.0);
}

// The texel with the fog that fog coordinate which gives: f of the texel, 1 - f of the fog.
fn fogged(texel: vec4f, f: Fragment, which: i32) -> vec3f {
    return mix(uniforms.fogColor, texel.rgb, fogFactor(fogCoordinate(f, which)));
}

// The difference of two colours in the frame's levels, 0 to 255, in the channel where it is
// largest.
fn levelsApart(a: vec3f, b: vec3f) -> f32 {
    let apart = abs(floor(a * 255.0 + 0.5) - floor(b * 255.0 + 0.5));
    return max(apart.r, max(apart.g, apart.b));
}

@fragment
fn fragmentMain(f: Fragment) -> @location(0) vec4f {
    // GL_REPLACE: the texel is the fragment's colour. Sampled at level 0, the picture's only one,
    // which WGSL allows wherever the views below branch.
    var texel = textureSampleLevel(picture, pictureSampler, f.texCoord, 0.0);
    if (uniforms.pictures == whitePictures) {
        texel = vec4f(1.0);
    }
    var shown = fogged(texel, f, uniforms.coordinate);

    if (uniforms.view == splitView) {
        if (f.position.x >= uniforms.splitColumn) {
            shown = fogged(texel, f, uniforms.against);
        }
        // A thin white divider between the halves.
        if (abs(f.position.x - uniforms.splitColumn) < 1.0) {
            shown = vec3f(1.0);
        }
    } else if (uniforms.view == differenceView) {
        // Every level apart shows: one level as dark yellow, 28 or more as full yellow. Blue
        // holds the levels themselves, for the page to read back its largest and mean
        // difference.
        let levels = levelsApart(fogged(texel, f, uniforms.coordinate),
                                 fogged(texel, f, uniforms.against));
        let plain = select(0.0, min(1.0, (32.0 + 8.0 * levels) / 255.0), levels > 0.0);
        shown = vec3f(plain, plain, levels / 255.0);
    }
    return vec4f(shown, texel.a);
}
