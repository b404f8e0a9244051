#pragma once

#if defined(__linux__)
#include <csignal>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace qelo::platform
{
/** For a program that `runProcess` starts and that may well hang or crash: from here on it dies with
    its starter, and a crash leaves no core file. On Windows the starter's job sees to both.

    Inline, because the probe worker links none of our libraries. */
inline void becomeExpendable()
{
#if defined(__linux__)
    const rlimit noCoreFile {};
    setrlimit (RLIMIT_CORE, &noCoreFile);
    prctl (PR_SET_PDEATHSIG, SIGKILL);

    // A starter that died before that request has left nobody at the other end of the output.
    if (pollfd output { STDOUT_FILENO, 0, 0 }; poll (&output, 1, 0) > 0 && (output.revents & POLLERR) != 0)
        raise (SIGKILL);
#endif
}
} // namespace qelo::platform
