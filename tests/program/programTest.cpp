/*
 * Carries out the fixture's two steps; start comes first, since takeFoggedFrame reads through the
 * program that start creates.
 */
#include "tests/program/programTest.h"

#include "tests/scene/sceneCamera.h"

using namespace expected;

void ProgramTest::start(const ProgramOptions &options)
{
    program = std::make_unique<ProgramWindow>(folder.path(), options);
    ASSERT_TRUE(program->windowAppeared());
}

void ProgramTest::takeFoggedFrame()
{
    frame = program->foggedFrame();
    ASSERT_EQ(frame.width, windowSide);
    ASSERT_EQ(frame.height, windowSide);
}
