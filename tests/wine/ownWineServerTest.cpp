// The launcher that every Wine test runs through: each test gets a prefix and a wineserver of its
// own, made from the shared prefix; the server stays while the test runs; the prefix, the server
// and every Wine process of the test are gone soon after it ends; and the launcher ends as the
// test does.

#include "tests/support/runningProgram.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

std::string fileText(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::string> splitAt(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    std::istringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);)
        parts.push_back(part);
    return parts;
}

// A process whose environment names a given Wine prefix: its id and its command line.
struct ProcessOnPrefix {
    std::string id;
    std::vector<std::string> command;

    bool isWineServer() const
    {
        return !command.empty() &&
               std::filesystem::path(command[0]).filename().string().rfind("wineserver", 0) == 0;
    }
};

std::vector<ProcessOnPrefix> processesOn(const std::string &prefix)
{
    std::vector<ProcessOnPrefix> found;
    const std::string assignment = "WINEPREFIX=" + prefix;
    for (const auto &entry : std::filesystem::directory_iterator("/proc")) {
        const std::string id = entry.path().filename();
        if (id.find_first_not_of("0123456789") != std::string::npos)
            continue;
        for (const std::string &variable : splitAt(fileText(entry.path() / "environ"), '\0')) {
            if (variable == assignment) {
                found.push_back({id, splitAt(fileText(entry.path() / "cmdline"), '\0')});
                break;
            }
        }
    }
    return found;
}

std::string listed(const std::vector<ProcessOnPrefix> &processes)
{
    std::string list;
    for (const ProcessOnPrefix &process : processes) {
        list += "\n  " + process.id;
        for (const std::string &word : process.command)
            list += " " + word;
    }
    return list;
}

// Where Debian's Wine keeps a server's folder.
std::filesystem::path serverFolders()
{
    const char *folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

// What a test run through the launcher tells of itself: the prefix it ran on and the name of its
// wineserver's folder, which the server notes in the prefix. The shell line runs first, to bring
// up the test's Wine session, with its services, as a test that opens a window does.
struct LauncherRun {
    std::string prefix, serverFolder;
};

const char settledSession[] = "\"$FOG_PROGRAM_LAUNCHER\" cmd.exe /c exit 0";

LauncherRun runThroughTheLauncher(const std::string &session = settledSession)
{
    const std::string output =
        commandOutput({WINE_TEST_LAUNCHER, "sh", "-c",
                       session + " && echo \"$WINEPREFIX\" && cat \"$WINEPREFIX/wineserver\""});
    const std::vector<std::string> lines = splitAt(output, '\n');
    if (lines.size() != 2)
        throw std::runtime_error("expected the prefix and its server's folder, got: " + output);
    return {lines[0], lines[1]};
}

TEST(OwnWineServer, EachTestRunsOnAPrefixAndAServerOfItsOwn)
{
    const LauncherRun first = runThroughTheLauncher();
    const LauncherRun second = runThroughTheLauncher();
    for (const LauncherRun &run : {first, second}) {
        SCOPED_TRACE(run.prefix);
        EXPECT_NE(run.prefix, SHARED_WINE_PREFIX);
        EXPECT_EQ(std::filesystem::path(run.prefix).parent_path(),
                  std::filesystem::path(SHARED_WINE_PREFIX).parent_path());
        // The launcher removes a test's server folder afterwards: it must never be the shared
        // prefix's.
        EXPECT_NE(run.serverFolder, fileText(SHARED_WINE_PREFIX "/wineserver"));
    }
    EXPECT_NE(first.prefix, second.prefix);
    EXPECT_NE(first.serverFolder, second.serverFolder);
}

TEST(OwnWineServer, StaysWhileTheTestRunsAfterItsProgramsHaveEnded)
{
    ScratchFolder here;
    ChildProcess launcher({WINE_TEST_LAUNCHER, "sh", "-c",
                           std::string(settledSession) + " && echo \"$WINEPREFIX\" && sleep 60"},
                          here.path());
    const std::vector<std::string> lines = splitAt(launcher.outputAfterFirstLine(), '\n');
    ASSERT_EQ(lines.size(), 1u);
    const std::string prefix = lines[0];

    // A server that ends with its last program, as Wine's does by itself, is gone within about two
    // seconds on an idle machine; five seconds on, the test's server must still be there.
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const std::vector<ProcessOnPrefix> processes = processesOn(prefix);
    int servers = 0;
    for (const ProcessOnPrefix &process : processes)
        servers += process.isWineServer();
    EXPECT_EQ(servers, 1) << "processes on " << prefix << ":" << listed(processes);
}

// How the test's Wine session stands when the test ends.
struct SessionAtTheEnd {
    const char *name;
    std::string shellLine;
};

class OwnWineServerEnd : public testing::TestWithParam<SessionAtTheEnd> {};

TEST_P(OwnWineServerEnd, IsGoneSoonAfterTheTestWithEveryWineProcessAndFolderOfIt)
{
    const LauncherRun run = runThroughTheLauncher(GetParam().shellLine);
    const std::filesystem::path serverFolder = serverFolders() / run.serverFolder;

    const auto deadline = std::chrono::steady_clock::now() + patience;
    while ((!processesOn(run.prefix).empty() || std::filesystem::exists(run.prefix) ||
            std::filesystem::exists(serverFolder)) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));

    EXPECT_EQ(listed(processesOn(run.prefix)), "")
        << "processes still running on " << run.prefix << " after " << secondsOf(patience) << " s";
    EXPECT_FALSE(std::filesystem::exists(run.prefix)) << run.prefix;
    EXPECT_FALSE(std::filesystem::exists(serverFolder)) << serverFolder;
}

INSTANTIATE_TEST_SUITE_P(
    OwnWineServer, OwnWineServerEnd,
    testing::Values(SessionAtTheEnd{"Settled", settledSession},
                    // The test ends while Wine is still starting the session's services.
                    SessionAtTheEnd{"StillStarting", std::string(settledSession) + " & sleep 0.3"}),
    [](const testing::TestParamInfo<SessionAtTheEnd> &testCase) { return testCase.param.name; });

// How the test ends, and so the launcher.
struct TestEnd {
    const char *name;
    std::string shellLine;
    bool bySignal;
    int number; // the exit status, or the signal
};

class OwnWineServerStatus : public testing::TestWithParam<TestEnd> {};

TEST_P(OwnWineServerStatus, IsTheTestsOwn)
{
    const TestEnd &end = GetParam();
    ScratchFolder here;
    ChildProcess launcher({WINE_TEST_LAUNCHER, "sh", "-c", end.shellLine}, here.path());
    const int status = launcher.waitForExit();
    ASSERT_NE(status, -1) << launcher.waitRanOut("the launcher to end", patience);
    if (end.bySignal) {
        ASSERT_TRUE(WIFSIGNALED(status)) << "wait status " << status;
        EXPECT_EQ(WTERMSIG(status), end.number);
    } else {
        ASSERT_TRUE(WIFEXITED(status)) << "wait status " << status;
        EXPECT_EQ(WEXITSTATUS(status), end.number);
    }
}

INSTANTIATE_TEST_SUITE_P(
    OwnWineServer, OwnWineServerStatus,
    testing::Values(TestEnd{"StatusZero", "exit 0", false, 0},
                    TestEnd{"StatusThree", "exit 3", false, 3},
                    TestEnd{"KilledBySigterm", "kill -s TERM $$", true, SIGTERM}),
    [](const testing::TestParamInfo<TestEnd> &testCase) { return testCase.param.name; });

} // namespace
