/*
 * Checks how files are found, written and named. Writing goes through StagedFile, which fills a
 * marked file beside the target and gives it the target's name only on commit; writeStore() is the
 * short way to replace a whole file. The FailedWrite tests break a write in different ways and
 * leave it to TearDown() to see that the old content survived and nothing was left beside it. The
 * naming tests cover the marks of staged files, legal names for any text, and numbers for names
 * that are taken.
 */
#include "core/Files.h"

#include "support/FailingDisk.h"
#include "support/Test.h"

namespace qelo
{
namespace
{
using testing::ElementsAre;

TEST (ReferencedFiles, AreFoundWithEitherSeparatorAndInAnyCase)
{
    const test::ScratchFolder scratch;
    const auto take = scratch / u8"Project/Samples/Žluťoučký C3.wav";
    const auto tilde = scratch / "Project/~take.wav";
    ASSERT_TRUE (take.create() && tilde.create());

    // References are relative to this folder, but may also climb out of it or be absolute, as the
    // cases below do.
    ReferencedFileFinder finder (scratch / "Project");

    for (const juce::String& reference : std::vector<juce::String> {
             u8"Samples/Žluťoučký C3.wav", u8"samples\\ŽLUŤOUČKÝ c3.WAV", u8"..\\project\\.\\Samples//Žluťoučký C3.wav",
             take.getFullPathName().replace ("Samples", "SAMPLES") })
        EXPECT_TRUE (isSameFile (finder.find (reference), take)) << reference;

    // A name that begins with a tilde is a file in the folder here, and not somebody's home
    // folder.
    EXPECT_EQ (finder.find ("~take.wav"), tilde);
    // A file that is not there still gives the path where it would be, with the separators put
    // right.
    EXPECT_EQ (finder.find ("samples\\gone.wav"), scratch / "Project/samples/gone.wav");
    EXPECT_EQ (finder.find (""), juce::File());

    if (juce::File::areFileNamesCaseSensitive())
    {
        // Where both spellings can exist side by side, the exact one wins over the one that
        // differs in case.
        const auto twin = scratch / "Project/~TAKE.wav";
        ASSERT_TRUE (twin.create());
        EXPECT_EQ (ReferencedFileFinder (scratch / "Project").find ("~take.wav"), tilde);
        EXPECT_EQ (ReferencedFileFinder (scratch / "Project").find ("~TAKE.wav"), twin);
    }
}

auto writing (const char* text)
{
    return [text] (juce::OutputStream& out) { return out.write (text, std::strlen (text)); };
}

juce::String repeated (const juce::String& text, int times)
{
    return juce::String::repeatedString (text, times);
}

/** Starts with an old store, and expects that in the end it is whole and alone. */
class FailedWrite : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (writeStore (store, "old").wasOk()); }

    // The locals of the test body are gone by now, so a StagedFile has already had its chance to
    // remove what it did not commit.
    void TearDown() override
    {
        EXPECT_EQ (store.loadFileAsString(), "old");
        EXPECT_THAT (test::listFiles (scratch.root()), ElementsAre ("store.json"));
    }

    // The folder is declared first because the path of the store is made from it.
    const test::ScratchFolder scratch;
    const juce::File store = scratch / "store.json";
};
} // namespace

TEST (WriteStore, WritesExactBytesAndMakesItsFolder)
{
    const test::ScratchFolder scratch;
    const auto store = scratch / u8"Nová/složka/store.json";

    EXPECT_TRUE (writeStore (store, "a much longer first text").wasOk());
    EXPECT_TRUE (writeStore (store, u8"ž\n\r\n").wasOk());
    // The letter takes two bytes in UTF-8 and the line ends are kept as they are, which makes
    // five. The longer first text would show if the file were overwritten without being cut.
    EXPECT_EQ (test::readBytes (store), juce::MemoryBlock ("\xc5\xbe\n\r\n", 5));
    EXPECT_THAT (test::listFiles (store.getParentDirectory()), ElementsAre ("store.json"));

    // Empty text is a valid store and gives an empty file.
    EXPECT_TRUE (writeStore (store, {}).wasOk());
    EXPECT_TRUE (store.existsAsFile() && store.getSize() == 0);
}

