#include "platform/posix/Posix.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace qelo::platform
{
namespace
{
namespace fs = std::filesystem;
using posix::Descriptor;
using posix::lastError;

std::error_code resultOf (int returned)
{
    return returned == 0 ? std::error_code() : lastError();
}

template <typename Rename>
std::error_code moveDurably (const Path& from, const Path& to, Rename rename)
{
    if (const auto error = native::flushWithContents (from))
        return error;

    if (const auto error = rename (from, to))
        return error;

    // The move has happened and cannot be taken back, so trouble here must not be called its failure.
    std::error_code ignored;
    native::flushToDisk (fs::absolute (to, ignored).parent_path());
    return {};
}

std::error_code renameReplacing (const Path& from, const Path& to)
{
    return resultOf (std::rename (from.c_str(), to.c_str()));
}

/** Claims the name with an empty file or folder, which only one process can, and replaces that. */
std::error_code renameOverPlaceholder (const Path& from, const Path& to)
{
    std::error_code ignored;

    if (fs::is_directory (fs::symlink_status (from, ignored)))
    {
        if (mkdir (to.c_str(), 0700) != 0)
            return lastError();
    }
    else if (const Descriptor file (open (to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)); ! file.isOpen())
    {
        return lastError();
    }

    const auto error = renameReplacing (from, to);

    if (error)
        fs::remove (to, ignored);

    return error;
}

std::error_code renameWithoutReplacing (const Path& from, const Path& to)
{
    if (renameat2 (AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return {};

    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return lastError();

    // Network and FUSE file systems lack that call. A hard link is next best: it never shows an empty file.
    if (linkat (AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) != 0)
        return errno == EEXIST ? lastError() : renameOverPlaceholder (from, to);

    const auto error = resultOf (unlink (from.c_str()));

    if (error)
        unlink (to.c_str());

    return error;
}

std::optional<struct stat> statusOf (const Path& path)
{
    struct stat status = {};
    return stat (path.c_str(), &status) == 0 ? std::optional (status) : std::nullopt;
}

std::int64_t bornNanoseconds ([[maybe_unused]] const Path& path, [[maybe_unused]] const struct stat& status)
{
#if defined(__linux__)
    struct statx extended = {};

    if (statx (AT_FDCWD, path.c_str(), 0, STATX_BTIME, &extended) != 0 || (extended.stx_mask & STATX_BTIME) == 0)
        return 0;

    return native::toNanoseconds (extended.stx_btime.tv_sec, extended.stx_btime.tv_nsec);
#elif defined(__APPLE__)
    return native::toNanoseconds (status.st_birthtimespec.tv_sec, status.st_birthtimespec.tv_nsec);
#else
    return 0;
#endif
}
} // namespace

Path fromUtf8 (const std::string& text)
{
    return text;
}

std::string toUtf8 (const Path& path)
{
    return path.native();
}

std::error_code native::flushToDisk (const Path& path)
{
    const Descriptor file (open (path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));

    // What we may not read, we did not just write; it can be moved all the same.
    if (! file.isOpen())
        return errno == EACCES ? std::error_code() : lastError();

    const auto error = resultOf (posix::uninterrupted ([&] { return fsync (file.get()); }));
    const auto cannotBeFlushed = error == std::errc::invalid_argument || error == std::errc::not_supported;
    return cannotBeFlushed ? std::error_code() : error;
}

std::error_code replaceFile (const Path& from, const Path& to)
{
    return moveDurably (from, to, renameReplacing);
}

std::error_code moveWithoutReplacing (const Path& from, const Path& to)
{
    return moveDurably (from, to, renameWithoutReplacing);
}

std::optional<FileStamp> fileStamp (const Path& path)
{
    const auto status = statusOf (path);

    if (! status)
        return std::nullopt;

    return FileStamp { .size = status->st_size,
                       .modifiedNs = native::toNanoseconds (status->st_mtim.tv_sec, status->st_mtim.tv_nsec),
                       .changedNs = native::toNanoseconds (status->st_ctim.tv_sec, status->st_ctim.tv_nsec),
                       .fileId = status->st_ino,
                       .bornNs = bornNanoseconds (path, *status) };
}

bool isSameFile (const Path& a, const Path& b)
{
    if (const auto first = statusOf (a), second = statusOf (b); first && second)
        return first->st_dev == second->st_dev && first->st_ino == second->st_ino;

    return native::normalised (a) == native::normalised (b);
}
} // namespace qelo::platform
