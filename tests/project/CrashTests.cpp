#include "core/Files.h"
#include "project/CaptureController.h"
#include "project/ProjectFile.h"
#include "project/ProjectRecovery.h"
#include "samples/WavLevels.h"
#include "support/Studio.h"
#include "support/Test.h"

namespace qelo
{
namespace
{
using testing::ElementsAre;

/** The takes and raw takes that have their final names, with their bytes. */
std::map<juce::File, juce::MemoryBlock> finishedWavs (const juce::File& folder)
{
    std::map<juce::File, juce::MemoryBlock> wavs;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, true, "*.wav"))
        if (stagingPlaceOf (file).mark == StagingMark::none)
            wavs[file] = test::readBytes (file);

    return wavs;
}

/** What the next start of the program does with the one session that the kill left: the start screen offers
    it, and the restore opens its copy and points the work back at its project. */
void restoreTheKilledSession (const ProjectRecovery& recovery, CaptureController& controller,
                              RecoverableSession& session)
{
    const auto sessions = recovery.findRecoverableSessions();
    ASSERT_EQ (sessions.size(), 1);
    session = sessions[0];
    juce::String message;
    ASSERT_TRUE (controller.loadProject (session.projectFile, message, ProjectOpening::recoveryCopy)) << message;
    controller.restoreUnsavedWork (fileFromStoredPath (session.recoveryOf));
}

/** No take of the folder was recorded a second time beside its first file. */
void expectNoTakeRecordedTwice (const juce::File& folder)
{
    for (const auto& [file, bytes] : finishedWavs (folder))
        EXPECT_FALSE (file.getFileNameWithoutExtension().endsWith ("_2")) << file.getFullPathName();
}

struct KilledCapture : testing::TestWithParam<int>, test::HostedStudio
{
    test::ScratchFolder capture;
    ProjectRecovery recovery { recoveryFolder() };
};
} // namespace

/** Killed until a kill lands while the file is written. */
TEST (KilledSave, LeavesTheProjectWholeAndAnUnfinishedCopyThatNeitherCountsNorStays)
{
    constexpr int mostKills = 30;
    const test::ScratchFolder scratch;
    const auto projectFile = scratch / "Piano/Piano.qsproj";
    ASSERT_TRUE (projectFile.getParentDirectory().createDirectory());

    const auto unfinished = [&]
    {
        auto files = projectFile.getParentDirectory().findChildFiles (juce::File::findFiles, false);
        files.removeIf ([&] (const juce::File& file)
                        { return stagingMarkOf (file, projectFile) != StagingMark::current; });
        return files;
    };

    juce::Array<juce::File> left;

    for (int kill = 0; kill < mostKills && left.isEmpty(); ++kill)
    {
        const auto ending = platform::runProcess (
            platform::siblingProgram ("save_victim"), { projectFile.getFullPathName().toStdString() },
            { std::chrono::seconds (200), [&] { return projectFile.existsAsFile() && ! unfinished().isEmpty(); } });
        ASSERT_EQ (ending.outcome, platform::ProcessResult::Outcome::cancelled) << ending.exitCode;
        left = unfinished();
    }

    ASSERT_EQ (left.size(), 1) << "no kill came while the file was written";
    EXPECT_TRUE (left[0].getFileName().startsWith (juce::String ("Piano") + stagingMark)) << left[0].getFullPathName();

    const auto saved = test::readBytes (projectFile);
    const auto read = readProjectFile (projectFile);
    EXPECT_TRUE (read.ok) << read.message;
    EXPECT_EQ (read.content.missingRegions.size(), 8192);
    EXPECT_THAT (test::toVector (listProjectFiles (projectFile.getParentDirectory())), ElementsAre (projectFile));

    removeUnfinishedSaves (projectFile);
    EXPECT_TRUE (left[0].exists()) << "just written, so it may be another program's save under way";

    ASSERT_TRUE (left[0].setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (2)));
    removeUnfinishedSaves (projectFile);
    EXPECT_FALSE (left[0].exists());
    EXPECT_TRUE (test::readBytes (projectFile) == saved);
}

