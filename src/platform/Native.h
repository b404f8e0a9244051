#pragma once

#include "platform/Platform.h"

#include <string_view>

/** What the portable half of this layer and each system's half ask of one another.
    Nothing outside src/platform includes this. */
namespace qelo::platform::native
{
//==============================================================================
// From the portable half

/** Empty unless the user folders are redirected. */
Path redirectionRoot();

/** The absolute spelling without ".", ".." or a closing separator, with links resolved as far as they exist. */
Path normalised (const Path& path);

/** `path` itself when it exists. Empty when nothing above it does. */
Path nearestExisting (const Path& path);

/** Puts a file, or a folder and all it holds, on the disk. */
std::error_code flushWithContents (const Path& path);

/** Saturates, because file systems hold dates that 64 bits of nanoseconds do not. */
std::int64_t toNanoseconds (std::int64_t seconds, std::int64_t nanoseconds);

/** Sixteen hexadecimal digits that are the same for one text in every run. */
std::string fingerprint (std::string_view text);

/** False when `patience` ran out first. */
bool waitFor (std::chrono::milliseconds patience, const std::function<bool()>& isMet);

//==============================================================================
// From each system

Path realUserFolder (UserFolder folder);
Path runningProgram();
std::string programExtension();

/** One file or folder, without what the folder holds. */
std::error_code flushToDisk (const Path& path);

/** `folder` is absolute and exists. */
std::error_code showInFileManager (const Path& folder);

/** `file` is absolute, exists and is no folder. */
std::error_code trashFile (const Path& file);

/** A running program together with everything it starts. Destroying it ends them all. */
class Child
{
public:
    /** Null when the program could not be started. */
    static std::unique_ptr<Child> start (const Path& program, const std::vector<std::string>& arguments);

    virtual ~Child() = default;

    /** The next piece of its output, valid until the next call. Empty when none came within `patience`. */
    virtual std::string_view read (std::chrono::milliseconds patience) = 0;

    /** How the program ended, without its output. Empty while it runs. */
    virtual std::optional<ProcessResult> ending() = 0;

    /** Ends whatever still runs and waits for that. Output already written can still be read. */
    virtual void stop() = 0;
};

inline constexpr std::size_t pipeChunkBytes = 64 * 1024;

/** A process that is stuck in a driver may never die; that must not hang its caller too. */
inline constexpr std::chrono::milliseconds longestWaitForDeath { 5000 };
} // namespace qelo::platform::native
