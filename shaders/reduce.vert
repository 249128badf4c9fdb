#version 330 core
// One triangle that covers the whole target of a reduction's pass, made from the vertex's index
// alone: corners (-1, -1), (3, -1) and (-1, 3), whose inside holds the square from -1 to 1.

void main()
{
    gl_Position = vec4(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0, 0.0, 1.0);
}