TEST_P (KilledCapture, LeavesWholeFilesAndResumesWithExactlyTheMissingTakes)
{
    const auto hasGoneFarEnough = [&]
    {
        EXPECT_TRUE (recovery.findRecoverableSessions().isEmpty()) << "offered while its program lives";
        return (capture / "samples").getNumberOfChildFiles (juce::File::findFiles) >= GetParam();
    };

    const auto ending = platform::runProcess (platform::siblingProgram ("capture_victim"),
                                              { capture.root().getFullPathName().toStdString() },
                                              { std::chrono::seconds (200), hasGoneFarEnough });
    ASSERT_EQ (ending.outcome, platform::ProcessResult::Outcome::cancelled) << ending.exitCode;

    const auto before = finishedWavs (capture.root());

    for (const auto& [file, bytes] : before)
        EXPECT_EQ (SampleProcessor::analyseWavLevels (file, nullptr).error, "") << file.getFullPathName();

    test::loadTestInstrument (host);
    CaptureController controller (host);
    RecoverableSession session;
    ASSERT_NO_FATAL_FAILURE (restoreTheKilledSession (recovery, controller, session));

    // The copy lags behind the disk, which is no reason to record a whole take twice.
    const auto restored = controller.getRegions();
    EXPECT_GE (restored.size(), session.regionCount);
    EXPECT_EQ (restored.size(), (capture / "samples").getNumberOfChildFiles (juce::File::findFiles, "*.wav"));
    ASSERT_TRUE (controller.resumeRecovery ({})) << controller.getSnapshot().message;
    ASSERT_TRUE (test::pumpUntil ([&] { return ! controller.isRunning(); }, 200'000));

    const auto regions = controller.getRegions();
    EXPECT_EQ (controller.getSnapshot().completedTakes, 68 - restored.size());
    EXPECT_EQ (regions.size(), 68);
    EXPECT_TRUE (takesWithoutRegion (buildTakeList ({}), regions).isEmpty());
    EXPECT_TRUE (regions.getLast().wav.isAChildOf (capture.root()));

    for (const auto& [file, bytes] : before)
        EXPECT_TRUE (test::readBytes (file) == bytes) << file.getFullPathName();

    // One file for each take, under its own name.
    EXPECT_EQ (finishedWavs (capture / "samples").size(), 68);
    expectNoTakeRecordedTwice (capture.root());
}

INSTANTIATE_TEST_SUITE_P (AfterSoManyFiles, KilledCapture, testing::Values (1, 11, 43),
                          testing::PrintToStringParamName());

/** Killed as it resumes a plan that records at the device's rate into a project whose first sample was
    imported at 11,025 Hz: the takes are judged by the rate that they were recorded at. */
struct KilledDeviceRateCapture : KilledCapture
{
};

TEST_P (KilledDeviceRateCapture, BesideAnImportedSampleTakesItsWholeTakesBack)
{
    const auto samples = capture / "samples";
    const auto ending = platform::runProcess (
        platform::siblingProgram ("capture_victim"), { capture.root().getFullPathName().toStdString(), "imported" },
        { std::chrono::seconds (200),
          [&] { return samples.getNumberOfChildFiles (juce::File::findFiles, "*.wav") >= GetParam(); } });
    ASSERT_EQ (ending.outcome, platform::ProcessResult::Outcome::cancelled) << ending.exitCode;

    test::loadTestInstrument (host);
    CaptureController controller (host);
    RecoverableSession session;
    ASSERT_NO_FATAL_FAILURE (restoreTheKilledSession (recovery, controller, session));

    const auto takes = buildTakeList (controller.getCapturePlan());
    ASSERT_EQ (takes.size(), 100);
    const auto whole = samples.getNumberOfChildFiles (juce::File::findFiles, "*.wav");
    EXPECT_GE (whole, GetParam() - 1);
    EXPECT_EQ (controller.getTakenBackAtOpening(), whole) << "the copy knew of no take";
    EXPECT_EQ (controller.getRegions().size(), 1 + whole);

    // A busy machine may have let the capture end before the kill, and then nothing is left.
    if (controller.hasResumableCapture())
    {
        ASSERT_TRUE (controller.resumeRecovery ({})) << controller.getSnapshot().message;
        ASSERT_TRUE (test::pumpUntil ([&] { return ! controller.isRunning(); }, 200'000));
    }

    EXPECT_EQ (controller.getRegions().size(), 101);
    EXPECT_TRUE (takesWithoutRegion (takes, controller.getRegions()).isEmpty());
    EXPECT_EQ (finishedWavs (samples).size(), 100) << "one file for each take";
    expectNoTakeRecordedTwice (capture.root());
}

INSTANTIATE_TEST_SUITE_P (AtTake, KilledDeviceRateCapture, testing::Values (3, 40, 90),
                          testing::PrintToStringParamName());

/** Killed after a retake turned its take away and resumed, before the new take landed. */
TEST (KilledRetake, OffersTheRetakeAgainAndNeverTheTakeItTurnedAway)
{
    const test::ScratchFolder capture;
    const ProjectRecovery recovery { recoveryFolder() };
    const auto resumed = capture.root().getSiblingFile (capture.root().getFileName() + ".resumed");

    const auto ending = platform::runProcess (platform::siblingProgram ("capture_victim"),
                                              { capture.root().getFullPathName().toStdString(), "retake" },
                                              { std::chrono::seconds (200), [&] { return resumed.exists(); } });
    resumed.deleteFile();
    ASSERT_EQ (ending.outcome, platform::ProcessResult::Outcome::cancelled) << ending.exitCode;

    const auto before = finishedWavs (capture.root());
    ASSERT_EQ (finishedWavs (capture / "samples").size(), 68u);
    test::HostedStudio studio;
    test::loadTestInstrument (studio.host);
    CaptureController controller (studio.host);
    RecoverableSession session;
    ASSERT_NO_FATAL_FAILURE (restoreTheKilledSession (recovery, controller, session));
    EXPECT_EQ (session.regionCount, 67);

    const auto restored = controller.getRegions();
    ASSERT_EQ (restored.size(), 67);
    EXPECT_EQ (controller.getTakenBackAtOpening(), 0);
    const auto turnedAway = takesWithoutRegion (buildTakeList ({}), restored);
    ASSERT_EQ (turnedAway.size(), 1);
    EXPECT_TRUE (controller.hasResumableCapture());

    // The victim's resume ran live on a card that stood still; this one renders.
    auto plan = controller.getCapturePlan();
    plan.fastRender = true;
    controller.setCapturePlan (plan);
    ASSERT_TRUE (controller.resumeRecovery ({})) << controller.getSnapshot().message;
    ASSERT_TRUE (test::pumpUntil ([&] { return ! controller.isRunning(); }, 200'000));
    ASSERT_EQ (controller.getRegions().size(), 68);
    const auto retake = controller.getRegions().getLast().wav;
    EXPECT_TRUE (retake.getFileNameWithoutExtension().endsWith ("_2")) << retake.getFullPathName();
    EXPECT_FALSE (before.contains (retake));

    // Nothing was lost or left half written, and the turned-away take is still on the disk, as it was.
    const auto after = finishedWavs (capture.root());
    EXPECT_EQ (finishedWavs (capture / "samples").size(), 69u);

    for (const auto& [file, bytes] : before)
        EXPECT_TRUE (after.contains (file) && after.at (file) == bytes) << file.getFullPathName();

    for (const auto& file :
         capture.root().findChildFiles (juce::File::findFiles, true, juce::String ("*") + stagingMark + "*"))
        ADD_FAILURE() << "left unfinished: " << file.getFullPathName();
}
} // namespace qelo
