/*
 * Gives tests their helpers for pictures, text, folders, file modes and a private display. putMode
 * and nameOfMode both branch on noFile before treating the number as permission bits, since -1 is
 * no valid mode; newFileMode computes the mode that applies in that case.
 */
#include "tests/tools/toolTesting.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

Capture readPng(const std::string &path)
{
    const std::string ppm = commandOutput({"pngtopnm", path});
    std::istringstream in(ppm);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    // Skips exactly the one whitespace byte that ends the header; skipping more could swallow
    // pixel bytes that happen to equal whitespace.
    in.get();
    Capture picture;
    if (magic != "P6" || maximum != 255)
        return picture;
    picture.width = width;
    picture.height = height;
    for (int i = 0; i < width * height; ++i) {
        unsigned char rgb[3];
        in.read(reinterpret_cast<char *>(rgb), 3);
        picture.pixels.push_back({rgb[0], rgb[1], rgb[2]});
    }
    // A short read leaves the stream failed, so truncated pixel data gives an empty capture, not a
    // partial one.
    return in ? picture : Capture();
}

std::vector<std::string> linesOf(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> namesIn(const std::string &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator promises no order, so sorting makes results comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// Xvfb writes the display number it chose to its standard output once it accepts connections.
PrivateScreen::PrivateScreen(const std::string &geometry)
    : server_({"Xvfb", "-displayfd", "1", "-screen", "0", geometry, "-nolisten", "tcp"}, "/")
{
    std::string number = server_.outputAfterFirstLine();
    // Output "99\n" becomes "99", and the name ":99".
    number = number.substr(0, number.find('\n'));
    if (number.empty())
        throw std::runtime_error("Xvfb did not start with a screen of " + geometry + ": " +
                                 server_.errorOutputSoFar());
    name_ = ":" + number;
}

int modeOf(const std::string &path)
{
    return static_cast<int>(std::filesystem::status(path).permissions() &
                            std::filesystem::perms::mask);
}

int newFileMode()
{
    // umask can only be read by setting it, so the old value is put back at once; the mask is
    // process-wide, and files other threads create in between would get mode bits unmasked.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~static_cast<int>(mask);
}

void putMode(const std::string &path, int mode)
{
    if (mode == noFile)
        std::filesystem::remove(path);
    else
        std::filesystem::permissions(path, static_cast<std::filesystem::perms>(mode));
}

std::string nameOfMode(const testing::TestParamInfo<int> &info)
{
    if (info.param == noFile)
        return "NoFileBefore";
    std::string octal;
    // Takes octal digits from the lowest up, inserting each in front: 0640 gives 0, 4, 6, hence
    // "Mode0640".
    for (int bits = info.param; bits > 0; bits /= 8)
        octal.insert(octal.begin(), static_cast<char>('0' + bits % 8));
    return "Mode0" + octal;
}