TEST (WriteStore, TakesAnyNameThatTheFileSystemDoes)
{
    const test::ScratchFolder scratch;

    // The last name has 125 letters of two bytes and an extension of five, 255 bytes in all, which
    // is the longest name on common Linux file systems. A staged name cannot simply be this one
    // with a mark added.
    for (const auto& name : { juce::String ("~root"), juce::String (".hidden"), repeated (u8"ž", 125) + ".json" })
    {
        // The path is joined as text, because JUCE can read a child path that begins with a tilde
        // as a home folder.
        const juce::File store (scratch.root().getFullPathName() + juce::File::getSeparatorString() + name);
        EXPECT_TRUE (writeStore (store, "text").wasOk()) << name;
        EXPECT_EQ (store.loadFileAsString(), "text");
    }
}

TEST_F (FailedWrite, OnAFullDisk)
{
    // The short text fails only as the file is closed, the long one on the way.
    for (const auto length : { 101, 1'000'000 })
    {
        // The disk is optional so that it can be given back before the result is looked at and
        // TearDown() reads the folder.
        std::optional<test::FullDisk> disk (100);

        if (! disk->isActive())
            GTEST_SKIP();

        const auto result = writeStore (store, repeated ("x", length));
        disk.reset();

        EXPECT_THAT (result.getErrorMessage().toStdString(), testing::HasSubstr ("store.json: "));
    }
}

TEST_F (FailedWrite, ThatTheWriterOverlooks)
{
    StagedFile file (store);

    // The results of the writes are ignored, and the last one fits in space that is already taken,
    // so the writer ends as if all were well. The disk has room again when it returns, so
    // StagedFile has to remember the earlier failure. Where no full disk can be made, the writer
    // returns false and the write fails all the same.
    const auto carelessly = [] (juce::OutputStream& out)
    {
        const test::FullDisk disk (100);
        out.writeRepeatedByte (1, 200);
        out.setPosition (0);
        out.writeInt (200);
        return disk.isActive();
    };

    EXPECT_TRUE (file.write (carelessly).failed());
    EXPECT_TRUE (file.commitReplacing().failed());
}

TEST_F (FailedWrite, InAReadOnlyFolder)
{
    const test::ReadOnlyFolder readOnly (scratch.root());

    if (! readOnly.isActive())
        GTEST_SKIP();

    EXPECT_TRUE (writeStore (store, "new").failed());
    // The second target also needs a new folder, which cannot be made here either.
    EXPECT_TRUE (writeStore (scratch / "folder/store.json", "new").failed());
}

TEST_F (FailedWrite, ToAPlaceThatCannotBeAFile)
{
    // In turn: a path below a plain file, a folder, and no path at all.
    for (const auto& target : { store.getChildFile ("below"), scratch.root(), juce::File() })
        EXPECT_TRUE (writeStore (target, "new").failed()) << target.getFullPathName();
}

TEST_F (FailedWrite, ThatIsGivenUpOrNeverMade)
{
    StagedFile file (store);
    // There is nothing to commit before the first write.
    EXPECT_TRUE (file.commitReplacing().failed());
    EXPECT_TRUE (file.write (writing ("whole")).wasOk());
    // A writer that gives up also spoils the whole text written before it, so the commit after it
    // must fail.
    EXPECT_TRUE (file.write ([] (juce::OutputStream&) { return false; }).failed());
    EXPECT_TRUE (file.commitReplacing().failed());
}

TEST_F (FailedWrite, ThatMayNotReplace)
{
    StagedFile file (store);
    EXPECT_TRUE (file.write (writing ("new")).wasOk());
    EXPECT_TRUE (file.commitWithoutReplacing().failed());
    // A refused commit leaves the new text in the staged file, where the caller can still get at
    // it.
    EXPECT_EQ (file.getFile().loadFileAsString(), "new");
}

