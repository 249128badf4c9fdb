// fog-figure OUTPUT.svg: draws the figure of the technique from the program's own frames. On the
// left, the pit seen from the side, with the fog coordinate each corner carries; on the right, at
// the same depths, the blend factor f that linear fog gives, the blend factor measured down the
// pit's back wall in a frame whose wall picture is plain white, and the colours measured there in
// a frame of the shipped pictures; and beside them the blend factor that the eye ray's path below
// ground would give, measured the same way in the shader companion's frame with that fog
// coordinate, with its formula. Runs the programs on a private X server, as the frame tests do.

#include "tests/program/programTextures.h"
#include "tests/program/programWindow.h"
#include "tests/scene/sceneCamera.h"
#include "tests/scene/sceneFog.h"
#include "tests/scene/scenePoints.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace expected;

namespace {

// What one pixel row down the middle of the pit's back wall shows, at the depth it sees.
struct Sample {
    double depth;
    double measuredBlend; // in a frame of a plain white wall: the share of white left in the pixel
    double pathBlend;     // the same in the companion's frame with the path below ground
    Rgb shipped;          // in a frame of the shipped pictures
};

// The pit's depth in scene units: its floor's depth below ground.
const double pitDepth = -pitFloorPoint.y;

Capture frameOf(const ScratchFolder &folder, const ProgramOptions &options = ProgramOptions())
{
    ProgramWindow program(folder.path(), options);
    if (program.window == noWindow)
        throw std::runtime_error("the program's window did not appear");
    return program.foggedFrame();
}

// Every pixel row down the middle of the pit's back wall, from just below its rim to just above
// its bottom edge.
std::vector<Sample> samplesDownTheBackWall()
{
    ScratchFolder white, shipped;
    writeFlatTextures(white, {128, 128, 128}, {255, 255, 255});
    copyShippedTextures(shipped);
    const Capture whiteFrame = frameOf(white), shippedFrame = frameOf(shipped);
    const Capture pathFrame = frameOf(white, ProgramOptions()
                                                 .withCommand(companionCommand())
                                                 .withWindowTitle(companionWindowTitle)
                                                 .withArguments({"--coordinate=path"}));

    const Pixel rim = pixelShowing({0, -0.1, 0}), bottom = pixelShowing({0, -9.9, 0});
    std::vector<Sample> samples;
    for (int row = rim.row; row <= bottom.row; ++row) {
        const double depth = -pointSeenAt({rim.column, row}, 'z', 0).y;
        // White against a fog colour of blue 0: the blue channel is the blend factor itself.
        const double blend = whiteFrame.at(rim.column, row).b / 255.0;
        samples.push_back({depth, blend, pathFrame.at(rim.column, row).b / 255.0,
                           shippedFrame.at(rim.column, row)});
    }
    return samples;
}

std::string hex(Rgb colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.r, colour.g, colour.b);
    return text;
}

// Depth runs down the page at the same scale in both panels, from the rim at top.
constexpr double top = 80, unit = 24; // the rim's height on the page, and pixels per scene unit
constexpr double pageWidth = 900;

double pageY(double depth)
{
    return top + unit * depth;
}

void text(std::ostream &svg, double x, double y, const std::string &words,
          const char *style = "label")
{
    svg << "<text x='" << x << "' y='" << y << "' class='" << style << "'>" << words << "</text>\n";
}

void line(std::ostream &svg, double x1, double y1, double x2, double y2, const char *style)
{
    svg << "<line x1='" << x1 << "' y1='" << y1 << "' x2='" << x2 << "' y2='" << y2 << "' class='"
        << style << "'/>\n";
}

