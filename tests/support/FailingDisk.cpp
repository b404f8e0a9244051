/*
 * Makes real disk writes fail while an object lives, so that tests can check how errors are
 * handled. FullDisk and ReadOnlyFolder change a setting when built and keep a function that puts
 * it back, which the destructor calls. SmallDisk mounts a memory file system of a given size
 * instead. This works on Linux; elsewhere the helpers return an empty function, so a test has to
 * ask whether the object is active.
 */
#include "support/FailingDisk.h"

#include "core/Files.h"

#if JUCE_LINUX
#include <csignal>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace qelo::test
{
namespace
{
#if JUCE_LINUX
// Caps the size of any file this process writes and returns the undo, or an empty function if the
// limit is refused. The limit holds for all threads.
std::function<void()> limitFileSize (std::uint64_t bytes)
{
    rlimit usual {};
    getrlimit (RLIMIT_FSIZE, &usual);

    // Lowers just the soft limit. The hard limit stays as it was, because an ordinary process
    // could not raise it again.
    if (const rlimit limited { bytes, usual.rlim_max }; setrlimit (RLIMIT_FSIZE, &limited) != 0)
        return {};

    // A write past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with an error that the tested code can handle.
    return [usual, usualHandler = std::signal (SIGXFSZ, SIG_IGN)]
    {
        setrlimit (RLIMIT_FSIZE, &usual);
        std::signal (SIGXFSZ, usualHandler);
    };
}

/** Switches this thread's right to ignore file permissions, and tells whether it had it. */
bool setIgnoresPermissions (bool shouldIgnore)
{
    constexpr auto right = CAP_TO_MASK (CAP_DAC_OVERRIDE);

    // Process id 0 means the calling thread. This version of the interface splits the rights over
    // two 32-bit sets, hence the array.
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3] {};
    syscall (SYS_capget, &header, sets);

    auto& effective = sets[CAP_TO_INDEX (CAP_DAC_OVERRIDE)].effective;
    const auto didIgnore = (effective & right) != 0;

    // Changes the effective set alone. The right stays in the permitted set, so the thread can
    // take it back later.
    effective = shouldIgnore ? effective | right : effective & ~right;
    syscall (SYS_capset, &header, sets);
    return didIgnore;
}

// Removes write permission from the folder, creating it if needed, and returns the undo.
std::function<void()> forbidWriting (const platform::Path& folder)
{
    namespace fs = std::filesystem;

    fs::create_directories (folder);
    const auto usual = fs::status (folder).permissions();
    fs::permissions (folder, fs::perms::owner_read | fs::perms::owner_exec);

    // Root ignores permission bits, so that right is given up as well, for this thread; writes
    // from threads already running are not affected. The path is captured as a copy, since the
    // caller's is a temporary.
    return [folder, usual, didIgnore = setIgnoresPermissions (false)]
    {
        setIgnoresPermissions (didIgnore);
        fs::permissions (folder, usual);
    };
}
#else
std::function<void()> limitFileSize (std::uint64_t)
{
    return {};
}

std::function<void()> forbidWriting (const platform::Path&)
{
    return {};
}
#endif
} // namespace

FullDisk::FullDisk (std::uint64_t bytesPerFile) : restore (limitFileSize (bytesPerFile)) {}

FullDisk::~FullDisk()
{
    // Calling an empty std::function throws, and an exception leaving a destructor ends the
    // program.
    if (isActive())
        restore();
}

ReadOnlyFolder::ReadOnlyFolder (const juce::File& folder) : restore (forbidWriting (toPath (folder))) {}

ReadOnlyFolder::~ReadOnlyFolder()
{
    if (isActive())
        restore();
}
SmallDisk::SmallDisk (const juce::File& folder, std::uint64_t bytes) : place (folder)
{
#if JUCE_LINUX
    const auto options = "size=" + std::to_string (bytes);
    // The folder must exist before it can serve as a mount point. Mounting needs administrator
    // rights; without them, mounted stays false.
    mounted = place.createDirectory().wasOk()
              && ::mount ("tmpfs", place.getFullPathName().toRawUTF8(), "tmpfs", 0, options.c_str()) == 0;
#else
    juce::ignoreUnused (bytes);
#endif
}

SmallDisk::~SmallDisk()
{
#if JUCE_LINUX
    if (mounted)
        ::umount2 (place.getFullPathName().toRawUTF8(), MNT_DETACH);
#endif
}

// Changes the size of the mounted disk and keeps the files on it. False means that nothing is
// mounted or that the system refused the new size.
bool SmallDisk::resize (std::uint64_t bytes)
{
#if JUCE_LINUX
    const auto options = "size=" + std::to_string (bytes);
    return mounted && ::mount ("tmpfs", place.getFullPathName().toRawUTF8(), "tmpfs", MS_REMOUNT, options.c_str()) == 0;
#else
    juce::ignoreUnused (bytes);
    return false;
#endif
}

} // namespace qelo::test
