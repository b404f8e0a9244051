#include "core/Files.h"
#include "core/Json.h"
#include "project/CaptureSessionFixture.h"
#include "project/ProjectFile.h"
#include "project/ProjectRecovery.h"
#include "project/WavRemoval.h"
#include "project/capture/TakeNames.h"
#include "project/capture/WholeTakes.h"
#include "support/FailingDisk.h"
#include "support/LogLines.h"
#include "support/Tools.h"

namespace qelo::test
{
namespace
{
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr auto stopped = "Capture stopped. Completed takes are preserved.";
constexpr auto midiLost = "MIDI OUT device was lost - capture stopped. Reconnect it, then use RESUME.";
constexpr auto audioLost =
    "Audio device stopped or its sample rate changed. Completed WAVs were preserved; reconnect and RESUME.";

struct HardwareCapture : CaptureSession, testing::Test
{
    HardwareCapture() { useHardware(); }
};

void unplugCard (CaptureSession& s)
{
    s.card.setPluggedIn (false);
    ASSERT_TRUE (pumpUntil ([&] { return ! s.host.getStatus().audioReady; }));
}

/** A new start of the program that opens the recovery copy of a hardware capture. */
void restoreHardwareCapture (CaptureSession& later, const juce::File& copy)
{
    connectTestSynth (later.host);
    later.controller.hardwareMode = true;
    juce::String answer;
    ASSERT_TRUE (later.controller.loadProject (copy, answer, ProjectOpening::recoveryCopy)) << answer;
}

/** What a write of an older version left when it was cut off: the header, and less audio than it states. */
juce::File cutOffWav (const juce::File& file)
{
    const auto whole = readBytes (writeTestWav (file, sine ({ .seconds = 0.1 })));
    EXPECT_TRUE (file.replaceWithData (whole.getData(), whole.getSize() - 100));
    return file;
}

void reconnectEverything (CaptureSession& s)
{
    s.synth.unplugged = false;
    s.card.setPluggedIn (true);
    ASSERT_EQ (s.host.reopenAudioDevice(), "");
    connectTestSynth (s.host);
}

/** Each region's WAV has its key's pitch and one whole note, neither cut short nor struck twice. */
void expectWholeNotes (const CaptureSession& s)
{
    for (const auto& region : s.controller.getRegions())
    {
        const auto wav = readTestWav (region.wav);
        const auto noteSeconds = 0.2 + s.synth.releaseSeconds / 3.0; // A straight fall has a third of the energy.
        const auto level = s.synth.fullLevel * 64.0 / 127.0;
        const auto energy = std::pow (rmsOf (wav.audio), 2.0) * wav.audio.getNumSamples() / wav.sampleRate;

        EXPECT_NEAR (energy / (level * level / 2.0), noteSeconds, 0.015);
        EXPECT_NEAR (frequencyOf (wav.audio, wav.sampleRate), juce::MidiMessage::getMidiNoteInHertz (region.rootKey),
                     1.0);
    }
}

//==============================================================================
TEST_F (HardwareCapture, PlaysEachTakeAndReportsEveryStep)
{
    auto plan = oneTakePlan();
    plan.roundRobinTakes = 2;
    plan.midiChannel = 99;
    plan.instrumentName = "Synth";
    synth.fullLevel = 0.9995f;

    ASSERT_TRUE (start (plan, { CaptureTake { 61, 81, 115, 2, 3, 0 }, CaptureTake { 60, 1, 127, 1, 1, 127 } }));
    EXPECT_EQ (snapshots.back().currentTake, "C#3 (MIDI 61) / strike 98  / vel 81-115  / take 2/3");
    EXPECT_EQ (statuses(), "R.");
    runToEnd();

    EXPECT_THAT (messages(), ElementsAre ("Pre-roll 0.10 s...", "Capturing C#3  take 2/3...",
                                          "Saved Synth_C#3_v098_take2.wav", "Pre-roll 0.10 s...", "Capturing C3...",
                                          "Saved Synth_C3_v127.wav", "Capture plan complete - 2 WAV takes saved."));

    const auto& last = snapshots.back();
    EXPECT_EQ (std::tuple (last.running, last.completedTakes, last.totalTakes, last.currentTake, last.lastSavedFile),
               std::tuple (false, 2, 2, juce::String(), juce::String ("Synth_C3_v127.wav")));

    const auto records = controller.getTakeRecords();
    EXPECT_EQ (records[0].fileName, "Synth_C#3_v098_take2.wav");
    EXPECT_FALSE (records[0].nearFullScale);
    EXPECT_TRUE (records[1].nearFullScale);
    EXPECT_EQ (controller.getTakeStatus (2), std::nullopt);

    juce::StringArray sent;

    for (const auto& midi : synth.received)
        sent.add (juce::String::toHexString (midi.getRawData(), midi.getRawDataSize(), 0));

    EXPECT_EQ (sent.joinIntoString (" ").replace ("bf7b00 bf7800", "off"),
               "off off 9f3d62 8f3d00 off off 9f3c7f 8f3c00 off off");

    EXPECT_EQ (controller.getRegions()[0].recordedNoteOffFrame, -1);
    EXPECT_TRUE (controller.isHardwarePlan());
    EXPECT_FALSE (controller.hasResumableCapture());
    EXPECT_FALSE (host.getPlayer().hardwareInputMode);
}

TEST_F (HardwareCapture, FailsASilentTakeAfterOneAndAHalfSecondsAndRetriesItOnResume)
{
    auto plan = oneTakePlan();
    plan.noteLengthSeconds = 5.0;
    synth.silent = true;
    LogLines log;

    ASSERT_TRUE (start (plan));
    runUntil ([&] { return statuses() == "F"; });

    const juce::String reason = "No signal from the hardware input - check the MIDI OUT cable and line-in.";
    EXPECT_NEAR (nowMs(), 100.0 + 1500.0, 25.0);
    EXPECT_EQ (message(), reason + " Press RESUME to retry it.");
    EXPECT_THAT (log.take(), ElementsAre ("[capture] take FAILED: note 60 (C3), peak 0.00000 - " + reason));
    EXPECT_EQ (synth.getSoundingNoteCount(), 0);

    runToEnd();
    EXPECT_EQ (message(), "Capture finished with 1 failed take(s). RESUME retries them.");
    EXPECT_THAT (listFiles (folder), IsEmpty());

    synth.silent = false;
    ASSERT_TRUE (resumeRecovery());
    runToEnd();
    EXPECT_THAT (rootKeys(), ElementsAre (60));
}

TEST_F (HardwareCapture, RecordsAFixedReleaseAsLongAsTheLongestTake)
{
    auto plan = oneTakePlan();
    plan.useSilenceDetection = false;
    plan.tailSeconds = plan.maxRecordSeconds = 12.0;

    ASSERT_TRUE (start (plan));
    runToEnd();

    ASSERT_EQ (statuses(), "S");
    EXPECT_NEAR (controller.getRegions()[0].frameCount / 48000.0, 0.1 + 0.2 + 12.0 + 0.1, 0.025);
}

TEST_F (HardwareCapture, RefusesATakeWithAHoleInIt)
{
    auto plan = oneTakePlan();
    plan.useSilenceDetection = false;

    ASSERT_TRUE (start (plan));
    runFor (350.0);

    for (int step = 0; step < 50; ++step)
        stepWithoutAudio();

    runToEnd();
    EXPECT_THAT (messages(),
                 Contains ("Capture missed 24000 audio frames; the take was not saved. Press RESUME to retry it."));
    EXPECT_THAT (rootKeys(), IsEmpty());
}

TEST_F (HardwareCapture, PublishesOnlyWhatChanges)
{
    controller.setSnapshotListener (listener());
    controller.stop();
    controller.pause();
    controller.skipTake();
    EXPECT_THAT (snapshots, IsEmpty());

    ASSERT_TRUE (start (shortPlan()));
    controller.resume();
    controller.pause();
    controller.pause();
    EXPECT_TRUE (snapshots.back().paused);
    controller.resume();
    controller.skipTake();
    controller.pause();
    controller.stop();

    const auto pausedText = "Capture paused. RESUME restarts the current take.";
    EXPECT_THAT (messages(), ElementsAre ("Pre-roll 0.10 s...", pausedText, "Capture resumed - retaking C3.",
                                          "Sample skipped.", pausedText, stopped));
    EXPECT_FALSE (snapshots.back().paused);
    EXPECT_TRUE (std::ranges::none_of (synth.received, &juce::MidiMessage::isNoteOnOrOff));
}

//==============================================================================
struct Interruption
{
    const char* name;
    std::function<void (CaptureSession&)> happen;
    std::array<const char*, 5> statuses; ///< At the capture's end, for each of the phases below.
    const char* lossText = nullptr;      ///< The capture ends with it, and can be resumed.
};

/** Milliseconds into the second take. */
constexpr std::array<std::pair<const char*, double>, 5> phases {
    { { "pre-roll", 40.0 }, { "note", 200.0 }, { "tail", 360.0 }, { "post-roll", 590.0 }, { "gap", 740.0 } }
};

void pauseAround (CaptureSession& s, const std::function<void()>& meanwhile)
{
    s.controller.pause();
    meanwhile();

    const auto before = s.statuses();
    s.runFor (3000.0);
    EXPECT_EQ (s.statuses(), before);
    EXPECT_EQ (s.synth.getSoundingNoteCount(), 0);
    s.controller.resume();
}

void askForRetake (CaptureSession& s)
{
    juce::String message;
    EXPECT_FALSE (s.controller.queueRetake (0, message));
    EXPECT_EQ (message, "Stop capture before scheduling a retake.");
}

const Interruption interruptions[] = {
    { "Pause", [] (auto& s) { pauseAround (s, [] {}); }, { "SSS", "SSS", "SSS", "SSS", "SSS" } },
    { "Skip", [] (auto& s) { s.controller.skipTake(); }, { "S-S", "S-S", "S-S", "S-S", "SSS" } },
    { "SkipWhilePaused",
      [] (auto& s) { pauseAround (s, [&] { s.controller.skipTake(); }); },
      { "S-S", "S-S", "S-S", "S-S", "SSS" } },
    { "Stop", [] (auto& s) { s.controller.stop(); }, { "SR.", "SR.", "SR.", "SR.", "SS." }, stopped },
    { "Retake", askForRetake, { "SSS", "SSS", "SSS", "SSS", "SSS" } },
    { "UnpluggedCard", unplugCard, { "SF.", "SF.", "SF.", "SF.", "SS." }, audioLost },
    { "NewRate",
      [] (auto& s) { s.host.switchProjectZevuraVate (44100.0); },
      { "SF.", "SF.", "SF.", "SF.", "SS." },
      audioLost },
    // Nothing announces a stall, so one in the gap is found out during the next take.
    { "StalledStream", [] (auto& s) { s.card.stall(); }, { "SF.", "SF.", "SF.", "SF.", "SSF" }, audioLost },
    // Once the note-off has gone out, the take no longer needs the cable.
    { "UnpluggedMidi", [] (auto& s) { s.synth.unplugged = true; }, { "SF.", "SF.", "SS.", "SS.", "SS." }, midiLost },
};

struct InterruptedCapture : testing::TestWithParam<Interruption>
{
};

TEST_P (InterruptedCapture, EndsWithOneRegionForEachRecordedTake)
{
    for (size_t phase = 0; phase < phases.size(); ++phase)
    {
        SCOPED_TRACE (phases[phase].first);
        const std::string expected = GetParam().statuses[phase];

        CaptureSession s;
        s.useHardware();
        ASSERT_TRUE (s.start (s.shortPlan()));
        s.runUntil ([&] { return s.statuses() == "SR."; });
        s.runFor (phases[phase].second);

        GetParam().happen (s);
        s.runToEnd();
        EXPECT_EQ (s.statuses(), expected);
        EXPECT_EQ (std::ssize (s.rootKeys()), std::ranges::count (expected, 'S'));
        EXPECT_EQ (s.controller.hasResumableCapture(), GetParam().lossText != nullptr);

        if (GetParam().lossText != nullptr)
        {
            EXPECT_EQ (s.message(), GetParam().lossText);
            reconnectEverything (s);
            ASSERT_TRUE (s.resumeRecovery());
            s.runToEnd();
            EXPECT_THAT (s.rootKeys(), ElementsAre (60, 64, 68));
        }

        EXPECT_EQ (listFiles (s.folder.getChildFile ("samples")).size(), s.rootKeys().size());
        EXPECT_EQ (s.synth.getSoundingNoteCount(), 0);
        expectWholeNotes (s);
    }
}

INSTANTIATE_TEST_SUITE_P (AtEveryPhase, InterruptedCapture, testing::ValuesIn (interruptions),
                          [] (const auto& test) { return test.param.name; });

//==============================================================================
TEST_F (HardwareCapture, RecordsAQueuedRetakeAndKeepsTheOldWav)
{
    ASSERT_TRUE (start (shortPlan()));
    runToEnd();

    auto regions = controller.getRegions();
    const auto oldWav = regions[1].wav;
    const auto oldBytes = readBytes (oldWav);
    regions.getReference (0).imported = true;
    regions.getReference (2).repeatIndex = 2;
    controller.replaceRegions (regions);

    const auto notFromPlan = "Only samples created by the current capture plan can be recaptured.";
    const auto statusBefore = message();
    juce::String answer;

    for (const auto& [index, reason] : { std::pair { 0, notFromPlan },
                                         { 2, notFromPlan },
                                         { 3, "The selected sample is not part of a saved capture project." } })
    {
        EXPECT_FALSE (controller.canRetake (index));
        EXPECT_FALSE (controller.queueRetake (index, answer));
        EXPECT_EQ (answer, reason);
    }

    EXPECT_EQ (message(), statusBefore);
    EXPECT_FALSE (controller.hasResumableCapture()) << "A take lacks its region, but the capture is over.";
    ASSERT_TRUE (controller.undo (answer));

    // A retake that is undone leaves nothing to resume.
    ASSERT_TRUE (controller.queueRetake (1, answer));
    EXPECT_EQ (answer, "Selected take queued for recapture. The existing WAV remains on disk.");
    ASSERT_TRUE (controller.undo (answer));
    EXPECT_FALSE (resumeRecovery());
    EXPECT_EQ (message(), "Recovery is already complete.");
    EXPECT_FALSE (resumeRecovery());
    EXPECT_EQ (message(), "There is no unfinished capture to resume.");

    ASSERT_TRUE (controller.canRetake (1));
    ASSERT_TRUE (controller.queueRetake (1, answer));
    ASSERT_TRUE (resumeRecovery());
    runToEnd();

    EXPECT_EQ (statuses(), "S");
    EXPECT_EQ (message(), "Capture plan complete - 3 WAV takes saved.");
    EXPECT_THAT (rootKeys(), ElementsAre (60, 68, 64));
    EXPECT_NE (controller.getRegions().getLast().wav, oldWav);
    EXPECT_EQ (readBytes (oldWav), oldBytes);
}

TEST_F (HardwareCapture, ProjectsSavedSideBySideRecordTheirRetakesInFoldersOfTheirOwn)
{
    const auto projects = scratch / "QELO Projects";
    const juce::StringArray names { "Alpha", "Beta" };
    juce::String answer;

    for (const auto& name : names)
    {
        folder = scratch / ("Capture " + name);
        ASSERT_TRUE (start (shortPlan()));
        runToEnd();
        ASSERT_TRUE (controller.saveProject (projects.getChildFile (name + ".qsproj"), answer)) << answer;
    }

    // Each opened again, with its middle take recorded anew.
    for (const auto& name : names)
    {
        const auto projectFile = projects.getChildFile (name + ".qsproj");
        ASSERT_TRUE (controller.loadProject (projectFile, answer));
        const auto opened = controller.getRegions();
        EXPECT_EQ (opened[0].wav.getParentDirectory(), scratch / ("Capture " + name + "/samples"));

        ASSERT_TRUE (controller.queueRetake (1, answer));
        ASSERT_TRUE (resumeRecovery());
        runToEnd();
        ASSERT_EQ (statuses(), "S");
        EXPECT_EQ (controller.getRegions()[0].wav, opened[0].wav) << "the other takes point where they pointed";
        EXPECT_EQ (controller.getRegions().getLast().wav.getParentDirectory(),
                   projects.getChildFile (name + ", takes/samples"));
    }

    // One take each, under the same name, and nothing else beside the two project files.
    const auto take = controller.getRegions().getLast().wav.getFileName().toStdString();
    EXPECT_THAT (listFiles (projects),
                 ElementsAre ("Alpha, takes", "Alpha, takes/samples", "Alpha, takes/samples/" + take, "Alpha.qsproj",
                              "Beta, takes", "Beta, takes/samples", "Beta, takes/samples/" + take, "Beta.qsproj"));
}

TEST_F (HardwareCapture, RecapturesOneLayerInsideItsProjectAndOtherwiseStartsANewOne)
{
    auto plan = shortPlan();
    plan.velocityLayers = 2;
    ASSERT_TRUE (start (plan));
    runToEnd();

    // C3 is missing from both layers when the project is opened again.
    const auto projectFile = folder.getChildFile ("Synth.qsproj");
    const auto first = controller.getRegions();
    juce::String answer;
    ASSERT_TRUE (controller.saveProject (projectFile, answer));
    ASSERT_TRUE (first[0].wav.deleteFile() && first[3].wav.deleteFile());
    ASSERT_TRUE (controller.loadProject (projectFile, answer));

    auto layerPlan = plan;
    layerPlan.velocityCaptureMode = CaptureOrder::selectedLayerOnly;
    layerPlan.selectedVelocityLayer = 2;
    layerPlan.lastMidiNote = 64;
    EXPECT_FALSE (controller.startKeepsRegions (layerPlan, folder));
    controller.setCapturePlan (layerPlan);
    EXPECT_FALSE (controller.startKeepsRegions (layerPlan, scratch / "Elsewhere"));
    EXPECT_FALSE (controller.startKeepsRegions (plan, folder));
    EXPECT_TRUE (controller.startKeepsRegions (layerPlan, folder));

    ASSERT_TRUE (controller.updateRegion (0, controller.getRegions()[0]));
    ASSERT_TRUE (start (layerPlan));
    runToEnd();

    const auto regions = controller.getRegions();
    ASSERT_THAT (rootKeys(), ElementsAre (64, 68, 68, 60, 64));
    EXPECT_THAT ((std::array { regions[0].id, regions[1].id, regions[2].id }),
                 ElementsAre (first[1].id, first[2].id, first[5].id));
    EXPECT_EQ (regions[4].velocityLow, 64);
    ASSERT_EQ (controller.getMissingRegionCount(), 1);
    EXPECT_EQ (controller.getMissingRegions()[0].id, first[0].id);
    EXPECT_EQ (controller.getProjectFile(), projectFile);
    EXPECT_EQ (controller.getUndoCount(), 0);

    ASSERT_TRUE (start (plan));
    EXPECT_THAT (rootKeys(), IsEmpty());
    EXPECT_EQ (controller.getMissingRegionCount(), 0);
    EXPECT_EQ (controller.getProjectFile(), juce::File());
    EXPECT_TRUE (controller.hasUnsavedChanges());
}

TEST_F (HardwareCapture, ResumesAnOpenedProjectWithItsOwnSourceRateAndThreshold)
{
    auto plan = oneTakePlan();
    plan.noteLengthSeconds = 2.0;
    plan.zevuraVate = 44100;
    plan.hardwareSignalThreshold = 0.00005f;
    synth.fullLevel = 0.0005f; // No signal at the default threshold.

    juce::String answer;
    ASSERT_TRUE (start (plan));
    ASSERT_EQ (host.switchProjectZevuraVate (48000.0), "");
    runToEnd();
    ASSERT_TRUE (controller.saveProject (folder.getChildFile ("Soft.qsproj"), answer));

    CaptureSession later;
    connectTestSynth (later.host);
    later.synth.fullLevel = synth.fullLevel;
    ASSERT_TRUE (later.controller.loadProject (folder.getChildFile ("Soft.qsproj"), answer));
    ASSERT_TRUE (later.resumeRecovery());
    later.runToEnd();

    ASSERT_EQ (later.statuses(), "S");
    EXPECT_TRUE (later.controller.hardwareMode);
    EXPECT_EQ (readTestWav (later.controller.getRegions()[0].wav).sampleRate, 44100);
}

TEST_F (HardwareCapture, AStoppedCaptureResumesWithItsMissingTakesAlsoAfterItsProjectIsReopened)
{
    ASSERT_TRUE (start (shortPlan()));
    runUntil ([&] { return statuses() == "SR."; });
    controller.stop();
    EXPECT_TRUE (controller.hasResumableCapture());

    juce::String answer;
    const auto projectFile = folder.getChildFile ("session.qsproj");
    ASSERT_TRUE (controller.saveProject (projectFile, answer)) << answer;
    controller.newProject();
    ASSERT_TRUE (controller.loadProject (projectFile, answer)) << answer;
    ASSERT_TRUE (resumeRecovery()) << message();
    runToEnd();

    EXPECT_THAT (rootKeys(), ElementsAre (60, 64, 68));
    EXPECT_EQ (listFiles (folder.getChildFile ("samples")).size(), 3);
}

TEST_F (HardwareCapture, ACheckpointFollowsTheStartEverySavedTakeAndTheEnd)
{
    using enum CaptureController::Checkpoint;
    std::vector<std::pair<CaptureController::Checkpoint, int>> checkpoints;
    controller.setCheckpoint ([&] (auto moment) { checkpoints.emplace_back (moment, controller.getRegions().size()); });

    ASSERT_TRUE (start (shortPlan()));
    runToEnd();
    ASSERT_TRUE (resumeRecovery() == false);
    EXPECT_THAT (checkpoints,
                 ElementsAre (std::pair (captureStarts, 0), std::pair (takeSaved, 1), std::pair (takeSaved, 2),
                              std::pair (takeSaved, 3), std::pair (captureEnds, 3)));
}

/** Crash protection as the workstation keeps it: the takes rely on the copy that the start writes. */
TEST_F (HardwareCapture, TheCopyOfTheStartIsOnTheDiskBeforeTheFirstTakeAndTheCopyOfTheEndFollows)
{
    ProjectRecovery recovery (scratch / "Recovery");
    ASSERT_TRUE (
        recovery.startSession ([this] (const juce::File& target) { return controller.takeRecoveryCopy (target); })
            .wasOk());
    controller.setCheckpoint ([&] (auto moment) { recovery.followCapture (moment); });
    const auto copy = recovery.recoveryProjectFile();

    std::optional<ProjectReadResult> atFirstTake;
    ASSERT_TRUE (controller.start (shortPlan(), folder,
                                   [&] (auto)
                                   {
                                       if (! atFirstTake)
                                           atFirstTake = readProjectFile (copy);
                                   }));
    ASSERT_TRUE (atFirstTake && atFirstTake->origin) << "no copy before the first take";
    EXPECT_EQ (atFirstTake->origin->projectFolder, folder);
    EXPECT_GT (atFirstTake->origin->captureStartedMs, 0);

    runToEnd();
    EXPECT_TRUE (pumpUntil (
        [&]
        {
            const auto now = readProjectFile (copy);
            return now.content.regions.size() == 3 && ! now.content.captureActive && now.origin
                   && now.origin->captureStartedMs == 0;
        }));

    recovery.endSession();
    EXPECT_FALSE (copy.exists());
}

TEST_F (HardwareCapture, StopsWhenTheDiskIsFullAndResumesOnceThereIsRoom)
{
    test::SmallDisk disk (folder, 240 * 1024);

    if (! disk.isActive())
        GTEST_SKIP() << "A small disk of its own needs root.";

    ASSERT_TRUE (start (shortPlan()));
    runToEnd();

    EXPECT_EQ (statuses(), "SF.");
    EXPECT_TRUE (message().startsWith ("Could not finish the capture WAV. Check disk space and permissions. The disk "
                                       "is full, so the capture stopped: the take needed "))
        << message();
    EXPECT_TRUE (message().contains (" then press RESUME.")) << message();
    EXPECT_FALSE (resumeRecovery());
    EXPECT_TRUE (message().startsWith ("There is still too little room on the disk for the next take")) << message();

    ASSERT_TRUE (disk.resize (8 * 1024 * 1024));
    ASSERT_TRUE (resumeRecovery()) << message();
    runToEnd();

    EXPECT_THAT (rootKeys(), ElementsAre (60, 64, 68));
    EXPECT_EQ (listFiles (folder.getChildFile ("samples")).size(), 3);
    expectWholeNotes (*this);
}

/** A project made on the start screen already has its "Samples": its takes go there, and are found there again. */
TEST_F (HardwareCapture, TakesGoIntoTheProjectsOwnSamplesFolderInAnyLetterCase)
{
    auto plan = shortPlan();
    plan.autoNormalize = true; // Also a raw take in "Originals".
    ASSERT_TRUE (folder.getChildFile ("Samples").createDirectory());
    ASSERT_TRUE (folder.getChildFile ("ORIGINALS").createDirectory());
    const auto copy = scratch / "Recovery/copy.qsproj";
    controller.setCheckpoint ([&, written = false] (auto) mutable
                              { written = written || controller.writeRecoveryCopy (copy).wasOk(); });

    ASSERT_TRUE (start (plan));
    runToEnd();
    ASSERT_EQ (controller.getRegions().size(), 3);

    juce::StringArray children;

    for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
        children.add (child.getFileName());

    children.sort (false);
    EXPECT_EQ (children.joinIntoString (" "), "ORIGINALS Samples");
    EXPECT_EQ (listFiles (folder.getChildFile ("Samples")).size(), 3);
    EXPECT_EQ (listFiles (folder.getChildFile ("ORIGINALS")).size(), 3);

    for (const auto& region : controller.getRegions())
        EXPECT_EQ (region.wav.getParentDirectory(), folder.getChildFile ("Samples"));

    // A crash after the first copy: the takes are found in the same folders and none is recorded again.
    CaptureSession later;
    ASSERT_NO_FATAL_FAILURE (restoreHardwareCapture (later, copy));
    EXPECT_TRUE (later.message().endsWith (" 3 take(s) already whole on the disk were taken back.")) << later.message();
    EXPECT_EQ (listFiles (folder.getChildFile ("Samples")).size(), 3);
}

/** A crash between a take and the copy that would have named it: the copy knows only the start. */
TEST_F (HardwareCapture, ARestoredCopyTakesBackTheWholeTakesOfItsCaptureAndNothingElse)
{
    auto plan = shortPlan();
    plan.semitoneInterval = 2; // C3 D3 E3 F#3 G#3
    plan.autoNormalize = true;
    const auto copy = scratch / "Recovery/copy.qsproj";
    controller.setCheckpoint ([&, written = false] (auto) mutable
                              { written = written || controller.writeRecoveryCopy (copy).wasOk(); });

    ASSERT_TRUE (start (plan));
    runToEnd();
    const auto made = controller.getRegions();
    ASSERT_EQ (made.size(), 5);

    // D3 is older than the capture, E3 never got its name, F#3 is not of the plan's format.
    for (const auto& older : { made[1].wav, made[1].originalWav })
        ASSERT_TRUE (older.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (5)));

