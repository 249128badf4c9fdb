// web-first-frame-benchmark [--runs N] [--query QUERY] [PAGE...]: how long each web page takes from the start of
// its navigation to its first frame in headless Chromium, opened from the file system: the pages
// are those named, or the one the web build made, and last the least page that shows the same
// first frame, benchmarks/minimalWebGlQuad.html with the shipped floor.bmp and wall.bmp written
// in. Each is opened once in a fresh browser first, whose canvas must then show the pit's floor in
// the fog colour; that first load's time includes the start of the browser's GPU process. Then,
// in one browser warmed up by one load of each, the pages take turns, N loads each (20 unless
// told), each after about:blank. A page's time is that of its performance mark first-frame, made
// once the GPU has finished the frame (each page waits for it with glFinish first), which the
// driver hears through a DevTools binding without asking the
// page. Prints each page's size, its first load's time, and the median, mean and fastest of the
// others; and for each page but the last, the median of its time over the least page's in the
// same turn, with the quartiles and the extremes of those ratios.
//
// With --query, every page is opened at that query, such as view=difference: each is timed from a
// copy whose first script puts it in the address (history.replaceState) before the page reads it.
//
// Exits with status 77, which CTest counts as skipped, where the browser is missing or the build
// was given no web page, and 1 where the page it was given is missing or stale.
//   build/benchmarks/web-first-frame-benchmark --runs 30

#include "benchmarks/runTimes.h"
#include "tests/scene/sceneCamera.h"
#include "tests/scene/sceneFog.h"
#include "tests/scene/scenePoints.h"
#include "tests/support/childProcess.h"
#include "tests/support/colour.h"
#include "tests/support/text.h"
#include "tests/web/pageInBrowser.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace expected;

namespace {

std::string base64(const std::string &bytes)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t left = bytes.size() - i;
        unsigned group = static_cast<unsigned char>(bytes[i]) << 16;
        if (left > 1)
            group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (left > 2)
            group |= static_cast<unsigned char>(bytes[i + 2]);
        text += digits[group >> 18 & 63];
        text += digits[group >> 12 & 63];
        text += left > 1 ? digits[group >> 6 & 63] : '=';
        text += left > 2 ? digits[group & 63] : '=';
    }
    return text;
}

// Writes the least page, with the shipped pictures in it, into folder and returns its path.
std::string writeMinimalPage(const ScratchFolder &folder)
{
    std::string page = fileContents(MINIMAL_PAGE_TEMPLATE);
    for (const auto &[placeholder, name] :
         {std::pair<std::string, std::string>{"'FLOOR_BMP_BASE64'", "floor"},
          {"'WALL_BMP_BASE64'", "wall"}}) {
        const size_t at = page.find(placeholder);
        if (at == std::string::npos)
            throw std::runtime_error("no " + placeholder + " in " MINIMAL_PAGE_TEMPLATE);
        page.replace(
            at, placeholder.size(),
            "'" + base64(fileContents(std::string(SHIPPED_PICTURES) + "/" + name + ".bmp")) + "'");
    }
    const std::string path = folder.file("minimal-webgl-quad.html");
    std::ofstream(path, std::ios::binary) << page;
    return path;
}

// The value below which the given share of the sorted values lies, read between neighbours.
double quantile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    const double place = share * (values.size() - 1);
    const size_t below = static_cast<size_t>(place);
    const size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (place - below) * (values[above] - values[below]);
}

// Opens the page once in a fresh browser and returns the milliseconds to its first frame, or -1
// if its canvas does not show the fogged floor (or, at a query, which may show another view, no
// frame).
double firstLoad(const std::string &page, bool atQuery)
{
    const PageReport report = openPage(page);
    const Pixel floor = pixelShowing(pitFloorPoint);
    if (report.mark != "first-frame" || !report.isShown("canvas") ||
        report.frame.width != windowSide || report.frame.height != windowSide ||
        (!atQuery && !near(report.frame.at(floor.column, floor.row), fogColour)))
        return -1;
    return report.markMilliseconds;
}

