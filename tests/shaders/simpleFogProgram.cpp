// simple-fog-program [--fog=linear|exp|exp2] [--density=N]: the fixed-function program's scene,
// fog and camera drawn by OpenGL 3.3 with shaders/simpleFog.vert and shaders/simpleFog.frag, the
// smallest shaders of the fog, read from the source tree at run time and compiled as their files
// stand, for the tests that hold those files to the fixed-function program's frame and to the
// shader companion's. Built for the tests alone.

#include "platform/coreContext.h"
#include "platform/glFunctions.h"
#include "scene/sceneConstants.h"
#include "scene/sceneTable.h"
#include "shaders/camera.h"
#include "shaders/fogSettings.h"
#include "shaders/shaderSceneParts.h"
#include "texture/texture.h"

#include <GL/freeglut.h>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The value of --name=value in argument, or null.
const char *valueOf(const char *argument, const char *name)
{
    const size_t length = std::strlen(name);
    return std::strncmp(argument, name, length) == 0 && argument[length] == '='
               ? argument + length + 1
               : nullptr;
}

// Reads the options into function and density; false, with a line on standard error, for one
// it does not know.
bool readOptions(int argc, char **argv, FogFunction &function, float &density)
{
    for (int i = 1; i < argc; ++i) {
        const char *value = nullptr;
        bool known = false;
        if ((value = valueOf(argv[i], "--fog"))) {
            for (int f = 0; f < 3; ++f)
                if (std::strcmp(value, functionNames[f]) == 0) {
                    function = static_cast<FogFunction>(f);
                    known = true;
                }
        } else if ((value = valueOf(argv[i], "--density"))) {
            density = std::strtof(value, nullptr);
            known = true;
        }
        if (!known) {
            std::fprintf(stderr, "simple-fog-program: unknown option %s\n", argv[i]);
            return false;
        }
    }
    return true;
}

// A shader file's text, whole, or empty if it cannot be read.
std::string fileText(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// One stage compiled from the file as it stands; 0, with the file named and the driver's log on
// standard output, if it does not compile.
GLuint compiledShader(GLenum stage, const std::string &path)
{
    const std::string source = fileText(path);
    const char *text = source.c_str();
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        char log[4096] = "";
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::printf("%s did not compile:\n%s\n", path.c_str(), log);
        return 0;
    }
    return shader;
}

// The two files linked into one program, made current; 0, with the driver's log on standard
// output, if they do not compile or link.
GLuint usedProgram()
{
    const GLuint vertexShader = compiledShader(GL_VERTEX_SHADER, SHADER_SOURCES "/simpleFog.vert");
    const GLuint fragmentShader =
        compiledShader(GL_FRAGMENT_SHADER, SHADER_SOURCES "/simpleFog.frag");
    if (!vertexShader || !fragmentShader)
        return 0;
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[4096] = "";
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        std::printf("The simple fog's shaders did not link:\n%s\n", log);
        return 0;
    }
    glUseProgram(program);
    return program;
}

// The table's corners in its order (sceneCorners), each with its texture coordinates and its fog
// coordinate, in one vertex buffer of one vertex array, as the shader companion uploads them.
void uploadCorners()
{
    const std::vector<Corner> corners = sceneCorners();
    GLuint vertexArray = 0, vertexBuffer = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, corners.size() * sizeof(Corner), corners.data(), GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Corner),
                          reinterpret_cast<const void *>(offsetof(Corner, position)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Corner),
                          reinterpret_cast<const void *>(offsetof(Corner, texCoord)));
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(Corner),
                          reinterpret_cast<const void *>(offsetof(Corner, fogCoord)));
    for (GLuint attribute = 0; attribute < 3; ++attribute)
        glEnableVertexAttribArray(attribute);
}

// The fixed-function program's lens, camera and fog, as the shaders' uniforms. The function is
// sent as FogFunction numbers it, which the fragment shader's named constants follow.
void setUniforms(GLuint program, FogFunction function, float density)
{
    const auto location = [program](const char *name) {
        return glGetUniformLocation(program, name);
    };
    // The companion's lens and camera, whose defaults are the fixed-function program's.
    const glm::mat4 projection = lensProjection();
    const glm::mat4 modelView = cameraPlacement(FogSettings());
    glUniformMatrix4fv(location("projection"), 1, GL_FALSE, glm::value_ptr(projection));
    glUniformMatrix4fv(location("modelView"), 1, GL_FALSE, glm::value_ptr(modelView));
    glUniform1i(location("picture"), 0);
    glUniform1i(location("fogFunction"), static_cast<int>(function));
    glUniform1f(location("fogStart"), fogStart);
    glUniform1f(location("fogEnd"), fogEnd);
    glUniform1f(location("fogDensity"), density);
    glUniform3fv(location("fogColor"), 1, fogColor);
}

// Clears and draws the sixteen quads in table order, each as a fan of two triangles with its own
// picture. Depth testing stays off, as OpenGL starts: the table's order is the painting order.
void display()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (int quad = 0; quad < quadCount; ++quad) {
        glBindTexture(GL_TEXTURE_2D, textureNames[quadTexture[quad]]);
        glDrawArrays(GL_TRIANGLE_FAN, 4 * quad, 4);
    }
    glFlush();
}

} // namespace

int main(int argc, char **argv)
{
    glutInit(&argc, argv);
    FogFunction function = FogFunction::linear;
    float density = defaultFogDensity;
    if (!readOptions(argc, argv, function, density))
        return 2;

    glutInitDisplayMode(GLUT_RGB | GLUT_SINGLE | GLUT_DEPTH);
    glutInitWindowSize(500, 500);
    glutInitWindowPosition(100, 100);
    createCoreProfileWindow("Simple fog (shaders)",
                            "OpenGL 3.3 core profile not found, you may need a newer driver!");
    if (const char *missing = loadGlFunctions()) {
        std::printf("%s not found, you may need a newer driver!\n", missing);
        return 1;
    }

    const GLuint program = usedProgram();
    if (!program)
        return 1;
    uploadCorners();
    setUniforms(program, function, density);
    // The tests give both pictures, read from the working folder through texture unit 0.
    glGenTextures(2, textureNames);
    loadTexture("floor.bmp", floorSlot);
    loadTexture("wall.bmp", wallSlot);

    glutDisplayFunc(display);
    glutMainLoop();
    return 0;
}
