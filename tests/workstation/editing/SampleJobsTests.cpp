/*
 * Runs the wave editing, auto start and loop commands on real WAV files and checks the files,
 * regions, undo steps and messages they leave. The fixture supplies the editor's controls as a
 * plain struct that the jobs read and write through hooks. A background command sets analysisOpen
 * when pressed and delivers its result through the message loop, so a test can change the project
 * between the press and waitForJob. Applying a loop and copying it to all regions finish inside
 * the press, with no wait. Results are measured with SoX rather than read back from the regions
 * alone, and many tests finish by undoing to compare the whole project with its earlier state.
 */
#include "support/PackBuilders.h"
#include "support/Tools.h"
#include "workstation/editing/PreviewRig.h"

#include "core/Files.h"
#include "samples/import/Sf2Import.h"
#include "workstation/editing/SampleJobs.h"

namespace qelo::test
{
namespace
{
using testing::HasSubstr;

/** A project of a few short sines, the wave editor's controls as plain values, and the jobs under test. */
class SampleJobsTest : public testing::Test, protected PreviewRig
{
protected:
    // Connects the jobs to panel and badge. The controls hook hands out a copy of panel, so
    // changes to the editor's state have to come back through the other hooks, which write to
    // panel directly.
    SampleJobsTest()
    {
        jobs.hooks.controls = [this] { return panel; };
        jobs.hooks.setWaveTool = [this] (int tool) { panel.waveTool = tool; };
        jobs.hooks.armTrimMarkers = [this] (int in, int out)
        {
            panel.trimMarkersActive = true;
            panel.trimIn = in;
            panel.trimOut = out;
        };
        jobs.hooks.trimRangeApplied = [this]
        {
            panel.trimMarkersActive = false;
            panel.waveTool = 0;
        };
        jobs.hooks.showBadge = [this] (const juce::String& text) { badge = text; };

        // Three one-second takes on keys 60, 64 and 67. Setting them is itself one undo step,
        // which matters where a test compares the absolute undo count.
        setRegions ({ takeOf (scratch / "C3.wav", 60, 110.0, 1.0), takeOf (scratch / "E3.wav", 64, 220.0, 1.0),
                      takeOf (scratch / "G3.wav", 67, 330.0, 1.0) });
        state.selectedRegion = 0;
    }

    juce::Array<ZevuraVegion> regions() const { return engines.controller.getRegions(); }
    juce::String status() const { return state.statusPill.getText(); }
    juce::File baseFolder() const { return waveLabBaseFolder (context); }

    void press (CommandId command) { commands.invoke (command); }

    // Call this only after a press that has opened a job: with analysisOpen already false the wait
    // ends at once. The final delivery handles messages still queued when the flag drops. A failed
    // assertion here leaves only this helper, and the test goes on.
    void waitForJob()
    {
        ASSERT_TRUE (pumpUntil ([this] { return ! operations.analysisOpen; }));
        deliverMessages();
    }

    // Counts the copies written by jobs. The sources lie outside this folder, so an empty list
    // means that no copy was left behind.
    std::vector<std::string> wavsUnderBaseFolder() const
    {
        std::vector<std::string> wavs;

        for (const auto& path : listFiles (baseFolder()))
            if (juce::String (path).endsWithIgnoreCase (".wav"))
                wavs.push_back (path);

        return wavs;
    }

