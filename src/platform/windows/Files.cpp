#include "platform/windows/Win32.h"

#include <array>
#include <bit>

namespace qelo::platform
{
namespace
{
using win32::Handle;

// Virus scanners, indexers and sync clients open every new file for a moment.
constexpr int attemptsWhileBusy = 10;
constexpr DWORD pauseWhileBusyMs = 50;

Handle openExisting (const Path& path, DWORD access)
{
    return Handle (CreateFileW (path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

/** `operation` returns the system's error code. Replacing an open file fails as "access denied". */
template <typename Operation>
std::error_code retryWhileBusy (Operation operation)
{
    for (int attempt = 1;; ++attempt)
    {
        const DWORD code = operation();

        if (code == ERROR_SUCCESS)
            return {};

        const auto isBusy =
            code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION || code == ERROR_ACCESS_DENIED;

        if (! isBusy || attempt == attemptsWhileBusy)
            return win32::errorFrom (code);

        Sleep (pauseWhileBusyMs);
    }
}

DWORD codeOf (BOOL succeeded)
{
    return succeeded ? DWORD { ERROR_SUCCESS } : GetLastError();
}

DWORD flushOnce (const Path& path)
{
    const auto file = openExisting (path, GENERIC_WRITE);
    const auto code = codeOf (file.isOpen() && FlushFileBuffers (file.get()));

    // What we may not write, we did not just write; it can be moved all the same.
    const auto cannotBeFlushed =
        code == ERROR_ACCESS_DENIED || code == ERROR_INVALID_FUNCTION || code == ERROR_NOT_SUPPORTED;
    return cannotBeFlushed ? DWORD { ERROR_SUCCESS } : code;
}

std::error_code moveDurably (const Path& from, const Path& to, DWORD flags)
{
    // Write-through covers the new name only, not the data behind it.
    if (const auto error = native::flushWithContents (from))
        return error;

    return retryWhileBusy ([&]
                           { return codeOf (MoveFileExW (from.c_str(), to.c_str(), flags | MOVEFILE_WRITE_THROUGH)); });
}

std::int64_t nanosecondsSince1970 (const LARGE_INTEGER& ticksSince1601)
{
    constexpr std::int64_t ticksPerSecond = 10'000'000, nanosecondsPerTick = 100, secondsTo1970 = 11'644'473'600;

    return native::toNanoseconds (ticksSince1601.QuadPart / ticksPerSecond - secondsTo1970,
                                  ticksSince1601.QuadPart % ticksPerSecond * nanosecondsPerTick);
}

std::uint64_t joined (DWORD high, DWORD low)
{
    return (std::uint64_t { high } << 32) | low;
}

/** The volume's number and the file's 128-bit number on it. */
using Identity = std::array<std::uint64_t, 3>;

std::optional<Identity> identityOf (const Path& path)
{
    const auto file = openExisting (path, FILE_READ_ATTRIBUTES);
    Identity identity {};

    if (! file.isOpen())
        return std::nullopt;

    if (FILE_ID_INFO id {}; GetFileInformationByHandleEx (file.get(), FileIdInfo, &id, sizeof (id)))
        identity = std::bit_cast<Identity> (id);
    else if (BY_HANDLE_FILE_INFORMATION info {}; GetFileInformationByHandle (file.get(), &info))
        identity = { info.dwVolumeSerialNumber, joined (info.nFileIndexHigh, info.nFileIndexLow), 0 };

    // Some network drives give every file the number zero.
    if (identity[1] == 0 && identity[2] == 0)
        return std::nullopt;

    return identity;
}
} // namespace

std::error_code native::flushToDisk (const Path& path)
{
    // The file system's journal looks after folders.
    if (std::error_code ignored; std::filesystem::is_directory (path, ignored))
        return {};

    return retryWhileBusy ([&] { return flushOnce (path); });
}

std::error_code replaceFile (const Path& from, const Path& to)
{
    return moveDurably (from, to, MOVEFILE_REPLACE_EXISTING);
}

std::error_code moveWithoutReplacing (const Path& from, const Path& to)
{
    return moveDurably (from, to, 0);
}

std::optional<FileStamp> fileStamp (const Path& path)
{
    const auto file = openExisting (path, FILE_READ_ATTRIBUTES);
    BY_HANDLE_FILE_INFORMATION info {};
    FILE_BASIC_INFO times {};

    if (! file.isOpen() || ! GetFileInformationByHandle (file.get(), &info)
        || ! GetFileInformationByHandleEx (file.get(), FileBasicInfo, &times, sizeof (times)))
        return std::nullopt;

    return FileStamp { .size = static_cast<std::int64_t> (joined (info.nFileSizeHigh, info.nFileSizeLow)),
                       .modifiedNs = nanosecondsSince1970 (times.LastWriteTime),
                       .changedNs = nanosecondsSince1970 (times.ChangeTime),
                       .fileId = joined (info.nFileIndexHigh, info.nFileIndexLow),
                       .bornNs = nanosecondsSince1970 (times.CreationTime) };
}

bool isSameFile (const Path& a, const Path& b)
{
    if (const auto first = identityOf (a), second = identityOf (b); first && second)
        return *first == *second;

    const auto first = native::normalised (a).make_preferred(), second = native::normalised (b).make_preferred();
    return CompareStringOrdinal (first.c_str(), -1, second.c_str(), -1, TRUE) == CSTR_EQUAL;
}
} // namespace qelo::platform
