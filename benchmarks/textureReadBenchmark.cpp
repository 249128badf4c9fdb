// What reading a texture file costs in the conditions the program meets. By the time the program
// reads its textures the OpenGL driver has started threads of its own, and from then on the C
// library locks a stream on every call, so a second thread is kept alive here for the whole run.
// Three ways of reading the shipped floor picture are timed, each opening and closing the file:
// the program's reader; the rules it must agree with, as the tests' reference reader states them
// (one fgetc per byte with a test of the end before each); and the least work that gives the
// image: one pread() of the texels straight into the image and a swap in place. The rules are
// the baseline of what comes out: both others must give the image they give. The run ends by
// printing how many times the time of one pread() the other two take.

#include "benchmarks/oneRead.h"
#include "tests/support/referenceTextureReader.h"
#include "texture/textureFile.h"

#include <benchmark/benchmark.h>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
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

// The rules themselves, as the tests' reference reader states them: one fgetc per byte, with a
// test of the end before each.
void readByteByByte(unsigned char *image)
{
    std::FILE *file = std::fopen(picture, "rb");
    if (!file)
        return;
    readTextureFileByTheRules(file, image);
    std::fclose(file);
}

void readTheBaselineWay(unsigned char *image)
{
    readWithOneRead(picture, image);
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

const char programsWay[] = "BulkLikeTheProgram";
const char bytesWay[] = "ByteByByte";
const char baselineWay[] = "OnePreadAndASwap";

struct Way {
    const char *name;
    void (*read)(unsigned char *image);
};
const Way ways[] = {{programsWay, readTheProgramsWay},
                    {bytesWay, readByteByByte},
                    {baselineWay, readTheBaselineWay}};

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

// A thread that only waits, as the driver's do while the textures are read. The C library
// switches to locking streams once a second thread exists.
class SecondThread {
  public:
    SecondThread()
        : thread_([this] {
              std::unique_lock<std::mutex> lock(mutex_);
              stopping_.wait(lock, [this] { return stop_; });
          })
    {
    }

    ~SecondThread()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        stopping_.notify_one();
        thread_.join();
    }

  private:
    std::mutex mutex_;
    std::condition_variable stopping_;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace

int main(int argc, char **argv)
{
    // Each way is held to the image the rules make: a faster way that made a different image
    // would prove nothing.
    std::vector<unsigned char> programs(textureImageBytes, 0), bytes(textureImageBytes, 1),
        baselines(textureImageBytes, 2);
    readTheProgramsWay(programs.data());
    readByteByByte(bytes.data());
    readTheBaselineWay(baselines.data());
    if (programs != bytes || baselines != bytes) {
        std::fprintf(stderr, "reading %s %s gives another image than the rules do\n", picture,
                     programs != bytes ? "the program's way" : "with one pread()");
        return 1;
    }

    SecondThread driverLike;
    for (const Way &way : ways)
        benchmark::RegisterBenchmark(way.name, timeReads, way.read)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    TimeKeeper reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const std::map<std::string, double> &times = reporter.microseconds;
    if (times.count(programsWay) && times.count(bytesWay) && times.count(baselineWay)) {
        const double baseline = times.at(baselineWay);
        std::cout
            << std::fixed << std::setprecision(1)
            << "\nOne texture file with a second thread alive: one pread() and a swap in place "
            << baseline << " us; the program's reader " << times.at(programsWay) << " us, "
            << std::setprecision(2) << times.at(programsWay) / baseline
            << " times as long; byte by byte " << std::setprecision(1) << times.at(bytesWay)
            << " us, " << times.at(bytesWay) / baseline << " times as long." << std::endl;
    }
    return 0;
}
