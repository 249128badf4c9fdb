# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (its win32 thread model).
# Libraries built for Windows here, freeglut among them, are found under the folders given in
# CMAKE_FIND_ROOT_PATH, besides the compiler's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingwTarget x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingwTarget}-gcc-win32)
set(CMAKE_CXX_COMPILER ${mingwTarget}-g++-win32)
set(CMAKE_RC_COMPILER ${mingwTarget}-windres)

# Headers and libraries only from the Windows folders, never the host's; programs from the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${mingwTarget})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config, which FindGLUT asks first, must not hand out the host's .pc files.
set(ENV{PKG_CONFIG_LIBDIR} /usr/${mingwTarget}/lib/pkgconfig)
