#pragma once

#include "platform/Native.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <objbase.h>
#include <utility>

/** What the Windows sources share. */
namespace qelo::platform::win32
{
std::wstring wide (std::string_view utf8);
std::string narrow (std::wstring_view text);

/** As a std::errc where there is one, so that callers can compare it with any standard library. */
std::error_code errorFrom (DWORD code);
std::error_code errorFromResult (HRESULT result);
std::error_code lastError();

/** Has the shell open a folder or a program. Only the program ever reads `parameters`. */
std::error_code shellOpen (const Path& item, const std::wstring& parameters);

/** Owns a kernel handle. Both of the system's values for "none" count as closed. */
class Handle
{
public:
    Handle() = default;
    explicit Handle (HANDLE owned) : handle (owned == INVALID_HANDLE_VALUE ? nullptr : owned) {}
    Handle (Handle&& other) noexcept : handle (std::exchange (other.handle, nullptr)) {}

    ~Handle()
    {
        if (isOpen())
            CloseHandle (handle);
    }

    HANDLE get() const { return handle; }
    bool isOpen() const { return handle != nullptr; }

private:
    HANDLE handle = nullptr;
};

/** The shell's objects need their thread in a single-threaded COM apartment. */
class ComApartment
{
public:
    ComApartment() = default;
    ComApartment (const ComApartment&) = delete;
    ComApartment& operator= (const ComApartment&) = delete;

    ~ComApartment()
    {
        if (SUCCEEDED (result))
            CoUninitialize();
    }

    const HRESULT result = CoInitializeEx (nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
};
} // namespace qelo::platform::win32
