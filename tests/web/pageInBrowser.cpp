#include "tests/web/pageInBrowser.h"

#include "tests/support/childProcess.h"
#include "tests/support/patience.h"
#include "tests/support/text.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Set during static initialisation. The test files bind a reference to it at namespace scope,
// which works in whatever order the files are initialised, since binding does not read the string.
const std::string webPage = WEB_PAGE;

std::string webPageFault()
{
    // No page at all is not a fault here: whyNoWebPage gives that as a reason to skip, and the
    // fixture asks it second.
    if (webPage.empty())
        return "";
    if (!std::filesystem::exists(webPage))
        return "no page at " + webPage +
               ", where this build was told the web build makes it: "
               "build the web preset (cmake --build --preset web)";
    // Read only after the existence check, since last_write_time throws for a missing file. A
    // source with exactly the same time counts as not newer, and a listed source that no longer
    // exists is passed over.
    const auto built = std::filesystem::last_write_time(webPage);
    std::string source;
    std::istringstream sources(fileContents(WEB_PAGE_SOURCES));
    while (std::getline(sources, source))
        if (std::filesystem::exists(source) && std::filesystem::last_write_time(source) > built)
            return webPage + " is older than " + source +
                   ", which it is made from: build the web preset again "
                   "(cmake --build --preset web)";
    return "";
}

// The first missing piece is the one named. Whether the page itself exists or is stale is left to
// webPageFault, so call that first.
std::string whyNoWebPage()
{
    if (webPage.empty())
        return "this build was given no web build (FOG_WEB_BUILD) or found no Emscripten (em++): "
               "./test.sh gives the default build the web preset's, where Emscripten is "
               "installed";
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
    // Takes the single whitespace byte that ends the header; left in place, it would become the
    // first pixel's red and shift every byte after it. Where the file stops right after the
    // maximum, this read fails and the check below catches it.
    file.get();
    if (!file || magic != "P6" || maximum != 255)
        throw std::runtime_error("no 8-bit binary PPM in " + path);
    // Widened before multiplying, so the product is not computed in int. The read then relies on a
    // pixel being exactly three bytes: 500 x 500 pixels take 750000 bytes.
    capture.pixels.resize(static_cast<size_t>(capture.width) * capture.height);
    file.read(reinterpret_cast<char *>(capture.pixels.data()),
              static_cast<std::streamsize>(capture.pixels.size() * 3));
    // A read that gets fewer bytes than asked for sets the stream's fail state, so a truncated
    // picture never passes as a partly black one.
    if (!file)
        throw std::runtime_error(path + " ends early");
    return capture;
}

namespace {

// The file's URL: its absolute path with every byte but a letter, a digit, "/" and "-._~"
// percent-encoded, as in a folder named "My Projects/fog é".
std::string fileUrl(const std::string &path)
{
    std::string url = "file://";
    // Unsigned, because isalnum is undefined for negative values other than EOF and a
    // sign-extended byte would print as more than two hex digits. A space becomes %20, and é in
    // UTF-8 becomes %C3%A9.
    for (const unsigned char byte : std::filesystem::absolute(path).string()) {
        if (std::isalnum(byte) || std::strchr("/-._~", byte)) {
            url += static_cast<char>(byte);
        } else {
            // Room for the percent sign, two hex digits and the terminating null.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            url += escaped;
        }
    }
    return url;
}

// The driver's report, with these options, waiting for it for as long as given. The driver itself
// waits up to the patience for the page's mark, after it has started the browser and before it
// uses the page and takes its pictures, so the whole of its run gets that and as long again: on a
// machine loaded to several times its processors, a run has taken more than a minute.
std::string driverOutput(const std::vector<std::string> &options,
                         std::chrono::milliseconds wait = 2 * patience)
{
    std::vector<std::string> command = {NODE_PROGRAM, CHROMIUM_DRIVER, "--patience",
                                        std::to_string(secondsOf(patience))};
    command.insert(command.end(), options.begin(), options.end());
    // Declared before the driver, so it is destroyed after it and the process object never
    // outlives its folder.
    const ScratchFolder here;
    ChildProcess driver(command, here.path(), {std::string("CHROMIUM=") + CHROMIUM_PROGRAM});
    const int status = driver.waitForExit(wait);
    if (status == -1)
        throw std::runtime_error(driver.waitRanOut("the browser's driver to end", wait));
    const testing::AssertionResult ended = endedNormallyWithStatusZero(status);
    if (!ended)
        throw std::runtime_error("the browser's driver " + std::string(ended.message()));
    return driver.outputSoFar();
}

} // namespace

