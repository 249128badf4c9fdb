#include "tests/support/childProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::vector<char *> argumentVector(const std::vector<std::string> &command)
{
    std::vector<char *> argv;
    for (const std::string &word : command)
        argv.push_back(const_cast<char *>(word.c_str()));
    argv.push_back(nullptr);
    return argv;
}

char mesaDebug[] = "MESA_DEBUG=1";

} // namespace

pid_t forkEndingWithThisProcess()
{
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The signal comes only for a parent that ends after it was asked for.
        if (getppid() != parent)
            _exit(1);
    }
    return child;
}

ChildProcess::ChildProcess(const std::vector<std::string> &command, const std::string &workDir,
                           const std::vector<std::string> &extraEnv)
{
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0)
        throw std::runtime_error("pipe failed");

    std::vector<char *> argv = argumentVector(command);
    pid_ = forkEndingWithThisProcess();
    if (pid_ < 0) {
        for (int fd : {out[0], out[1], err[0], err[1]})
            close(fd);
        throw std::runtime_error("fork failed");
    }
    if (pid_ == 0) {
        // A group of its own, so that terminate() ends whatever the program starts as well.
        setpgid(0, 0);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        for (int fd : {out[0], out[1], err[0], err[1]})
            close(fd);
        // Every program a test starts runs with MESA_DEBUG set, the Windows program under Wine
        // too, whose OpenGL is Mesa's: Mesa then reports each OpenGL call it rejects on standard
        // error ("Mesa: User error: GL_INVALID_ENUM in ..."), which the tests require to be empty,
        // so a call the driver rejects fails a test. A test's own assignments come after it.
        putenv(mesaDebug);
        for (const std::string &assignment : extraEnv)
            putenv(const_cast<char *>(assignment.c_str()));
        if (chdir(workDir.c_str()) != 0)
            _exit(126);
        execvp(argv[0], argv.data());
        std::perror(argv[0]);
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    output_ = out[0];
    errors_ = err[0];
    fcntl(output_, F_SETFL, O_NONBLOCK);
    fcntl(errors_, F_SETFL, O_NONBLOCK);
}

ChildProcess::~ChildProcess()
{
    terminate();
    // Whatever the program said on standard error, a sanitizer's report above all, belongs in the
    // test's log.
    collect(0);
    if (!errorsCollected_.empty())
        std::fprintf(stderr, "%s", errorsCollected_.c_str());
    close(output_);
    close(errors_);
}

void ChildProcess::collect(int waitMs)
{
    pollfd readable[2] = {{output_, POLLIN, 0}, {errors_, POLLIN, 0}};
    if (poll(readable, 2, waitMs) <= 0)
        return;
    char buffer[4096];
    ssize_t n;
    while ((n = read(output_, buffer, sizeof buffer)) > 0)
        collected_.append(buffer, static_cast<size_t>(n));
    while ((n = read(errors_, buffer, sizeof buffer)) > 0)
        errorsCollected_.append(buffer, static_cast<size_t>(n));
}

std::string ChildProcess::outputAfterFirstLine(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (collected_.find('\n') == std::string::npos &&
           std::chrono::steady_clock::now() < deadline && running())
        collect(50);
    collect(0);
    if (collected_.find('\n') == std::string::npos && running())
        ADD_FAILURE() << waitRanOut("a complete line on standard output", timeout);
    return collected_;
}

std::string ChildProcess::outputSoFar()
{
    collect(0);
    return collected_;
}

std::string ChildProcess::errorOutputSoFar()
{
    collect(0);
    return errorsCollected_;
}

bool ChildProcess::running()
{
    if (status_ != -1)
        return false;
    int status;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
        return false;
    }
    return true;
}

int ChildProcess::waitForExit(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (running() && std::chrono::steady_clock::now() < deadline)
        collect(20);
    if (running())
        return -1;
    collect(0);
    return status_;
}

std::string ChildProcess::waitRanOut(const std::string &what, std::chrono::milliseconds waited)
{
    const std::string errors = errorOutputSoFar();
    return "gave up after waiting " + std::to_string(secondsOf(waited)) + " s for " + what +
           "; the program's standard error so far: " + (errors.empty() ? "nothing" : "\n" + errors);
}

void ChildProcess::terminate()
{
    if (!running())
        return;
    // A paused program takes the signal only once it goes on. The five seconds are a grace
    // period, not a wait that can fail: a program that has not ended by then is killed, which
    // always ends it.
    kill(-pid_, SIGTERM);
    kill(-pid_, SIGCONT);
    if (waitForExit(std::chrono::seconds(5)) == -1) {
        kill(-pid_, SIGKILL);
        waitForExit();
    }
}

