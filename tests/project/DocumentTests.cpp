#include "core/Files.h"
#include "core/Json.h"
#include "project/CaptureController.h"
#include "project/WavRemoval.h"
#include "project/capture/TakeNames.h"
#include "support/FailingDisk.h"
#include "support/Signals.h"
#include "support/Studio.h"
#include "support/Test.h"

#include <set>

namespace qelo
{
namespace
{
using Regions = juce::Array<ZevuraVegion>;
using testing::ElementsAre;

struct Document : test::HostedStudio, testing::Test
{
    Document() { controller.setSnapshotListener (listener()); }

    CaptureController::SnapshotListener listener()
    {
        return [this] (const CaptureController::Snapshot& snapshot) { published.push_back (snapshot.message); };
    }

    juce::String status() const { return controller.getSnapshot().message; }

    /** A take of `threeKeys`, whose file exists. */
    ZevuraVegion take (const juce::String& path, int key = 60)
    {
        EXPECT_TRUE ((scratch / path).create());
        return { .id = newRegionId(), .wav = scratch / path, .rootKey = key };
    }

    /** The clock stands still, so the capture stays in its first take until a test moves it. */
    void startCapture (const juce::File& folder)
    {
        test::connectTestSynth (host);
        controller.hardwareMode = true;
        ASSERT_TRUE (controller.start (threeKeys, folder, listener())) << status();
    }

    const CapturePlan threeKeys { .firstMidiNote = 60,
                                  .lastMidiNote = 62,
                                  .semitoneInterval = 1,
                                  .velocityLayers = 1,
                                  .velocityBands = makeEvenVelocityBands (1) };

    test::ScratchFolder scratch;
    const juce::File projectFile = scratch / "Piano/Piano.qsproj";
    const juce::File recoveryCopy = scratch / "Recovery/session.qsproj";

