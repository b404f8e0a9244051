#pragma once

#include "platform/Platform.h"

#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <thread>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace qelo::platform
{
namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline std::string utf8 (std::u8string_view text)
{
    return { text.begin(), text.end() };
}

inline Path writeFile (const Path& file, const std::string& text)
{
    fs::create_directories (file.parent_path());
    std::ofstream (file, std::ios::binary) << text;
    return file;
}

inline std::string readFile (const Path& file)
{
    std::ostringstream text;
    text << std::ifstream (file, std::ios::binary).rdbuf();
    return text.str();
}

inline bool eventually (const std::function<bool()>& isMet)
{
    for (const auto deadline = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < deadline;)
    {
        if (isMet())
            return true;

        std::this_thread::sleep_for (2ms);
    }

    return false;
}

/** Wine stands in for Windows here, and lacks some of what Windows does. */
inline bool isWine()
{
#if defined(_WIN32)
    return GetProcAddress (GetModuleHandleW (L"ntdll.dll"), "wine_get_version") != nullptr;
#else
    return false;
#endif
}

inline Path childProgram()
{
    return siblingProgram ("platform_test_child");
}

/** Gives a test an empty folder, which also holds its user folders. No single code page can spell its name. */
class PlatformTest : public testing::Test
{
protected:
    PlatformTest() { redirectUserFolders (root); }

    ~PlatformTest() override
    {
        redirectUserFolders ({});
        std::error_code ignored;
        fs::remove_all (root, ignored);
    }

    const Path root = fs::canonical (fs::temp_directory_path()) / u8"qelo žluť 音 " +=
        std::to_string (std::random_device()());
};
} // namespace qelo::platform
