#pragma once

// A key pressed and released in a window of the test's virtual display, as a person at the
// keyboard would, for the tests of a program that changes what it shows by keys.

#include "tests/support/window.h"

// Sends the key that types character (a letter or a digit) to window. Throws, for the test to
// report, when the display cannot be opened or has no key for the character.
void pressKey(WindowId window, char character);
