#pragma once

// The shader companion's command line and keys, which set its FogSettings. Needs no OpenGL, so a
// test can call it without a window.

#include "shaders/fogSettings.h"

#include <string>
#include <vector>

enum class Parsed { run, help, refused };

// Reads the options after the toolkit has taken its own (--NAME=VALUE for each setting of the
// table, shaders/settingsTable.h, and --help) into settings, which start as the defaults. run:
// settings hold them. help: message is the usage. refused: message is one line naming the option
// or value and what is accepted.
Parsed parseCompanionOptions(const std::vector<std::string> &arguments, FogSettings &settings,
                             std::string &message);

// Changes settings as a key does while the companion runs; false for a key that changes nothing.
// start is what the options set, which '0' goes back to.
bool applyKey(unsigned char key, FogSettings &settings, const FogSettings &start);

// The keys, in one line.
std::string keysLine();
