#pragma once

// A run of the program under test, or of another program, recorded by apitrace up to its first
// frame, and what its calls show.

#include "tests/program/programWindow.h"
#include "tests/support/apitraceDump.h"

#include <map>
#include <string>
#include <vector>

// Runs the program on the flat fixture pictures under apitrace until its first frame is on
// screen, closes it and returns every call it made. Each texture upload's pixels argument is
// replaced by the picture it holds ("floor", "wall" or "other"), and each buffer upload's data
// by the list of floats it holds.
void traceRun(std::vector<std::string> extraEnv, std::vector<Call> &calls,
              const ProgramOptions &program = ProgramOptions());

// The calls of the first frame: from its clear to its flush.
std::vector<Call> firstFrame(const std::vector<Call> &calls);

// Which texture name holds which picture, after the uploads of the whole run.
std::map<std::string, std::string> pictureOfTexture(const std::vector<Call> &calls);
