/*
 * Plays through the search for moved samples from start to end: a project is saved, its sample
 * folder is moved on disk, and the project is opened again with samples missing. ProjectActions
 * and RelinkActions share the rig's context, and two hooks carry control from one to the other.
 * Prompts are scripted, so a test presses a button or chooses a folder itself, then pumps messages
 * until operations.relinkRunning drops. Results are read from the status pill, the last message
 * box and the controller's regions. The report texts and the chooser's start folder are also
 * checked as plain functions, without a search.
 */
#include "workstation/ContextRig.h"

#include "support/MessageLoop.h"

#include "look/Theme.h"
#include "workstation/projects/ProjectActions.h"
#include "workstation/projects/RelinkActions.h"

namespace qelo::test
{
namespace
{
using testing::HasSubstr;

// Has to equal the name that the search thread carries, because the last test counts threads by
// it.
constexpr const char* relinkThreadName = "QELO relink";

/** One take of `seconds` on `key`, written to `file`. */
ZevuraVegion takeAt (const juce::File& file, int key, double seconds)
{
    const auto audio = sine ({ .frequency = 220.0, .seconds = seconds });
    ZevuraVegion region;
    region.id = newRegionId();
    // Root, low and high are the same key, so each take is a zone of one key and no two takes
    // overlap.
    region.rootKey = region.keyLow = region.keyHigh = key;
    region.zevuraVate = 48000;
    region.channels = 2;
    // Counted from the generated audio instead of worked out from `seconds`, so region and file
    // agree on the length.
    region.frameCount = audio.getNumSamples();
    region.wav = writeTestWav (file, audio);
    region.originalWav = region.wav;
    return region;
}

/** Missing regions expected at these paths. */
juce::Array<ZevuraVegion> regionsAt (const juce::StringArray& paths)
{
    // Only the path is set and no file is written, which is enough for functions that look at
    // nothing but where a sample should be.
    juce::Array<ZevuraVegion> regions;

    for (const auto& path : paths)
    {
        ZevuraVegion region;
        region.wav = juce::File (path);
        regions.add (region);
    }

    return regions;
}

/** A workstation's project and relink actions without windows, connected as the workstation connects them:
    real engines and files, scripted prompts. */
class RelinkActionsTest : public testing::Test, protected ContextRig
{
protected:
    RelinkActionsTest()
    {
        // The lambdas look up `relink` when they are called, not when they are bound. A test that
        // resets it must not trigger either hook afterwards.
        actions.hooks.offerRelinkMissingSamples = [this] { relink->offerRelinkMissingSamples(); };
        actions.hooks.chooseRelinkFolder = [this] { relink->chooseRelinkFolder(); };
    }

    /** Saves a project of `count` takes in `folder`/samples, each a little longer than the one before, and
        leaves an empty project open. */
    juce::File saveProjectWithTakes (const juce::File& folder, int count)
    {
        auto& controller = engines.controller;
        juce::Array<ZevuraVegion> regions;

        for (int i = 0; i < count; ++i)
        {
            // Take i = 5 becomes Piano_53.wav on key 53 with 0.055 s. The differing lengths let a
            // file be told from its neighbours by more than its name.
            const auto key = 48 + i;
            regions.add (
                takeAt (folder.getChildFile ("samples/Piano_" + juce::String (key) + ".wav"), key, 0.05 + 0.001 * i));
        }

        controller.newProject();
        controller.replaceRegions (regions);

        const auto file = folder.getChildFile ("Piano.qsproj");
        juce::String message;
        EXPECT_TRUE (controller.saveProject (file, message)) << message;
        // Leaves nothing of the saved project open, so a test can move the sample folder and then
        // has to read the project back from disk.
        controller.newProject();
        return file;
    }

    juce::String status() const { return state.statusPill.getText(); }
    // Needs at least one box to have been shown, since back() on an empty list is undefined.
    const Prompts::Box& lastBox() const { return prompts.boxes.back(); }

    bool relinkEnded()
    {
        // The flag is also down before a search has begun, so the answer means something only
        // after startRelink or a chosen folder.
        return pumpUntil ([this] { return ! operations.relinkRunning.load(); });
    }