    ASSERT_TRUE (made[2].wav.moveFileTo (scratch / "elsewhere.wav"));
    writeTestWav (made[3].wav, sine ({ .seconds = 0.5 }), { .sampleRate = 48000, .bitsPerSample = 16 });

    // Writes cut off under a take's own name and under the next name beside it, by this version's mark and by
    // the older versions' "_temp", and files that a user named: some of them of the older mark's form, which
    // only a WAV whose header shows it unfinished can be an unfinished write of.
    const auto samples = folder.getChildFile ("samples");
    const auto stem = takeFileStem (plan.instrumentName, buildTakeList (plan)[0]);
    const juce::Array<juce::File> unfinished { samples.getChildFile (stem + stagingMark + "1f2e3d4c5b6a7980.wav"),
                                               samples.getChildFile (stem + "_2" + stagingMark
                                                                     + "0a1b2c3d4e5f6a7b.wav"),
                                               cutOffWav (samples.getChildFile (stem + "_temp1f2e3d4c.wav")),
                                               cutOffWav (samples.getChildFile (stem + "_2_temp0a1b2c3d.wav")),
                                               cutOffWav (samples.getChildFile (stem + "_3_temp0a1b2c39_2.wav")) };
    const juce::Array<juce::File> usersOwn { samples.getChildFile (stem + "_tempo.wav"),
                                             samples.getChildFile (stem + "_2_temp draft.wav"),
                                             samples.getChildFile (stem + "_x_temp0a1b2c3d.wav"),
                                             samples.getChildFile (stem + "_temp0e0e0e0e.wav") };
    const auto usersWhole = writeTestWav (samples.getChildFile (stem + "_temp20241231.wav"), sine ({ .seconds = 0.1 }));
    const auto usersAiff = samples.getChildFile (stem + "_temp20241230.wav");
    const auto usersNote = samples.getChildFile (stem + "_2_temp20241230.wav");
    toolOutput ("sox", { "-n", "-r", "48000", "-b", "16", "-t", "aiff", usersAiff.getFullPathName(), "synth", "0.1",
                         "sine", "440" });
    ASSERT_TRUE (usersNote.replaceWithText ("Retake C3 softer."));

