/*
 * Starts a program in the folder and takes its fogged frame; a failed assertion returns only from
 * the step it is in.
 */
#include "tests/program/startedProgram.h"

#include "tests/scene/sceneCamera.h"

void StartedProgram::start(const ProgramOptions &options)
{
    program = std::make_unique<ProgramWindow>(folder.path(), options);
    ASSERT_TRUE(program->windowAppeared());
}

void StartedProgram::takeFoggedFrame()
{
    frame = program->foggedFrame();
    ASSERT_EQ(frame.width, windowSide);
    ASSERT_EQ(frame.height, windowSide);
}
