// Height fog from fog coordinates in a web page: the shader companion's scene, shaders and
// pictures, drawn by WebGL2, which is OpenGL ES 3.0, into the page's canvas.

#include "shaders/shaderScene.h"
#include "shaders/shaderSources.h"
#include "web/pageSettings.h"

#include <GLES3/gl3.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <string>

// The page's own functions (web/page.html.in): they show a shader's source, say in place of the
// canvas why there is no frame, and mark the frame once it is drawn.
EM_JS(void, showShader, (const char *id, const char *source),
      { fogPage.showShader(UTF8ToString(id), UTF8ToString(source)); });
EM_JS(void, showWithoutWebGL2, (), { fogPage.showFailure('no-webgl2'); });
EM_JS(void, showShaderFailure, (), { fogPage.showFailure('shader-failure'); });
EM_JS(void, markFrameDrawn, (), { fogPage.frameDrawn(); });
// The mark of the general program put in use, from which on no change waits for a compile.
EM_JS(void, markGeneralProgramInUse, (), { performance.mark('general-program'); });
// Whether WebGPU draws the frame (web/webgpu.js): the program then makes no WebGL2 context, and
// only takes the settings and hands over the scene.
EM_JS(bool, webGpuDrawsTheFrame, (), { return fogPage.drawnWith == 'webgpu'; });

namespace {

// The page shows the shaders as they were compiled, with their version line: right after the
// first frame's mark, or, where there is no frame, before the page says why.
void showShaders()
{
    showShader("vertex-shader", shaderSourceForThisPlatform(fogVertexShader).c_str());
    showShader("fragment-shader", shaderSourceForThisPlatform(fogFragmentShader).c_str());
}

// Once the general program, which takes every choice as a uniform, is linked, the page draws
// with it; until then a change of a choice waits for it (shaders/shaderScene.h). Asked at each
// frame the browser paints, where the browser compiles in parallel; otherwise at once, in a task
// of its own after the first frame's.
// The page's WebGL2 context, and whether the general program's link is being asked after.
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE pageContext = 0;
bool askingAfterTheLink = false;

// A lost context answers that every link is done, and that none linked: the question waits for
// the context to come back, and for the program made in it then.
EM_BOOL useGeneralProgramOnceLinked(double, void *)
{
    if (emscripten_is_webgl_context_lost(pageContext) || !generalProgramLinked())
        return EM_TRUE;
    askingAfterTheLink = false;
    if (!useGeneralProgram())
        showShaderFailure();
    else
        markGeneralProgramInUse();
    return EM_FALSE;
}

// After the first frame: the general program handed to the browser to compile and link. Where it
// offers KHR_parallel_shader_compile, turned on here, after the frame, since asking for an
// extension is one more synchronous call, it compiles on threads of its own and says when it is
// done (GL_COMPLETION_STATUS_KHR) without waiting.
void prepareGeneralProgramAfterTheFrame(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context)
{
    compileInParallel(emscripten_webgl_enable_extension(context, "KHR_parallel_shader_compile"));
    prepareGeneralProgram();
    if (askingAfterTheLink)
        return;
    askingAfterTheLink = true;
    if (generalProgramLinked())
        emscripten_set_timeout([](void *) { useGeneralProgramOnceLinked(0, nullptr); }, 0, nullptr);
    else
        emscripten_request_animation_frame_loop(useGeneralProgramOnceLinked, nullptr);
}

// The frame is drawn once the GPU has finished it, not when its commands have been handed over:
// glFinish waits for that, as reading a pixel back would, without the browser's log saying that
// a read stalled the GPU.
void waitForTheFrame()
{
    glFinish();
}

} // namespace

extern "C" {

// After the browser has given back a lost WebGL context, which holds none of what the scene
// made in it, nor the extensions turned on in it: makes the scene again, as the page shows it
// now, draws it, and prepares the general program again. Whether it could.
EMSCRIPTEN_KEEPALIVE int fogPageRestore()
{
    if (!initShaderScene(pageSettingsShown()))
        return 0;
    displayShaderScene();
    prepareGeneralProgramAfterTheFrame(pageContext);
    return 1;
}

} // extern "C"

int main()
{
    if (webGpuDrawsTheFrame()) {
        pageDrawsWithWebGL2 = false;
        pageSettingsFromQuery();
        markFrameDrawn();
        showShaders();
        return 0;
    }

    // The desktop window's frame: no antialiasing, opaque, with a depth buffer for the depth test.
    // The one frame is drawn once and kept, so that the canvas can still be
    // read or saved after the browser has shown it. No extension is turned on: the scene needs
    // none, and each would cost a synchronous call before the first frame.
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.antialias = EM_FALSE;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.preserveDrawingBuffer = EM_TRUE;
    attributes.enableExtensionsByDefault = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context("#canvas", &attributes);
    if (context <= 0) {
        // Without WebGL2 there is nothing to draw with.
        showShaders();
        showWithoutWebGL2();
        return 1;
    }
    emscripten_webgl_make_context_current(context);
    pageContext = context;

    // The pictures come from the page (pagePictures.cpp), by the names the desktop program reads
    // from its working directory. A shader that does not compile, or two that do not link, print
    // the driver's log, which the page shows. The first frame is the one the page's address asks
    // for (pageSettings.cpp); its controls then change it.
    if (!initShaderScene(pageSettingsFromQuery())) {
        showShaders();
        showShaderFailure();
        return 1;
    }
    displayShaderScene();
    waitForTheFrame();
    markFrameDrawn();
    showShaders();
    prepareGeneralProgramAfterTheFrame(context);
    return 0;
}
