#include "tests/web/pageInBrowser.h"

#include "tests/support/childProcess.h"
#include "tests/support/patience.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

const std::string webPage = WEB_PAGE;

std::string whyNoWebPage()
{
    if (webPage.empty())
        return "this build was given no web build (FOG_WEB_BUILD): ./test.sh gives the default "
               "build the web preset's, where Emscripten is installed";
    if (!std::filesystem::exists(webPage))
        return "no page at " + webPage + ": the web preset builds it, with Emscripten";
    if (!std::filesystem::exists(CHROMIUM_PROGRAM))
        return std::string("no browser at ") + CHROMIUM_PROGRAM + " (Debian's chromium)";
    if (!std::filesystem::exists(NODE_PROGRAM))
        return std::string("no Node.js at ") + NODE_PROGRAM + " to drive the browser";
    return "";
}

Capture readPpm(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    Capture capture;
    file >> magic >> capture.width >> capture.height >> maximum;
    file.get();
    if (!file || magic != "P6" || maximum != 255)
        throw std::runtime_error("no 8-bit binary PPM in " + path);
    capture.pixels.resize(static_cast<size_t>(capture.width) * capture.height);
    file.read(reinterpret_cast<char *>(capture.pixels.data()),
              static_cast<std::streamsize>(capture.pixels.size() * 3));
    if (!file)
        throw std::runtime_error(path + " ends early");
    return capture;
}

namespace {

std::string fileUrl(const std::string &path)
{
    return "file://" + std::filesystem::absolute(path).string();
}

// The driver's report, with these options.
std::string driverOutput(const std::vector<std::string> &options)
{
    std::vector<std::string> command = {NODE_PROGRAM, CHROMIUM_DRIVER, "--patience",
                                        std::to_string(secondsOf(patience))};
    command.insert(command.end(), options.begin(), options.end());
    return commandOutput(command, {std::string("CHROMIUM=") + CHROMIUM_PROGRAM});
}

} // namespace

PageReport openPage(const std::string &page, const std::vector<std::string> &options)
{
    const ScratchFolder scratch;
    std::vector<std::string> command = {"--page", fileUrl(page), "--canvas",
                                        "canvas", "--frame",     scratch.file("canvas.ppm")};
    command.insert(command.end(), options.begin(), options.end());
    std::istringstream lines(driverOutput(command));

    PageReport report;
    for (std::string line; std::getline(lines, line);) {
        const size_t space = line.find(' ');
        const std::string word = line.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        if (word == "console")
            report.console.push_back(rest);
        else if (word == "exception")
            report.exceptions.push_back(rest);
        else if (word == "log")
            report.log.push_back(rest);
        else if (word == "shown")
            (rest.rfind("canvas ", 0) == 0 ? report.canvasShown : report.messageShown) =
                rest.substr(rest.find(' ') + 1) == "yes";
        else if (word == "text")
            report.text = rest;
        else if (word == "mark")
            report.markMilliseconds = std::stod(rest);
    }
    if (report.canvasShown)
        report.frame = readPpm(scratch.file("canvas.ppm"));
    return report;
}

std::vector<std::vector<double>> timeFirstFrames(const std::vector<std::string> &pages, int runs)
{
    std::vector<std::string> options = {"--runs", std::to_string(runs)};
    for (const std::string &page : pages)
        options.insert(options.end(), {"--page", fileUrl(page)});
    std::istringstream lines(driverOutput(options));

    std::vector<std::vector<double>> times(pages.size());
    std::string word;
    size_t index = 0;
    double ms = 0;
    while (lines >> word >> index >> ms)
        if (word == "load" && index < pages.size())
            times[index].push_back(ms);
    return times;
}