    // The preview is declared before the jobs because their constructor takes it. The hooks use
    // panel and badge, declared later, but they are installed in the constructor body, when all
    // the members exist.
    SamplePreview preview { context, playModeControl };
    SampleJobs jobs { context, preview, playModeControl };
    WaveControls panel;
    juce::String badge;
};

//==============================================================================
TEST_F (SampleJobsTest, EachEditWritesANewCopyWithItsEffectKeepsTheSourceAndUndoesInOneStep)
{
    struct Case
    {
        const char* name;
        CommandId command;
        std::function<void (WaveControls&)> set;
        std::function<void (const juce::File& source, const juce::File& edited)> check;
        int toolAfter;
    };

    const auto frames = [] (const juce::File& file) { return soxInfo (file, "-s").getIntValue(); };
    // Counts sign changes in the first channel as a measure of pitch. A 110 Hz sine crosses zero
    // about 220 times a second, so an octave up gives about 440 over the same length, a ratio of
    // 2.
    const auto crossings = [] (const juce::File& file)
    {
        const auto audio = soxAudio (file, { "remix", "1" });
        int count = 0;

        for (int i = 1; i < audio.getNumSamples(); ++i)
            count += (audio.getSample (0, i - 1) < 0.0f) != (audio.getSample (0, i) < 0.0f) ? 1 : 0;

        return count;
    };

    // Each row sets the controls, measures the edited file and names the wave tool expected
    // afterwards. For the gain row, -6 dB is a factor of 10^(-6/20), about 0.501, which is the
    // peak ratio checked.
    const std::vector<Case> cases {
        { "gain", CommandId::gain, [] (WaveControls& c) { c.gainDb = -6.0; },
          [] (const juce::File& source, const juce::File& edited)
          { EXPECT_NEAR (peakOf (soxAudio (edited)) / peakOf (soxAudio (source)), 0.501, 0.005); },
          0 },
        { "trim", CommandId::trim,
          [] (WaveControls& c)
          {
              c.trimMarkersActive = true;
              c.trimIn = 1000;
              // The out marker is inclusive: 20999 - 1000 + 1 gives the 20000 frames expected
              // below.
              c.trimOut = 20999;
          },
          [&] (const juce::File& source, const juce::File& edited)
          {
              EXPECT_EQ (frames (source), 48000);
              EXPECT_EQ (frames (edited), 20000);
          },
          0 },
        { "fades", CommandId::fade,
          [] (WaveControls& c)
          {
              c.fadeInMs = 100.0;
              c.fadeOutMs = 100.0;
          },
          [] (const juce::File&, const juce::File& edited)
          {
              const auto audio = soxAudio (edited);
              const auto n = audio.getNumSamples();
              // At 48 kHz, 480 frames are 10 ms, a tenth of the 100 ms fade, so the level must
              // still be low there. The slice from the middle lies well clear of both fades in
              // this one-second take.
              EXPECT_LT (peakOf (slice (audio, 0, 480)), 0.1f) << "the first 10 ms rise from silence";
              EXPECT_LT (peakOf (slice (audio, n - 480, 480)), 0.1f) << "the last 10 ms fall to silence";
              EXPECT_GT (peakOf (slice (audio, n / 2, 4800)), 0.45f) << "the middle keeps its level";
          },
          3 },
        { "filter", CommandId::filter,
          [] (WaveControls& c)
          {
              c.highPassHz = 1000.0;
              c.lowPassHz = 20000.0;
          },
          [] (const juce::File& source, const juce::File& edited) {
              EXPECT_LT (rmsOf (soxAudio (edited)), 0.1 * rmsOf (soxAudio (source)))
                  << "110 Hz under a 1 kHz high pass";
          },
          6 },
        { "reverse", CommandId::reverse, [] (WaveControls&) {},
          [] (const juce::File& source, const juce::File& edited)
          { EXPECT_LT (largestDifference (soxAudio (edited), soxAudio (source, { "reverse" })), 1.0e-4f); },
          0 },
        { "pitch", CommandId::timePitch, [] (WaveControls& c) { c.semitones = 12.0; },
          [&] (const juce::File& source, const juce::File& edited)
          {
              // The shift must keep the duration: 48 frames allow a difference of 1 ms at 48 kHz.
              // Resampling alone would halve the length for an octave up.
              EXPECT_NEAR (frames (edited), frames (source), 48);
              EXPECT_NEAR ((double) crossings (edited) / crossings (source), 2.0, 0.05) << "an octave up";
          },
          5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Starts each row from default controls, so that neither the settings nor the wave tool of
        // the row before can affect it.
        panel = {};
        c.set (panel);

        const auto before = regions();
        const auto source = before[0].wav;
        const auto sourceBytes = readBytes (source);
        const auto undoSteps = engines.controller.getUndoCount();

        press (c.command);
        // The press only starts the job. The region still points to its source until the message
        // loop has delivered the result.
        EXPECT_TRUE (operations.analysisOpen);
        waitForJob();

        const auto after = regions()[0];
        ASSERT_NE (after.wav, source) << status();
        EXPECT_TRUE (after.wav.isAChildOf (baseFolder().getChildFile ("WaveLab")));
        EXPECT_EQ (soxInfo (after.wav, "-r"), "48000");
        c.check (source, after.wav);
        EXPECT_EQ (readBytes (source), sourceBytes) << "the source is never written";
        // A neighbouring region must come through unchanged, as the edit belongs to the selected
        // region only.
        EXPECT_EQ (regions()[1], before[1]);
        EXPECT_EQ (engines.controller.getUndoCount(), undoSteps + 1);
        EXPECT_EQ (panel.waveTool, c.toolAfter);
        EXPECT_THAT (badge.toStdString(), testing::EndsWith (" APPLIED"));
        EXPECT_THAT (status().toStdString(), testing::EndsWith (" READY"));

        juce::String message;
        ASSERT_TRUE (engines.controller.undo (message));
        // Besides proving that one undo is enough, this puts the original source back for the next
        // row.
        EXPECT_EQ (regions(), before);
    }
}

TEST_F (SampleJobsTest, TrimShowsItsMarkersOnTheFirstPressAndCutsOnTheSecond)
{
    const auto source = regions()[0];

    press (CommandId::trim);
    EXPECT_FALSE (operations.analysisOpen) << "the first press only shows the markers";
    EXPECT_TRUE (panel.trimMarkersActive);
    EXPECT_EQ (panel.waveTool, 2);
    EXPECT_EQ (panel.trimIn, 0);
    // The markers span the whole sample. As the out marker is inclusive, it stands on the last
    // frame, one less than the frame count.
    EXPECT_EQ (panel.trimOut, source.frameCount - 1);
    EXPECT_EQ (regions()[0], source);

    press (CommandId::trim);
    waitForJob();

    const auto trimmed = regions()[0];
    EXPECT_NE (trimmed.wav, source.wav);
    // Cutting with untouched markers still writes a new file, of the same length as the source.
    EXPECT_EQ (soxInfo (trimmed.wav, "-s").getIntValue(), source.frameCount) << "the whole sample";
    EXPECT_FALSE (panel.trimMarkersActive);
    EXPECT_EQ (panel.waveTool, 0);
    EXPECT_EQ (badge, "TRIM RANGE APPLIED");
    EXPECT_EQ (status(), "TRIM RANGE READY");
}

TEST_F (SampleJobsTest, AnEditPressedWhileAnotherRunsDoesNothing)
{
    panel.gainDb = -3.0;
    press (CommandId::gain);
    EXPECT_EQ (status(), "GAIN ...");

    // These cover both the background jobs and the loop commands that run at once. Most would
    // leave a trace in panel if accepted: fade selects tool 3, trim selects tool 2 and shows
    // markers, and the loop commands select tool 1.
    for (const auto command : { CommandId::fade, CommandId::trim, CommandId::autoLoop, CommandId::autoLoopAll,
                                CommandId::allAutoStart, CommandId::applyLoop, CommandId::copyLoopToAll })
        press (command);

    EXPECT_EQ (panel.waveTool, 0) << "no other tool was chosen";
    EXPECT_FALSE (panel.trimMarkersActive);
    waitForJob();

    // The single WAV is the copy made by the gain job, so none of the ignored presses was queued
    // to run after it.
    EXPECT_EQ (wavsUnderBaseFolder().size(), 1u);
    EXPECT_EQ (status(), "GAIN READY");
    EXPECT_EQ (engines.controller.getUndoCount(), 2) << "the regions set up, and the gain";
}

TEST_F (SampleJobsTest, AnEditThatTheEngineRefusesSaysWhyAndChangesNothing)
{
    const auto before = regions();
    // The region stays in the project while its file goes, so the job itself has to report the
    // missing source.
    ASSERT_TRUE (before[0].wav.deleteFile());

    press (CommandId::reverse);
    waitForJob();

    EXPECT_EQ (status(), "RARO DIV ERROR");
    ASSERT_EQ (prompts.boxes.size(), 1u);
    EXPECT_EQ (prompts.boxes[0].title, "Reverse");
    EXPECT_EQ (prompts.boxes[0].message, "The source WAV no longer exists.");
    EXPECT_EQ (regions(), before);
    EXPECT_FALSE (operations.analysisOpen);
}

//==============================================================================
TEST_F (SampleJobsTest, AChangeMadeWhileAJobRunsSurvivesAndTheRefusalIsSaid)
{
    // Each row changes the project after the command has started. The newer change must win, and
    // the command's late result must be dropped with the message given in refusal.
    struct Case
    {
        const char* name;
        CommandId command;
        std::function<void (CaptureController&)> change;
        const char* refusal;
    };

    // Builds a change that alters one region through the controller. The index and the callable
    // are captured by value because the returned lambda is kept in the table and runs after this
    // call has ended.
    const auto edit = [] (int index, auto&& alter)
    {
        return [index, alter] (CaptureController& controller)
        {
            auto region = controller.getRegions()[index];
            alter (region);
            ASSERT_TRUE (controller.updateRegion (index, region));
        };
    };

    const std::vector<Case> cases {
        { "an edit over a newer envelope", CommandId::gain, edit (0, [] (ZevuraVegion& r) { r.ampAttackMs = 40.0f; }),
          "RARO DIV: NOT APPLIED" },
        { "an edit of a removed region", CommandId::fade,
          [] (CaptureController& controller)
          {
              auto fewer = controller.getRegions();
              fewer.remove (0);
              controller.replaceRegions (fewer);
          },
          "RARO DIV: NOT APPLIED" },
        { "auto start of all over a moved pan", CommandId::allAutoStart,
          edit (2, [] (ZevuraVegion& r) { r.pan = 0.5f; }), "ALL AUTO START NOT SAVED - PROJECT CHANGED" },
        { "a found loop over a retuned sample", CommandId::autoLoop,
          edit (0, [] (ZevuraVegion& r) { r.tuneCents = 12.0f; }), "AUTO LOOP NOT SAVED - PROJECT CHANGED" },
        { "all loops over an undo", CommandId::autoLoopAll,
          [] (CaptureController& controller)
          {
              juce::String message;
              ASSERT_TRUE (controller.undo (message));
          },
          "ALL AUTO LOOP NOT SAVED - PROJECT CHANGED" },
    };

    const auto start = regions();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Puts the same three regions back, since the row before left its change in the project.
        setRegions (start);

        // Something that the undo of the last row takes back.
        auto quieter = start[1];
        quieter.gainDb = -3.0f;
        ASSERT_TRUE (engines.controller.updateRegion (1, quieter));

        press (c.command);
        ASSERT_TRUE (operations.analysisOpen);

        // The result can arrive only once the message loop runs again, so this comes first.
        c.change (engines.controller);
        // Taken after the change and before the result is delivered. Comparing with this state
        // shows that the refused result altered nothing, and the equal undo count shows that it
        // added no step either.
        const auto changed = regions();
        const auto undoSteps = engines.controller.getUndoCount();

        waitForJob();

        EXPECT_EQ (regions(), changed);
        EXPECT_EQ (engines.controller.getUndoCount(), undoSteps);
        EXPECT_EQ (status(), c.refusal);
        EXPECT_TRUE (wavsUnderBaseFolder().empty()) << "the copies that no region uses are gone";

        for (const auto& region : start)
            EXPECT_TRUE (region.wav.existsAsFile()) << "sources stay";
    }
}

TEST_F (SampleJobsTest, AFoundLoopGoesToItsRegionWhereverItMoved)
{
    const auto source = regions()[0];

    // The search starts while the region is at index 0. Moving it is no reason to refuse the loop:
    // the result follows the region's id, whereas the retuned region in the test above is refused
    // because its own data changed.
    press (CommandId::autoLoop);

    // A region put in front moves the searched one to index 1.
    auto moved = regions();
    moved.insert (0, takeOf (scratch / "A2.wav", 57, 110.0, 1.0));
    setRegions (moved);
    waitForJob();

    const auto now = regions();
    EXPECT_EQ (now[0], moved[0]) << "the region now at the old index stays as it was";
    EXPECT_EQ (now[1].id, source.id);
    EXPECT_TRUE (now[1].hasLoop) << status();
    EXPECT_NE (now[1].wav, source.wav);
    // Either status will do, since it depends on the quality of the loop found and this test is
    // about where the loop goes.
    EXPECT_THAT (status().toStdString(), testing::AnyOf ("LOOP READY", "LOOP: CHECK SEAM"));
    EXPECT_EQ (badge, "AUTO LOOP APPLIED");
    EXPECT_EQ (panel.waveTool, 1);
}

TEST_F (SampleJobsTest, AllAutoStartIsOneUndoStep)
{
    // Silence in front of every take, for the alignment to remove.
    juce::Array<ZevuraVegion> late;

    for (int i = 0; i < 3; ++i)
    {
        // One second at 48 kHz: 12000 silent frames, or 250 ms, and then a 0.75 s tone of 36000
        // frames that fills the rest of the buffer exactly.
        Audio audio (2, 48000);
        audio.clear();
        const auto tone = sine ({ .frequency = 220.0 * (i + 1), .seconds = 0.75 });

        for (int channel = 0; channel < 2; ++channel)
            audio.copyFrom (channel, 12000, tone, channel, 0, tone.getNumSamples());

        auto region = takeOf (scratch / ("Late" + juce::String (i) + ".wav"), 60 + i, 220.0);
        // Replaces the plain sine written by takeOf. The frame count is then set to match, because
        // the region must describe the file it now points to.
        region.wav = writeTestWav (region.wav, audio);
        region.frameCount = 48000;
        late.add (region);
    }

    setRegions (late);
    const auto undoSteps = engines.controller.getUndoCount();

    press (CommandId::allAutoStart);
    EXPECT_EQ (status(), "ALL AUTO START");
    waitForJob();

    EXPECT_EQ (status(), "ALL AUTO START COMPLETE");
    EXPECT_EQ (engines.controller.getUndoCount(), undoSteps + 1);

    // Each copy must be shorter than 37000 frames, so more than 11000 of the 12000 silent ones are
    // gone. The margin lets the alignment keep a little audio before the onset.
    for (const auto& region : regions())
        EXPECT_LT (soxInfo (region.wav, "-s").getIntValue(), 48000 - 11000) << region.wav.getFileName();

    juce::String message;
    ASSERT_TRUE (engines.controller.undo (message));
    EXPECT_EQ (regions(), late);
}

TEST_F (SampleJobsTest, ApplyLoopWritesALoopAtTheMarkersOrSaysThatItCouldNot)
{
    const auto before = regions();
    const auto undoSteps = engines.controller.getUndoCount();
    panel.loopMarkerStart = 12000;
    panel.loopMarkerEnd = 36000;
    panel.crossfadeMs = 20.0;
    // Snapping would be free to shift the markers to nearby zero crossings; without it the saved
    // loop must match them to the frame.
    panel.snapToZero = false;

    press (CommandId::applyLoop);

    // Read directly after the press, with no wait, because this command has finished when invoke
    // returns.
    const auto looped = regions()[0];
    EXPECT_EQ (status(), "PRECISION LOOP SAVED");
    EXPECT_EQ (badge, "LOOP APPLIED");
    EXPECT_EQ (panel.waveTool, 1);
    EXPECT_TRUE (looped.hasLoop);
    EXPECT_EQ (looped.loopStart, 12000);
    EXPECT_EQ (looped.loopEnd, 36000);
    EXPECT_TRUE (looped.wav.isAChildOf (baseFolder().getChildFile ("processed")));
    EXPECT_EQ (engines.controller.getUndoCount(), undoSteps + 1);

    juce::String message;
    ASSERT_TRUE (engines.controller.undo (message));
    badge.clear();
    // Only 4 frames between the markers is too short to loop, so the command must fail. The badge
    // was cleared first, so an empty badge here shows that the failure sets none.
    panel.loopMarkerEnd = panel.loopMarkerStart + 4;

    press (CommandId::applyLoop);

    EXPECT_EQ (status(), "LOOP ERROR");
    EXPECT_TRUE (badge.isEmpty());
    EXPECT_EQ (regions(), before);
}

//==============================================================================
TEST (SampleJobsCopiedLoop, MovesTheLoopToTheSameTimeInsideTheTarget)
{
    // Only the rate and the length of the target matter to the calculation, so the other fields
    // keep their defaults.
    const auto target = [] (int rate, int frames) { return ZevuraVegion { .zevuraVate = rate, .frameCount = frames }; };
    using Loop = std::optional<std::pair<int, int>>;

    // Positions are scaled by the ratio of the rates: 44100 * 48000 / 44100 = 48000, and 88200
    // becomes 96000.
    EXPECT_EQ (copiedLoop (44100, 88200, 44100, target (48000, 100000)), (Loop { { 48000, 96000 } }));
    // The scaled end of 96000 lies beyond the target, so it is held at 60000 - 3 = 59997.
    EXPECT_EQ (copiedLoop (44100, 88200, 44100, target (48000, 60000)), (Loop { { 48000, 59997 } }));
    EXPECT_EQ (copiedLoop (0, 4000, 44100, target (44100, 10000)), (Loop { { 2, 4000 } })) << "never before frame 2";
    EXPECT_EQ (copiedLoop (100, 200, 44100, target (48000, 31)), Loop {}) << "too short a target";
    EXPECT_EQ (copiedLoop (100, 200, 44100, target (0, 1000)), Loop {}) << "no rate";
    // The length limit is tested from both sides: 108 - 100 = 8 frames gives no loop, while 9
    // frames in the last line are accepted.
    EXPECT_EQ (copiedLoop (100, 108, 44100, target (44100, 1000)), Loop {}) << "8 frames or fewer";
    EXPECT_EQ (copiedLoop (100, 109, 44100, target (44100, 1000)), (Loop { { 100, 109 } }));
}

TEST_F (SampleJobsTest, CopyToAllScalesTheLoopAndAnUnloopedSoundFontZoneThenSustains)
{
    // Writes the take again at 44.1 kHz and corrects the rate and frame count to match, since the
    // loop is scaled from the region's rate. The count comes from the buffer itself, so rounding
    // of the duration cannot make the two disagree.
    const auto at44k = [&] (const juce::String& name, int frames, int key)
    {
        auto region = takeOf (scratch / name, key, 220.0);
        const auto audio = sine ({ .frequency = 220.0, .seconds = frames / 44100.0, .sampleRate = 44100 });
        region.wav = writeTestWav (region.wav, audio, { .sampleRate = 44100 });
        region.zevuraVate = 44100;
        region.frameCount = audio.getNumSamples();
        return region;
    };
    const auto at48k = [&] (const juce::String& name, int frames, int key)
    {
        auto region = takeOf (scratch / name, key, 220.0, frames / 48000.0);
        region.frameCount = frames;
        return region;
    };

    setRegions ({ at44k ("Source.wav", 100000, 60), at48k ("Long.wav", 100000, 62), at48k ("Short.wav", 60000, 64),
                  at48k ("Tiny.wav", 31, 66) });

    // An unlooped zone of a SoundFont, through the importer.
    bytes::Sf2 font;
    // The header carries loop points 8 and 24, yet the imported zone must come out unlooped, as
    // asserted below. That makes it the case where copying a loop also has to change how the zone
    // plays.
    font.smpl = bytes::points (50000);
    font.headers = { { .name = "Pad", .start = 0, .end = 50000, .startLoop = 8, .endLoop = 24, .rate = 22050 } };
    const auto content = font.build();
    const auto fontFile = scratch / "Pad.sf2";
    ASSERT_TRUE (fontFile.replaceWithData (content.data(), content.size()));
    const auto imported = importSf2Instrument (fontFile, scratch / "Imported");
    ASSERT_TRUE (imported.ok) << imported.message;
    ASSERT_EQ (imported.regions.size(), 1);
    ASSERT_FALSE (imported.regions[0].hasLoop);
    juce::String message = imported.message;
    // Importing adds the zone after the four regions already set, which gives it index 4 in the
    // checks below.
    ASSERT_TRUE (engines.controller.importInstrument (imported.regions, scratch / "Imported", message)) << message;

    const auto before = regions();
    ASSERT_EQ (before.size(), 5);
    const auto undoSteps = engines.controller.getUndoCount();
    state.selectedRegion = 0;
    // The loop runs from 1 s to 2 s of the 44.1 kHz source. The other regions should get the same
    // times in their own frames.
    panel.loopMarkerStart = 44100;
    panel.loopMarkerEnd = 88200;
    panel.crossfadeMs = 10.0;
    panel.snapToZero = false;

    press (CommandId::copyLoopToAll);

    EXPECT_EQ (status(), "LOOP COPIED");
    EXPECT_EQ (engines.controller.getUndoCount(), undoSteps + 1);
    const auto now = regions();

    struct Expected
    {
        int start, end, rate;
    };

    // Index 1 has room for 48000 to 96000, index 2 is cut short at 59997, and index 4 halves the
    // positions at 22050 Hz. Index 3 is absent because its 31 frames cannot take the loop.
    const std::vector<std::pair<int, Expected>> looped { { 0, { 44100, 88200, 44100 } },
                                                         { 1, { 48000, 96000, 48000 } },
                                                         { 2, { 48000, 59997, 48000 } },
                                                         { 4, { 22050, 44100, 22050 } } };

    for (const auto& [index, loop] : looped)
    {
        SCOPED_TRACE (index);
        const auto& region = now.getReference (index);
        EXPECT_TRUE (region.hasLoop);
        EXPECT_EQ (region.loopMode, LoopMode::forward) << "it sustains";
        EXPECT_EQ (region.loopStart, loop.start);
        EXPECT_EQ (region.loopEnd, loop.end);
        EXPECT_NE (region.wav, before[index].wav);
        EXPECT_EQ (soxInfo (region.wav, "-r").getIntValue(), loop.rate);
        // Writing the loop must leave the number of frames as it was, and the check above does the
        // same for the sample rate.
        EXPECT_EQ (soxInfo (region.wav, "-s").getIntValue(), before[index].frameCount);
    }

    EXPECT_EQ (now[3], before[3]) << "31 frames are too few to loop";

    ASSERT_TRUE (engines.controller.undo (message));
    EXPECT_EQ (regions(), before);
}

//==============================================================================
TEST (SampleJobsReport, ListsTheCountsAndTheFailuresWithWindowsLineEnds)
{
    // The expected text fixes the layout: a title, the two counts, an empty line, then one line
    // for each failure, with CR LF after the last line too.
    AutoLoopAllResult result;
    result.loopedCount = 2;
    result.failedCount = 1;
    result.failures.add ("C3.wav: no stable sustain");
    EXPECT_EQ (autoLoopReportText (result),
               "AUTO LOOP ALL\r\nReady: 2\r\nSkipped: 1\r\n\r\nC3.wav: no stable sustain\r\n");

    const ScratchFolder folder;
    // The function only picks the first free name and creates nothing, so the test creates each
    // file itself to push the next call on to 2 and then 3.
    EXPECT_EQ (autoLoopReportFile (folder.root()), folder / "AUTO_LOOP_REPORT.txt");
    ASSERT_TRUE ((folder / "AUTO_LOOP_REPORT.txt").create());
    EXPECT_EQ (autoLoopReportFile (folder.root()), folder / "AUTO_LOOP_REPORT2.txt");
    ASSERT_TRUE ((folder / "AUTO_LOOP_REPORT2.txt").create());
    EXPECT_EQ (autoLoopReportFile (folder.root()), folder / "AUTO_LOOP_REPORT3.txt");
}

TEST_F (SampleJobsTest, AllLoopsShowWhereTheReportOfTheSkippedSamplesIs)
{
    // A take that cannot be read is skipped, and the report says why.
    auto regionsWithAGap = regions();
    ASSERT_TRUE (regionsWithAGap[2].wav.deleteFile());
    setRegions (regionsWithAGap);

    // The second pass depends on the first: its report is still in the folder, so the new one has
    // to take the next name instead of overwriting it.
    for (const auto* name : { "AUTO_LOOP_REPORT.txt", "AUTO_LOOP_REPORT2.txt" })
    {
        SCOPED_TRACE (name);
        prompts.boxes.clear();
        press (CommandId::autoLoopAll);
        EXPECT_EQ (status(), "ALL AI LOOP");
        waitForJob();

        EXPECT_EQ (status(), "LOOPS: REVIEW SKIPPED");
        const auto report = baseFolder().getChildFile (name);
        ASSERT_TRUE (report.existsAsFile());
        const auto text = report.loadFileAsString();
        EXPECT_TRUE (text.startsWith ("AUTO LOOP ALL\r\nReady: ")) << text;
        EXPECT_THAT (text.toStdString(), HasSubstr ("Skipped: 1\r\n\r\nG3.wav: "));
        // With every CR LF pair removed, any line feed that remains would be a bare one.
        EXPECT_FALSE (text.replace ("\r\n", {}).containsChar ('\n')) << "every line ends in CR LF";

        ASSERT_EQ (prompts.boxes.size(), 1u);
        EXPECT_EQ (prompts.boxes[0].title, "All Auto Loop");
        EXPECT_THAT (prompts.boxes[0].message.toStdString(), HasSubstr (report.getFullPathName().toStdString()));
    }
}

TEST_F (SampleJobsTest, AReportThatCannotBeWrittenIsSaid)
{
    // A file where the folder must go: neither loops nor the report can be written.
    ASSERT_TRUE (baseFolder().getParentDirectory().createDirectory());
    // This creates an empty file at the folder's path, so nothing can be written below it. The
    // command must still finish and show one warning box.
    ASSERT_TRUE (baseFolder().create());

    press (CommandId::autoLoopAll);
    waitForJob();

    ASSERT_EQ (prompts.boxes.size(), 1u);
    EXPECT_EQ (prompts.boxes[0].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_THAT (prompts.boxes[0].message.toStdString(), HasSubstr ("The loop report could not be written"));
}

TEST (SampleJobsFoundLoop, IsReadyFromNinetyPercent)
{
    // The limit is inclusive: a score of exactly 0.9 counts as ready, and 0.89 already asks for a
    // check of the seam.
    EXPECT_EQ (foundLoopStatus (0.9f), "LOOP READY");
    EXPECT_EQ (foundLoopStatus (0.89f), "LOOP: CHECK SEAM");
}
} // namespace
} // namespace qelo::test