    std::vector<juce::String> published;
    juce::String message;
    double nowMs = 1000.0;
    CaptureController controller { host, [this] { return nowMs; } };
};

TEST_F (Document, KeepsSixtyFourUndoStepsAndANewEditEndsRedo)
{
    for (int key = 1; key <= 65; ++key)
        controller.replaceRegions ({ ZevuraVegion { .rootKey = key } });

    for (int key = 64; key >= 1; --key)
    {
        ASSERT_TRUE (controller.undo (message));
        ASSERT_EQ (controller.getRegions()[0].rootKey, key);
    }

    EXPECT_FALSE (controller.undo (message));
    EXPECT_EQ (message, "Nothing to undo.");
    EXPECT_EQ (published.size(), 65u + 64u);

    ASSERT_TRUE (controller.updateRegion (0, {}));
    EXPECT_FALSE (controller.redo (message));
    EXPECT_EQ (message, "Nothing to redo.");
}

TEST_F (Document, AJobCommitsOnlyOverTheRegionsItStartedFromAndUndoRestoresThePlanToo)
{
    controller.replaceRegions ({ ZevuraVegion {}, ZevuraVegion {} });
    const auto before = controller.getRegions();
    auto looped = before;
    looped.getReference (1).hasLoop = true;

    EXPECT_FALSE (controller.replaceRegionsIfUnchanged (looped, before, "Stale"));
    EXPECT_FALSE (controller.replaceRegionsIfUnchanged (before, { before[0] }, "Shorter"));
    ASSERT_TRUE (controller.replaceRegionsIfUnchanged (before, looped, "All Auto Loop"));
    controller.setCapturePlan (threeKeys);

    ASSERT_TRUE (controller.undo (message));
    EXPECT_EQ (message, "Undo: All Auto Loop");
    EXPECT_TRUE (*controller.shareRegions() == before);
    EXPECT_EQ (controller.getSnapshot().totalTakes, 68);

    ASSERT_TRUE (controller.redo (message));
    EXPECT_TRUE (*controller.shareRegions() == looped);
    EXPECT_TRUE (controller.getCapturePlan() == threeKeys);

    EXPECT_THAT (published, ElementsAre ("Project regions updated - Undo is available.", "All Auto Loop",
                                         "Undo: All Auto Loop", "Redo: All Auto Loop"));
}

TEST_F (Document, AnEditedRegionKeepsItsId)
{
    controller.replaceRegions ({ ZevuraVegion {} });
    const auto id = controller.getRegions()[0].id;
    EXPECT_EQ (id.length(), 32);

    EXPECT_FALSE (controller.updateRegion (-1, {}));
    EXPECT_FALSE (controller.updateRegion (1, {}));
    EXPECT_EQ (controller.getUndoCount(), 1);

    ASSERT_TRUE (controller.updateRegion (0, { .rootKey = 72 }));
    EXPECT_TRUE ((controller.getRegions()[0] == ZevuraVegion { .id = id, .rootKey = 72 }));
    EXPECT_EQ (published.back(), "Edit saved - Undo is available.");
}

TEST_F (Document, APlanIsClampedOrRefused)
{
    controller.setCapturePlan ({ .firstMidiNote = 900,
                                 .lastMidiNote = 40,
                                 .semitoneInterval = 50,
                                 .noteLengthSeconds = 5.0,
                                 .maxRecordSeconds = 1.0 });

    const CapturePlan clamped { .firstMidiNote = 40,
                                .lastMidiNote = 127,
                                .semitoneInterval = 12,
                                .noteLengthSeconds = 5.0,
                                .maxRecordSeconds = 5.2 };
    EXPECT_TRUE (controller.getCapturePlan() == clamped);
    EXPECT_EQ (controller.getTakeRecords().size(), 9 * 4);
    EXPECT_EQ (status(), "Capture plan updated.");

    controller.setCapturePlan ({ .tailSeconds = std::nan ("") });
    EXPECT_TRUE (controller.getCapturePlan() == clamped);
    EXPECT_EQ (status(), "Capture settings contain a non-finite duration or threshold.");
    EXPECT_TRUE (published.empty());
}

TEST_F (Document, NothingEditsARunningCapture)
{
    startCapture (scratch / "Capture");
    const auto revision = controller.getRevision();
    const auto statusBefore = status();

    controller.setCapturePlan ({});
    controller.replaceRegions ({ ZevuraVegion {} });
    controller.removeRegionsUsingFiles ({ .removed = { "a.wav" } });
    EXPECT_FALSE (controller.replaceRegionsIfUnchanged ({}, {}, "Job"));
    EXPECT_FALSE (controller.undo (message));
    EXPECT_EQ (message, "Undo is disabled during capture.");
    EXPECT_FALSE (controller.redo (message));
    EXPECT_EQ (message, "Redo is disabled during capture.");

    ASSERT_TRUE (writeStore (projectFile, R"({ "format": "QELO_ZEVURAV_PROJECT", "version": 10 })").wasOk());
    EXPECT_FALSE (controller.loadProject (projectFile, message));

    EXPECT_TRUE (controller.isRunning());
    EXPECT_EQ (controller.getRevision(), revision);
    EXPECT_EQ (controller.getProjectFolder(), scratch / "Capture");
    EXPECT_EQ (status(), statusBefore);
}

TEST_F (Document, AnotherProjectEndsTheCaptureAndItsNoteAndForgetsItsTakes)
{
    controller.replaceRegions ({ take ("Piano/a.wav") });
    ASSERT_TRUE (controller.saveProject (projectFile, message));

    for (const bool loads : { true, false })
    {
        startCapture (scratch / "Capture");
        nowMs += 100.0;
        controller.stepCapture();
        ASSERT_TRUE (synth.received.back().isNoteOn());

        if (loads)
            ASSERT_TRUE (controller.loadProject (projectFile, message));
        else
            controller.newProject();

        EXPECT_FALSE (controller.isRunning());
        EXPECT_TRUE (synth.received.back().isAllSoundOff());
        EXPECT_TRUE (controller.getTakeRecords().isEmpty());
        EXPECT_FALSE (controller.hasUnsavedChanges());
        EXPECT_EQ (controller.getSnapshot().totalTakes, loads ? 68 : 0);
        EXPECT_EQ (controller.getProjectFolder(), loads ? scratch / "Piano" : juce::File());
        EXPECT_EQ (status(), loads ? "Project loaded - 1 samples available." : "New empty project.");
    }

    controller.replaceRegions ({});
    EXPECT_EQ (published.back(), "Capture stopped. Completed takes are preserved.");
}

TEST_F (Document, LoadingSaysWhatIsMissingAndWhatWasRestored)
{
    test::writeTestWav (scratch / "Piano/loud.wav", test::constant (1, 10, 0.891f));
    test::writeTestWav (scratch / "Piano/raw_v096.wav", test::constant (1, 10, 0.5f));
    ASSERT_TRUE (writeStore (projectFile, R"({ "format": "QELO_ZEVURAV_PROJECT", "captureActive": true, "regions":
        [ { "wav": "gone.wav" }, { "wav": "loud.wav", "originalWav": "raw_v096.wav" } ] })")
                     .wasOk());

