// The freedesktop.org trash: a file goes to Trash/files, and Trash/info says where it came from.
#include "platform/posix/Posix.h"

#include <array>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <tuple>

namespace qelo::platform
{
namespace
{
using posix::Descriptor;
using posix::lastError;

/** Leaves room for a number and ".trashinfo" within a file name's 255 bytes. */
constexpr std::size_t longestNameBytes = 230;

/** Equal for two folders when a file can be renamed from one into the other. */
auto volumeOf (const Path& folder)
{
    struct statx status = {};
    statx (AT_FDCWD, folder.c_str(), 0, STATX_MNT_ID, &status);
    return std::make_tuple (status.stx_dev_major, status.stx_dev_minor, status.stx_mnt_id);
}

Path topOfVolume (Path folder)
{
    while (folder.has_relative_path() && volumeOf (folder.parent_path()) == volumeOf (folder))
        folder = folder.parent_path();

    return folder;
}

/** Makes the folder when it is missing. On a shared volume, someone else's folder or link will not do. */
std::error_code makeOwnFolder (const Path& folder)
{
    if (mkdir (folder.c_str(), 0700) == 0)
        return {};

    struct stat status = {};

    if (errno != EEXIST || lstat (folder.c_str(), &status) != 0)
        return lastError();

    if (! S_ISDIR (status.st_mode) || status.st_uid != geteuid())
        return std::make_error_code (std::errc::permission_denied);

    return {};
}

bool isStickyFolder (const Path& folder)
{
    struct stat status = {};
    return lstat (folder.c_str(), &status) == 0 && S_ISDIR (status.st_mode) && (status.st_mode & S_ISVTX) != 0;
}

std::string percentEncoded (const std::string& path)
{
    constexpr std::string_view plain = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/-_.~";
    constexpr std::string_view hexDigits = "0123456789ABCDEF";
    std::string result;

    for (const auto character : path)
    {
        if (const auto byte = static_cast<unsigned char> (character); plain.find (character) == plain.npos)
            result += { '%', hexDigits[byte >> 4], hexDigits[byte & 0xf] };
        else
            result += character;
    }

    return result;
}

std::string infoText (const Path& origin)
{
    const auto now = std::time (nullptr);
    std::tm local {};
    localtime_r (&now, &local);

    std::array<char, 32> date {};
    std::strftime (date.data(), date.size(), "%Y-%m-%dT%H:%M:%S", &local);
    return "[Trash Info]\nPath=" + percentEncoded (origin.string()) + "\nDeletionDate=" + date.data() + "\n";
}

/** Fails with file_exists when the name is taken: creating this file is what claims a name in the trash. */
std::error_code writeInfo (const Path& infoFile, std::string_view text)
{
    const Descriptor file (open (infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));

    if (! file.isOpen())
        return lastError();

    while (! text.empty())
    {
        const auto written = posix::uninterrupted ([&] { return write (file.get(), text.data(), text.size()); });

        if (written < 0)
        {
            const auto error = lastError();
            unlink (infoFile.c_str());
            return error;
        }

        text.remove_prefix (static_cast<std::size_t> (written));
    }

    return {};
}

std::string nameInTrash (const Path& file, int attempt)
{
    const auto name = file.filename().string();
    const auto stem = name.size() > longestNameBytes ? native::fingerprint (name) : file.stem().string();
    const auto extension = file.extension().string().substr (0, longestNameBytes - stem.size());

    return attempt == 1 ? stem + extension : stem + "." + std::to_string (attempt) + extension;
}

std::error_code moveInto (const Path& trash, const Path& file, const Path& origin)
{
    for (const auto* part : { "files", "info" })
        if (mkdir ((trash / part).c_str(), 0700) != 0 && errno != EEXIST)
            return lastError();

    for (int attempt = 1;; ++attempt)
    {
        const auto name = nameInTrash (file, attempt);
        const auto infoFile = trash / "info" / (name + ".trashinfo");
        auto error = writeInfo (infoFile, infoText (origin));

        if (! error)
        {
            error = moveWithoutReplacing (file, trash / "files" / name);

            if (error)
                unlink (infoFile.c_str());
        }

        if (error != std::errc::file_exists)
            return error;
    }
}

std::error_code moveToHomeTrash (const Path& trash, const Path& file)
{
    std::error_code error;
    std::filesystem::create_directories (trash.parent_path(), error);

    if (! error && mkdir (trash.c_str(), 0700) != 0 && errno != EEXIST)
        error = lastError();

    return error ? error : moveInto (trash, file, file);
}

std::error_code moveToVolumeTrash (const Path& file)
{
    const auto top = topOfVolume (file.parent_path());
    const auto user = std::to_string (geteuid());

    // Relative, so that the file can be restored wherever the volume is mounted next.
    const auto origin = file.lexically_relative (top);

    if (const auto shared = top / ".Trash"; isStickyFolder (shared) && ! makeOwnFolder (shared / user))
        return moveInto (shared / user, file, origin);

    const auto own = top / (".Trash-" + user);
    const auto error = makeOwnFolder (own);
    return error ? error : moveInto (own, file, origin);
}
} // namespace

std::error_code native::trashFile (const Path& file)
{
    const auto homeTrash = posix::dataHome() / "Trash";

    if (volumeOf (nearestExisting (homeTrash)) == volumeOf (file.parent_path()))
        return moveToHomeTrash (homeTrash, file);

    return moveToVolumeTrash (file);
}
} // namespace qelo::platform
