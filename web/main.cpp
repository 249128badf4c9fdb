// Height fog from fog coordinates in a web page: the shader companion's scene, shaders and
// pictures, drawn by WebGL2, which is OpenGL ES 3.0, into the page's canvas.

#include "shaders/shaderScene.h"
#include "shaders/shaderSources.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <string>

// The page's own functions (web/page.html.in), which show a shader's source and, where the
// browser has no WebGL2, say so in place of the canvas.
EM_JS(void, showShader, (const char *id, const char *source),
      { fogPage.showShader(UTF8ToString(id), UTF8ToString(source)); });
EM_JS(void, showWithoutWebGL2, (), { fogPage.showWithoutWebGL2(); });

int main()
{
    // The page shows the shaders as they are compiled, with their version line.
    showShader("vertex-shader", shaderSourceForThisPlatform(fogVertexShader).c_str());
    showShader("fragment-shader", shaderSourceForThisPlatform(fogFragmentShader).c_str());

    // The desktop window's frame: no antialiasing, opaque, with a depth buffer that depth testing
    // left off never uses. The one frame is drawn once and kept, so that the canvas can still be
    // read or saved after the browser has shown it.
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.antialias = EM_FALSE;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.preserveDrawingBuffer = EM_TRUE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context("#canvas", &attributes);
    if (context <= 0) {
        // Without WebGL2 there is nothing to draw with.
        showWithoutWebGL2();
        return 1;
    }
    emscripten_webgl_make_context_current(context);

    // The pictures are embedded in the page, and read from the working folder of its file system
    // as the desktop program reads them from its own.
    if (!initShaderScene())
        return 1;
    displayShaderScene();
    return 0;
}
