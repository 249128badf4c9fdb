/*
 * Has Mesa load the named driver and checks the renderer string for it; a mismatch fails the test
 * without stopping it, so the environment is returned regardless.
 */
#include "tests/program/mesaDrivers.h"

#include "tests/support/childProcess.h"
#include "tests/support/virtualDisplay.h"

#include <gtest/gtest.h>

std::vector<std::string> choosingDriver(const std::string &driver)
{
    const std::vector<std::string> environment = {"GALLIUM_DRIVER=" + driver};
    virtualDisplay();
    const std::string renderer = commandOutput({GL_RENDERER_PROGRAM}, environment);
    EXPECT_NE(renderer.find(driver), std::string::npos) << "the renderer is " << renderer;
    return environment;
}
