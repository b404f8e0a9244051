#include "platform/posix/Posix.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace qelo::platform
{
namespace
{
using posix::Descriptor;

/** flock belongs to one opening of a file, so it also keeps out the process that holds it. */
class FileLock final : public NamedLock
{
public:
    FileLock (Path lockFile, Descriptor locked) : path (std::move (lockFile)), file (std::move (locked)) {}

    // Deleted while still locked, or it might by then be the next holder's.
    ~FileLock() override { unlink (path.c_str()); }

private:
    Path path;
    Descriptor file;
};

bool stillHasName (const Descriptor& file, const Path& path)
{
    struct stat opened = {}, named = {};
    return fstat (file.get(), &opened) == 0 && stat (path.c_str(), &named) == 0 && opened.st_ino == named.st_ino;
}
} // namespace

std::unique_ptr<NamedLock> NamedLock::tryAcquire (const std::string& name)
{
    const auto path = posix::stateHome() / "qelo-locks" / native::fingerprint (name);

    std::error_code ignored;
    std::filesystem::create_directories (path.parent_path(), ignored);

    for (;;)
    {
        Descriptor file (open (path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));

        if (! file.isOpen() || flock (file.get(), LOCK_EX | LOCK_NB) != 0)
            return nullptr;

        // The last holder may have deleted the file between our opening and our locking it.
        if (stillHasName (file, path))
            return std::make_unique<FileLock> (path, std::move (file));
    }
}
} // namespace qelo::platform