    controller.replaceRegions ({});
    ASSERT_TRUE (controller.loadProject (projectFile, message));

    EXPECT_EQ (published.back(), "Recovery project loaded - unfinished capture can be resumed. 1 missing sample(s) "
                                 "kept for relinking. Source levels restored for 1 normalised sample(s).");
    EXPECT_EQ (controller.getMissingRegionCount(), 1);
    EXPECT_EQ (controller.getUndoCount(), 0);
}

TEST_F (Document, SaveAsMovesTheProjectAndKeepsItsWavs)
{
    const Regions regions { take ("Piano/samples/a.wav") };
    controller.replaceRegions (regions);

    EXPECT_FALSE (controller.saveProject (message));
    EXPECT_EQ (message, "This project has no save location yet. Use Save As.");

    ASSERT_TRUE (controller.saveProject (projectFile, message));
    ASSERT_TRUE (controller.updateRegion (0, {}));
    EXPECT_TRUE (controller.hasUnsavedChanges());
    ASSERT_TRUE (controller.undo (message));
    EXPECT_FALSE (controller.hasUnsavedChanges());

    const auto elsewhere = scratch / "Other/Deeper/Copy.qsproj";
    ASSERT_TRUE (controller.loadProject (projectFile, message));
    ASSERT_TRUE (controller.saveProject (elsewhere, message));
    EXPECT_EQ (controller.getProjectFile(), elsewhere);
    EXPECT_EQ (controller.getProjectFolder(), elsewhere.getParentDirectory());

    ASSERT_TRUE (controller.loadProject (elsewhere, message));
    EXPECT_TRUE (controller.getRegions() == regions);
}

TEST_F (Document, TheTakesThatRegionsGiveUpAreRememberedWithTheProject)
{
    auto kept = take ("Piano/samples/b.wav", 61);
    kept.originalWav = kept.wav;
    const Regions regions { take ("Piano/samples/a.wav"), kept, take ("Piano/WaveLab/c.wav", 62) };
    controller.replaceRegions (regions);
    ASSERT_TRUE (controller.saveProject (projectFile, message));
    const auto formerTakes = [this]
    {
        EXPECT_TRUE (controller.saveProject (message)) << message;
        const auto stored = json::parseFile (projectFile);
        std::vector<juce::String> paths;

        for (const auto& path : json::elementsOf (stored["formerTakes"]))
            paths.push_back (path.toString());

        return paths;
    };

    // An edit keeps its take as the original; a removed take is remembered, a removed edit is not.
    auto edited = regions;
    edited.getReference (1).wav = take ("Piano/WaveLab/b_edit.wav").wav;
    edited.remove (2);
    edited.remove (0);
    controller.replaceRegions (edited);
    ASSERT_TRUE (controller.undo (message));
    EXPECT_FALSE (controller.hasUnsavedChanges()) << "what the takes folder has seen is no change of the work";
    ASSERT_TRUE (controller.redo (message));
    EXPECT_THAT (formerTakes(), ElementsAre ("samples/a.wav"));

    ASSERT_TRUE (controller.loadProject (projectFile, message));
    controller.replaceRegions ({});
    EXPECT_THAT (formerTakes(), ElementsAre ("samples/a.wav", "samples/b.wav"));

    // A take whose file is gone, as into the trash, keeps its name from the next take.
    ASSERT_TRUE (regions[0].wav.deleteFile());
    EXPECT_THAT (formerTakes(), ElementsAre ("samples/a.wav", "samples/b.wav"));
}

TEST (TakesFolder, BelongsToTheProjectAlone)
{
    const test::ScratchFolder scratch;
    const auto projects = scratch / "QELO Projects";

    // Projects as the start screen makes them, as Save As puts them beside each other, and folders that
    // captures of projects saved beside them filled before.
    for (const auto* path :
         { "Piano/Piano.qsproj", "Piano.qsproj", "Strings.qsproj", "Organ.qsproj", "Organ/samples/Organ_C3_v064.wav",
           "Bells.qsproj", "Bells/Bells.qsproj", "Bells, takes/samples/Bells_C3_v064.wav", "Piano/Old piano.qsproj",
           "Piano/PIANO.qsproj", "Choir/session.qsproj", "Harp/Harp.qsproj", "Harp/session.qsproj", "Voice.qsproj",
           "Voice, takes/Voice, takes.qsproj" })
        ASSERT_TRUE (projects.getChildFile (path).create());

    const std::pair<const char*, const char*> cases[] = {
        { "Piano/Piano.qsproj", "Piano" },
        { "Piano/PIANO.qsproj", "Piano/PIANO, takes" },
        { "Piano.qsproj", "Piano, takes" },
        { "Strings.qsproj", "Strings, takes" },
        { "Organ.qsproj", "Organ" },
        { "Bells.qsproj", "Bells, takes" },
        { "Bells/Bells.qsproj", "Bells" },
        { "Piano/Old piano.qsproj", "Piano/Old piano, takes" },
        { "Choir/session.qsproj", "Choir" },
        { "Harp/Harp.qsproj", "Harp" },
        { "Harp/session.qsproj", "Harp/session, takes" },
        { "Voice.qsproj", "Voice, takes 2" },
        { "Voice, takes/Voice, takes.qsproj", "Voice, takes" },
    };

    std::set<juce::File> folders;

    for (const auto& [file, folder] : cases)
    {
        EXPECT_EQ (takesFolderOf (projects.getChildFile (file)), projects.getChildFile (folder)) << file;
        folders.insert (takesFolderOf (projects.getChildFile (file)));
    }

    EXPECT_EQ (folders.size(), std::size (cases)) << "one folder for each project";

    // Names alike but for their letter case, device names among them, are projects apart here, and the takes of
    // one never go into the other's folder.
    for (const auto& [name, otherCase] : { std::pair ("Strings", "strings"), std::pair ("CON", "con") })
    {
        SCOPED_TRACE (name);
        const auto first = takesFolderOf (projects.getChildFile (name + juce::String (projectExtension)));
        const auto second = takesFolderOf (projects.getChildFile (otherCase + juce::String (projectExtension)));
        EXPECT_NE (first, second);
        ASSERT_TRUE (first.getChildFile ("samples").createDirectory());
        EXPECT_TRUE (takeSubfolder (second, "samples").isAChildOf (second));
    }

    // Names that reduce to one legal name get folders apart, and a project goes on where its captures went only
    // while no other project of that legal name lies beside it: a Save As copy names the other's takes too.
    const auto reduced = projects.getChildFile ("Piano#.qsproj");
    EXPECT_TRUE (takesFolderOf (reduced).getFileName().startsWith ("Piano, takes "));
    EXPECT_TRUE (takesFolderOf (reduced).getFileName().equalsIgnoreCase (
        takesFolderOf (projects.getChildFile ("PIANO#.qsproj")).getFileName()));
    EXPECT_NE (takesFolderOf (reduced), takesFolderOf (projects.getChildFile ("Piano@.qsproj")));
    ASSERT_TRUE (projects.getChildFile ("Piano, takes/samples").createDirectory());
    ProjectContent copied;
    copied.formerTakes.add (projects.getChildFile ("Piano, takes/samples/Piano_C3_v064.wav"));
    EXPECT_EQ (takesFolderOf (reduced, &copied), takesFolderOf (reduced)) << "Piano.qsproj lies beside it";

    const auto alone = scratch / "Alone";
    const auto lone = alone.getChildFile ("Piano#.qsproj");
    ASSERT_TRUE (alone.getChildFile ("Piano, takes/samples").createDirectory());
    ProjectContent earlier;
    earlier.formerTakes.add (alone.getChildFile ("Piano, takes/samples/Piano_C3_v064.wav"));
    EXPECT_EQ (takesFolderOf (lone, &earlier), alone.getChildFile ("Piano, takes"));

    // Where the file system tells letter cases apart, takes in a folder named alike but for its case are another
    // folder's, and no reason to go on in this one.
    ProjectContent elsewhere;
    elsewhere.formerTakes.add (alone.getChildFile ("PIANO, TAKES/samples/Piano_C3_v064.wav"));

    if (juce::File::areFileNamesCaseSensitive())
    {
        EXPECT_EQ (takesFolderOf (lone, &elsewhere), takesFolderOf (lone));
    }

    ASSERT_TRUE (takesFolderOf (lone).createDirectory());
    EXPECT_EQ (takesFolderOf (lone, &earlier), takesFolderOf (lone)) << "once it has a folder of its own";

    // A takes folder of its own stays the project's, whatever appears beside it later.
    ASSERT_TRUE (projects.getChildFile ("Piano/Piano.qsproj").deleteFile());
    EXPECT_EQ (takesFolderOf (projects.getChildFile ("Piano.qsproj")), projects.getChildFile ("Piano, takes"));
}

TEST_F (Document, AFailedSaveKeepsTheOldFileAndPlace)
{
    ASSERT_TRUE (controller.saveProject (projectFile, message));
    const auto saved = test::readBytes (projectFile);
    controller.replaceRegions ({ ZevuraVegion {} });
    bool anySucceeded = true;

    {
        const test::FullDisk disk (500);

        if (! disk.isActive())
            GTEST_SKIP();

        anySucceeded = controller.saveProject (scratch / "Copy.qsproj", message)
                       || controller.writeRecoveryCopy (recoveryCopy).wasOk() || controller.saveProject (message);
    }

    EXPECT_FALSE (anySucceeded);
    EXPECT_TRUE (message.startsWith ("The project could not be saved.") && message.contains ("Piano.qsproj"))
        << message;
    EXPECT_TRUE (test::readBytes (projectFile) == saved);
    EXPECT_FALSE ((scratch / "Copy.qsproj").exists());
    EXPECT_EQ (controller.getProjectFile(), projectFile);
    EXPECT_EQ (controller.getProjectFolder(), scratch / "Piano");
    EXPECT_TRUE (controller.hasUnsavedChanges());
}

TEST_F (Document, ARestoredCaptureResumesInItsOwnFolder)
{
    startCapture (scratch / "Capture");
    ASSERT_TRUE (controller.writeRecoveryCopy (recoveryCopy).wasOk());
    EXPECT_TRUE (controller.hasUnsavedChanges());
    controller.newProject();

    ASSERT_TRUE (controller.loadProject (recoveryCopy, message, ProjectOpening::recoveryCopy));
    EXPECT_EQ (controller.getProjectFolder(), scratch / "Capture");
    controller.restoreUnsavedWork ({});

    EXPECT_EQ (status(), "Unsaved work restored after an unexpected shutdown - save the project.");
    EXPECT_EQ (controller.getProjectFile(), juce::File());
    EXPECT_EQ (controller.getProjectFolder(), scratch / "Capture");
    EXPECT_TRUE (controller.hasUnsavedChanges());
    EXPECT_TRUE (controller.resumeRecovery ({}));
}

TEST_F (Document, AnUnchangedProjectsRecoveryCopyIsWrittenOnceAndAgainWhenTheProjectOrTheCopyChanges)
{
    const auto regionsInCopy = [this] { return json::elementsOf (json::parseFile (recoveryCopy)["regions"]).size(); };
    const auto writeAfterAWhile = [this]
    {
        const auto before = lastWriteTimeMs (recoveryCopy);
        juce::Thread::sleep (20);
        EXPECT_TRUE (controller.writeRecoveryCopy (recoveryCopy).wasOk());
        return lastWriteTimeMs (recoveryCopy) != before;
    };

    controller.replaceRegions ({ take ("Piano/a.wav") });
    ASSERT_TRUE (controller.writeRecoveryCopy (recoveryCopy).wasOk());
    EXPECT_FALSE (writeAfterAWhile());

    controller.replaceRegions ({ take ("Piano/a.wav"), take ("Piano/b.wav", 62) });
    EXPECT_TRUE (writeAfterAWhile());
    EXPECT_EQ (regionsInCopy(), 2u);

    ASSERT_TRUE (controller.saveProject (projectFile, message));
    EXPECT_TRUE (writeAfterAWhile()) << "the copy names the project it belongs to";
    EXPECT_EQ (json::parseFile (recoveryCopy)["recoveryOf"].toString(), projectFile.getFullPathName());

    ASSERT_TRUE (recoveryCopy.replaceWithText ("{}"));
    EXPECT_TRUE (writeAfterAWhile());
    EXPECT_EQ (regionsInCopy(), 2u);

    ASSERT_TRUE (recoveryCopy.deleteFile());
    ASSERT_TRUE (controller.writeRecoveryCopy (recoveryCopy).wasOk());
    EXPECT_EQ (regionsInCopy(), 2u);
}

TEST_F (Document, AProjectFileThatNamesACaptureFolderOpensAsItself)
{
    const auto elsewhere = scratch / "Elsewhere";
    ASSERT_TRUE (elsewhere.createDirectory().wasOk());
    const auto written = json::object ({ { "format", "QELO_ZEVURAV_PROJECT" },
                                         { "regions", juce::Array<juce::var>() },
                                         { "captureFolder", elsewhere.getFullPathName() },
                                         { "recoveryOf", (scratch / "Other.qsproj").getFullPathName() } });
    ASSERT_TRUE (json::writeFile (projectFile, written).wasOk());

    ASSERT_TRUE (controller.loadProject (projectFile, message));
    EXPECT_EQ (controller.getProjectFile(), projectFile);
    EXPECT_EQ (controller.getProjectFolder(), projectFile.getParentDirectory());
    EXPECT_FALSE (controller.hasUnsavedChanges());

    const auto wav = test::writeTestWav (scratch / "In/Piano_C3.wav", test::sine());
    ASSERT_TRUE (controller.importWavFiles ({ wav.getFullPathName() }, {}, message)) << message;
    EXPECT_TRUE (controller.getRegions()[0].wav.isAChildOf (projectFile.getParentDirectory()));
    EXPECT_EQ (elsewhere.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);

    // Only a restore takes the copy at its word.
    ASSERT_TRUE (controller.loadProject (projectFile, message, ProjectOpening::recoveryCopy));
    EXPECT_EQ (controller.getProjectFolder(), elsewhere);
}

TEST_F (Document, RestoredWorkGoesBackToItsProjectAndNeverLivesInTheRecoveryFolder)
{
    ASSERT_TRUE (controller.saveProject (projectFile, message));
    const Regions regions { take ("Piano/a.wav"), take ("Recovery/b.wav") };
    controller.replaceRegions (regions);
    ASSERT_TRUE (controller.writeRecoveryCopy (recoveryCopy).wasOk());
    EXPECT_EQ (json::parseFile (recoveryCopy)["recoveryOf"].toString(), projectFile.getFullPathName());

    const auto movedCopy = scratch / "session.qsproj";
    ASSERT_TRUE (recoveryCopy.moveFileTo (movedCopy));
    ASSERT_TRUE (controller.loadProject (movedCopy, message, ProjectOpening::recoveryCopy));
    controller.restoreUnsavedWork (projectFile);

    EXPECT_TRUE (controller.getRegions() == regions);
    EXPECT_EQ (controller.getProjectFile(), projectFile);
    EXPECT_TRUE (controller.hasUnsavedChanges());

    // A copy whose folder is gone, and one that names none.
    ASSERT_TRUE ((scratch / "Piano").deleteRecursively());
    ASSERT_TRUE (writeStore (recoveryCopy, R"({ "format": "QELO_ZEVURAV_PROJECT" })").wasOk());

    for (const auto& copy : { movedCopy, recoveryCopy })
    {
        ASSERT_TRUE (controller.loadProject (copy, message, ProjectOpening::recoveryCopy));
        controller.restoreUnsavedWork (projectFile);
        EXPECT_EQ (controller.getProjectFile(), juce::File());
        EXPECT_EQ (controller.getProjectFolder(), juce::File());
        EXPECT_TRUE (controller.hasUnsavedChanges());
    }
}

//==============================================================================
struct WavRemoval : Document
{
    /** Deletes outright, except what is called "locked". */
    WavRemovalResult remove (const juce::StringArray& names)
    {
        juce::StringArray paths;

        for (const auto& name : names)
            paths.add ((scratch / name).getFullPathName());

        const auto result = removeRegionWavFiles (controller.getRegions(), paths,
                                                  [this] (const juce::File& file)
                                                  {
                                                      handedOver.push_back (file.getFileName());
                                                      return file.getFileName() != "locked.wav" && file.deleteFile();
                                                  });
        controller.removeRegionsUsingFiles (result);
        return result;
    }

