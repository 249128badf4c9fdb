// The scripts as their users meet them: run.sh run as it is, without a display, saves exactly the
// frame that the program's window shows; require_packages, as a user who cannot install, prints
// one line with a command that apt-get accepts; every tool the scripts call comes from a package
// that its script installs, which the table below says and dpkg confirms; and so does every
// header and library that the build found.

#include "tests/program/programTextures.h"
#include "tests/program/programWindow.h"
#include "tests/scene/sceneCamera.h"
#include "tests/support/colour.h"
#include "tests/support/frameDifference.h"
#include "tests/support/text.h"
#include "tests/tools/toolTesting.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace expected;

namespace {

const std::string source = PROJECT_SOURCE;

// Runs a bash script, with the project's scripts/setup.sh, windows.sh and web.sh sourced first,
// and returns what it wrote to standard output.
std::string withScripts(const std::string &script)
{
    return commandOutput(
        {"bash", "-c",
         "for part in setup windows web; do source \"$0/scripts/$part.sh\"; done; " + script,
         source});
}

std::vector<std::string> wordsOf(const std::string &text)
{
    std::istringstream in(text);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// The packages of one of the scripts' lists, such as build_packages.
std::vector<std::string> packagesOf(const std::string &list)
{
    return wordsOf(withScripts("printf '%s\\n' \"${" + list + "[@]}\""));
}

// A tool that a script calls, the package that holds it, and the package in the script's lists
// that brings it: the same one, or one that depends on it. Essential packages, which every
// Debian has, are in no list.
struct ToolRow {
    std::string tool, package, listedAs;
    std::vector<std::string> lists; // the lists that must hold listedAs; none for essential ones
};

const std::vector<std::string> runLists = {"build_packages", "display_check_packages",
                                           "virtual_display_packages"};

const ToolRow toolTable[] = {
    {"cmake", "cmake", "cmake", {"build_packages"}},
    {"ctest", "cmake", "cmake", {"build_packages"}},
    {"ninja", "ninja-build", "ninja-build", {"build_packages"}},
    {"g++", "g++", "g++", {"build_packages"}},
    {"xdpyinfo", "x11-utils", "x11-utils", {"display_check_packages"}},
    {"Xvfb", "xvfb", "xvfb", {"virtual_display_packages", "test_packages"}},
    {"pngtopnm", "netpbm", "netpbm", {"test_packages"}},
    {"apitrace", "apitrace", "apitrace", {"test_packages"}},
    {"clang++", "clang", "clang", {"test_packages"}},
    {"x86_64-w64-mingw32-g++-win32",
     "g++-mingw-w64-x86-64-win32",
     "g++-mingw-w64-x86-64-win32",
     {"windows_packages"}},
    {"wine", "wine", "wine", {"windows_packages"}},
    {"wineserver", "libwine", "wine64", {"windows_packages"}},
    {"em++", "emscripten", "emscripten", {"web_build_packages"}},
    {"node", "nodejs", "emscripten", {"web_build_packages"}},
    {"chromium", "chromium", "chromium", {"web_test_packages"}},
    {"apt-get", "apt", "apt", {}},
    {"dpkg-query", "dpkg", "dpkg", {}},
    {"grep", "grep", "grep", {}},
    {"bash", "bash", "bash", {}},
    {"setpriv", "util-linux", "util-linux", {}},
    {"flock", "util-linux", "util-linux", {}},
    {"sed", "sed", "sed", {}},
    {"awk", "mawk", "mawk", {}},
    {"tee", "coreutils", "coreutils", {}},
    {"cat", "coreutils", "coreutils", {}},
    {"id", "coreutils", "coreutils", {}},
    {"env", "coreutils", "coreutils", {}},
    {"mktemp", "coreutils", "coreutils", {}},
    {"nproc", "coreutils", "coreutils", {}},
    {"rm", "coreutils", "coreutils", {}},
    {"sleep", "coreutils", "coreutils", {}},
    {"tr", "coreutils", "coreutils", {}},
    {"head", "coreutils", "coreutils", {}},
    {"dirname", "coreutils", "coreutils", {}},
    {"mkdir", "coreutils", "coreutils", {}},
};

void PrintTo(const ToolRow &row, std::ostream *out)
{
    *out << row.tool;
}

// The package that holds a file, as dpkg knows it, or "" for none: looked for by the path, by
// the same path in / where Debian's /usr merge installs it there, and by where a link leads.
std::string packageHolding(const std::string &path)
{
    std::vector<std::string> candidates = {path};
    if (path.rfind("/usr/", 0) == 0)
        candidates.push_back(path.substr(4));
    candidates.push_back(std::filesystem::canonical(path).string());
    for (const std::string &candidate : candidates) {
        try {
            const std::string owner = commandOutput({"dpkg-query", "-S", candidate});
            return owner.substr(0, owner.find_first_of(":,"));
        } catch (const std::exception &) {
        }
    }
    return "";
}

class ScriptTool : public testing::TestWithParam<ToolRow> {};

TEST_P(ScriptTool, ComesFromThePackageItsRowNamesWhichItsScriptInstalls)
{
    const ToolRow &row = GetParam();
    const std::string path = commandOutput({"bash", "-c", "command -v \"$0\"", row.tool});
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(packageHolding(path.substr(0, path.find('\n'))), row.package);
    if (row.listedAs != row.package) {
        const std::string depends =
            commandOutput({"dpkg-query", "-W", "-f=${Depends} ${Pre-Depends}", row.listedAs});
        EXPECT_NE((" " + depends + ",").find(" " + row.package), std::string::npos)
            << row.listedAs << " depends on " << depends;
    }
    if (row.lists.empty()) {
        const std::vector<std::string> kind = wordsOf(
            commandOutput({"dpkg-query", "-W", "-f=${Essential} ${Priority}", row.package}));
        EXPECT_TRUE(!kind.empty() && (kind[0] == "yes" || kind.back() == "required"))
            << row.package << " is neither essential nor required, so a script must install it";
    }
    for (const std::string &list : row.lists) {
        const std::vector<std::string> packages = packagesOf(list);
        EXPECT_TRUE(std::count(packages.begin(), packages.end(), row.listedAs))
            << list << " lacks " << row.listedAs;
    }
}

// A test's name holds letters and digits alone: g++ is named gPlusPlus.
std::string nameOfRow(const testing::TestParamInfo<ToolRow> &info)
{
    std::string name;
    for (const char c : info.param.tool) {
        if (c == '+')
            name += "Plus";
        else if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptTool, testing::ValuesIn(toolTable), nameOfRow);

// Every package list of the scripts.
const char *const packageLists[] = {
    "build_packages",   "display_check_packages", "virtual_display_packages", "test_packages",
    "windows_packages", "web_build_packages",     "web_test_packages",
};

// The packages that the scripts' lists install: those named, and what they depend on, as far as
// it is installed here.
std::set<std::string> packagesTheListsInstall()
{
    std::map<std::string, std::vector<std::string>> dependencies;
    std::istringstream installed(
        commandOutput({"dpkg-query", "-W", "-f=${Package} ${Depends}, ${Pre-Depends}\n"}));
    for (std::string line; std::getline(installed, line);) {
        std::string name;
        std::istringstream words(line);
        words >> name;
        // Each dependency's name, with its versions and architecture left off; each of a choice.
        std::string rest = line.substr(name.size());
        for (char &c : rest)
            if (c == ',' || c == '|')
                c = ' ';
        std::istringstream parts(rest);
        bool inVersion = false;
        for (std::string word; parts >> word;) {
            if (word[0] == '(')
                inVersion = true;
            if (!inVersion)
                dependencies[name].push_back(word.substr(0, word.find(':')));
            if (word.back() == ')')
                inVersion = false;
        }
    }
    std::set<std::string> reached;
    std::vector<std::string> next;
    for (const char *list : packageLists)
        for (const std::string &package : packagesOf(list))
            next.push_back(package);
    while (!next.empty()) {
        const std::string package = next.back();
        next.pop_back();
        if (!reached.insert(package).second)
            continue;
        for (const std::string &dependency : dependencies[package])
            next.push_back(dependency);
    }
    return reached;
}

bool inTheProject(const std::string &path)
{
    return path.rfind(source + "/", 0) == 0 || path.rfind(std::string(PROJECT_BUILD) + "/", 0) == 0;
}

// What the build's own tool knows of it, whichever generator made it: the headers that its
// objects were compiled from, as the compiler listed them, and its link commands. Ninja keeps the
// first in its log of dependencies and the second in build.ninja, and answers for both; the
// Makefile generators leave the compiler's dependency file (.d) beside each object and write each
// target's link command to its link.txt.
struct BuildRecord {
    std::set<std::string> headers;
    std::string linkCommands;
};

bool endsWith(const std::string &text, const std::string &end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

BuildRecord recordOf(const std::string &build)
{
    BuildRecord record;
    if (std::filesystem::exists(build + "/build.ninja")) {
        std::istringstream deps(commandOutput({"ninja", "-C", build, "-t", "deps"}));
        for (std::string line; std::getline(deps, line);) {
            const size_t at = line.find_first_not_of(' ');
            if (at == 4 && line[at] == '/')
                record.headers.insert(line.substr(at));
        }
        record.linkCommands = commandOutput({"ninja", "-C", build, "-t", "commands"});
        return record;
    }
    for (const auto &entry : std::filesystem::recursive_directory_iterator(build)) {
        const std::string path = entry.path().string();
        if (!entry.is_regular_file())
            continue;
        if (endsWith(path, ".o.d") || endsWith(path, ".obj.d")) {
            // "object: header header \" lines: every word that is a path after the colon.
            for (const std::string &word : wordsOf(fileContents(path)))
                if (word[0] == '/' && word.back() != ':')
                    record.headers.insert(word);
        } else if (entry.path().filename() == "link.txt") {
            record.linkCommands += fileContents(path) + "\n";
        }
    }
    return record;
}

// The files of other packages that the build found and uses: the headers its objects include
// (the cache names only the folders that hold them, /usr/include for most), and the files that
// the configure's cache names, where the build uses them: the libraries its link commands name,
// the folders of the CMake packages it found (GTest_DIR and the like) and the programs and
// folders of the build's own settings (FOG_*).
std::set<std::string> filesTheBuildFound()
{
    std::set<std::string> files;
    const BuildRecord record = recordOf(PROJECT_BUILD);
    for (const std::string &header : record.headers)
        if (!inTheProject(header))
            files.insert(header);
    const std::string &commands = record.linkCommands;
    std::istringstream cache(fileContents(std::string(PROJECT_BUILD) + "/CMakeCache.txt"));
    for (std::string line; std::getline(cache, line);) {
        const size_t colon = line.find(':'), equals = line.find('=');
        if (colon == std::string::npos || equals == std::string::npos || colon > equals)
            continue;
        const std::string name = line.substr(0, colon),
                          type = line.substr(colon + 1, equals - colon - 1),
                          value = line.substr(equals + 1);
        if ((type != "FILEPATH" && type != "PATH") || value.empty() || value[0] != '/' ||
            inTheProject(value) || !std::filesystem::exists(value))
            continue;
        const bool library = (value.size() > 3 && value.compare(value.size() - 3, 3, ".so") == 0) ||
                             (value.size() > 2 && value.compare(value.size() - 2, 2, ".a") == 0);
        const bool used =
            library ? commands.find(value) != std::string::npos
                    : name.rfind("FOG_", 0) == 0 ||
                          (name.size() > 4 && name.compare(name.size() - 4, 4, "_DIR") == 0 &&
                           name.find("INCLUDE") == std::string::npos);
        if (used)
            files.insert(value);
    }
    return files;
}

// The packages that hold each path, as dpkg knows them: asked of the path and of where its links
// lead, all in one call. A folder that many packages share names them all.
std::map<std::string, std::vector<std::string>> packagesHolding(const std::set<std::string> &paths)
{
    std::vector<std::string> command = {"sh", "-c", "dpkg-query -S \"$@\" 2>/dev/null; true", "sh"};
    std::map<std::string, std::string> asked; // each path asked about, and the file it stands for
    for (const std::string &path : paths) {
        asked[path] = path;
        asked[std::filesystem::canonical(path).string()] = path;
        if (path.rfind("/usr/", 0) == 0)
            asked[path.substr(4)] = path;
    }
    for (const auto &entry : asked)
        command.push_back(entry.first);
    std::map<std::string, std::vector<std::string>> holders;
    std::istringstream lines(commandOutput(command));
    for (std::string line; std::getline(lines, line);) {
        const size_t split = line.find(": /");
        const auto standsFor =
            split == std::string::npos ? asked.end() : asked.find(line.substr(split + 2));
        if (standsFor == asked.end())
            continue;
        std::string owners = line.substr(0, split);
        for (char &c : owners)
            if (c == ',')
                c = ' ';
        for (const std::string &owner : wordsOf(owners))
            holders[standsFor->second].push_back(owner.substr(0, owner.find(':')));
    }
    return holders;
}

// A fresh machine gets every package that the build needs from the scripts' lists, or CMake stops
// there: each header and library comes from a package that a list installs.
TEST(PackageLists, InstallEveryHeaderAndLibraryThatTheBuildFound)
{
    const std::set<std::string> files = filesTheBuildFound();
    ASSERT_GT(files.size(), 10u);
    const std::set<std::string> installed = packagesTheListsInstall();
    const std::map<std::string, std::vector<std::string>> holders = packagesHolding(files);
    std::map<std::string, std::vector<std::string>> missing; // a package, and its files
    for (const std::string &file : files) {
        const auto found = holders.find(file);
        if (found == holders.end())
            missing["no package"].push_back(file);
        else if (std::none_of(found->second.begin(), found->second.end(),
                              [&](const std::string &owner) { return installed.count(owner); }))
            missing[found->second.front()].push_back(file);
    }
    for (const auto &[package, itsFiles] : missing)
        ADD_FAILURE() << package << " holds " << itsFiles.size() << " of the files, "
                      << itsFiles.front() << " the first, and no list installs it";
}

// A file of this process's scratch folder, readable by everyone, for an unprivileged user.
std::string readableByAll(const ScratchFolder &folder)
{
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all |
                                                    std::filesystem::perms::group_read |
                                                    std::filesystem::perms::group_exec |
                                                    std::filesystem::perms::others_read |
                                                    std::filesystem::perms::others_exec);
    return folder.path();
}

// A Debian package that apt knows and that is not installed here.
std::string missingPackage()
{
    for (const char *package : {"hello", "cowsay", "sl", "fortune-mod"}) {
        const std::string status = commandOutput(
            {"bash", "-c", "dpkg-query -W -f='${Status}' \"$0\" 2>/dev/null || true", package});
        if (status.find("install ok installed") == std::string::npos)
            return package;
    }
    return "";
}

TEST(RequirePackages, AsAUserWhoCannotInstallPrintsOneLineWithACommandThatAptGetAccepts)
{
    const bool root = geteuid() == 0;
    if (!root && system("sudo -n true 2>/dev/null") == 0)
        GTEST_SKIP() << "this user may install through sudo, and this test must not install";
    const std::string package = missingPackage();
    ASSERT_FALSE(package.empty()) << "every candidate package is installed";

    // The set-up script copied where the unprivileged user nobody may read it.
    ScratchFolder folder;
    readableByAll(folder);
    std::filesystem::copy_file(source + "/scripts/setup.sh", folder.file("setup.sh"));
    std::filesystem::permissions(folder.file("setup.sh"), std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::group_read |
                                                              std::filesystem::perms::others_read);
    std::vector<std::string> command = {
        "bash", "-c", "source \"$0/setup.sh\" && require_packages \"$1\"", folder.path(), package};
    if (root)
        command.insert(command.begin(), {"setpriv", "--reuid=nobody", "--regid=nogroup",
                                         "--clear-groups", "--reset-env"});
    ChildProcess run(command, folder.path());
    const int status = run.waitForExit(std::chrono::seconds(60));
    ASSERT_TRUE(endedNormallyWithStatus(status, 1));
    const std::string said = run.errorOutputSoFar();
    ASSERT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

    const size_t at = said.find("run apt-get ");
    ASSERT_NE(at, std::string::npos) << said;
    std::vector<std::string> suggested = wordsOf(said.substr(at + 4));
    EXPECT_NE(std::find(suggested.begin(), suggested.end(), package), suggested.end()) << said;
    // apt-get -s goes through the same command without installing anything.
    suggested.insert(suggested.begin() + 1, "-s");
    EXPECT_NO_THROW(commandOutput(suggested)) << said;
}

// How run.sh finds no display: none named, or one named that does not answer.
struct NoDisplay {
    std::string name;
    std::vector<std::string> environment; // the command that puts run.sh's environment in place
};

void PrintTo(const NoDisplay &case_, std::ostream *out)
{
    *out << case_.name;
}

const NoDisplay noDisplays[] = {
    {"NoneNamed", {"env", "-u", "DISPLAY"}},
    {"OneThatDoesNotAnswer", {"env", "DISPLAY=:64999"}},
};

// The commands that the trace of a run names, as their first words.
std::set<std::string> commandsIn(const std::string &trace)
{
    std::set<std::string> words;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> words_ = wordsOf(line);
        if (words_.size() > 1 && (words_[0] == "exec" || words_[0] == "command"))
            words_.erase(words_.begin());
        if (!words_.empty())
            words.insert(words_[0]);
    }
    return words;
}

class RunScriptWithoutADisplay : public testing::TestWithParam<NoDisplay> {};

TEST_P(RunScriptWithoutADisplay,
       SavesTheFrameThatTheWindowShowsPixelForPixelAndCallsOnlyListedTools)
{
    // Every simple command that bash runs in run.sh, in the order it runs them.
    ScratchFolder folder;
    std::ofstream(folder.file("trace.sh"))
        << "set -T\ntrap 'printf \"%s\\n\" \"$BASH_COMMAND\" >>\"$FOG_TRACE\"' DEBUG\n";
    const std::string screenshot = source + "/build-program/volumetric-fog.png";
    std::filesystem::remove(screenshot);
    std::vector<std::string> command = GetParam().environment;
    command.insert(command.end(), {"BASH_ENV=" + folder.file("trace.sh"),
                                   "FOG_TRACE=" + folder.file("trace"), source + "/run.sh"});
    const std::string said = commandOutput(command);
    EXPECT_NE(said.find("Screenshot of the window: " + screenshot), std::string::npos) << said;

    const Capture saved = readPng(screenshot);
    ScratchFolder pictures;
    copyShippedTextures(pictures);
    ProgramWindow program(pictures.path());
    ASSERT_NE(program.window, noWindow) << "the window did not appear";
    const Capture shown = program.foggedFrame();
    ASSERT_EQ(saved.width, windowSide);
    ASSERT_EQ(saved.height, windowSide);
    ASSERT_EQ(shown.width, saved.width);
    ASSERT_EQ(shown.height, saved.height);
    EXPECT_TRUE(matchesPixelForPixel(saved, shown)) << "against the window's frame";

    // The commands that are programs on the PATH, not the scripts' functions, bash's builtins or
    // the build's own programs.
    const std::string trace = fileContents(folder.file("trace"));
    std::string words;
    for (const std::string &word : commandsIn(trace))
        if (word.find_first_of("$\"'/=") == std::string::npos)
            words += " " + word;
    const std::vector<std::string> programs =
        wordsOf(withScripts("for word in" + words +
                            "; do [ \"$(type -t \"$word\")\" != file ] || echo \"$word\"; done"));
    ASSERT_FALSE(programs.empty()) << trace;
    for (const std::string &tool : programs) {
        const auto row = std::find_if(std::begin(toolTable), std::end(toolTable),
                                      [&](const ToolRow &r) { return r.tool == tool; });
        EXPECT_NE(row, std::end(toolTable)) << "run.sh calls " << tool << ", which the table lacks";
        if (row == std::end(toolTable) || row->lists.empty())
            continue;
        const bool installed =
            std::any_of(row->lists.begin(), row->lists.end(), [&](const std::string &list) {
                return std::find(runLists.begin(), runLists.end(), list) != runLists.end();
            });
        EXPECT_TRUE(installed) << tool << " comes from none of the lists run.sh installs";
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, RunScriptWithoutADisplay, testing::ValuesIn(noDisplays),
                         testing::PrintToStringParamName());

// The configure presets that CMakePresets.json names, as CMake lists them.
std::vector<std::string> configurePresets()
{
    std::vector<std::string> names;
    std::istringstream lines(
        commandOutput({"cmake", "--list-presets=configure"}, {}, source));
    for (std::string line; std::getline(lines, line);) {
        const size_t open = line.find('"'), close = line.find('"', open + 1);
        if (open != std::string::npos && close != std::string::npos)
            names.push_back(line.substr(open + 1, close - open - 1));
    }
    return names;
}

// Each preset sets only what its build declares: CMake says nothing of a variable it was given
// and no part of that build reads, as it did of the Windows builds' folders in the Windows
// builds themselves. Each is configured afresh in a folder of its own.
TEST(Presets, ConfigureWithoutAVariableThatTheirBuildLeavesUnused)
{
    const std::vector<std::string> presets = configurePresets();
    ASSERT_GE(presets.size(), 8u) << "too few presets listed";
    for (const std::string &preset : presets) {
        SCOPED_TRACE("the " + preset + " preset");
        if ((preset.rfind("windows", 0) == 0 &&
             system("command -v x86_64-w64-mingw32-g++-win32 >/dev/null") != 0) ||
            (preset == "web" && system("command -v em++ >/dev/null") != 0))
            continue; // its compiler is not here, and ./test.sh does not configure it either
        ScratchFolder build;
        ChildProcess configure({"cmake", "--preset", preset, "-B", build.path()}, source);
        const int status = configure.waitForExit(std::chrono::seconds(90));
        ASSERT_NE(status, -1) << configure.waitRanOut("cmake to configure", std::chrono::seconds(90));
        EXPECT_TRUE(endedNormallyWithStatusZero(status)) << configure.errorOutputSoFar();
        const std::string said = configure.outputSoFar() + configure.errorOutputSoFar();
        EXPECT_EQ(said.find("not used by the project"), std::string::npos) << said;
    }
}

} // namespace
