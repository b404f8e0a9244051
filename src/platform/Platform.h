#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

/** Everything the program asks of the operating system that JUCE does not do, or does not do safely.

    Standard C++ only. Strings are UTF-8. Nothing here throws, uses a shell or leaves a child behind,
    and every function may be called from any thread but the audio thread.
*/
namespace qelo::platform
{
using Path = std::filesystem::path;

/** Path's own conversions from and to std::string use the code page on Windows. These use UTF-8. */
Path fromUtf8 (const std::string& text);
std::string toUtf8 (const Path& path);

//==============================================================================
// Folders and environment

enum class UserFolder
{
    home,
    applicationData,
    documents,
    desktop,
    music,
    downloads,
    temporary
};

/** Where the folder is. It need not exist yet. */
Path userFolderPath (UserFolder folder);

/** For tests: puts every user folder, and the trash where the system allows, under `root`.
    Named locks then meet only those under the same root. On POSIX the programs started from here
    inherit the redirection. An empty path ends it. */
void redirectUserFolders (const Path& root);

/** The folder that holds the running program. */
Path programFolder();

/** The program called `name` beside the running one, with the system's extension for programs. */
Path siblingProgram (const std::string& name);

/** The standard places of VST3 plug-ins, whether or not they exist. */
std::vector<Path> defaultVst3Folders();

std::optional<std::string> environmentVariable (const std::string& name);

//==============================================================================
// Files

/** Moves `from` onto `to` in one step, replacing a file there. The data and the new name are on the
    disk when this returns. After a failure `to` is as it was. */
[[nodiscard]] std::error_code replaceFile (const Path& from, const Path& to);

/** The same for a file or a folder, but fails with std::errc::file_exists rather than replace
    anything, even when another process makes `to` at the same moment. Neither move crosses volumes. */
[[nodiscard]] std::error_code moveWithoutReplacing (const Path& from, const Path& to);

/** Bytes the user may still write on the volume of `path`, or of its nearest existing parent.
    Empty when the query fails, which is not the same as a full disk. */
std::optional<std::uint64_t> freeSpace (const Path& path);

/** Differs whenever a file was rewritten or replaced, as finely as the file system can tell. */
struct FileStamp
{
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0; ///< Since 1970-01-01 UTC.
    std::int64_t changedNs = 0;  ///< Of the file's record, which a program cannot set back.
    std::uint64_t fileId = 0;

    /** When the file was made under any of its names, which setting its modification time leaves and a copy
        does not keep. 0 where the file system does not tell. */
    std::int64_t bornNs = 0;

    std::int64_t modifiedMs() const { return modifiedNs / 1'000'000; }
    bool operator== (const FileStamp&) const = default;
};

std::optional<FileStamp> fileStamp (const Path& path);

/** True when both paths lead to one file, by the file system's own rules for case and links.
    Paths that do not exist are compared by their normalised spelling. */
bool isSameFile (const Path& a, const Path& b);

/** Moves a file to the user's trash, from where it can be restored. Never deletes it instead:
    a folder, a missing file and a volume without a trash are failures. */
[[nodiscard]] std::error_code moveToTrash (const Path& file);

/** A lock that the whole machine sees and that ends with its process, however that dies.
    Two locks of one name conflict inside one process too. */
class NamedLock
{
public:
    /** Null when someone else holds the name, or when that cannot be ruled out. Does not wait. */
    static std::unique_ptr<NamedLock> tryAcquire (const std::string& name);

    virtual ~NamedLock() = default;
};

//==============================================================================
// Processes

struct ProcessResult
{
    enum class Outcome
    {
        exited, ///< By itself, with `exitCode`.
        crashed,
        timedOut,
        cancelled,
        notStarted
    };

    Outcome outcome = Outcome::notStarted;
    int exitCode = -1;
    std::string output; ///< Standard output; only its end when it outgrew `outputLimit`.

    bool succeeded() const { return outcome == Outcome::exited && exitCode == 0; }
};

struct ProcessOptions
{
    std::chrono::milliseconds timeout { 60'000 };
    std::function<bool()> shouldCancel; ///< Asked at least every 20 ms.
    std::size_t outputLimit = 8 * 1024 * 1024;
};

/** Runs a program without a console window and waits for it, draining its output meanwhile.
    Its error output is dropped. On POSIX a bare name is looked up in PATH.
    Neither the program nor anything it started (short of a POSIX daemon) is alive when this returns. */
ProcessResult runProcess (const Path& program, const std::vector<std::string>& arguments,
                          const ProcessOptions& options = {});

/** Starts a program that may outlive this one. */
[[nodiscard]] std::error_code startProgram (const Path& program, const std::vector<std::string>& arguments);

/** Shows an existing folder in the user's file manager. */
[[nodiscard]] std::error_code openFolder (const Path& folder);

int currentProcessId();
} // namespace qelo::platform
