#include "platform/Fixture.h"

#include <csignal>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qelo::platform
{
namespace
{
/** Runs expectations in a copy of this process, for set-ups that cannot be undone.
    False, with nothing checked, when the system does not allow `setUp`. */
bool checkInOwnProcess (const std::function<bool()>& setUp, const std::function<void()>& check)
{
    constexpr int notAllowed = 77;
    std::fflush (stdout);
    const auto pid = fork();

    if (pid == 0)
    {
        if (! setUp())
            _exit (notAllowed);

        check();
        std::fflush (stdout);
        _exit (testing::Test::HasFailure() ? 1 : 0);
    }

    int status = -1;
    waitpid (pid, &status, 0);

    if (WIFEXITED (status) && WEXITSTATUS (status) == notAllowed)
        return false;

    EXPECT_EQ (status, 0);
    return true;
}

/** Makes a system call fail from now on, as it does on a file system that lacks it. */
bool refuseSystemCall (unsigned number, unsigned error)
{
    sock_filter steps[] = { BPF_STMT (BPF_LD | BPF_W | BPF_ABS, offsetof (seccomp_data, nr)),
                            BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, number, 0, 1),
                            BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ERRNO | error),
                            BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ALLOW) };
    const sock_fprog program { static_cast<unsigned short> (std::size (steps)), steps };

    return prctl (PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl (PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

/** Mounts a volume of 64 KiB that only this process sees. */
bool mountSmallVolume (const Path& place)
{
    fs::create_directories (place);

    return unshare (CLONE_NEWNS) == 0 && mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
           && mount ("tmpfs", place.c_str(), "tmpfs", 0, "size=64k") == 0;
}

class Posix : public PlatformTest
{
protected:
    void checkNoReplaceMoves (const Path& place)
    {
        writeFile (place / "file", "new");
        writeFile (place / "folder" / "take", "new");
        writeFile (place / "taken", "old");
        fs::create_directory (place / "empty");

        EXPECT_EQ (moveWithoutReplacing (place / "file", place / "taken"), std::errc::file_exists);
        EXPECT_EQ (moveWithoutReplacing (place / "folder", place / "empty"), std::errc::file_exists);
        EXPECT_FALSE (moveWithoutReplacing (place / "file", place / "a"));
        EXPECT_FALSE (moveWithoutReplacing (place / "folder", place / "b"));

        EXPECT_EQ (readFile (place / "taken") + readFile (place / "a") + readFile (place / "b/take"), "oldnewnew");
        EXPECT_FALSE (fs::exists (place / "file") || fs::exists (place / "folder"));
    }

    const Path homeTrash = userFolderPath (UserFolder::home) / ".local/share/Trash";
};
} // namespace

TEST_F (Posix, NoReplaceMoveWorksOnPoorerFileSystems)
{
    const auto withoutRenameFlags = [] { return refuseSystemCall (SYS_renameat2, EINVAL); };
    const auto withoutLinksEither = [&] { return withoutRenameFlags() && refuseSystemCall (SYS_linkat, EPERM); };

    if (! checkInOwnProcess (withoutRenameFlags, [this] { checkNoReplaceMoves (root / "network"); })
        || ! checkInOwnProcess (withoutLinksEither, [this] { checkNoReplaceMoves (root / "card"); }))
        GTEST_SKIP() << "System calls cannot be filtered here.";
}

TEST_F (Posix, DataThatDoesNotReachTheDiskReplacesNothing)
{
    const auto store = writeFile (root / "store", "old");

    if (! checkInOwnProcess (
            [] { return refuseSystemCall (SYS_fsync, EIO); },
            [&] { EXPECT_EQ (replaceFile (writeFile (root / "new", "new"), store), std::errc::io_error); }))
        GTEST_SKIP() << "System calls cannot be filtered here.";

    EXPECT_EQ (readFile (store), "old");
}

TEST_F (Posix, StampSeesARewriteWhoseTimeWasSetBack)
{
    const auto file = writeFile (root / "take", "old");
    const auto time = fs::last_write_time (file);
    const auto before = fileStamp (file).value();

    EXPECT_TRUE (eventually (
        [&]
        {
            fs::last_write_time (writeFile (file, "new"), time);
            return fileStamp (file) != before;
        }));
    EXPECT_EQ (fileStamp (file)->modifiedNs, before.modifiedNs);
}

/** Where the file system keeps when a file was made, as the system itself tells, the stamp has that time: the
    tests that rely on it skip where it is 0. */
TEST_F (Posix, StampHasTheTimeAFileWasMadeWhereTheFileSystemKeepsIt)
{
    const auto file = writeFile (root / "take", "12345");
    struct statx extended = {};
    ASSERT_EQ (statx (AT_FDCWD, file.c_str(), 0, STATX_BTIME, &extended), 0);

    if ((extended.stx_mask & STATX_BTIME) == 0)
        GTEST_SKIP() << "this file system does not keep when a file was made";

    EXPECT_EQ (fileStamp (file).value().bornNs,
               (std::int64_t) extended.stx_btime.tv_sec * 1'000'000'000 + extended.stx_btime.tv_nsec);
}

TEST_F (Posix, TrashedFilesKeepTheirOriginAndNeverReplaceEachOther)
{
    const auto file = root / u8"50% tón.wav";
    writeFile (homeTrash / u8"files/50% tón.2.wav", "orphan");

    EXPECT_FALSE (moveToTrash (writeFile (file, "first")));
    EXPECT_FALSE (moveToTrash (writeFile (file, "second")));
    EXPECT_FALSE (fs::exists (file));

    EXPECT_EQ (readFile (homeTrash / u8"files/50% tón.wav"), "first");
    EXPECT_EQ (readFile (homeTrash / u8"files/50% tón.2.wav"), "orphan");
    EXPECT_EQ (readFile (homeTrash / u8"files/50% tón.3.wav"), "second");
    EXPECT_FALSE (fs::exists (homeTrash / u8"info/50% tón.2.wav.trashinfo"));

    EXPECT_THAT (readFile (homeTrash / u8"info/50% tón.3.wav.trashinfo"),
                 testing::MatchesRegex ("\\[Trash Info]\nPath=/[^ ]+/50%25%20t%C3%B3n\\.wav\n"
                                        "DeletionDate=[0-9]{4}(-[0-9]{2}){2}T[0-9]{2}(:[0-9]{2}){2}\n"));

    EXPECT_FALSE (moveToTrash (writeFile (root / (std::string (251, 'n') + ".wav"), "longest name")));
}

TEST_F (Posix, TrashingALinkLeavesWhatItLeadsTo)
{
    fs::create_symlink (writeFile (root / "take.wav", "x"), root / "link.wav");

    EXPECT_TRUE (isSameFile (root / "take.wav", root / "link.wav"));
    EXPECT_FALSE (moveToTrash (root / "link.wav"));
    EXPECT_TRUE (fs::is_symlink (homeTrash / "files/link.wav"));
    EXPECT_EQ (readFile (root / "take.wav"), "x");
}

TEST_F (Posix, WithoutATrashTheFileStays)
{
    writeFile (homeTrash, "in the way");

    EXPECT_TRUE (moveToTrash (writeFile (root / "take.wav", "x")));
    EXPECT_EQ (readFile (root / "take.wav"), "x");
}

TEST_F (Posix, AnotherVolumeHasItsOwnTrashAndItsOwnSpace)
{
    const auto volume = root / "volume", file = volume / "samples/take.wav";
    const auto user = std::to_string (geteuid());

    const auto check = [&]
    {
        EXPECT_EQ (moveWithoutReplacing (writeFile (file, "own"), root / "take.wav"), std::errc::cross_device_link);

        const auto ownTrash = volume / (".Trash-" + user);
        fs::create_directory_symlink (volume / "samples", ownTrash);
        EXPECT_EQ (moveToTrash (file), std::errc::permission_denied);
        fs::remove (ownTrash);

        fs::create_directory (volume / ".Trash");
        EXPECT_FALSE (moveToTrash (file));
        EXPECT_EQ (readFile (ownTrash / "files/take.wav"), "own");
        EXPECT_NE (readFile (ownTrash / "info/take.wav.trashinfo").find ("\nPath=samples/take.wav\n"),
                   std::string::npos);

        fs::permissions (volume / ".Trash", fs::perms::all | fs::perms::sticky_bit);
        EXPECT_FALSE (moveToTrash (writeFile (file, "shared")));
        EXPECT_EQ (readFile (volume / ".Trash" / user / "files/take.wav"), "shared");

        writeFile (file, std::string (100'000, 'x'));
        EXPECT_EQ (freeSpace (volume / "not made yet"), 0u);
        EXPECT_EQ (moveToTrash (file), std::errc::no_space_on_device);
        EXPECT_TRUE (fs::exists (file));
    };

    if (! checkInOwnProcess ([&] { return mountSmallVolume (volume); }, check))
        GTEST_SKIP() << "This user may not mount a volume.";
}

TEST_F (Posix, UserFoldersFollowTheDesktopsSettings)
{
    writeFile (root / "settings/user-dirs.dirs", R"(# XDG_DESKTOP_DIR="$HOME/Comment"
XDG_DOCUMENTS_DIR="$HOME/Moje \"dokumenty\""
  XDG_MUSIC_DIR="/data/Hudba"
XDG_DOWNLOAD_DIR="relative"
)");

    const auto check = [this]
    {
        EXPECT_EQ (userFolderPath (UserFolder::applicationData), root / "settings");
        EXPECT_EQ (userFolderPath (UserFolder::documents), root / "Moje \"dokumenty\"");
        EXPECT_EQ (userFolderPath (UserFolder::music), "/data/Hudba");
        EXPECT_EQ (userFolderPath (UserFolder::desktop), root / "Desktop");
        EXPECT_EQ (userFolderPath (UserFolder::downloads), root / "Downloads");
        EXPECT_EQ (defaultVst3Folders().front(), root / ".vst3");

        setenv ("XDG_CONFIG_HOME", "relative", 1);
        EXPECT_EQ (userFolderPath (UserFolder::applicationData), root / ".config");
    };

    redirectUserFolders ({});
    EXPECT_TRUE (checkInOwnProcess (
        [this] {
            return setenv ("HOME", root.c_str(), 1) == 0
                   && setenv ("XDG_CONFIG_HOME", (root / "settings").c_str(), 1) == 0;
        },
        check));
}

TEST_F (Posix, AChildInheritsTheRedirection)
{
    for (const auto folder : { UserFolder::applicationData, UserFolder::documents, UserFolder::temporary })
        EXPECT_EQ (runProcess (childProgram(), { "folder", std::to_string (int (folder)) }).output,
                   userFolderPath (folder));
}

TEST_F (Posix, AChildGetsNoneOfOurFilesAndLeavesNoZombie)
{
    const auto leaky = open (writeFile (root / "recording", "x").c_str(), O_RDONLY);
    const auto listing = runProcess ("ls", { "-l", "/proc/self/fd" });
    close (leaky);

    EXPECT_TRUE (listing.succeeded());
    EXPECT_EQ (listing.output.find ("recording"), std::string::npos) << listing.output;

    EXPECT_EQ (runProcess (childProgram(), { "hang" }, { .timeout = 20ms }).outcome, ProcessResult::Outcome::timedOut);
    EXPECT_FALSE (startProgram (childProgram(), { "exit", "0" }));

    siginfo_t info {};
    EXPECT_TRUE (eventually ([&] { return waitid (P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0; }));
}

TEST_F (Posix, OpenFolderHandsTheNameOverUntouched)
{
    const auto folder = root / "-a $(touch b); 'c'";
    const auto opener =
        writeFile (root / "bin/xdg-open", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" >\"$HOME/opened\"\n");
    fs::create_directory (folder);
    fs::permissions (opener, fs::perms::owner_all);

    const auto usualPath = environmentVariable ("PATH").value();
    setenv ("PATH", opener.parent_path().c_str(), 1);
    EXPECT_FALSE (openFolder (folder));
    setenv ("PATH", usualPath.c_str(), 1);

    EXPECT_TRUE (
        eventually ([&] { return readFile (userFolderPath (UserFolder::home) / "opened") == "1|" + folder.string(); }));
}
} // namespace qelo::platform
