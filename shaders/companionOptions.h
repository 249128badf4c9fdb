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

// The arguments that are the companion's: argv after the program's name, without the toolkit's
// own options (-display NAME, -geometry WxH+X+Y, -direct, -indirect, -iconic, -gldebug, -sync),
// so that the companion's are read and checked before the toolkit opens a display.
std::vector<std::string> companionArguments(int argc, char **argv);

// What the frame shows, in a few words for the window's title: the coordinate, or the halves'
// coordinates, or the difference and what its colours mean, and the fog function.
std::string whatIsShown(const FogSettings &settings);

// The settings as the options that give them, those apart from the defaults ("the defaults" for
// none), so that a line can say what a key made of them.
std::string settingsAsOptions(const FogSettings &settings);

// Changes settings as a key does while the companion runs; false for a key that changes nothing.
// start is what the options set, which '0' goes back to.
bool applyKey(unsigned char key, FogSettings &settings, const FogSettings &start);

// The keys, in one line.
std::string keysLine();