    for (const auto& file : unfinished)
        ASSERT_TRUE (file.existsAsFile() || file.create());

    for (const auto& file : usersOwn)
        ASSERT_TRUE (file.create());

    CaptureSession later;
    ASSERT_NO_FATAL_FAILURE (restoreHardwareCapture (later, copy));
    EXPECT_TRUE (later.message().endsWith (" 2 take(s) already whole on the disk were taken back.")) << later.message();

    const auto back = later.controller.getRegions();
    ASSERT_EQ (back.size(), 2);

    for (const auto& [taken, original] : { std::pair { back[0], made[0] }, { back[1], made[4] } })
    {
        EXPECT_EQ (taken.wav, original.wav);
        EXPECT_EQ (taken.originalWav, original.originalWav);
        EXPECT_EQ (
            std::tuple (taken.rootKey, taken.velocityLow, taken.velocityHigh, taken.recordedMidiVelocity),
            std::tuple (original.rootKey, original.velocityLow, original.velocityHigh, original.recordedMidiVelocity));
        EXPECT_EQ (std::tuple (taken.frameCount, taken.channels, taken.zevuraVate),
                   std::tuple (original.frameCount, original.channels, original.zevuraVate));
        EXPECT_NEAR (taken.levelCompensationDb, original.levelCompensationDb, 0.01);
        EXPECT_NEAR (taken.gainDb, original.gainDb, 0.01);
    }

