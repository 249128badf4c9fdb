#pragma once

// Mesa's two software drivers, for the tests that draw a frame on each.

#include <string>
#include <vector>

// Chosen by name through GALLIUM_DRIVER: llvmpipe compiles its pipeline to machine code,
// softpipe interprets it.
const std::string drivers[] = {"llvmpipe", "softpipe"};

// The environment that has Mesa load the driver, once checked that it does: the renderer string
// names the driver loaded, and the helper asks on this test's own X server. The Windows program
// under Wine draws through the same Mesa, which reads the same variable.
std::vector<std::string> choosingDriver(const std::string &driver);
