// Each corner arrives as the fixed-function program sends it between glBegin and glEnd, and
// leaves placed on the screen with its texture and fog coordinates for the rasterizer to
// interpolate across the triangle.

layout(location = 0) in vec3 position; // glVertex3f
layout(location = 1) in vec2 texCoord; // glTexCoord2f
layout(location = 2) in float fogCoord; // glFogCoordfEXT: depth below ground, 0 above it

uniform mat4 projection; // the GL_PROJECTION matrix: gluPerspective
uniform mat4 modelView;  // the GL_MODELVIEW matrix: glTranslatef, then glRotatef

out vec2 fragmentTexCoord;
// Interpolated with perspective, as OpenGL interpolates a fog coordinate: halfway down the pit's
// wall on the screen is not halfway down the wall in the scene.
out float fragmentFogCoord;

void main()
{
    fragmentTexCoord = texCoord;
    fragmentFogCoord = fogCoord;
    gl_Position = projection * modelView * vec4(position, 1.0);
}