TEST (StagedFile, CanSeekAndBeReadBackBeforeItTakesItsName)
{
    const test::ScratchFolder scratch;
    const auto target = scratch / "take.wav";

    // The writer goes back to fill in the first four bytes, as a WAV writer does once it knows its
    // length; the position 4 shows that the stream continues from there.
    const auto withHeaderLast = [] (juce::OutputStream& out)
    { return writing ("????data") (out) && out.setPosition (0) && writing ("RIFF") (out) && out.getPosition() == 4; };

    {
        StagedFile file (target);
        EXPECT_TRUE (file.write (withHeaderLast).wasOk());
        EXPECT_TRUE (
            file.getFile().getFileName().matchesWildcard (juce::String ("take") + stagingMark + "*.wav", false));
        EXPECT_EQ (file.getFile().loadFileAsString(), "RIFFdata");
        // The target does not appear until the commit, so nobody can see it half written.
        EXPECT_FALSE (target.exists());
        // Once committed, the file must survive the end of the StagedFile.
        EXPECT_TRUE (file.commitWithoutReplacing().wasOk());
    }

    EXPECT_EQ (target.loadFileAsString(), "RIFFdata");
    EXPECT_THAT (test::listFiles (scratch.root()), ElementsAre ("take.wav"));
}

TEST (StagedFile, ItsPlacesAreKnownFromAnyNameThatAUserMightGive)
{
    const test::ScratchFolder scratch;
    const auto target = scratch / "Organ_C3_v064.wav";
    using enum StagingMark;

    // Where real writes go, and the names that a clash of their random part would give.
    StagedFile first (target), second (target);
    ASSERT_TRUE (first.write (writing ("a")).wasOk() && second.write (writing ("b")).wasOk());
    EXPECT_EQ (stagingMarkOf (first.getFile(), target), current);
    EXPECT_EQ (stagingMarkOf (second.getFile(), target), current);
    EXPECT_EQ (stagingPlaceOf (first.getFile()).target, target);

    // The older versions' mark is known for what it may be, and tells nothing without the content.
    const std::pair<const char*, StagingMark> cases[] = {
        { "Organ_C3_v064~unfinished-0a1b2c3d4e5f6a7b.wav", current },
        { "Organ_C3_v064~unfinished-0a1b2c3d4e5f6a7b2.wav", current },
        { "Organ_C3_v064~unfinished-0a1b2c3d4e5f6a79_2.wav", current },
        { "Organ_C3_v064~unfinished-0a1b2c3d4e5f6a792.wav", none },
        { "Organ_C3_v064~unfinished-0a1b2c3d4e5f6a7b1.wav", none },
        { "Organ_C3_v064~unfinished-0a1b2c3d.wav", none },
        { "Organ_C3_v064~unfinished-0A1B2C3D4E5F6A7B.wav", none },
        { "Organ_C3_v064_2~unfinished-0a1b2c3d4e5f6a7b.wav", none },
        { "Organ_C3_v064_temp0a1b2c3d.wav", older },
        { "Organ_C3_v064_temp20241231.wav", older },
        { "Organ_C3_v064_temp0a1b2c3d2.wav", older },
        { "Organ_C3_v064_temp0a1b2c39_2.wav", older },
        { "Organ_C3_v064_temp0a1b2c392.wav", none },
        { "Organ_C3_v064_temp0a1b2c3d_2.wav", none },
        { "Organ_C3_v064_temp0a1b2c3d1.wav", none },
        { "Organ_C3_v064_temp0A1B2C3D.wav", none },
        { "Organ_C3_v064_temp0a1b2c3.wav", none },
        { "Organ_C3_v064_tempo.wav", none },
        { "Organ_C3_v064_temp0a1b2c3d.aif", none },
        { "Organ_C3_v064_2_temp0a1b2c3d.wav", none },
        { "organ_C3_v064_temp0a1b2c3d.wav", none },
    };

    for (const auto& [name, mark] : cases)
        EXPECT_EQ (stagingMarkOf (scratch / name, target), mark) << name;

    EXPECT_EQ (stagingMarkOf (scratch / "Other/Organ_C3_v064_temp0a1b2c3d.wav", target), none) << "another folder";
    // Only the last mark counts, so the same word earlier in the name stays part of the target.
    EXPECT_EQ (stagingPlaceOf (scratch / "My_temp_take_temp0a1b2c3d.wav").target, scratch / "My_temp_take.wav");
    EXPECT_EQ (stagingPlaceOf (scratch / "Organ_C3_v064.wav").mark, none);
}

