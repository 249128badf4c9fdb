/*
 * Looks the character up as a keycode over its own display connection, then sends the window a
 * synthetic press and release of that key.
 */
#include "tests/shaders/keyPress.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdexcept>
#include <string>

void pressKey(WindowId window, char character)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        throw std::runtime_error("cannot open the display to send a key");
    // Letters and digits are their own keysym names; '+' is named "plus", so it gives NoSymbol and
    // ends in the throw below.
    const KeySym symbol = XStringToKeysym(std::string(1, character).c_str());
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
    if (code == 0) {
        XCloseDisplay(display);
        throw std::runtime_error(std::string("no key types ") + character);
    }
    // Upper case is the key with Shift held.
    const bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != symbol;
    for (const int type : {KeyPress, KeyRelease}) {
        XKeyEvent event = {};
        event.type = type;
        event.display = display;
        event.window = window;
        event.root = DefaultRootWindow(display);
        event.subwindow = 0;
        event.time = CurrentTime;
        event.same_screen = True;
        event.keycode = code;
        // For 'A' the unshifted symbol is 'a', so the state carries ShiftMask; no event for the
        // Shift key itself is sent.
        event.state = shifted ? ShiftMask : 0;
        XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
                   reinterpret_cast<XEvent *>(&event));
    }
    XFlush(display);
    XCloseDisplay(display);
}