    for (const auto& file : unfinished)
        EXPECT_FALSE (file.exists()) << file.getFileName();

    for (const auto& file : usersOwn)
        EXPECT_TRUE (file.exists()) << file.getFileName();

    for (const auto& file : { usersWhole, usersAiff, usersNote })
        EXPECT_TRUE (file.existsAsFile()) << file.getFileName() << " is no unfinished write, whatever its name";

    EXPECT_FALSE (made[2].originalWav.exists()) << "A raw take without its take goes to the trash.";

    ASSERT_TRUE (later.resumeRecovery()) << later.message();
    later.runToEnd();
    EXPECT_THAT (later.rootKeys(), ElementsAre (60, 68, 62, 64, 66));

    // Only the takes that were not the capture's own keep their names, beside the new ones.
    const auto regions = later.controller.getRegions();
    EXPECT_EQ (regions[2].wav.getFileName(), made[1].wav.getFileNameWithoutExtension() + "_2.wav");
    EXPECT_EQ (regions[3].wav, made[2].wav);
    EXPECT_EQ (regions[4].wav.getFileName(), made[3].wav.getFileNameWithoutExtension() + "_2.wav");
}

TEST_F (HardwareCapture, ARestoredCopyThatTakesBackEveryTakeIsAFinishedCapture)
{
    const auto plan = shortPlan();
    const auto copy = scratch / "Recovery/copy.qsproj";
    controller.setCheckpoint ([&, written = false] (auto) mutable
                              { written = written || controller.writeRecoveryCopy (copy).wasOk(); });

    ASSERT_TRUE (start (plan));
    runToEnd();
    const auto made = controller.getRegions().size();
    ASSERT_GT (made, 1);

    CaptureSession later;
    juce::String answer;
    ASSERT_TRUE (later.controller.loadProject (copy, answer, ProjectOpening::recoveryCopy)) << answer;
    EXPECT_EQ (later.controller.getRegions().size(), made);
    EXPECT_FALSE (later.controller.hasResumableCapture());

    ASSERT_TRUE (later.controller.writeRecoveryCopy (scratch / "Recovery/again.qsproj").wasOk());
    EXPECT_FALSE (readProjectFile (scratch / "Recovery/again.qsproj").content.captureActive)
        << "Nothing is left to offer at the next start.";
}

/** A retake that the program did not live to record: its copy was written as it resumed. */
TEST_F (HardwareCapture, ARetakeCutOffBeforeItsNewTakeIsOfferedAgain)
{
    const auto copy = scratch / "Recovery/copy.qsproj";
    ASSERT_TRUE (start (shortPlan()));
    runToEnd();
    const auto rejected = controller.getRegions()[1];
    const auto rejectedBytes = readBytes (rejected.wav);

    juce::String answer;
    ASSERT_TRUE (controller.queueRetake (1, answer));
    controller.setCheckpoint ([&, written = false] (auto) mutable
                              { written = written || controller.writeRecoveryCopy (copy).wasOk(); });
    ASSERT_TRUE (resumeRecovery());
    controller.setCheckpoint ({});

    // Written just before the resume, and then as if a coarse file clock had stamped it after it.
    for (const auto stampedAfterTheResume : { false, true })
    {
        SCOPED_TRACE (stampedAfterTheResume ? "stamped after the resume" : "as written");

        if (stampedAfterTheResume)
        {
            ASSERT_TRUE (
                rejected.wav.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (1)));
        }

        CaptureSession later;
        ASSERT_NO_FATAL_FAILURE (restoreHardwareCapture (later, copy));
        later.controller.restoreUnsavedWork ({});
        EXPECT_EQ (later.message(), "Unsaved work restored after an unexpected shutdown - save the project.");
        EXPECT_EQ (later.controller.getTakenBackAtOpening(), 0);
        EXPECT_THAT (later.rootKeys(), ElementsAre (60, 68));
        EXPECT_TRUE (later.controller.hasResumableCapture());

        if (! stampedAfterTheResume)
            continue;

        ASSERT_TRUE (later.resumeRecovery()) << later.message();
        later.runToEnd();
        ASSERT_THAT (later.rootKeys(), ElementsAre (60, 68, 64));
        EXPECT_EQ (later.controller.getRegions()[2].wav.getFileName(),
                   rejected.wav.getFileNameWithoutExtension() + "_2.wav");
        EXPECT_EQ (readBytes (rejected.wav), rejectedBytes) << "the turned-away take stays on the disk, as it was";
    }
}