TEST (FileNames, AnyTextBecomesOneLegalName)
{
    // Illegal characters are dropped, then spaces and dots at the end, so "/../" has nothing left
    // and takes the fallback. Windows device names get an underscore, with an extension too, but
    // not names that only begin like one. Long names are cut before the extension: 124 letters and
    // ".wav" make 128 characters. The 66 wide characters take 198 bytes, and one more would make
    // 201.
    const std::pair<juce::String, juce::String> cases[] = { { u8" Křídlo v1.2 (měkké) ", u8"Křídlo v1.2 (měkké)" },
                                                            { "a\"#@,;:<>*^|?\\/b", "ab" },
                                                            { "line\r\nbreak\t\x7f", "linebreak" },
                                                            { "../../etc", "....etc" },
                                                            { "~root", "root" },
                                                            { "? Pad . .", "Pad" },
                                                            { "nul", "_nul" },
                                                            { "Com1 .tar.gz", "_Com1 .tar.gz" },
                                                            { u8"LPT²", u8"_LPT²" },
                                                            { "Console", "Console" },
                                                            { "Comb", "Comb" },
                                                            { repeated ("n", 300) + ".wav",
                                                              repeated ("n", 124) + ".wav" },
                                                            { repeated (u8"音", 128), repeated (u8"音", 66) },
                                                            { "", "fallback" },
                                                            { ".", "fallback" },
                                                            { "/../", "fallback" },
                                                            { " ~ ", "fallback" } };

    for (const auto& [text, expected] : cases)
        EXPECT_EQ (legalFileName (text, "fallback"), expected);
}

TEST (FileNames, FreeNamesCountUpFromTwo)
{
    const test::ScratchFolder scratch;

    for (int i = 0; i < 3; ++i)
    {
        // Each turn creates the name it was given, so the next turn has to find another. A name
        // that ends in a digit gets an underscore before the number, as C32 would look like a
        // different name.
        freeFileName (scratch.root(), "Pad", ".wav").create();
        freeFileName (scratch.root(), "C3", ".wav").create();
        freeFileName (scratch.root(), "~Set", "").createDirectory();
    }

    EXPECT_THAT (test::listFiles (scratch.root()), ElementsAre ("C3.wav", "C3_2.wav", "C3_3.wav", "Pad.wav", "Pad2.wav",
                                                                "Pad3.wav", "~Set", "~Set2", "~Set3"));

    // A reserved name is passed over though nothing is there, in any letter case.
    ReservedNames reserved;
    reserved.add (scratch / "PAD4.wav");
    reserved.add (scratch / "Pad6.wav");
    // Pad to Pad3 exist and 4 is reserved, so 5 is the first free number; the reserved 6 is never
    // reached.
    EXPECT_EQ (freeFileName (scratch.root(), "Pad", ".wav", reserved), scratch / "Pad5.wav");
    EXPECT_EQ (numberedFileName (scratch.root(), "C3", 4, ".wav"), scratch / "C3_4.wav");
}

TEST (SameFile, NoFileIsNotTheWorkingFolder)
{
    EXPECT_TRUE (isSameFile (juce::File(), juce::File()));
    // An empty path must not be resolved against the working folder, or the two would look the
    // same.
    EXPECT_FALSE (isSameFile (juce::File(), juce::File::getCurrentWorkingDirectory()));
}
} // namespace qelo
