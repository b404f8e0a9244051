#include "platform/windows/Win32.h"

#include <shlobj.h>

namespace qelo::platform
{
namespace
{
/** The system's limit for a path and for a variable's value, with the closing zero. */
constexpr DWORD longestTextUnits = 32768;

/** Empty when the system does not know the folder. */
Path knownFolder (REFKNOWNFOLDERID id)
{
    PWSTR text = nullptr;
    const auto folder =
        SUCCEEDED (SHGetKnownFolderPath (id, KF_FLAG_DONT_VERIFY, nullptr, &text)) ? Path (text) : Path();
    CoTaskMemFree (text);
    return folder;
}

Path folderFromVariable (const std::string& name)
{
    return fromUtf8 (environmentVariable (name).value_or (""));
}

Path home()
{
    const auto folder = knownFolder (FOLDERID_Profile);
    return folder.empty() ? folderFromVariable ("USERPROFILE") : folder;
}

Path knownFolder (REFKNOWNFOLDERID id, const wchar_t* usualPlaceInHome)
{
    const auto folder = knownFolder (id);
    return folder.empty() ? home() / usualPlaceInHome : folder;
}

Path temporaryFolder()
{
    std::wstring text (longestTextUnits, L'\0');
    text.resize (GetTempPathW (longestTextUnits, text.data()));
    return Path (text).parent_path(); // Drops the closing separator.
}
} // namespace

Path native::realUserFolder (UserFolder folder)
{
    switch (folder)
    {
        case UserFolder::applicationData: return knownFolder (FOLDERID_RoamingAppData, L"AppData\\Roaming");
        case UserFolder::documents: return knownFolder (FOLDERID_Documents, L"Documents");
        case UserFolder::desktop: return knownFolder (FOLDERID_Desktop, L"Desktop");
        case UserFolder::music: return knownFolder (FOLDERID_Music, L"Music");
        case UserFolder::downloads: return home() / L"Downloads";
        case UserFolder::temporary: return temporaryFolder();
        case UserFolder::home: break;
    }

    return home();
}

Path native::runningProgram()
{
    std::wstring text (longestTextUnits, L'\0');
    text.resize (GetModuleFileNameW (nullptr, text.data(), longestTextUnits));
    return text;
}

std::string native::programExtension()
{
    return ".exe";
}

std::error_code native::showInFileManager (const Path& folder)
{
    // Without the closing separator, the shell would rather run "Name.exe" than open the folder "Name".
    return win32::shellOpen (folder / L"", {});
}

std::vector<Path> defaultVst3Folders()
{
    std::vector<Path> folders;

    for (const auto& programFiles : { knownFolder (FOLDERID_ProgramFiles), knownFolder (FOLDERID_ProgramFilesX86) })
        if (! programFiles.empty())
            folders.push_back (programFiles / L"Common Files" / L"VST3");

    const auto localData = native::redirectionRoot().empty()
                               ? folderFromVariable ("LOCALAPPDATA")
                               : userFolderPath (UserFolder::home) / L"AppData" / L"Local";
    if (! localData.empty())
        folders.push_back (localData / L"Programs" / L"Common" / L"VST3");

    return folders;
}

std::optional<std::string> environmentVariable (const std::string& name)
{
    const auto wideName = win32::wide (name);
    std::wstring value (longestTextUnits, L'\0');

    SetLastError (ERROR_SUCCESS);
    const auto length = GetEnvironmentVariableW (wideName.c_str(), value.data(), longestTextUnits);

    if ((length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) || length >= longestTextUnits)
        return std::nullopt;

    return win32::narrow ({ value.data(), length });
}
} // namespace qelo::platform
