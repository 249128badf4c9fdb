// The launcher that every Wine test runs through: each test gets a prefix and a wineserver of its
// own, made from the shared prefix; the server stays while the test runs; the prefix, the server
// and every Wine process of the test are gone soon after it ends; and the launcher ends as the
// test does.

#include "tests/support/childProcess.h"
#include "tests/support/text.h"

#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/types.h>
#include <thread>
#include <utility>
#include <vector>

namespace {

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
        for (const std::string &variable : splitAt(fileContents(entry.path() / "environ"), '\0')) {
            if (variable == assignment) {
                found.push_back({id, splitAt(fileContents(entry.path() / "cmdline"), '\0')});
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

// The folder where Debian's Wine keeps its servers' folders.
std::filesystem::path wineTemporaryFolder()
{
    const char *folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

// The processes descended from root, root first, as /proc tells their parents.
std::vector<pid_t> processTree(pid_t root)
{
    std::vector<std::pair<pid_t, pid_t>> parentOf; // (process, its parent)
    for (const auto &entry : std::filesystem::directory_iterator("/proc")) {
        const std::string id = entry.path().filename();
        if (id.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // The parent is the second field after the command's name, which is in parentheses and
        // may hold spaces of its own.
        const std::string stat = fileContents(entry.path() / "stat");
        std::istringstream fields(stat.substr(stat.rfind(')') + 1));
        std::string state;
        pid_t parent = 0;
        if (fields >> state >> parent)
            parentOf.emplace_back(std::stoi(id), parent);
    }
    std::vector<pid_t> tree = {root};
    for (size_t i = 0; i < tree.size(); ++i)
        for (const auto &[process, parent] : parentOf)
            if (parent == tree[i])
                tree.push_back(process);
    return tree;
}

// What a test run through the launcher tells of itself: the prefix it ran on, the name of its
// wineserver's folder, which the server notes in the prefix, and its process. The session line
// runs first, to bring up the test's Wine session, with its services, as a test that opens a
// window does.
struct LauncherRun {
    std::string prefix, serverFolder;
    pid_t process = 0;
};

const char settledSession[] = "\"$FOG_PROGRAM_LAUNCHER\" cmd.exe /c exit 0";
const char report[] =
    "printf '%s\\t%s\\t%s\\n' \"$WINEPREFIX\" \"$(cat \"$WINEPREFIX/wineserver\")\" $$";

LauncherRun runOf(const std::string &output)
{
    const std::vector<std::string> lines = splitAt(output, '\n');
    const std::vector<std::string> fields =
        lines.empty() ? std::vector<std::string>() : splitAt(lines[0], '\t');
    if (lines.size() != 1 || fields.size() != 3)
        throw std::runtime_error("expected the prefix, its server's folder and the test's "
                                 "process, got: " +
                                 output);
    return {fields[0], fields[1], std::stoi(fields[2])};
}

// A test through the launcher that runs the session line and ends.
LauncherRun runThroughTheLauncher(const std::string &session = settledSession)
{
    return runOf(commandOutput({WINE_TEST_LAUNCHER, "sh", "-c", session + " && " + report}));
}

// A test through the launcher that runs the session line and then waits a minute, or until it is
// ended: as launcher, its report as run.
struct RunningTest {
    explicit RunningTest(const std::string &session = settledSession)
        : launcher({WINE_TEST_LAUNCHER, "sh", "-c", session + " && " + report + " && sleep 60"},
                   here.path())
    {
        const std::string output = launcher.outputAfterFirstLine();
        if (output.find('\n') == std::string::npos)
            throw std::runtime_error(launcher.waitRanOut("the test's report", patience));
        run = runOf(output);
    }

    ScratchFolder here;
    ChildProcess launcher;
    LauncherRun run;
};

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
        EXPECT_NE(run.serverFolder, fileContents(SHARED_WINE_PREFIX "/wineserver"));
    }
    EXPECT_NE(first.prefix, second.prefix);
    EXPECT_NE(first.serverFolder, second.serverFolder);
}

TEST(OwnWineServer, StaysWhileTheTestRunsAfterItsProgramsHaveEnded)
{
    RunningTest test;

    // A server that ends with its last program, as Debian's does by itself, is gone within a few
    // seconds of it; eight seconds on, the test's server must still be there.
    std::this_thread::sleep_for(std::chrono::seconds(8));
    const std::vector<ProcessOnPrefix> processes = processesOn(test.run.prefix);
    int servers = 0;
    for (const ProcessOnPrefix &process : processes)
        servers += process.isWineServer();
    EXPECT_EQ(servers, 1) << "processes on " << test.run.prefix << ":" << listed(processes);
}

// How long the clean-up after a test may take: it takes about two seconds. Short enough that a
// test that has waited its patience for the launcher still reports within CTest's limit.
constexpr std::chrono::seconds cleanUpTime{30};

// How a test ends, and how its Wine session stands then.
enum class Ending { byItself, killedWithItsProcessTree, signalledAsByATerminal };

struct TestEnd {
    const char *name;
    std::string session;
    Ending ending;
};

void PrintTo(const TestEnd &end, std::ostream *out)
{
    *out << end.name;
}

class OwnWineServerEnd : public testing::TestWithParam<TestEnd> {};

TEST_P(OwnWineServerEnd, IsGoneSoonAfterTheTestWithEveryWineProcessAndFolderOfIt)
{
    const TestEnd &end = GetParam();
    LauncherRun run;
    if (end.ending == Ending::byItself) {
        run = runThroughTheLauncher(end.session);
    } else {
        RunningTest test(end.session);
        run = test.run;
        if (end.ending == Ending::killedWithItsProcessTree) {
            // As CTest ends a test that has run out of time: every process of its tree stopped,
            // then killed. A process forks no more once stopped, so the tree is whole when
            // stopping it finds no process it had not stopped already.
            std::vector<pid_t> tree, stopped;
            do {
                stopped = tree;
                tree = processTree(run.process);
                for (pid_t process : tree)
                    kill(process, SIGSTOP);
            } while (tree != stopped);
            for (pid_t process : tree)
                kill(process, SIGKILL);
        } else {
            // Ctrl-C, a closed terminal and a plain kill, to the test's whole process group.
            for (int signal : {SIGINT, SIGHUP, SIGTERM})
                kill(-run.process, signal);
        }
        ASSERT_NE(test.launcher.waitForExit(), -1)
            << test.launcher.waitRanOut("the test to end", patience);
    }
    const std::filesystem::path serverFolder = wineTemporaryFolder() / run.serverFolder;

    const auto deadline = std::chrono::steady_clock::now() + cleanUpTime;
    while ((!processesOn(run.prefix).empty() || std::filesystem::exists(run.prefix) ||
            std::filesystem::exists(serverFolder)) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));

    EXPECT_EQ(listed(processesOn(run.prefix)), "")
        << "processes still running on " << run.prefix << " after " << cleanUpTime.count() << " s";
    EXPECT_FALSE(std::filesystem::exists(run.prefix)) << run.prefix;
    EXPECT_FALSE(std::filesystem::exists(serverFolder)) << serverFolder;
}

// A session line that ends as soon as a Wine program has reached the test's server and written
// its first line, while Wine is still starting the session's services.
const std::string startingSession =
    "{ \"$FOG_PROGRAM_LAUNCHER\" cmd.exe /c echo started & } | { read -r line; }";

INSTANTIATE_TEST_SUITE_P(OwnWineServer, OwnWineServerEnd,
                         testing::Values(TestEnd{"Settled", settledSession, Ending::byItself},
                                         TestEnd{"StillStarting", startingSession,
                                                 Ending::byItself},
                                         TestEnd{"KilledWithItsProcessTree", settledSession,
                                                 Ending::killedWithItsProcessTree},
                                         TestEnd{"SignalledAsByATerminal", settledSession,
                                                 Ending::signalledAsByATerminal}),
                         testing::PrintToStringParamName());

// How the test ends, and so the launcher.
struct TestStatus {
    const char *name;
    std::string shellLine;
    bool bySignal;
    int number; // the exit status, or the signal
};

void PrintTo(const TestStatus &status, std::ostream *out)
{
    *out << status.name;
}

class OwnWineServerStatus : public testing::TestWithParam<TestStatus> {};

TEST_P(OwnWineServerStatus, IsTheTestsOwn)
{
    const TestStatus &expected = GetParam();
    ScratchFolder here;
    ChildProcess launcher({WINE_TEST_LAUNCHER, "sh", "-c", expected.shellLine}, here.path());
    const int status = launcher.waitForExit();
    ASSERT_NE(status, -1) << launcher.waitRanOut("the launcher to end", patience);
    if (expected.bySignal)
        EXPECT_TRUE(endedBySignal(status, expected.number));
    else
        EXPECT_TRUE(endedNormallyWithStatus(status, expected.number));
}

INSTANTIATE_TEST_SUITE_P(OwnWineServer, OwnWineServerStatus,
                         testing::Values(TestStatus{"StatusZero", "exit 0", false, 0},
                                         TestStatus{"StatusThree", "exit 3", false, 3},
                                         TestStatus{"KilledBySigterm", "kill -s TERM $$", true,
                                                    SIGTERM}),
                         testing::PrintToStringParamName());

} // namespace
