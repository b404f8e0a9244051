#include "platform/Fixture.h"

#include <atomic>
#include <set>

namespace qelo::platform
{
using Folders = PlatformTest;
using Locks = PlatformTest;

TEST_F (Folders, RedirectionCoversEveryFolderAndEnds)
{
    const auto isInRoot = [this] (const Path& path) { return path.native().starts_with (root.native()); };
    std::set<Path> distinct;

    for (const auto folder : { UserFolder::home, UserFolder::applicationData, UserFolder::documents,
                               UserFolder::desktop, UserFolder::music, UserFolder::downloads, UserFolder::temporary })
    {
        redirectUserFolders (root);
        EXPECT_TRUE (isInRoot (userFolderPath (folder)));
        EXPECT_TRUE (distinct.insert (userFolderPath (folder)).second);

        redirectUserFolders ({});
        EXPECT_FALSE (isInRoot (userFolderPath (folder)));
        EXPECT_TRUE (userFolderPath (folder).is_absolute());
    }
}

TEST_F (Folders, OpenFolderNeverOpensAFile)
{
    EXPECT_EQ (openFolder (childProgram()), std::errc::not_a_directory);
    EXPECT_TRUE (openFolder (root / "missing"));
}

TEST_F (Locks, ANameHasOneHolderAtATime)
{
    for (const auto& name : { std::string ("Session_1"), std::string ("../a\\b"), std::string (400, 'n') })
    {
        auto lock = NamedLock::tryAcquire (name);
        EXPECT_TRUE (lock);
        EXPECT_FALSE (NamedLock::tryAcquire (name));
        EXPECT_FALSE (NamedLock::tryAcquire (name)) << "A refusal must not free the name.";
        EXPECT_TRUE (NamedLock::tryAcquire (name + "2"));

        std::thread ([&] { lock.reset(); }).join();
        EXPECT_TRUE (NamedLock::tryAcquire (name));
    }
}

TEST_F (Locks, RedirectedUsersDoNotMeet)
{
    const auto lock = NamedLock::tryAcquire ("update");
    redirectUserFolders (root / "other");
    EXPECT_TRUE (lock && NamedLock::tryAcquire ("update"));
}

TEST_F (Locks, ContendingThreadsNeverHoldTogether)
{
    std::atomic<int> holders = 0, turns = 0;
    std::vector<std::jthread> threads;

    const auto contend = [&]
    {
        while (turns < 500)
        {
            if (const auto lock = NamedLock::tryAcquire ("busy"))
            {
                EXPECT_EQ (++holders, 1);
                std::this_thread::yield();
                --holders;
                ++turns;
            }
        }
    };

    for (int i = 0; i < 3; ++i)
        threads.emplace_back (contend);
}
} // namespace qelo::platform
