#include "platform/glFunctions.h"

#ifdef _WIN32

#define FOG_DEFINE_GL_FUNCTION(type, name) type name = nullptr;
FOG_GL_FUNCTIONS(FOG_DEFINE_GL_FUNCTION)
#undef FOG_DEFINE_GL_FUNCTION

const char *loadGlFunctions()
{
    // wglGetProcAddress answers for the context current on this thread, and some drivers say
    // "missing" with a small number rather than null.
    const auto fetch = [](const char *name) {
        const PROC address = wglGetProcAddress(name);
        const auto value = reinterpret_cast<INT_PTR>(address);
        return value >= -1 && value <= 3 ? nullptr : address;
    };
    // A PROC is a function of no arguments that returns an integer; GCC takes a cast from one to
    // another function type for a mistake unless it passes through void (*)(), the type that
    // stands for any function.
#define FOG_FETCH_GL_FUNCTION(type, name)                                                          \
    name = reinterpret_cast<type>(reinterpret_cast<void (*)()>(fetch(#name)));                     \
    if (!name)                                                                                     \
        return #name;
    FOG_GL_FUNCTIONS(FOG_FETCH_GL_FUNCTION)
#undef FOG_FETCH_GL_FUNCTION
    return nullptr;
}

#else

const char *loadGlFunctions()
{
    return nullptr;
}

#endif
