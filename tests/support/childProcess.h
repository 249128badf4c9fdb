#pragma once

#include "tests/support/patience.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <sys/types.h>
#include <vector>

// Forks a child process that ends when this process does: the kernel sends it SIGTERM once its
// parent is gone, so that a test process that crashes or is killed, and so never ends its
// children itself, leaves none behind. A child whose parent is gone before it could ask for the
// signal exits at once. Returns what fork returns: the child's id in the parent, 0 in the child,
// and -1 when no child could be made.
pid_t forkEndingWithThisProcess();

// A program started in a folder of its own with a few extra environment variables, its standard
// output and standard error connected to pipes that the test reads. Killed, with its process group,
// if it is still running when this goes away.
class ChildProcess {
  public:
    ChildProcess(const std::vector<std::string> &command, const std::string &workDir,
                 const std::vector<std::string> &extraEnv = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // Everything written to standard output so far, waiting up to timeout for it to hold at
    // least one complete line, or for the program to end. Fails the test if the wait runs out.
    std::string outputAfterFirstLine(std::chrono::milliseconds timeout = patience);

    // Everything written to standard output so far, without waiting.
    std::string outputSoFar();

    // Everything written to standard error so far, without waiting. It is also copied to the
    // test's own standard error when this goes away.
    std::string errorOutputSoFar();

    // Waits for the program to end and returns its wait status, or -1 if it is still running
    // after timeout. Collects the rest of its output.
    int waitForExit(std::chrono::milliseconds timeout = patience);

    // What a test says when a wait of this long for what it names has run out: that, and what
    // the program has written on standard error so far, where a program under Wine tells why it
    // is slow or stuck.
    std::string waitRanOut(const std::string &what, std::chrono::milliseconds waited);

    bool running();
    void terminate();

    // Stops the program, with its process group, until resume(): meanwhile it handles no events
    // and draws nothing, so a test sees what the window system alone makes of its windows.
    void pause();
    void resume();

    // The processor time the program has used so far, in clock ticks.
    long cpuTicks() const;

    // The files that the processes of the program's group have mapped into memory, their
    // executables among them, and under Wine the Windows program that Wine loaded: what really
    // runs, whatever command started it. Each path once, canonical.
    std::vector<std::string> mappedFiles() const;

  private:
    void collect(int waitMs);

    pid_t pid_ = -1;
    int output_ = -1;
    int errors_ = -1;
    int status_ = -1;
    std::string collected_;
    std::string errorsCollected_;
};

// Builds a fresh, empty folder under the system's temporary folder; removed with its contents
// when this goes away.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    const std::string &path() const
    {
        return path_;
    }
    std::string file(const std::string &name) const
    {
        return path_ + "/" + name;
    }

  private:
    std::string path_;
};

// Runs a command in workDir, or in a fresh folder if none is given, to its end and returns what it
// wrote to standard output; throws if it does not end normally with status 0.
std::string commandOutput(const std::vector<std::string> &command,
                          const std::vector<std::string> &extraEnv = {},
                          const std::string &workDir = "");

// Whether a wait status from waitForExit says that the program ended by itself with status 0, with
// the given status, or with a status other than 0. A program killed by a signal has no exit status
// at all, so each message tells a signal, another status and a program still running apart.
testing::AssertionResult endedNormallyWithStatusZero(int waitStatus);
testing::AssertionResult endedNormallyWithStatus(int waitStatus, int exitStatus);
testing::AssertionResult endedWithAFailingStatus(int waitStatus);

// Whether a wait status from waitForExit says that the program was killed by the signal.
testing::AssertionResult endedBySignal(int waitStatus, int signal);
