#pragma once

// The fixed-function test program (fixedFunctionFog.cpp): the program's scene with the fog that
// fixed-function OpenGL gives for another source or function, started as a test starts the
// program under test.

#include "tests/program/programWindow.h"

inline ProgramOptions fixedFunctionFogProgram()
{
    return ProgramOptions()
        .withCommand({FIXED_FUNCTION_FOG_PROGRAM})
        .withWindowTitle("Fixed-function fog");
}
