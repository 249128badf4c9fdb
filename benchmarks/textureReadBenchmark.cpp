// What reading a texture file costs the way the program reads it, one fgetc per byte through the
// buffered stream, against a floor: the same file taken in with one fread and swizzled in a loop.
// Both read the shipped floor picture and must give the same image; the run ends by printing how
// many times the floor's time the program's way takes.

#include "texture/texture.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char picture[] = SHIPPED_PICTURES "/floor.bmp";

void readTheProgramsWay(unsigned char *image)
{
    std::FILE *file = std::fopen(picture, "rb");
    if (!file)
        return;
    readTextureFile(file, image);
    std::fclose(file);
}

void readWithOneFread(unsigned char *image)
{
    static unsigned char bytes[textureHeaderBytes + textureImageBytes];
    std::FILE *file = std::fopen(picture, "rb");
    if (!file)
        return;
    const size_t got = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    if (got != sizeof bytes)
        return;
    const unsigned char *bgr = bytes + textureHeaderBytes;
    for (int i = 0; i < textureImageBytes; i += 3) {
        image[i] = bgr[i + 2];
        image[i + 1] = bgr[i + 1];
        image[i + 2] = bgr[i];
    }
}

// Times one way of reading the whole file into an image.
void timeReads(benchmark::State &state, void (*read)(unsigned char *image))
{
    std::vector<unsigned char> image(textureImageBytes);
    for (auto _ : state) {
        read(image.data());
        benchmark::DoNotOptimize(image.data());
        benchmark::ClobberMemory();
    }
}

const char programsWay[] = "ByteByByteLikeTheProgram";
const char floorsWay[] = "OneFreadAndASwizzle";

// Prints as the console reporter does and keeps each benchmark's time per read, the median
// where the runs were repeated.
class TimeKeeper : public benchmark::ConsoleReporter {
  public:
    TimeKeeper() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median)
                microseconds[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> microseconds;
};

} // namespace

int main(int argc, char **argv)
{
    // A floor that made a different image would prove nothing.
    std::vector<unsigned char> programs(textureImageBytes, 0), floors(textureImageBytes, 1);
    readTheProgramsWay(programs.data());
    readWithOneFread(floors.data());
    if (programs != floors) {
        std::fprintf(stderr, "the two ways of reading %s give different images\n", picture);
        return 1;
    }

    benchmark::RegisterBenchmark(programsWay, timeReads, readTheProgramsWay)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(floorsWay, timeReads, readWithOneFread)
        ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    TimeKeeper reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto program = reporter.microseconds.find(programsWay);
    const auto floor = reporter.microseconds.find(floorsWay);
    if (program != reporter.microseconds.end() && floor != reporter.microseconds.end())
        std::cout << std::fixed << std::setprecision(1)
                  << "\nReading one texture file byte by byte: " << program->second
                  << " us; with one fread and a swizzle: " << floor->second << " us; "
                  << program->second / floor->second << " times as long." << std::endl;
    return 0;
}
