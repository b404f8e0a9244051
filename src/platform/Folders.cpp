#include "platform/Native.h"

#include <mutex>

namespace qelo::platform
{
namespace
{
struct Redirection
{
    std::mutex lock;
    Path root;
};

Redirection& redirection()
{
    static Redirection instance;
    return instance;
}

/** The layout of a fresh POSIX home, so that a child which is given this home finds the same folders. */
Path redirectedFolder (const Path& root, UserFolder folder)
{
    const auto home = root / "home";

    switch (folder)
    {
        case UserFolder::applicationData: return home / ".config";
        case UserFolder::documents: return home / "Documents";
        case UserFolder::desktop: return home / "Desktop";
        case UserFolder::music: return home / "Music";
        case UserFolder::downloads: return home / "Downloads";
        case UserFolder::temporary: return root / "tmp";
        case UserFolder::home: break;
    }

    return home;
}
} // namespace

Path native::redirectionRoot()
{
    const std::scoped_lock guard (redirection().lock);
    return redirection().root;
}

void redirectUserFolders (const Path& root)
{
    // These two exist on every real system, and other people's code counts on that.
    if (std::error_code ignored; ! root.empty())
        for (const auto folder : { UserFolder::home, UserFolder::temporary })
            std::filesystem::create_directories (redirectedFolder (root, folder), ignored);

    const std::scoped_lock guard (redirection().lock);
    redirection().root = root;
}

Path userFolderPath (UserFolder folder)
{
    const auto root = native::redirectionRoot();
    return root.empty() ? native::realUserFolder (folder) : redirectedFolder (root, folder);
}

Path programFolder()
{
    return native::runningProgram().parent_path();
}

Path siblingProgram (const std::string& name)
{
    return programFolder() / fromUtf8 (name + native::programExtension());
}

std::error_code openFolder (const Path& folder)
{
    // Anything but a folder would be run, or opened in some other program.
    if (std::error_code error; ! std::filesystem::is_directory (folder, error))
        return error ? error : std::make_error_code (std::errc::not_a_directory);

    return native::showInFileManager (native::normalised (folder));
}
} // namespace qelo::platform
