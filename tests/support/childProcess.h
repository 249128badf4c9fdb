#pragma once

#include <sys/types.h>

// Forks a child process that ends when this process does: the kernel sends it SIGTERM once its
// parent is gone, so that a test process that crashes or is killed, and so never ends its
// children itself, leaves none behind. A child whose parent is gone before it could ask for the
// signal exits at once. Returns what fork returns: the child's id in the parent, 0 in the child,
// and -1 when no child could be made.
pid_t forkEndingWithThisProcess();
