#include "platform/windows/Win32.h"

#include <shellapi.h>

namespace qelo::platform
{
std::wstring win32::wide (std::string_view utf8)
{
    // Neither direction needs a second pass: a byte makes at most one unit, and a unit at most three bytes.
    std::wstring result (utf8.size(), L'\0');
    const auto length = MultiByteToWideChar (CP_UTF8, 0, utf8.data(), static_cast<int> (utf8.size()), result.data(),
                                             static_cast<int> (result.size()));
    result.resize (static_cast<std::size_t> (length));
    return result;
}

std::string win32::narrow (std::wstring_view text)
{
    std::string result (text.size() * 3, '\0');
    const auto length = WideCharToMultiByte (CP_UTF8, 0, text.data(), static_cast<int> (text.size()), result.data(),
                                             static_cast<int> (result.size()), nullptr, nullptr);
    result.resize (static_cast<std::size_t> (length));
    return result;
}

std::error_code win32::errorFrom (DWORD code)
{
    switch (code)
    {
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return std::make_error_code (std::errc::file_exists);
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return std::make_error_code (std::errc::no_such_file_or_directory);
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return std::make_error_code (std::errc::no_space_on_device);
        case ERROR_ACCESS_DENIED: return std::make_error_code (std::errc::permission_denied);
        case ERROR_NOT_SAME_DEVICE: return std::make_error_code (std::errc::cross_device_link);
        default: return { static_cast<int> (code), std::system_category() };
    }
}

std::error_code win32::errorFromResult (HRESULT result)
{
    if (SUCCEEDED (result))
        return {};

    return errorFrom (
        static_cast<DWORD> (HRESULT_FACILITY (result) == FACILITY_WIN32 ? HRESULT_CODE (result) : result));
}

std::error_code win32::lastError()
{
    // A call that failed without saying why must still read as a failure.
    const auto code = GetLastError();
    return code != ERROR_SUCCESS ? errorFrom (code) : std::make_error_code (std::errc::io_error);
}

std::error_code win32::shellOpen (const Path& item, const std::wstring& parameters)
{
    const ComApartment apartment;

    SHELLEXECUTEINFOW request {};
    request.cbSize = sizeof (request);
    request.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    request.lpFile = item.c_str();
    request.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    request.nShow = SW_SHOWNORMAL;

    return ShellExecuteExW (&request) ? std::error_code() : lastError();
}

Path fromUtf8 (const std::string& text)
{
    return win32::wide (text);
}

std::string toUtf8 (const Path& path)
{
    return win32::narrow (path.native());
}
} // namespace qelo::platform