// The pit cut down its middle and seen from the side, the fog filling it as the blend factor
// falls, and the fog coordinate its corners carry.
void writeSide(std::ostream &svg)
{
    // Scene z runs to the right, from the back wall (z = 0) to the open front of the pit (z = 20).
    auto pageX = [](double z) { return 70 + 14 * z; };
    const std::string fog = hex(fogColour);
    text(svg, 20, 28, "The pit, seen from the side", "title");
    text(svg, 20, 46, "Each corner's fog coordinate d is its depth below ground.");
    svg << "<defs><linearGradient id='fog' x1='0' y1='0' x2='0' y2='1'>"
        << "<stop offset='0' stop-color='" << fog << "' stop-opacity='0'/>"
        << "<stop offset='1' stop-color='" << fog << "' stop-opacity='1'/>"
        << "</linearGradient></defs>\n";
    // The pit's side wall reaches the front; its floor covers the back half only.
    svg << "<rect x='" << pageX(0) << "' y='" << pageY(0) << "' width='" << pageX(20) - pageX(0)
        << "' height='" << unit * pitDepth << "' fill='url(#fog)' class='side'/>\n";
    line(svg, pageX(0), pageY(-1.2), pageX(0), pageY(pitDepth), "edge");
    line(svg, pageX(0), pageY(pitDepth), pageX(10), pageY(pitDepth), "edge");
    line(svg, pageX(-2), pageY(0), pageX(22), pageY(0), "ground");
    text(svg, pageX(0) + 6, pageY(-0.5), "wall");
    text(svg, pageX(14), pageY(-0.5), "ground");
    text(svg, pageX(2.5), pageY(pitDepth) + 16, "pit floor");
    text(svg, pageX(11), pageY(pitDepth * 0.55), "pit side");

    const struct {
        double z, depth;
    } corners[] = {{0, 0}, {20, 0}, {0, pitDepth}, {10, pitDepth}, {20, pitDepth}};
    for (const auto &corner : corners) {
        svg << "<circle cx='" << pageX(corner.z) << "' cy='" << pageY(corner.depth)
            << "' r='3.5' class='corner'/>\n";
        const double below = corner.depth == 0 ? 16 : -8;
        text(svg, pageX(corner.z) + (corner.z == 20 ? -44 : 6), pageY(corner.depth) + below,
             "d = " + std::to_string(static_cast<int>(corner.depth)), "coord");
    }
}