// A copy of the page in folder, opened as if at ?query: a script at the start of its head puts
// the query in the address, where the page's own script finds it. Returns the copy's path.
std::string atQuery(const ScratchFolder &folder, const std::string &page, const std::string &query,
                    int index)
{
    std::string text = fileContents(page);
    const size_t head = text.find("<head>");
    if (head == std::string::npos)
        throw std::runtime_error("no <head> in " + page);
    text.insert(head + 6, "\n<script>history.replaceState(null, '', '?" + query + "');</script>");
    const std::string path = folder.file("page-" + std::to_string(index) + "-at-query.html");
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

struct Times {
    std::string page;
    double firstLoad = -1;
    std::vector<double> ms;
};

} // namespace

int main(int argc, char **argv)
{
    int first = 1;
    const int runs = runsAsked(argc, argv, first);
    std::string query;
    if (first + 1 < argc && std::strcmp(argv[first], "--query") == 0) {
        query = argv[first + 1];
        first += 2;
    }
    if (runs < 1) {
        std::fprintf(stderr,
                     "usage: web-first-frame-benchmark [--runs N] [--query QUERY] [PAGE...]\n");
        return 2;
    }
    const std::string fault = webPageFault();
    if (first == argc && !fault.empty()) {
        std::fprintf(stderr, "web-first-frame-benchmark: %s\n", fault.c_str());
        return 1;
    }
    const std::string unavailable = whyNoWebPage();
    if (first == argc && !unavailable.empty()) {
        std::printf("Not measured: %s\n", unavailable.c_str());
        return 77;
    }

    try {
        const ScratchFolder folder;
        std::vector<Times> times;
        for (int i = first; i < argc; ++i)
            times.push_back({std::filesystem::absolute(argv[i]).string(), -1, {}});
        if (times.empty())
            times.push_back({std::filesystem::absolute(webPage).string(), -1, {}});
        times.push_back({writeMinimalPage(folder), -1, {}});
        if (!query.empty())
            for (size_t i = 0; i < times.size(); ++i)
                times[i].page = atQuery(folder, times[i].page, query, static_cast<int>(i));

        std::vector<std::string> pages;
        for (Times &page : times) {
            page.firstLoad = firstLoad(page.page, !query.empty());
            if (page.firstLoad < 0) {
                std::fprintf(stderr, "%s showed no fogged floor\n", page.page.c_str());
                return 1;
            }
            pages.push_back(page.page);
        }
        const std::vector<std::vector<double>> loads = timeFirstFrames(pages, runs);
        for (size_t i = 0; i < times.size(); ++i) {
            times[i].ms = loads[i];
            if (times[i].ms.size() != static_cast<size_t>(runs)) {
                std::fprintf(stderr, "%s was timed %zu times of %d\n", times[i].page.c_str(),
                             times[i].ms.size(), runs);
                return 1;
            }
        }

        const std::vector<double> &least = times.back().ms;
        for (const Times &page : times) {
            std::printf("%s (%ju bytes): first load %.1f ms; then median %.1f ms, mean %.1f ms, "
                        "fastest %.1f ms over %d runs\n",
                        page.page.c_str(), std::filesystem::file_size(page.page), page.firstLoad,
                        median(page.ms), mean(page.ms),
                        *std::min_element(page.ms.begin(), page.ms.end()), runs);
            if (&page == &times.back())
                break;
            // Each load over the least page's in the same turn, so that what slows the machine
            // for a while slows both.
            std::vector<double> ratios;
            for (int run = 0; run < runs; ++run)
                ratios.push_back(page.ms[run] / least[run]);
            std::printf("  times the least page's, turn by turn: median %.3f; quartiles %.3f to "
                        "%.3f; %.3f to %.3f in all\n",
                        median(ratios), quantile(ratios, 0.25), quantile(ratios, 0.75),
                        *std::min_element(ratios.begin(), ratios.end()),
                        *std::max_element(ratios.begin(), ratios.end()));
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "web-first-frame-benchmark: %s\n", error.what());
        return 1;
    }
    return 0;
}
