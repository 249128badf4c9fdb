#version 330 core
// The smallest vertex shader of the height fog: each corner placed on the screen by the camera
// and the lens, with its texture and fog coordinates handed on for the rasterizer to interpolate
// across the triangle.

layout(location = 0) in vec3 position;  // glVertex3f
layout(location = 1) in vec2 texCoord;  // glTexCoord2f
layout(location = 2) in float fogCoord; // glFogCoordfEXT: depth below ground, 0 above it

uniform mat4 projection; // the GL_PROJECTION matrix: gluPerspective
uniform mat4 modelView;  // the GL_MODELVIEW matrix: glTranslatef, then glRotatef

out vec2 fragmentTexCoord;
// Interpolated with perspective, as OpenGL interpolates a fixed-function fog coordinate.
out float fragmentFogCoord;

void main()
{
    fragmentTexCoord = texCoord;
    fragmentFogCoord = fogCoord;
    // Placed in front of the eye, then seen through the lens.
    vec4 placed = modelView * vec4(position, 1.0);
    gl_Position = projection * placed;
}