// The blend factor against depth, at the same depths as the side view: the formula, and what a
// real frame shows.
void writeBlend(std::ostream &svg, const std::vector<Sample> &samples)
{
    const double left = 440, width = 250;
    auto pageX = [=](double f) { return left + width * f; };
    text(svg, left - 30, 28, "The blend factor f = (10 - d) / 10", "title");
    text(svg, left - 30, 46, "f of the texel's colour is kept, 1 - f of the fog's is added.");
    for (int depth = 0; depth <= 10; depth += 2) {
        line(svg, pageX(0), pageY(depth), pageX(1), pageY(depth), "grid");
        svg << "<text x='" << pageX(0) - 8 << "' y='" << pageY(depth) + 4
            << "' class='axis' text-anchor='end'>" << depth << "</text>\n";
    }
    svg << "<text x='" << pageX(0) - 28 << "' y='" << pageY(pitDepth / 2)
        << "' class='axis' text-anchor='middle' transform='rotate(-90 " << pageX(0) - 28 << " "
        << pageY(pitDepth / 2) << ")'>depth d</text>\n";
    for (double f : {0.0, 0.5, 1.0})
        svg << "<text x='" << pageX(f) << "' y='" << pageY(pitDepth) + 18
            << "' class='axis' text-anchor='middle'>" << f << "</text>\n";
    svg << "<text x='" << pageX(0.5) << "' y='" << pageY(pitDepth) + 34
        << "' class='axis' text-anchor='middle'>f</text>\n";

    line(svg, pageX(1), pageY(0), pageX(0), pageY(pitDepth), "formula");
    // The path below ground to the back wall's point at depth d, from the eye E in the plane
    // x = 0: |P - E| d / (E_y + d), which reaches the fog's end of 10 well above the floor.
    const Point eye = eyePosition();
    svg << "<polyline class='path' points='";
    for (double depth = 0; depth <= pitDepth; depth += 0.1) {
        const double length = std::hypot(eye.y + depth, eye.z) * depth / (eye.y + depth);
        svg << pageX(std::clamp((10 - length) / 10, 0.0, 1.0)) << "," << pageY(depth) << " ";
    }
    svg << "'/>\n";
    for (size_t i = 0; i < samples.size(); i += 8)
        svg << "<circle cx='" << pageX(samples[i].pathBlend) << "' cy='" << pageY(samples[i].depth)
            << "' r='3' class='pathMeasured'/>\n";
    for (size_t i = 0; i < samples.size(); i += 8)
        svg << "<circle cx='" << pageX(samples[i].measuredBlend) << "' cy='"
            << pageY(samples[i].depth) << "' r='3' class='measured'/>\n";
    // The legend, right of the formula's line where it runs low, each entry's lines short enough
    // to end before the strip of colours beside it.
    const double legend = pageX(0.66), lineHeight = 14;
    line(svg, pageX(0.5), pageY(6), pageX(0.62), pageY(6), "formula");
    text(svg, legend, pageY(6) + 4, "the formula");
    svg << "<circle cx='" << pageX(0.56) << "' cy='" << pageY(7) << "' r='3' class='measured'/>\n";
    text(svg, legend, pageY(7) + 4, "measured on a");
    text(svg, legend, pageY(7) + 4 + lineHeight, "plain white wall");
    line(svg, pageX(0.5), pageY(8.4), pageX(0.62), pageY(8.4), "path");
    const char *const pathLines[] = {"by the eye ray's", "path below", "ground (shaders)"};
    for (int i = 0; i < 3; ++i)
        text(svg, legend, pageY(8.4) + 4 + i * lineHeight, pathLines[i]);

    // The colours a frame of the shipped pictures shows down the middle of the back wall, one
    // pixel row a band.
    // At most 7 pixels a letter in the 12-pixel sans-serif font: "plain white wall" and
    // "ground (shaders)", the widest lines, end 10 pixels or more before the strip.
    const double strip = std::max(pageX(1) + 40, legend + 16 * 7 + 10);
    for (size_t i = 0; i + 1 < samples.size(); ++i)
        svg << "<rect x='" << strip << "' y='" << pageY(samples[i].depth) << "' width='30' height='"
            << pageY(samples[i + 1].depth) - pageY(samples[i].depth) + 0.5 << "' fill='"
            << hex(samples[i].shipped) << "'/>\n";
    text(svg, strip + 40, pageY(0.3), "what the frame");
    text(svg, strip + 40, pageY(0.3) + 14, "shows down the");
    text(svg, strip + 40, pageY(0.3) + 28, "pit's back wall");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fog-figure OUTPUT.svg\n");
        return 2;
    }
    try {
        const std::vector<Sample> samples = samplesDownTheBackWall();
        std::ofstream svg(argv[1]);
        svg << "<svg xmlns='http://www.w3.org/2000/svg' width='" << pageWidth << "' height='"
            << pageY(pitDepth) + 50 << "' font-family='sans-serif' font-size='12'>\n"
            << "<style>.title{font-size:15px;font-weight:bold}.coord{font-weight:bold}"
            << ".side{stroke:#555}.edge{stroke:#555;stroke-width:2}.corner{fill:#222}"
            << ".ground{stroke:#7a6a55;stroke-width:3}.grid{stroke:#ddd}.axis{fill:#555}"
            << ".formula{stroke:#333;stroke-width:1.5}"
            << ".path{fill:none;stroke:#2a6fb0;stroke-width:1.5;stroke-dasharray:5 3}"
            << ".pathMeasured{fill:none;stroke:#2a6fb0;stroke-width:1.5}"
            << ".measured{fill:none;stroke:" << hex(fogColour) << ";stroke-width:1.5}</style>\n"
            << "<rect width='100%' height='100%' fill='white'/>\n";
        writeSide(svg);
        writeBlend(svg, samples);
        svg << "</svg>\n";
        if (!svg)
            throw std::runtime_error(std::string("cannot write ") + argv[1]);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "fog-figure: %s\n", error.what());
        return 1;
    }
    return 0;
}
