#pragma once

// Creates the toolkit's window, with the display mode, size and position set before, around an
// OpenGL 3.3 core profile context, and makes that context current. Where the driver cannot give
// one, there is nothing to draw with: prints missingLine on standard output and ends the process
// with status 1. Where the window or its context cannot be made for another reason (no X
// connection or configuration the driver can draw into, an indirect context, no display under
// Wine), says so on standard error with what the toolkit and X said, and ends with status 1.
void createCoreProfileWindow(const char *title, const char *missingLine);