void ChildProcess::pause()
{
    kill(-pid_, SIGSTOP);
}

void ChildProcess::resume()
{
    kill(-pid_, SIGCONT);
}

long ChildProcess::cpuTicks() const
{
    // Fields 14 and 15 of /proc/PID/stat, user and system time; the name in field 2 is in
    // parentheses and may hold spaces, so count from the closing one.
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long user = 0, system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            user = std::stol(field);
        if (i == 15)
            system = std::stol(field);
    }
    return user + system;
}

std::vector<std::string> ChildProcess::mappedFiles() const
{
    std::vector<std::string> files;
    std::error_code unreadable;
    for (const auto &entry : std::filesystem::directory_iterator("/proc", unreadable)) {
        // Field 5 of /proc/PID/stat is the process group, counted from the name's closing
        // parenthesis as in cpuTicks.
        const std::string process = entry.path().filename().string();
        if (process.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // Read through the stream's own functions, which take a read that fails, as it does for
        // a process that ends meanwhile, for the end of the file, where an istreambuf_iterator
        // throws.
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        std::getline(stat, text);
        const size_t nameEnd = text.rfind(')');
        if (nameEnd == std::string::npos)
            continue;
        std::istringstream fields(text.substr(nameEnd + 2));
        std::string state;
        long group = -1;
        if (!(fields >> state >> group >> group) || group != pid_)
            continue;
        // Each line of maps ends with the mapped file's path, after five fields, for a mapping of
        // a file.
        std::ifstream maps(entry.path() / "maps");
        std::string line;
        while (std::getline(maps, line)) {
            const size_t path = line.find(" /");
            if (path == std::string::npos)
                continue;
            const std::string file = line.substr(path + 1);
            if (std::find(files.begin(), files.end(), file) == files.end())
                files.push_back(file);
        }
    }
    return files;
}

ScratchFolder::ScratchFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "fog-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string commandOutput(const std::vector<std::string> &command,
                          const std::vector<std::string> &extraEnv, const std::string &workDir)
{
    ScratchFolder here;
    ChildProcess program(command, workDir.empty() ? here.path() : workDir, extraEnv);
    const int status = program.waitForExit();
    if (status == -1)
        throw std::runtime_error(program.waitRanOut(command[0] + " to end", patience));
    const testing::AssertionResult ended = endedNormallyWithStatusZero(status);
    if (!ended)
        throw std::runtime_error(command[0] + " " + ended.message());
    return program.outputSoFar();
}

namespace {

// How a program ended, as a wait status from waitForExit says: "is still running", "was killed by
// signal 9 (Killed)" or "ended with status 3".
std::string howItEnded(int waitStatus)
{
    if (waitStatus == -1)
        return "is still running";
    if (WIFSIGNALED(waitStatus))
        return "was killed by signal " + std::to_string(WTERMSIG(waitStatus)) + " (" +
               strsignal(WTERMSIG(waitStatus)) + ")";
    if (!WIFEXITED(waitStatus))
        return "has not ended (wait status " + std::to_string(waitStatus) + ")";
    return "ended with status " + std::to_string(WEXITSTATUS(waitStatus));
}

bool endedNormally(int waitStatus)
{
    return waitStatus != -1 && WIFEXITED(waitStatus);
}

} // namespace

testing::AssertionResult endedNormallyWithStatusZero(int waitStatus)
{
    return endedNormallyWithStatus(waitStatus, 0);
}

testing::AssertionResult endedNormallyWithStatus(int waitStatus, int exitStatus)
{
    if (!endedNormally(waitStatus) || WEXITSTATUS(waitStatus) != exitStatus)
        return testing::AssertionFailure() << howItEnded(waitStatus);
    return testing::AssertionSuccess() << "ended normally with status " << exitStatus;
}

testing::AssertionResult endedWithAFailingStatus(int waitStatus)
{
    if (!endedNormally(waitStatus) || WEXITSTATUS(waitStatus) == 0)
        return testing::AssertionFailure() << howItEnded(waitStatus);
    return testing::AssertionSuccess() << howItEnded(waitStatus);
}

testing::AssertionResult endedBySignal(int waitStatus, int signal)
{
    if (waitStatus == -1 || !WIFSIGNALED(waitStatus) || WTERMSIG(waitStatus) != signal)
        return testing::AssertionFailure() << howItEnded(waitStatus);
    return testing::AssertionSuccess() << howItEnded(waitStatus);
}
