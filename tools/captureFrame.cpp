// capture-frame [--said FILE] [--one-colour-too] [--seconds N] TITLE PNG: waits for the window
// titled TITLE on the display that DISPLAY names to show its finished frame, then writes that frame
// to PNG, at the window's full size. A window of one colour all over is not yet drawn, unless the
// program has written anything to FILE (its standard output), by which it says that it cannot
// draw, or --one-colour-too says that one colour is the frame. Gives up after N seconds (120
// unless told), or at once if the window lies partly off the screen or its visual is not one it
// can read, with status 1 and a line that says what it saw: for a window of one colour, which
// colour. The PNG replaces the file there only once it is whole, with that file's permissions.
// run.sh saves its screenshot with it.

#include "tools/frameCapture.h"

#include <X11/Xlib.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>
#include <zlib.h>

namespace {

void appendBigEndian(std::vector<unsigned char> &out, unsigned long value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

// Appends a PNG chunk: its length, its type, its data and the CRC of type and data.
void appendChunk(std::vector<unsigned char> &png, const char *type,
                 const std::vector<unsigned char> &data)
{
    appendBigEndian(png, data.size());
    const size_t typeAt = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    appendBigEndian(png, crc32(0, png.data() + typeAt, static_cast<uInt>(png.size() - typeAt)));
}

// The capture as an 8-bit RGB PNG: each row behind a filter byte of 0 (none), compressed.
bool pngOf(const Capture &frame, std::vector<unsigned char> &png)
{
    std::vector<unsigned char> rows;
    for (int row = 0; row < frame.height; ++row) {
        rows.push_back(0);
        for (int column = 0; column < frame.width; ++column) {
            const Rgb pixel = frame.at(column, row);
            rows.insert(rows.end(), {pixel.r, pixel.g, pixel.b});
        }
    }
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    std::vector<unsigned char> compressed(size);
    if (compress2(compressed.data(), &size, rows.data(), static_cast<uLong>(rows.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return false;
    compressed.resize(size);

    std::vector<unsigned char> header;
    appendBigEndian(header, static_cast<unsigned long>(frame.width));
    appendBigEndian(header, static_cast<unsigned long>(frame.height));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8 bits a channel, RGB, the one method of each
    png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", compressed);
    appendChunk(png, "IEND", {});
    return true;
}

// Whether the window lies partly off the screen, which the X server keeps no picture of: it can
// never be read whole, and saying so at once beats waiting.
bool offTheScreen(Display *display, Window window, std::string &where)
{
    XWindowAttributes attributes, screen;
    Window child;
    int x = 0, y = 0;
    if (!XGetWindowAttributes(display, window, &attributes) ||
        !XGetWindowAttributes(display, DefaultRootWindow(display), &screen) ||
        !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        return false;
    where = std::to_string(attributes.width) + " x " + std::to_string(attributes.height) + " at (" +
            std::to_string(x) + ", " + std::to_string(y) + ") on a screen of " +
            std::to_string(screen.width) + " x " + std::to_string(screen.height);
    return x < 0 || y < 0 || x + attributes.width > screen.width ||
           y + attributes.height > screen.height;
}

bool hasSaidSomething(const std::string &file)
{
    struct stat status;
    return !file.empty() && stat(file.c_str(), &status) == 0 && status.st_size > 0;
}

int usage(std::FILE *to, int status)
{
    std::fprintf(
        to,
        "usage: capture-frame [--said FILE] [--one-colour-too] [--seconds N] TITLE PNG\n"
        "Saves the finished frame of the window titled TITLE as PNG: the same picture in two\n"
        "readings in a row, of more than one colour.\n"
        "  --said FILE       once FILE is not empty, a window of one colour is the frame too\n"
        "  --one-colour-too  a window of one colour is the frame from the start\n"
        "  --seconds N       gives up after N seconds (120), saying what the window showed\n");
    return status;
}

// What a window that showed no finished frame within the seconds given showed instead, as a line.
std::string whatWasSeen(bool windowSeen, const Capture &reading, const std::string &title,
                        int seconds)
{
    const std::string within = " within " + std::to_string(seconds) + " seconds";
    if (!windowSeen)
        return "no window titled \"" + title + "\" showed" + within;
    if (reading.width == 0)
        return "the window could not be read" + within;
    if (!isBlank(reading))
        return "the window showed no finished frame" + within;
    const Rgb colour = reading.pixels.front();
    return "the window still shows one colour all over (r, g, b = " + std::to_string(colour.r) +
           ", " + std::to_string(colour.g) + ", " + std::to_string(colour.b) + ") after " +
           std::to_string(seconds) +
           " seconds, which is taken for a window not yet drawn; --one-colour-too saves it as "
           "the frame";
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
        return usage(stdout, 0);
    std::string said;
    int seconds = 120;
    bool oneColourToo = false;
    int first = 1;
    for (; first < argc && std::strncmp(argv[first], "--", 2) == 0; ++first) {
        if (std::strcmp(argv[first], "--one-colour-too") == 0)
            oneColourToo = true;
        else if (first + 1 == argc && (std::strcmp(argv[first], "--said") == 0 ||
                                       std::strcmp(argv[first], "--seconds") == 0)) {
            std::fprintf(stderr, "capture-frame: %s needs a value\n", argv[first]);
            return usage(stderr, 2);
        } else if (std::strcmp(argv[first], "--said") == 0)
            said = argv[++first];
        else if (std::strcmp(argv[first], "--seconds") == 0)
            seconds = std::atoi(argv[++first]);
        else {
            std::fprintf(stderr, "capture-frame: unknown option %s\n", argv[first]);
            return usage(stderr, 2);
        }
    }
    if (argc - first != 2 || seconds < 1)
        return usage(stderr, 2);
    const std::string title = argv[first], output = argv[first + 1];
    if (output.empty()) {
        std::fprintf(stderr, "capture-frame: the picture's file name is empty\n");
        return 2;
    }
    // A write past a limit on the size of files then fails, and the old picture stays, rather
    // than the signal ending the program with its temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);

    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "capture-frame: cannot open the display\n");
        return 1;
    }
    // Windows that vanish between a search and a reading are looked for again.
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    FinishedFrame finished;
    if (oneColourToo)
        finished.allowBlank();
    Capture reading;
    bool windowSeen = false, done = false;
    while (!done && std::chrono::steady_clock::now() < deadline) {
        if (hasSaidSomething(said))
            finished.allowBlank();
        const unsigned long window = findWindow(display, title);
        windowSeen = windowSeen || window != 0;
        std::string where;
        if (window && offTheScreen(display, window, where)) {
            std::fprintf(stderr, "capture-frame: the window (%s) is not all on the screen\n",
                         where.c_str());
            XCloseDisplay(display);
            return 1;
        }
        try {
            reading = window ? readWindow(display, window) : Capture();
        } catch (const UnreadableVisual &refusal) {
            std::fprintf(stderr, "capture-frame: %s\n", refusal.what());
            XCloseDisplay(display);
            return 1;
        }
        done = finished.take(reading);
        if (!done)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    XCloseDisplay(display);
    if (!done) {
        std::fprintf(stderr, "capture-frame: %s\n",
                     whatWasSeen(windowSeen, reading, title, seconds).c_str());
        return 1;
    }
    std::vector<unsigned char> png;
    std::string failure = "cannot compress the picture for " + output;
    if (!pngOf(reading, png) || !writeFile(output, png, &failure)) {
        std::fprintf(stderr, "capture-frame: %s\n", failure.c_str());
        return 1;
    }
    return 0;
}
