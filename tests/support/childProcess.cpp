#include "tests/support/childProcess.h"

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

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