    ProjectActions actions { context };
    // Held by pointer so that a test can destroy it while the rig and `actions` live on. Declared
    // last, it is also the first to go.
    std::unique_ptr<RelinkActions> relink = std::make_unique<RelinkActions> (context);
};

TEST_F (RelinkActionsTest, MovedSamplesAreFoundAgainExceptTheOneWhoseLengthChanged)
{
    // Eleven takes on keys 48 to 58 exceed the eight names that the message lists, which brings
    // out its "and 3 more" line.
    const auto file = saveProjectWithTakes (scratch / "Old", 11);
    const auto moved = scratch / "Library/Moved";
    // Only the parent is made. The move itself gives the folder its new name, turning Old/samples
    // into Library/Moved.
    ASSERT_TRUE (moved.getParentDirectory().createDirectory());
    ASSERT_TRUE ((scratch / "Old/samples").moveFileTo (moved));
    // Overwrites the take of key 53, saved with 0.055 s, by one of 0.01 s. The name still matches
    // but the length does not, so this one must stay unlinked.
    writeTestWav (moved.getChildFile ("Piano_53.wav"), sine ({ .frequency = 220.0, .seconds = 0.01 }));

    // Opening the project tells which samples are missing, the first eight by name.
    ASSERT_TRUE (actions.restoreProjectFile (file));
    ASSERT_EQ (engines.controller.getMissingRegionCount(), 11);
    EXPECT_EQ (status(), "PROJECT OPENED | 11 SAMPLES MISSING");
    EXPECT_EQ (state.statusPill.getColour(), theme::warning);
    ASSERT_EQ (prompts.boxes.size(), 1u);
    EXPECT_EQ (lastBox().icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (lastBox().title, "Missing samples");
    EXPECT_EQ (lastBox().buttons, juce::StringArray ({ "FIND FOLDER...", "LATER" }));
    const auto lines = juce::StringArray::fromLines (lastBox().message);
    EXPECT_EQ (lines[0], "11 sample(s) of this project were not found:");
    EXPECT_EQ (lines[2], "  " + (scratch / "Old/samples/Piano_48.wav").getFullPathName());
    EXPECT_EQ (lines[9], "  " + (scratch / "Old/samples/Piano_55.wav").getFullPathName());
    EXPECT_EQ (lines[10], "  ... and 3 more");

    // The chooser starts where the samples were, as far as that still exists.
    prompts.press (0);
    ASSERT_EQ (prompts.choosers.size(), 1u);
    EXPECT_EQ (prompts.choosers.back().kind, Prompts::FileRequest::Kind::folder);
    EXPECT_EQ (prompts.choosers.back().title, "Choose the folder containing the missing samples");
    // Old/samples was moved away, so the nearest folder still there is Old.
    EXPECT_EQ (prompts.choosers.back().start, scratch / "Old");

    prompts.choose ({ scratch / "Library" });
    EXPECT_EQ (status(), "SEARCHING MISSING SAMPLES...");
    EXPECT_TRUE (operations.relinkRunning);

    // One search at a time: nothing else opens a chooser or starts another.
    relink->chooseRelinkFolder();
    relink->startRelink (scratch / "Library");
    EXPECT_EQ (prompts.choosers.size(), 1u);

    ASSERT_TRUE (relinkEnded());
    // getRegions leaves out the missing ones, so the two counts add up to the whole project: 10 +
    // 1 = 11.
    EXPECT_EQ (engines.controller.getRegions().size(), 10);
    EXPECT_EQ (engines.controller.getMissingRegionCount(), 1);
    EXPECT_EQ (state.completedTakes, 10);
    EXPECT_EQ (status(), "1 SAMPLES STILL MISSING");
    EXPECT_EQ (state.statusPill.getColour(), theme::warning);
    EXPECT_EQ (lastBox().icon, juce::MessageBoxIconType::InfoIcon);
    EXPECT_EQ (lastBox().buttons, juce::StringArray ({ "SEARCH ELSEWHERE...", "OK" }));
    // The file of the wrong length is counted twice, once as a mismatch and once as still missing.
    // The sum of the project is therefore 10 relinked and 1 missing, not 12.
    EXPECT_EQ (lastBox().message,
               "Relinked: 10\nSame-name file found but with a different length (not linked, to protect loops): 1\n"
               "Still missing: 1\n\nThe new paths are written on the next project save.");

    // Looking elsewhere opens the chooser again.
    prompts.press (0);
    EXPECT_EQ (prompts.choosers.size(), 2u);

    // The links are the project's once it is saved.
    juce::String message;
    ASSERT_TRUE (engines.controller.saveProject (message)) << message;
    // Closing the project first makes the following checks depend on what was written to the file.
    engines.controller.newProject();
    ASSERT_TRUE (actions.restoreProjectFile (file));
    EXPECT_EQ (engines.controller.getRegions().size(), 10);
    EXPECT_EQ (engines.controller.getMissingRegionCount(), 1);
    EXPECT_TRUE (engines.controller.getRegions()[0].wav.isAChildOf (moved));
    EXPECT_EQ (status(), "PROJECT OPENED | 1 SAMPLES MISSING");
}

TEST_F (RelinkActionsTest, FindingEverythingEndsWithAPlainReportAndReloadsThePlayer)
{
    const auto file = saveProjectWithTakes (scratch / "Old", 3);
    ASSERT_TRUE ((scratch / "Elsewhere/deep").createDirectory());
    // The samples end up two levels below the folder that will be searched, so a look at its top
    // level alone would not find them.
    ASSERT_TRUE ((scratch / "Old/samples").moveFileTo (scratch / "Elsewhere/deep/samples"));
    state.language = Language::czech;

    ASSERT_TRUE (actions.restoreProjectFile (file));
    EXPECT_EQ (lastBox().title, u8"Chybějící samply");
    EXPECT_EQ (lastBox().buttons, juce::StringArray ({ u8"NAJÍT SLOŽKU...", u8"POZDĚJI" }));
    EXPECT_THAT (lastBox().message.toStdString(), testing::StartsWith ("Projekt byl otevřen, ale 3 sample("));
    prompts.press (1);
    EXPECT_TRUE (prompts.choosers.empty()) << "LATER does nothing";

    // PLAY MODE plays something else meanwhile.
    ASSERT_TRUE (engines.host.setPlayMode (true, { takeAt (scratch / "Other.wav", 60, 0.05) }));
    ASSERT_TRUE (pumpUntil ([this] { return engines.host.getSamplePlayer().zoneCount.load() == 1; }));
    relink->startRelink (scratch / "Elsewhere");
    ASSERT_TRUE (relinkEnded());
    EXPECT_EQ (status(), "ALL SAMPLES RELINKED");
    EXPECT_EQ (state.statusPill.getColour(), theme::success);
    EXPECT_EQ (lastBox().buttons, juce::StringArray ({ "OK" }));
    EXPECT_EQ (lastBox().message, juce::String (u8"Znovu připojeno: 3\nStále chybí: 0\n\n"
                                                u8"Nové cesty se zapíší při dalším uložení projektu."));
    EXPECT_TRUE (pumpUntil ([this] { return engines.host.getSamplePlayer().zoneCount.load() == 3; }))
        << "PLAY MODE plays the samples found";

    // Nothing is missing any more, so there is nothing to choose.
    relink->chooseRelinkFolder();
    relink->offerRelinkMissingSamples();
    EXPECT_TRUE (prompts.choosers.empty());
}

TEST_F (RelinkActionsTest, TheTextsSayWhatWasFoundAndWhereToLook)
{
    struct Case
    {
        RelinkResult result;
        int stillMissing;
        const char* english;
    };

    // The first case relinks nothing, so the reminder to save is left out. The second has no
    // mismatch, so that line is left out instead.
    for (const auto& [result, stillMissing, english] :
         { Case { { .relinked = 0, .lengthMismatch = 2 },
                  2,
                  "Relinked: 0\nSame-name file found but with a different length (not linked, to protect loops): 2\n"
                  "Still missing: 2" },
           Case { { .relinked = 2 },
                  1,
                  "Relinked: 2\nStill missing: 1\n\nThe new paths are written on the next "
                  "project save." } })
        EXPECT_EQ (relinkReport (result, stillMissing, Language::english), english);

    EXPECT_EQ (relinkReport ({ .lengthMismatch = 1 }, 1, Language::czech),
               juce::String (u8"Znovu připojeno: 0\nNalezen soubor se stejným názvem, ale jinou délkou (nepřipojeno, "
                             u8"aby se nerozbily loopy): 1\nStále chybí: 1"));

    const auto offer = missingSamplesOffer (regionsAt ({ "/gone/a.wav" }), Language::english);
    EXPECT_EQ (offer, "1 sample(s) of this project were not found:\n\n  /gone/a.wav\n\nThese zones were NOT deleted: "
                      "they stay in the project and are saved with it, but cannot play yet.\nChoose the folder that "
                      "now contains the samples and QELO ZERORAV will find them by file name.");

    // The first missing sample whose old place has an existing folder above it decides.
    const auto project = scratch / "Project";
    ASSERT_TRUE ((scratch / "Kept/Sub").createDirectory());
    // Neither gone/deeper nor gone exists, so the walk upwards stops at Kept/Sub. Without regions
    // the folder passed as second argument is the answer.
    EXPECT_EQ (relinkStartFolder (regionsAt ({ (scratch / "Kept/Sub/gone/deeper/a.wav").getFullPathName() }), project),
               scratch / "Kept/Sub");
    EXPECT_EQ (relinkStartFolder ({}, project), project);
}

TEST_F (RelinkActionsTest, ASearchStillRunningWhenTheWorkstationGoesIsStoppedAndJoined)
{
    const auto file = saveProjectWithTakes (scratch / "Old", 2);
    ASSERT_TRUE ((scratch / "Big").createDirectory());
    ASSERT_TRUE ((scratch / "Old/samples").moveFileTo (scratch / "Big/samples"));

    // Enough folders that the walk is still going when the owner dies.
    for (int i = 0; i < 3000; ++i)
        ASSERT_TRUE ((scratch / ("Big/many/f" + juce::String (i))).createDirectory());

    ASSERT_TRUE (actions.restoreProjectFile (file));
    relink->startRelink (scratch / "Big");
    // Waits until the thread is really there. Resetting earlier could destroy the owner before a
    // search existed, and the test would prove nothing.
    EXPECT_TRUE (becomes ([] { return threadsNamed (relinkThreadName) == 1; }));

    relink.reset();
    EXPECT_TRUE (noThreadLeftNamed (relinkThreadName)) << "joined, not left running";
    // Delivers whatever the search may have queued before it was stopped. The pill must keep its
    // text, since the object that would have reported is gone.
    deliverMessages();
    EXPECT_EQ (status(), "SEARCHING MISSING SAMPLES...") << "a result that nobody waits for is dropped";
}
} // namespace
} // namespace qelo::test
