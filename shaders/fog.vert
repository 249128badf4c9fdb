#version 330 core
// Each corner arrives as the fixed-function program sends it between glBegin and glEnd, and
// leaves placed on the screen with its texture and fog coordinates for the rasterizer to
// interpolate across the triangle. (The web build puts OpenGL ES 3.0's version line in place of
// the first line.)

layout(location = 0) in vec3 position; // glVertex3f
layout(location = 1) in vec2 texCoord; // glTexCoord2f
layout(location = 2) in float fogCoord; // glFogCoordfEXT: depth below ground, 0 above it

uniform mat4 projection; // the GL_PROJECTION matrix: gluPerspective
uniform mat4 modelView;  // the GL_MODELVIEW matrix: glTranslatef, then glRotatef, and a turn
uniform vec3 eye;        // where the eye stands, in scene units

out vec2 fragmentTexCoord;
// Interpolated with perspective, as OpenGL interpolates a fog coordinate: halfway down the pit's
// wall on the screen is not halfway down the wall in the scene.
out float fragmentFogCoord;
// What the other fog coordinates are worked out from: the corner's place in the scene, its depth
// in front of the eye, and the eye ray's path below ground as worked out at the corner.
out vec3 scenePosition;
out float eyeDepth;
out float cornerPath;

// The length of the eye ray below ground (y < 0), as fog.frag's pathBelowGround works it out.
float pathBelowGround(vec3 p)
{
    float eyeDepthBelowGround = -eye.y, pointDepthBelowGround = -p.y;
    if (eyeDepthBelowGround == pointDepthBelowGround)
        return eyeDepthBelowGround > 0.0 ? distance(eye, p) : 0.0;
    return distance(eye, p) * (max(eyeDepthBelowGround, 0.0) - max(pointDepthBelowGround, 0.0)) /
           (eyeDepthBelowGround - pointDepthBelowGround);
}

void main()
{
    fragmentTexCoord = texCoord;
    fragmentFogCoord = fogCoord;
    vec4 placed = modelView * vec4(position, 1.0);
    scenePosition = position;
    // What fixed-function fog takes from GL_FRAGMENT_DEPTH_EXT, |z_e|: the eye looks down -z, and
    // every point it sees lies in front of it, so -z_e, which is linear across the triangle. The
    // absolute value taken at each corner would bend where a corner lies behind the eye.
    eyeDepth = -placed.z;
    cornerPath = pathBelowGround(position);
    gl_Position = projection * placed;
}