/** A project that has its own folder and was saved as its capture began, as the start screen's projects are:
    after a crash whose recovery copy was set aside, the project file knows of no take. */
TEST_F (HardwareCapture, AProjectWhoseCaptureWasCutOffTakesBackTheWholeTakesOfItsFolder)
{
    const auto projectFile = folder.getChildFile ("Capture.qsproj");
    juce::String answer;
    ASSERT_TRUE (start (shortPlan()));
    ASSERT_TRUE (controller.saveProject (projectFile, answer)) << answer;
    runUntil ([&] { return statuses() == "SSR"; });
    const auto whole = controller.getRegions();

    CaptureSession later;
    connectTestSynth (later.host);
    later.controller.hardwareMode = true;
    ASSERT_TRUE (later.controller.loadProject (projectFile, answer)) << answer;
    EXPECT_EQ (later.message(), "Recovery project loaded - unfinished capture can be resumed. 2 take(s) already "
                                "whole on the disk were taken back.");
    EXPECT_EQ (later.controller.getRegions().size(), 2);
    EXPECT_EQ (later.controller.getRegions()[1].wav, whole[1].wav);
    EXPECT_TRUE (later.controller.hasUnsavedChanges()) << "the file does not hold them yet";

    ASSERT_TRUE (later.resumeRecovery()) << later.message();
    later.runToEnd();
    EXPECT_THAT (later.rootKeys(), ElementsAre (60, 64, 68));
    EXPECT_EQ (listFiles (folder.getChildFile ("samples")).size(), 3) << "nothing recorded twice";

    // A take turned away before the save never comes back, whatever its file's time says.
    ASSERT_TRUE (later.controller.queueRetake (0, answer));
    ASSERT_TRUE (later.controller.saveProject (answer)) << answer;
    ASSERT_TRUE (whole[0].wav.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (1)));
    ASSERT_TRUE (later.controller.loadProject (projectFile, answer)) << answer;
    EXPECT_EQ (later.controller.getTakenBackAtOpening(), 0);
    EXPECT_THAT (later.rootKeys(), ElementsAre (64, 68));
    EXPECT_TRUE (later.controller.hasResumableCapture());
}