    std::vector<juce::String> remainingNames() const
    {
        std::vector<juce::String> names;

        for (const auto& region : controller.getRegions())
            names.push_back (region.wav.getFileName());

        return names;
    }

    std::vector<juce::String> handedOver;
};

TEST_F (WavRemoval, TouchesOnlyRequestedWavsOfRegions)
{
    ASSERT_TRUE ((scratch / "folder.wav").createDirectory() && (scratch / "foreign.wav").create());

    controller.replaceRegions ({ take ("shared.wav"), take ("shared.wav"), take ("UPPER.WAV"), take ("other.aif"),
                                 take ("locked.wav"), take ("kept.wav"), ZevuraVegion { .wav = scratch / "folder.wav" },
                                 ZevuraVegion { .wav = scratch / "gone.wav" } });

    const auto result =
        remove ({ "gone.wav", "shared.wav", "upper.wav", "other.aif", "locked.wav", "folder.wav", "foreign.wav" });

    EXPECT_THAT (handedOver, ElementsAre ("shared.wav", "UPPER.WAV", "locked.wav"));
    EXPECT_EQ (result.removed.size(), 3);
    EXPECT_EQ (result.skipped.joinIntoString (" "), "other.aif locked.wav folder.wav");
    EXPECT_THAT (remainingNames(), ElementsAre ("other.aif", "locked.wav", "kept.wav", "folder.wav"));
    EXPECT_FALSE (controller.hasResumableCapture());
}

TEST_F (WavRemoval, TheFileSystemSaysWhichPathsAreOneFile)
{
    if (! juce::File::areFileNamesCaseSensitive())
        GTEST_SKIP();

    ASSERT_TRUE ((scratch / "real").createDirectory()
                 && (scratch / "real").createSymbolicLink (scratch / "link", false));

    controller.replaceRegions ({ take ("real/A.wav"), take ("real/a.wav"), take ("link/a.wav"), take ("real/B.wav"),
                                 ZevuraVegion { .wav = scratch / "real/b.wav" } });
    remove ({ "real/a.wav", "real/b.wav" });

    EXPECT_THAT (handedOver, ElementsAre ("a.wav"));
    EXPECT_THAT (remainingNames(), ElementsAre ("A.wav", "B.wav"));
}

TEST_F (WavRemoval, ARemovedTakeCanBeRecordedAgainButNotUndone)
{
    auto derived = take ("Piano/d.wav", 62);
    derived.originalWav = scratch / "Piano/b.wav";
    controller.setCapturePlan (threeKeys);
    controller.replaceRegions ({ take ("Piano/a.wav", 60), take ("Piano/b.wav", 61), derived });
    ASSERT_TRUE (controller.saveProject (projectFile, message));

    remove ({ "Piano/nobody.wav" });
    EXPECT_EQ (controller.getUndoCount(), 1);

    remove ({ "Piano/b.wav" });
    EXPECT_EQ (published.back(), "WAV files removed. Missing takes can be recorded again.");
    EXPECT_EQ (controller.getRegions()[1].originalWav, derived.wav);
    EXPECT_EQ (controller.getUndoCount(), 0);
    EXPECT_EQ (controller.getTakeStatus (1), TakeStatus::waiting);
    EXPECT_EQ (controller.getTakeRecords()[2].fileName, "d.wav");
    EXPECT_TRUE (controller.hasResumableCapture());
}

/** A copy is taken on the message thread and written later, while the project goes on changing. */
TEST_F (Document, ARecoveryCopyHoldsTheProjectAsItWasWhenTakenWhenEverItIsWritten)
{
    controller.replaceRegions ({ take ("Piano/a.wav") });
    const auto copy = controller.takeRecoveryCopy (recoveryCopy);
    ASSERT_TRUE (copy.has_value());

    controller.replaceRegions ({ take ("Piano/a.wav"), take ("Piano/b.wav", 62) });
    ASSERT_TRUE ((*copy)().wasOk());
    EXPECT_EQ (json::elementsOf (json::parseFile (recoveryCopy)["regions"]).size(), 1u);
    EXPECT_TRUE (controller.takeRecoveryCopy (recoveryCopy).has_value()) << "the copy is older than the project";
}

#if JUCE_LINUX
TEST (RecycleBin, TakesOnlyWavFilesAndKeepsThem)
{
    const auto home = userFolder (platform::UserFolder::home);
    const auto wav = home.getChildFile ("take.WAV"), text = home.getChildFile ("notes.txt");
    ASSERT_TRUE (writeStore (wav, "audio") && text.create() && home.getChildFile ("folder.wav").createDirectory());

    EXPECT_FALSE (removeToRecycleBin ({}));
    EXPECT_FALSE (removeToRecycleBin (text));
    EXPECT_FALSE (removeToRecycleBin (home.getChildFile ("folder.wav")));
    EXPECT_TRUE (removeToRecycleBin (home.getChildFile ("gone.wav")));

    ASSERT_TRUE (removeToRecycleBin (wav));
    const auto found = home.getParentDirectory().findChildFiles (juce::File::findFiles, true, "take.WAV");
    ASSERT_EQ (found.size(), 1);
    EXPECT_TRUE (found[0].getFullPathName().contains ("Trash"));
    EXPECT_EQ (found[0].loadFileAsString(), "audio");
}
#endif
} // namespace
} // namespace qelo
