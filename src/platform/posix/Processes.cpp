#include "platform/posix/Posix.h"

#include <array>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

namespace qelo::platform
{
namespace
{
using namespace std::chrono_literals;
using native::waitFor;
using posix::Descriptor;
using Outcome = ProcessResult::Outcome;

/** Orphans stay in their group until the system collects them, which in a container may be never. */
constexpr auto longestWaitForOrphans = 500ms;

constexpr int noOutput = -1;

std::vector<char*> nullTerminated (std::vector<std::string>& texts)
{
    std::vector<char*> pointers;

    for (auto& text : texts)
        pointers.push_back (text.data());

    pointers.push_back (nullptr);
    return pointers;
}

/** The child gets nothing of ours but `output`: no open file or device, no blocked or ignored signal. */
std::error_code spawn (pid_t& pid, const Path& program, std::vector<std::string> arguments, int output, short flags)
{
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init (&files);

    if (output == noOutput)
        posix_spawn_file_actions_addopen (&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    else
        posix_spawn_file_actions_adddup2 (&files, output, STDOUT_FILENO);

    posix_spawn_file_actions_addopen (&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np (&files, STDERR_FILENO + 1);

    sigset_t noSignals, allSignals;
    sigemptyset (&noSignals);
    sigfillset (&allSignals);

    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
    posix_spawnattr_setsigmask (&attributes, &noSignals);
    posix_spawnattr_setsigdefault (&attributes, &allSignals);
    posix_spawnattr_setflags (&attributes, flags | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    arguments.insert (arguments.begin(), program.string());
    auto environment = posix::environmentForChild();

    const auto error = posix_spawnp (&pid, program.c_str(), &files, &attributes, nullTerminated (arguments).data(),
                                     nullTerminated (environment).data());

    posix_spawnattr_destroy (&attributes);
    posix_spawn_file_actions_destroy (&files);
    return { error, std::generic_category() };
}

void collectInBackground (pid_t pid)
{
    std::thread ([pid] { posix::uninterrupted ([pid] { return waitpid (pid, nullptr, 0); }); }).detach();
}

/** A program that leads a process group of its own, which everything it starts inherits. */
class ProcessGroup final : public native::Child
{
public:
    ProcessGroup (pid_t leaderId, Descriptor outputPipe) : leader (leaderId), output (std::move (outputPipe)) {}
    ~ProcessGroup() override { stop(); }

    std::string_view read (std::chrono::milliseconds patience) override
    {
        // Once the pipe is closed, poll ignores it and merely waits.
        pollfd request { output.get(), POLLIN, 0 };

        if (posix::uninterrupted ([&] { return poll (&request, 1, static_cast<int> (patience.count())); }) <= 0)
            return {};

        const auto count = posix::uninterrupted ([&] { return ::read (output.get(), buffer.data(), buffer.size()); });

        if (count > 0)
            return { buffer.data(), static_cast<std::size_t> (count) };

        output.close();
        return {};
    }

    std::optional<ProcessResult> ending() override
    {
        // Left uncollected, so that its id cannot go to a stranger before stop() has used it.
        siginfo_t info {};

        if (waitid (P_PID, static_cast<id_t> (leader), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
            return ProcessResult { Outcome::crashed };

        if (info.si_pid == 0)
            return std::nullopt;

        if (info.si_code == CLD_EXITED)
            return ProcessResult { Outcome::exited, info.si_status };

        return ProcessResult { Outcome::crashed };
    }

    void stop() override
    {
        if (std::exchange (stopped, true))
            return;

        kill (-leader, SIGKILL);
        kill (leader, SIGKILL); // It may have left its group.

        if (! waitFor (native::longestWaitForDeath, [this] { return waitpid (leader, nullptr, WNOHANG) != 0; }))
            collectInBackground (leader);

        waitFor (longestWaitForOrphans, [this] { return kill (-leader, 0) != 0; });
    }

private:
    pid_t leader;
    Descriptor output;
    bool stopped = false;
    std::array<char, native::pipeChunkBytes> buffer;
};
} // namespace

std::unique_ptr<native::Child> native::Child::start (const Path& program, const std::vector<std::string>& arguments)
{
    std::array<int, 2> ends {};

    if (pipe2 (ends.data(), O_CLOEXEC) != 0)
        return nullptr;

    Descriptor readEnd (ends[0]);
    const Descriptor writeEnd (ends[1]);
    pid_t pid = 0;

    if (spawn (pid, program, arguments, writeEnd.get(), POSIX_SPAWN_SETPGROUP))
        return nullptr;

    return std::make_unique<ProcessGroup> (pid, std::move (readEnd));
}

std::error_code startProgram (const Path& program, const std::vector<std::string>& arguments)
{
    pid_t pid = 0;

    if (const auto error = spawn (pid, program, arguments, noOutput, POSIX_SPAWN_SETSID))
        return error;

    collectInBackground (pid);
    return {};
}

int currentProcessId()
{
    return getpid();
}
} // namespace qelo::platform