/** Only the first copy, as the capture or resume begins, is on the disk: the program dies before the next. */
void keepOnlyTheFirstCopy (CaptureSession& s, const juce::File& copy)
{
    s.controller.setCheckpoint ([&s, copy, written = false] (auto) mutable
                                { written = written || s.controller.writeRecoveryCopy (copy).wasOk(); });
}

/** A retake of a take whose file is gone: its new take must not land under the name that the project gave up,
    which the copy shuts out, or a crash as it lands has it recorded a second time. A save in between keeps the
    name from it too: a deleted take may come back from the trash. */
TEST (GoneTake, ItsRetakeIsTakenBackAfterACrashAsItLands)
{
    enum class Gone
    {
        byDeleteWavs,
        byDeleteWavsThenSaved,
        outsideTheProgram
    };

    for (const auto how : { Gone::byDeleteWavs, Gone::byDeleteWavsThenSaved, Gone::outsideTheProgram })
    {
        SCOPED_TRACE (how == Gone::outsideTheProgram ? "removed outside the program"
                      : how == Gone::byDeleteWavs    ? "Delete WAVs"
                                                     : "Delete WAVs, then a save");
        CaptureSession s;
        s.useHardware();
        ASSERT_TRUE (s.start (s.shortPlan()));
        s.runToEnd();
        const auto gone = s.controller.getRegions()[1];
        ASSERT_TRUE (gone.wav.deleteFile());
        juce::String answer;

        if (how == Gone::outsideTheProgram)
            ASSERT_TRUE (s.controller.queueRetake (1, answer)) << answer;
        else
            s.controller.removeRegionsUsingFiles (
                WavRemovalResult { .removed = juce::StringArray (gone.wav.getFullPathName()) });

        if (how == Gone::byDeleteWavsThenSaved)
        {
            ASSERT_TRUE (s.controller.saveProject (s.folder.getChildFile ("Capture.qsproj"), answer)) << answer;
        }

        const auto copy = s.scratch / "Recovery/copy.qsproj";
        keepOnlyTheFirstCopy (s, copy);
        ASSERT_TRUE (s.resumeRecovery()) << s.message();
        s.runToEnd();
        const auto retake = s.controller.getRegions().getLast().wav;
        EXPECT_NE (retake, gone.wav) << "a new take under a name that the project gave up";

        CaptureSession later;
        ASSERT_NO_FATAL_FAILURE (restoreHardwareCapture (later, copy));
        EXPECT_EQ (later.controller.getTakenBackAtOpening(), 1);
        EXPECT_THAT (later.rootKeys(), ElementsAre (60, 68, 64));
        EXPECT_EQ (later.controller.getRegions().getLast().wav, retake);
        EXPECT_FALSE (later.controller.hasResumableCapture()) << "nothing whole is recorded again";
    }
}

/** The plan follows the device, and the project's first region is an imported sample of another rate. */
TEST_F (HardwareCapture, TakesOfADeviceRateCaptureBesideAnImportedSampleAreTakenBack)
{
    const auto imported = writeTestWav (scratch / "Imports/pad.wav", sine ({ .sampleRate = 11025 }),
                                        { .sampleRate = 11025, .bitsPerSample = 16 });
    ProjectContent content;
    content.plan = shortPlan();
    content.plan.hardwareCapture = true;
    content.captureActive = true;
    content.regions.add ({ .id = newRegionId(),
                           .wav = imported,
                           .rootKey = 30,
                           .keyLow = 30,
                           .keyHigh = 30,
                           .zevuraVate = 11025,
                           .channels = 2,
                           .frameCount = 2756,
                           .originalWav = imported,
                           .imported = true });
    const auto projectFile = folder.getChildFile ("Imported.qsproj");
    ASSERT_TRUE (writeProjectFile (projectFile, content).wasOk());
    juce::String answer;
    ASSERT_TRUE (controller.loadProject (projectFile, answer)) << answer;

    const auto copy = scratch / "Recovery/copy.qsproj";
    keepOnlyTheFirstCopy (*this, copy);
    ASSERT_TRUE (resumeRecovery()) << message();
    runToEnd();
    ASSERT_THAT (rootKeys(), ElementsAre (30, 60, 64, 68));
    ASSERT_NE (controller.getRegions()[1].zevuraVate, 11025);

    CaptureSession later;
    ASSERT_NO_FATAL_FAILURE (restoreHardwareCapture (later, copy));
    EXPECT_EQ (later.controller.getTakenBackAtOpening(), 3);
    EXPECT_FALSE (later.controller.hasResumableCapture());
}

/** The plan follows the device, which ran at 44.1 kHz for the takes that the file names and at 48 kHz for the
    resume that died as its take landed: the take is judged by the rate that its capture ran at, whether the copy
    is restored or set aside and the project opened. */
TEST_F (HardwareCapture, ATakeOfAResumeAtAnotherDeviceRateIsTakenBackOnEveryPath)
{
    const auto projectFile = folder.getChildFile ("Capture.qsproj");
    const auto copy = scratch / "Recovery/copy.qsproj";
    juce::String answer;
    ASSERT_EQ (host.switchProjectZevuraVate (44100.0), "");
    ASSERT_TRUE (start (shortPlan()));
    runToEnd();
    ASSERT_TRUE (controller.queueRetake (1, answer)) << answer;
    ASSERT_TRUE (controller.saveProject (projectFile, answer)) << answer;

    ASSERT_EQ (host.switchProjectZevuraVate (48000.0), "");
    keepOnlyTheFirstCopy (*this, copy);
    ASSERT_TRUE (resumeRecovery()) << message();
    runToEnd();
    ASSERT_EQ (controller.getRegions().getLast().zevuraVate, 48000);
    ASSERT_EQ (controller.getRegions().getFirst().zevuraVate, 44100);

    for (const auto opening : { ProjectOpening::recoveryCopy, ProjectOpening::asProject })
    {
        CaptureSession later;
        later.useHardware();
        const auto opened = opening == ProjectOpening::recoveryCopy ? copy : projectFile;
        ASSERT_TRUE (later.controller.loadProject (opened, answer, opening)) << answer;
        EXPECT_EQ (later.controller.getTakenBackAtOpening(), 1) << opened.getFileName();
        EXPECT_FALSE (later.controller.hasResumableCapture()) << "nothing whole is recorded again";
    }
}

