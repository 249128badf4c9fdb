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
#define FOG_FETCH_GL_FUNCTION(type, name)                                                          \
    name = reinterpret_cast<type>(fetch(#name));                                                   \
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