PageReport openPage(const std::string &page, const std::vector<std::string> &options,
                    std::map<std::string, std::string> *elementTexts)
{
    // Has to live until the end of this function: the driver writes its files here, and they are
    // read back only after its report is parsed.
    const ScratchFolder scratch;
    std::vector<std::string> command = {"--page",      fileUrl(page),
                                        "--canvas",    "canvas",
                                        "--frame",     scratch.file("canvas.ppm"),
                                        "--read-back", scratch.file("read-back.ppm")};
    // Only the ids are used on the way in; each id also names its file, and the texts are
    // overwritten at the end.
    if (elementTexts)
        for (const auto &[id, text] : *elementTexts)
            command.insert(command.end(), {"--element-text", id + "=" + scratch.file(id + ".txt")});
    command.insert(command.end(), options.begin(), options.end());
    std::istringstream lines(driverOutput(command));

    PageReport report;
    for (std::string line; std::getline(lines, line);) {
        // "measure input-to-frame 12.5" splits into the word "measure" and the rest
        // "input-to-frame 12.5", whose own first space, at 14, parts the name from the number.
        // Console, exception, log, text and url lines keep their rest whole, spaces included.
        // Lines with an unknown first word are ignored.
        const size_t space = line.find(' ');
        const std::string word = line.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        const size_t secondSpace = rest.find(' ');
        if (word == "console")
            report.console.push_back(rest);
        else if (word == "exception")
            report.exceptions.push_back(rest);
        else if (word == "log")
            report.log.push_back(rest);
        else if (word == "shown")
            report.shown[rest.substr(0, secondSpace)] = rest.substr(secondSpace + 1) == "yes";
        else if (word == "text")
            report.text = rest;
        else if (word == "url")
            report.url = rest;
        else if (word == "measure")
            report.measures.emplace_back(rest.substr(0, secondSpace),
                                         std::stod(rest.substr(secondSpace + 1)));
        else if (word == "calls") {
            // From "calls drawArrays 16 96", 16 goes to first and 96 to second.
            std::istringstream counts(rest.substr(secondSpace + 1));
            std::pair<int, int> &calls = report.calls[rest.substr(0, secondSpace)];
            counts >> calls.first >> calls.second;
        } else if (word == "mark") {
            report.mark = rest.substr(0, secondSpace);
            report.markMilliseconds = std::stod(rest.substr(secondSpace + 1));
        }
    }
    // A page without a frame still reports the mark "no-frame", so an empty one means the report
    // is incomplete.
    if (report.mark.empty())
        throw std::runtime_error("the browser's driver reported no mark of the page " + page);
    // With the canvas hidden, both captures stay default-constructed, so tests check
    // isShown("canvas") before using them.
    if (report.isShown("canvas")) {
        report.frame = readPpm(scratch.file("canvas.ppm"));
        report.readBack = readPpm(scratch.file("read-back.ppm"));
    }
    if (elementTexts)
        for (auto &[id, text] : *elementTexts)
            text = fileContents(scratch.file(id + ".txt"));
    return report;
}

std::vector<std::vector<double>> timeFirstFrames(const std::vector<std::string> &pages, int runs)
{
    std::vector<std::string> options = {"--runs", std::to_string(runs)};
    for (const std::string &page : pages)
        options.insert(options.end(), {"--page", fileUrl(page)});
    // A load takes well under a second; one patience for each of them leaves room for a very
    // busy machine.
    const auto loads = static_cast<long>(pages.size()) * (runs + 1);
    std::istringstream lines(driverOutput(options, patience * loads));

    // The load lines alone: the browser's log may come between them (a page that reads its frame
    // back is told that this stalls the GPU).
    std::vector<std::vector<double>> times(pages.size());
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word;
        size_t index = 0;
        double ms = 0;
        if (words >> word >> index >> ms && word == "load" && index < pages.size())
            times[index].push_back(ms);
    }
    return times;
}