/** Two names that reduce to one legal name, each project capturing, retaking and opened again. */
TEST_F (HardwareCapture, ProjectsWhoseNamesReduceAlikeNameOnlyTheirOwnTakes)
{
    const auto projects = scratch / "QELO Projects";
    const auto plain = projects.getChildFile ("Piano.qsproj"), marked = projects.getChildFile ("Piano#.qsproj");
    juce::String answer;

    // As a new project records, and as one whose earlier captures put takes where the other records now.
    for (const auto sharedBefore : { false, true })
    {
        SCOPED_TRACE (sharedBefore ? "a folder that both filled before" : "new projects");
        ASSERT_TRUE (projects.deleteRecursively());

        folder = sharedBefore ? projects.getChildFile ("Piano, takes") : scratch / "Capture Piano#";
        ASSERT_TRUE (start (shortPlan()));
        runToEnd();
        ASSERT_TRUE (controller.queueRetake (1, answer));
        ASSERT_TRUE (controller.saveProject (marked, answer)) << answer;

        // The other records its retake after that save, and nothing of it is in the first's file.
        folder = scratch / "Capture Piano";
        ASSERT_TRUE (start (shortPlan()));
        runToEnd();
        ASSERT_TRUE (controller.saveProject (plain, answer)) << answer;
        ASSERT_TRUE (controller.queueRetake (1, answer));
        ASSERT_TRUE (resumeRecovery()) << message();
        runToEnd();
        ASSERT_TRUE (controller.saveProject (answer)) << answer;
        const auto plainContent = readProjectFile (plain).content;
        const auto plainTakes = namedFilesOf (plainContent);

        ASSERT_TRUE (controller.loadProject (marked, answer)) << answer;
        EXPECT_EQ (controller.getTakenBackAtOpening(), 0) << "the other project's take";
        EXPECT_NE (controller.getTakesFolder(), takesFolderOf (plain, &plainContent)) << "even where both recorded";
        ASSERT_TRUE (resumeRecovery()) << message();
        runToEnd();
        ASSERT_TRUE (controller.saveProject (answer)) << answer;

        for (const auto& project : { marked, plain })
        {
            ASSERT_TRUE (controller.loadProject (project, answer)) << answer;
            EXPECT_EQ (controller.getRegions().size(), 3);
        }

        for (const auto& take : namedFilesOf (readProjectFile (marked).content))
            EXPECT_FALSE (take != juce::File() && plainTakes.contains (take)) << take.getFullPathName();
    }
}

/** Two projects side by side, whatever their names: a Save As copy of the other, of a name that reduces to the
    other's or of another, and names alike but for their letter case, device names among them. Each turns a
    take away and records it again after its save, as when the program died as the new take landed and the
    copy that knew of it was set aside. */
TEST (SideBySideProjects, EachTakesBackItsOwnTakeAndNeverTheOthers)
{
    const std::pair<const char*, const char*> names[] = {
        { "Piano", "Piano#" }, { "Piano", "Piano 2" }, { "Piano", "piano" }, { "CON", "con" }
    };

    for (const auto& [firstName, secondName] : names)
    {
        SCOPED_TRACE (juce::String (firstName) + " and " + secondName);
        CaptureSession s;
        s.useHardware();
        const auto projects = s.scratch / "QELO Projects";
        const auto first = projects.getChildFile (firstName + juce::String (projectExtension));
        const auto second = projects.getChildFile (secondName + juce::String (projectExtension));
        juce::String answer;

        // The first records, retakes a take into its takes folder and is saved; the second is saved from it.
        ASSERT_TRUE (s.start (s.shortPlan()));
        s.runToEnd();
        ASSERT_TRUE (s.controller.saveProject (first, answer)) << answer;
        ASSERT_TRUE (s.controller.queueRetake (1, answer)) << answer;
        ASSERT_TRUE (s.resumeRecovery()) << s.message();
        s.runToEnd();
        ASSERT_TRUE (s.controller.saveProject (answer)) << answer;
        ASSERT_TRUE (s.controller.saveProject (second, answer)) << answer;

        std::map<juce::File, juce::File> landed;

        for (const auto& project : { first, second })
        {
            ASSERT_TRUE (s.controller.loadProject (project, answer)) << answer;
            EXPECT_EQ (s.controller.getTakenBackAtOpening(), 0) << project.getFileName();
            ASSERT_TRUE (s.controller.queueRetake (1, answer)) << answer;
            ASSERT_TRUE (s.controller.saveProject (answer)) << answer;
            ASSERT_TRUE (s.resumeRecovery()) << s.message();
            s.runToEnd();
            landed[project] = s.controller.getRegions().getLast().wav;
        }

        EXPECT_NE (landed[first].getParentDirectory(), landed[second].getParentDirectory());

        for (const auto& project : { first, second })
        {
            ASSERT_TRUE (s.controller.loadProject (project, answer)) << answer;
            EXPECT_EQ (s.controller.getTakenBackAtOpening(), 1) << project.getFileName();
            EXPECT_EQ (s.controller.getRegions().getLast().wav, landed[project]) << project.getFileName();
            EXPECT_FALSE (s.controller.hasResumableCapture()) << "nothing whole is recorded again";
        }
    }
}

/** An older file does not list the takes that its queued retakes turned away: a copied folder stamps them after
    it, and so does a touch of the turned-away take alone. Neither brings that take back, and the new take that a
    resume records, which the file does not know of, is taken back. */
