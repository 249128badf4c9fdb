// The launcher that every Wine test runs through: each test gets a prefix and a wineserver of its
// own, made from the shared prefix, which are gone, with every Wine process of the test, soon
// after it ends; and the launcher ends with the test's own status.

#include "tests/support/runningProgram.h"

#include <algorithm>
#include <chrono>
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

std::vector<std::string> linesOf(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// The processes, by id and command, whose environment names the Wine prefix prefix.
std::vector<std::string> processesOn(const std::string &prefix)
{
    std::vector<std::string> found;
    const std::string assignment = "WINEPREFIX=" + prefix;
    for (const auto &entry : std::filesystem::directory_iterator("/proc")) {
        const std::string id = entry.path().filename();
        if (id.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::istringstream environment(fileText(entry.path() / "environ"));
        for (std::string variable; std::getline(environment, variable, '\0');) {
            if (variable == assignment) {
                std::string command = fileText(entry.path() / "cmdline");
                std::replace(command.begin(), command.end(), '\0', ' ');
                found.push_back(id + " " + command);
                break;
            }
        }
    }
    return found;
}

// What a test run through the launcher tells of itself: the prefix it ran on and the name of its
// wineserver's folder, written by the server into the prefix. A Wine program runs first, so that
// the test's Wine session, with its services, is up, as in the tests that start a window.
struct LauncherRun {
    std::string prefix, serverFolder;
};

LauncherRun runThroughTheLauncher()
{
    const std::string output = commandOutput(
        {WINE_TEST_LAUNCHER, "sh", "-c",
         "\"$FOG_PROGRAM_LAUNCHER\" cmd.exe /c exit 0 && echo \"$WINEPREFIX\" && "
         "cat \"$WINEPREFIX/wineserver\" && echo"});
    const std::vector<std::string> lines = linesOf(output);
    if (lines.size() != 2)
        throw std::runtime_error("expected the prefix and its server's folder, got: " + output);
    return {lines[0], lines[1]};
}

std::string sharedServerFolder()
{
    return fileText(SHARED_WINE_PREFIX "/wineserver");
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
        EXPECT_NE(run.serverFolder, sharedServerFolder());
    }
    EXPECT_NE(first.prefix, second.prefix);
    EXPECT_NE(first.serverFolder, second.serverFolder);
}

TEST(OwnWineServer, IsGoneSoonAfterTheTestWithEveryWineProcessAndFolderOfIt)
{
    const LauncherRun run = runThroughTheLauncher();
    const std::filesystem::path serverFolder =
        std::filesystem::temp_directory_path() / run.serverFolder;

    const auto deadline = std::chrono::steady_clock::now() + patience;
    while ((!processesOn(run.prefix).empty() || std::filesystem::exists(run.prefix) ||
            std::filesystem::exists(serverFolder)) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));

    std::ostringstream left;
    for (const std::string &process : processesOn(run.prefix))
        left << "\n  " << process;
    EXPECT_EQ(left.str(), "") << "Wine processes still running on " << run.prefix << " after "
                              << secondsOf(patience) << " s";
    EXPECT_FALSE(std::filesystem::exists(run.prefix));
    EXPECT_FALSE(std::filesystem::exists(serverFolder));
}

class OwnWineServerStatus : public testing::TestWithParam<int> {};

TEST_P(OwnWineServerStatus, IsTheTestsOwn)
{
    ScratchFolder here;
    ChildProcess launcher({WINE_TEST_LAUNCHER, "sh", "-c", "exit " + std::to_string(GetParam())},
                          here.path());
    const int status = launcher.waitForExit();
    ASSERT_TRUE(WIFEXITED(status)) << launcher.waitRanOut("the launcher to end", patience);
    EXPECT_EQ(WEXITSTATUS(status), GetParam());
}

INSTANTIATE_TEST_SUITE_P(OwnWineServer, OwnWineServerStatus, testing::Values(0, 1, 3),
                         testing::PrintToStringParamName());

} // namespace
