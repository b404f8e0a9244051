#include "platform/posix/Posix.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <pwd.h>

namespace qelo::platform
{
namespace
{
/** Empty unless the variable holds an absolute path: the XDG rules have any other value ignored. */
Path folderFromVariable (const std::string& name)
{
    const Path folder = environmentVariable (name).value_or ("");
    return folder.is_absolute() ? folder : Path();
}

Path folderFromVariable (const std::string& name, const Path& fallback)
{
    const auto folder = folderFromVariable (name);
    return folder.empty() ? fallback : folder;
}

Path homeFromAccount()
{
    std::array<char, 16384> storage;
    passwd account {};
    passwd* found = nullptr;

    getpwuid_r (getuid(), &account, storage.data(), storage.size(), &found);
    return found != nullptr ? found->pw_dir : "/";
}

Path home()
{
    const auto folder = folderFromVariable ("HOME");
    return folder.empty() ? homeFromAccount() : folder;
}

Path configHome()
{
    return folderFromVariable ("XDG_CONFIG_HOME", home() / ".config");
}

/** The text up to the closing quote, with backslash escapes undone. */
std::string unquoted (std::string_view text)
{
    std::string result;

    for (std::size_t i = 0; i < text.size() && text[i] != '"'; ++i)
    {
        if (text[i] == '\\' && i + 1 < text.size())
            ++i;

        result += text[i];
    }

    return result;
}

/** Desktops keep the translated names of these folders in lines like XDG_MUSIC_DIR="$HOME/Hudba". */
Path desktopFolder (const std::string& key, const char* usualName)
{
    constexpr std::string_view underHome = "$HOME/";
    const auto opening = key + "=\"";

    auto folder = home() / usualName;
    std::ifstream settings (configHome() / "user-dirs.dirs");

    for (std::string line; std::getline (settings >> std::ws, line);)
    {
        if (! line.starts_with (opening))
            continue;

        const auto value = unquoted (std::string_view (line).substr (opening.size()));

        if (value == "$HOME" || value == underHome)
            folder = home();
        else if (value.starts_with (underHome))
            folder = home() / value.substr (underHome.size());
        else if (value.starts_with ('/'))
            folder = value;
    }

    return folder;
}

Path baseFolder (const std::string& variable, const char* placeInHome)
{
    const auto usual = userFolderPath (UserFolder::home) / placeInHome;
    return native::redirectionRoot().empty() ? folderFromVariable (variable, usual) : usual;
}

bool namesUserFolder (std::string_view entry)
{
    const auto name = entry.substr (0, entry.find ('='));
    return name == "HOME" || name == "TMPDIR" || (name.starts_with ("XDG_") && name.ends_with ("_HOME"));
}
} // namespace

Path native::realUserFolder (UserFolder folder)
{
    switch (folder)
    {
        case UserFolder::applicationData: return configHome();
        case UserFolder::documents: return desktopFolder ("XDG_DOCUMENTS_DIR", "Documents");
        case UserFolder::desktop: return desktopFolder ("XDG_DESKTOP_DIR", "Desktop");
        case UserFolder::music: return desktopFolder ("XDG_MUSIC_DIR", "Music");
        case UserFolder::downloads: return desktopFolder ("XDG_DOWNLOAD_DIR", "Downloads");
        case UserFolder::temporary: return folderFromVariable ("TMPDIR", "/tmp");
        case UserFolder::home: break;
    }

    return home();
}

Path native::runningProgram()
{
    std::error_code ignored;
    return std::filesystem::read_symlink ("/proc/self/exe", ignored);
}

std::string native::programExtension()
{
    return {};
}

std::error_code native::showInFileManager (const Path& folder)
{
    return startProgram ("xdg-open", { folder.string() });
}

Path posix::dataHome()
{
    return baseFolder ("XDG_DATA_HOME", ".local/share");
}

Path posix::stateHome()
{
    return baseFolder ("XDG_STATE_HOME", ".local/state");
}

std::vector<std::string> posix::environmentForChild()
{
    std::vector<std::string> entries;

    for (auto entry = environ; entry != nullptr && *entry != nullptr; ++entry)
        entries.emplace_back (*entry);

    if (! native::redirectionRoot().empty())
    {
        std::erase_if (entries, namesUserFolder);
        entries.push_back ("HOME=" + userFolderPath (UserFolder::home).string());
        entries.push_back ("TMPDIR=" + userFolderPath (UserFolder::temporary).string());
    }

    return entries;
}

std::vector<Path> defaultVst3Folders()
{
    return { userFolderPath (UserFolder::home) / ".vst3", "/usr/lib/vst3", "/usr/local/lib/vst3" };
}

std::optional<std::string> environmentVariable (const std::string& name)
{
    if (const auto* value = std::getenv (name.c_str()))
        return value;

    return std::nullopt;
}
} // namespace qelo::platform