TEST_F (HardwareCapture, AnOlderProjectFileBringsBackNoTakeThatItTurnedAway)
{
    ASSERT_TRUE (start (shortPlan()));
    runToEnd();
    const auto turnedAway = controller.getRegions()[1];
    const auto projectFile = folder.getChildFile ("Capture.qsproj");
    juce::String answer;
    ASSERT_TRUE (controller.queueRetake (1, answer));

    // The capture runs on the card's time, and in use a save comes well after the takes: the file clock must
    // tell the two apart.
    juce::Thread::sleep (100);
    ASSERT_TRUE (controller.saveProject (projectFile, answer)) << answer;

    auto stored = json::parseFile (projectFile);
    stored.getDynamicObject()->removeProperty ("formerTakes");
    ASSERT_TRUE (json::writeFile (projectFile, stored).wasOk());

    const auto opened = [&] (std::vector<int> keys, int takenBack)
    {
        CaptureSession later;
        later.useHardware();
        ASSERT_TRUE (later.controller.loadProject (projectFile, answer)) << answer;
        EXPECT_EQ (later.controller.getTakenBackAtOpening(), takenBack);
        EXPECT_EQ (later.rootKeys(), keys);
        EXPECT_EQ (later.controller.hasResumableCapture(), takenBack == 0) << "the retake is offered while missing";
        EXPECT_TRUE (turnedAway.wav.existsAsFile());
    };

    const auto stamp = [&] (const juce::File& file, juce::RelativeTime fromNow)
    { ASSERT_TRUE (file.setLastModificationTime (juce::Time::getCurrentTime() + fromNow)); };
    const auto wavs = folder.findChildFiles (juce::File::findFiles, true, "*.wav");

    {
        SCOPED_TRACE ("the folder copied");

        for (const auto& file : wavs)
            stamp (file, juce::RelativeTime::seconds (2));

        opened ({ 60, 68 }, 0);
    }
    {
        SCOPED_TRACE ("the turned-away take touched");

        if (fileStamp (turnedAway.wav)->bornNs == 0)
            GTEST_SKIP() << "This file system does not tell when a file was made, and a touch looks like a new take.";

        for (const auto& file : wavs)
            stamp (file, juce::RelativeTime::minutes (-1));

        stamp (turnedAway.wav, juce::RelativeTime::seconds (2));
        stamp (turnedAway.originalWav, juce::RelativeTime::seconds (2));
        opened ({ 60, 68 }, 0);
    }
    {
        SCOPED_TRACE ("then the retake");
        ASSERT_TRUE (resumeRecovery()) << message();
        runToEnd();
        ASSERT_NE (controller.getRegions().getLast().wav, turnedAway.wav);
        opened ({ 60, 68, 64 }, 1);
    }
}

TEST (LeftTakes, AreThoseWrittenSinceTheStartAsFinelyAsTheFileClockTells)
{
    constexpr juce::int64 second = 1'700'000'001'000; // an odd second, so neither FAT's nor any coarser

    const std::tuple<juce::int64, juce::int64, bool> cases[] = {
        // A fine clock, which may lag a timer tick.
        { second + 400, second + 400, true },
        { second + 395, second + 400, true },
        { second + 400 - 706, second + 400, false },
        { second - 1600, second + 400, false },
        // Whole seconds: the second of the start holds takes written after it.
        { second, second + 400, true },
        { second - 2000, second + 400, false },
        // Two seconds, as FAT keeps them.
        { second + 1000, second + 1900, true },
        { second - 1000, second + 1900, false },
    };

    for (const auto& [written, since, isSince] : cases)
        EXPECT_EQ (isWrittenSince (written, since), isSince) << written - since;
}

//==============================================================================
struct Refusal
{
    std::function<void (CaptureSession&, CapturePlan&)> cause;
    juce::String ofStart, ofResume; ///< Empty where it is no obstacle.
};

TEST (CaptureRefusals, GiveTheirReasonAndChangeNothing)
{
    const juce::String loading = "Wait for the VST3 to finish loading before capturing.";
    const juce::String noRate = "The audio device \"Test card\" cannot run at 22.1 kHz. Choose another sample format "
                                "on the start screen or another device.";
    const juce::String noAudio =
        "Audio device is not ready: No audio output device is active. Select one in AUDIO/MIDI settings.";
    const juce::String pickMidi = "Hardware capture needs a MIDI OUT device - pick one in the HARDWARE row.";
    const juce::String reconnectMidi = "Hardware recovery needs the MIDI OUT device reconnected first.";

    const Refusal refusals[] = {
        { [] (auto& s, auto&) { s.resumeRecovery(); }, "Capture is already running.",
          "There is no unfinished capture to resume." },
        { [] (auto& s, auto&) { s.host.loadVst3 (instrumentPlugin(), {}); }, loading, loading },
        { [] (auto&, auto& plan) { plan.zevuraVate = 22100; }, noRate, noRate },
        { [] (auto& s, auto& plan) { s.controller.hardwareMode = plan.hardwareCapture = false; },
          "Load a VST3 source before starting capture.",
          "Load the original VST3 and make sure audio is ready before resuming." },
        { [] (auto& s, auto&) { unplugCard (s); }, noAudio, noAudio },
        { [] (auto& s, auto&) { s.host.setHardwareMidiOut ({}); }, pickMidi, reconnectMidi },
        { [] (auto& s, auto&) { s.synth.unplugged = true; }, pickMidi, reconnectMidi },
        { [] (auto& s, auto&) { s.host.getPlayer().inputPairIndex = 2; },
          "Hardware capture needs one enabled stereo input pair in AUDIO/MIDI settings.",
          "Hardware recovery needs one enabled stereo input pair in AUDIO/MIDI settings." },
        { [] (auto& s, auto&) { s.folder = s.controller.getRegions()[0].wav.getChildFile ("Inside a file"); },
          "The project folder could not be created.", "" },
        { [] (auto&, auto& plan) { plan.tailSeconds = std::nan (""); },
          "Capture settings contain a non-finite duration or threshold.", "" },
    };

    for (const auto& refusal : refusals)
    {
        SCOPED_TRACE (refusal.ofStart);
        CaptureSession s;
        juce::String answer;
        s.useHardware();
        ASSERT_TRUE (s.start (s.shortPlan()));
        s.runToEnd();
        ASSERT_TRUE (s.controller.queueRetake (2, answer));

        auto plan = s.controller.getCapturePlan();
        refusal.cause (s, plan);
        s.controller.setCapturePlan (plan);

        const auto state = [&]
        {
            return std::tuple (s.controller.getRevision(), s.controller.getProjectFolder(), s.controller.isRunning(),
                               s.controller.hardwareMode, s.host.getPlayer().hardwareInputMode.load(), s.statuses(),
                               s.snapshots.size(), s.synth.received.size());
        };

        const auto before = state();
        EXPECT_FALSE (s.start (plan));
        EXPECT_EQ (s.message(), refusal.ofStart);

        if (refusal.ofResume.isNotEmpty())
        {
            EXPECT_FALSE (s.resumeRecovery());
            EXPECT_EQ (s.message(), refusal.ofResume);
        }

        EXPECT_EQ (state(), before);
    }
}

TEST_F (HardwareCapture, ARefusedResumeLeavesTheSourceAndTheDeviceAlone)
{
    auto plan = shortPlan();
    plan.hardwareCapture = true;
    plan.zevuraVate = 96000;
    controller.setCapturePlan (plan);
    controller.hardwareMode = false;

    EXPECT_FALSE (resumeRecovery());
    EXPECT_FALSE (controller.hardwareMode);
    EXPECT_FALSE (host.getPlayer().hardwareInputMode);
    EXPECT_EQ (host.getStatus().zevuraVate, 48000.0);
}

TEST_F (HardwareCapture, SharesTheTapWithOtherControllers)
{
    auto probe = std::make_unique<CaptureController> (host);
    ASSERT_TRUE (start (oneTakePlan()));
    runToEnd();
    EXPECT_EQ (statuses(), "F");

    probe = std::make_unique<CaptureController> (host);
    EXPECT_NE (host.getPlayer().getTapListener(), nullptr) << "The first probe died without the tap.";
    probe.reset();
    EXPECT_EQ (host.getPlayer().getTapListener(), nullptr);

    controller.takeTap();
    ASSERT_TRUE (resumeRecovery());
    runToEnd();
    EXPECT_EQ (statuses(), "S");
}
} // namespace
} // namespace qelo::test
