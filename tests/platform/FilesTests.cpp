#include "platform/Fixture.h"

#include <future>

namespace qelo::platform
{
using Moves = PlatformTest;
using FileFacts = PlatformTest;
using Trash = PlatformTest;

TEST_F (Moves, ReplaceCreatesOrReplacesTheTarget)
{
    for (const auto* text : { "first", "second" })
    {
        EXPECT_FALSE (replaceFile (writeFile (root / "new", text), root / "store"));
        EXPECT_EQ (readFile (root / "store"), text);
        EXPECT_FALSE (fs::exists (root / "new"));
    }
}

TEST_F (Moves, FailedReplaceChangesNothing)
{
    const auto inside = writeFile (root / "folder" / "store", "old");

    EXPECT_EQ (replaceFile (root / "missing", inside), std::errc::no_such_file_or_directory);
    EXPECT_TRUE (replaceFile (writeFile (root / "new", "new"), root / "folder"));
    EXPECT_EQ (readFile (inside), "old");
    EXPECT_EQ (readFile (root / "new"), "new");
}

TEST_F (Moves, NoReplaceMovesFilesAndFoldersOnlyOntoFreeNames)
{
    writeFile (root / "file", "new");
    writeFile (root / "folder" / "deep" / "take", "new");
    writeFile (root / "taken", "old");
    fs::create_directory (root / "empty");

    for (const auto* from : { "file", "folder" })
        for (const auto* to : { "taken", "empty" })
            EXPECT_EQ (moveWithoutReplacing (root / from, root / to), std::errc::file_exists) << from << " " << to;

    EXPECT_EQ (readFile (root / "taken"), "old");
    EXPECT_TRUE (fs::is_empty (root / "empty"));

    EXPECT_FALSE (moveWithoutReplacing (root / "file", root / "a"));
    EXPECT_FALSE (moveWithoutReplacing (root / "folder", root / "b"));
    EXPECT_EQ (readFile (root / "a"), "new");
    EXPECT_EQ (readFile (root / "b" / "deep" / "take"), "new");
    EXPECT_FALSE (fs::exists (root / "file") || fs::exists (root / "folder"));
}

TEST_F (Moves, OneOfManyRacingForANameWins)
{
    constexpr int racers = 8;
    std::promise<void> start;
    const auto started = start.get_future().share();
    std::vector<std::future<std::string>> kept;

    for (int i = 0; i < racers; ++i)
        kept.push_back (std::async (std::launch::async,
                                    [&, own = writeFile (root / std::to_string (i), std::to_string (i))]
                                    {
                                        started.wait();
                                        return moveWithoutReplacing (own, root / "goal") ? readFile (own) : "won";
                                    }));

    start.set_value();

    for (auto& text : kept)
        text.wait();

    const auto winner = readFile (root / "goal");
    ASSERT_NE (winner, "");

    for (int i = 0; auto& text : kept)
    {
        const auto own = std::to_string (i++);
        EXPECT_EQ (text.get(), own == winner ? "won" : own);
    }
}

TEST_F (FileFacts, FreeSpaceLooksAtTheNearestFolderAndCanFail)
{
    EXPECT_GT (freeSpace (root / "not" / "made" / "yet").value_or (0), 0u);
    EXPECT_GT (freeSpace (writeFile (root / "file", "x")).value_or (0), 0u);
    EXPECT_FALSE (freeSpace ({}));
}

TEST_F (FileFacts, StampTellsSizeAndTimeAndIsSteady)
{
    const auto file = writeFile (root / "take", "12345");
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto stamp = fileStamp (file);

    ASSERT_TRUE (stamp);
    EXPECT_EQ (stamp->size, 5);
    EXPECT_LT (std::chrono::abs (now - std::chrono::milliseconds (stamp->modifiedMs())), 5min);
    EXPECT_EQ (readFile (file), "12345");
    EXPECT_EQ (fileStamp (file), stamp);
    EXPECT_FALSE (fileStamp (root / "missing"));
}

TEST_F (FileFacts, BirthOutlivesANewModificationTimeAndNoCopyKeepsIt)
{
    const auto file = writeFile (root / "take", "12345");
    const auto born = fileStamp (file).value().bornNs;

    if (born == 0 || isWine())
        GTEST_SKIP() << "this file system does not tell when a file was made: Wine gives the modification time";

    fs::last_write_time (file, fs::last_write_time (file) + 1h);
    EXPECT_EQ (fileStamp (file).value().bornNs, born);
    EXPECT_GT (fileStamp (file).value().modifiedNs, born);

    std::this_thread::sleep_for (20ms);
    fs::copy_file (file, root / "copy", fs::copy_options::none);
    fs::last_write_time (root / "copy", fs::last_write_time (file));
    EXPECT_GT (fileStamp (root / "copy").value().bornNs, born);
}

TEST_F (FileFacts, StampSeesARewriteOfTheSameSizeWithinOneSecond)
{
    const auto file = root / "take";

    EXPECT_TRUE (eventually (
        [&]
        {
            const auto before = fileStamp (writeFile (file, "old")).value();
            std::this_thread::sleep_for (20ms);
            const auto after = fileStamp (writeFile (file, "new")).value();

            return before.modifiedMs() / 1000 == after.modifiedMs() / 1000 && before.modifiedNs < after.modifiedNs;
        }));
}

TEST_F (FileFacts, SameFileFollowsTheFileSystem)
{
    const auto file = writeFile (root / "folder" / "take.wav", "x");
    fs::create_hard_link (file, root / "link.wav");

    EXPECT_TRUE (isSameFile (file, root / "link.wav"));
    EXPECT_TRUE (isSameFile (file, root / "folder/../folder/./take.wav"));
    EXPECT_FALSE (isSameFile (file, writeFile (root / "copy.wav", "x")));
    EXPECT_FALSE (isSameFile (file, root / "missing.wav"));

    const auto otherCase = root / "folder" / "TAKE.wav";
    EXPECT_EQ (isSameFile (file, otherCase), fs::exists (otherCase));

    EXPECT_TRUE (isSameFile (root / "no/such/../thing/", root / "no" / "thing"));
    EXPECT_FALSE (isSameFile (root / "no" / "one", root / "no" / "other"));
}

TEST_F (Trash, RefusesFoldersAndMissingFiles)
{
    const auto file = writeFile (root / "folder" / "take.wav", "x");

    EXPECT_EQ (moveToTrash (root / "folder"), std::errc::is_a_directory);
    EXPECT_EQ (moveToTrash (root / "missing.wav"), std::errc::no_such_file_or_directory);
    EXPECT_TRUE (moveToTrash ({}));
    EXPECT_EQ (readFile (file), "x");
}
} // namespace qelo::platform
