#include "tests/support/virtualDisplay.h"

#include "tests/support/childProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

pid_t serverPid = 0;

void stopServer()
{
    if (serverPid > 0) {
        kill(serverPid, SIGTERM);
        waitpid(serverPid, nullptr, 0);
        serverPid = 0;
    }
}

std::string startServer()
{
    // Xvfb writes the display number it chose to the descriptor given with -displayfd, once it
    // accepts connections, so parallel test processes never race for a number.
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");

    serverPid = forkEndingWithThisProcess();
    if (serverPid < 0) {
        close(fds[0]);
        close(fds[1]);
        throw std::runtime_error("fork failed");
    }
    if (serverPid == 0) {
        // The server must not hold the test's standard output and error open: the test runner
        // waits for those to close before it reports the test's end.
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        close(null);
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x700x24", "-nolisten",
               "tcp", "-wr", "-noreset", static_cast<char *>(nullptr));
        _exit(127);
    }
    close(fds[1]);

    std::string number;
    char c;
    ssize_t n;
    while ((n = read(fds[0], &c, 1)) == 1 || (n < 0 && errno == EINTR)) {
        if (n == 1 && c == '\n')
            break;
        if (n == 1)
            number += c;
    }
    close(fds[0]);
    if (number.empty())
        throw std::runtime_error("Xvfb did not start (is the xvfb package installed?)");

    std::atexit(stopServer);
    const std::string name = ":" + number;
    setenv("DISPLAY", name.c_str(), 1);
    return name;
}

} // namespace

const std::string &virtualDisplay()
{
    static const std::string name = startServer();
    return name;
}
