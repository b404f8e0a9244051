#include "platform/Fixture.h"

#include <future>
#include <windows.h>

namespace qelo::platform
{
namespace
{
using Windows = PlatformTest;

/** Opens a file the way a virus scanner does: others may read and write it, but not move or replace it. */
HANDLE holdOpen (const Path& file)
{
    return CreateFileW (file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                        nullptr);
}
} // namespace

TEST_F (Windows, AMoveWaitsOutAShortHoldAndReportsALongOne)
{
    const auto store = writeFile (root / "store", "old"), fresh = writeFile (root / "new", "new");

    for (const auto& busy : { store, fresh })
    {
        const auto hold = holdOpen (busy);
        EXPECT_TRUE (replaceFile (fresh, store));
        EXPECT_EQ (readFile (store) + readFile (fresh), "oldnew");
        CloseHandle (hold);
    }

    // On a busy machine the hold can outlast the retries, so one success is enough. Without retries there is none.
    EXPECT_TRUE (eventually (
        [&]
        {
            const auto hold = holdOpen (store);
            auto move = std::async (std::launch::async, [&] { return replaceFile (fresh, store); });
            move.wait_for (150ms);
            CloseHandle (hold);
            return ! move.get();
        }));
    EXPECT_EQ (readFile (store), "new");
}

TEST_F (Windows, MissingPathsCompareWithoutCaseOrSeparatorStyle)
{
    EXPECT_TRUE (isSameFile (root / u8"no\\Žluť.wav", root / u8"NO/žLUŤ.WAV"));
}

TEST_F (Windows, AMissingDriveHasUnknownFreeSpace)
{
    for (wchar_t letter = L'D'; letter <= L'Z'; ++letter)
    {
        if ((GetLogicalDrives() & (1u << (letter - L'A'))) == 0)
        {
            EXPECT_FALSE (freeSpace (letter + std::wstring (L":\\Samples")));
        }
    }
}

TEST_F (Windows, Vst3FoldersAreTheStandardOnes)
{
    redirectUserFolders ({});
    const auto usual = fromUtf8 (environmentVariable ("LOCALAPPDATA").value());
    const auto under = [] (const char* variable)
    { return fromUtf8 (environmentVariable (variable).value()) / "Common Files\\VST3"; };

    SetEnvironmentVariableW (L"LOCALAPPDATA", root.c_str());
    EXPECT_EQ (defaultVst3Folders(),
               (std::vector { under ("ProgramFiles"), under ("ProgramFiles(x86)"), root / "Programs\\Common\\VST3" }));

    SetEnvironmentVariableW (L"LOCALAPPDATA", nullptr);
    EXPECT_FALSE (environmentVariable ("LOCALAPPDATA"));
    EXPECT_EQ (defaultVst3Folders().size(), 2u);

    SetEnvironmentVariableW (L"LOCALAPPDATA", usual.c_str());
}

TEST_F (Windows, RecyclingRemovesTheFileOrSaysThatItDidNot)
{
    const auto file = writeFile (root / "take.wav", "x");
    const auto error = moveToTrash (file);

    EXPECT_EQ (fs::exists (file), static_cast<bool> (error));

    if (error && isWine())
        GTEST_SKIP() << "Wine has no Recycle Bin operation: " << error.message();

    EXPECT_FALSE (error) << error.message();
}
} // namespace qelo::platform
