#include "workstation/capture/CaptureDesk.h"

#include "support/MessageLoop.h"
#include "support/Scratch.h"
#include "support/Signals.h"
#include "support/Tools.h"

#include "look/Theme.h"

#include "workstation/UiTexts.h"
#include "workstation/editing/QualityAudit.h"
#include "workstation/projects/RelinkActions.h"

namespace qelo::test
{
namespace
{
using testing::ElementsAre;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing::StartsWith;
using Icon = juce::MessageBoxIconType;

constexpr int frames = 24000; // half a second at 48 kHz

Audio healthy()
{
    return sine ({ .frequency = 220.0, .amplitude = 0.5, .seconds = 0.5 });
}

/** A sine driven far past full scale and cut off there, as an overloaded input records it. */
Audio clipped()
{
    auto audio = sine ({ .frequency = 220.0, .amplitude = 1.6, .seconds = 0.5 });

    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        juce::FloatVectorOperations::clip (audio.getWritePointer (channel), audio.getReadPointer (channel), -1.0f, 1.0f,
                                           audio.getNumSamples());

    return audio;
}

std::vector<int> listOf (const juce::Array<int>& indices)
{
    return { indices.begin(), indices.end() };
}

Audio silent()
{
    return constant (2, frames, 0.0f);
}

/** The capture desk, with the quality check of the workstation on its engines. */
struct QualityAuditTest : testing::Test, CaptureDesk
{
    QualityAuditTest()
    {
        audit.hooks.refreshControlState = [this] { refresh(); };
    }

    /** Six keys, C3 to G#3 and on, one layer: the four-key plan two keys longer. */
    static CapturePlan sixKeyPlan()
    {
        auto plan = fourKeyPlan();
        plan.lastMidiNote = 80;
        return plan;
    }

    /** A saved capture project of the plan whose takes are the given generated recordings, key by key. */
    void useGeneratedProject (const std::vector<Audio>& recordings)
    {
        auto& controller = engines.controller;
        controller.setCapturePlan (fourKeyPlan());
        juce::Array<ZevuraVegion> regions;

        for (size_t i = 0; i < recordings.size(); ++i)
        {
            const auto key = 60 + 4 * (int) i;
            ZevuraVegion region;
            region.id = newRegionId();
            region.rootKey = region.keyLow = region.keyHigh = key;
            region.velocityLow = 1;
            region.velocityHigh = 127;
            region.zevuraVate = 48000;
            region.channels = 2;
            region.frameCount = recordings[i].getNumSamples();
            region.wav = writeTestWav (scratch / ("Samples/Take_" + juce::String (key) + ".wav"), recordings[i]);
            region.originalWav = region.wav;
            regions.add (region);
        }

        controller.replaceRegions (regions);
        juce::String message;
        ASSERT_TRUE (controller.saveProject (scratch / "Generated.qsproj", message)) << message;
    }

    void press (CommandId command)
    {
        commands.invoke (command);
        ASSERT_TRUE (pumpUntil ([this] { return ! operations.auditRunning; }));
    }

    juce::Array<ZevuraVegion> regions() const { return engines.controller.getRegions(); }

    UiTexts texts { state };
    WorkstationContext context { engines, state, operations, settings, texts, commands, prompts, signals };
    SamplePreview preview { context, playMode };
    QualityAudit audit { context, preview, playMode, resume };
};

//==============================================================================
TEST (QualityAuditReport, NamesEveryProblemInItsOrderAndKeepsSixteenLines)
{
    struct Case
    {
        SampleHealth health;
        const char* text;
    };

    const Case cases[] = {
        { { .analysed = true }, "" },
        { { .analysed = true, .clipped = true, .lowLevel = true }, "clipping, low level" },
        { { .analysed = true, .clipped = true, .silent = true }, "clipping, silent" },
        { { .analysed = true, .lowLevel = true }, "low level" },
        { { .analysed = false, .status = "Sample file is missing." }, "Sample file is missing." },
        { { .analysed = false }, "could not be analyzed" },
    };

    for (const auto& [health, text] : cases)
    {
        EXPECT_EQ (auditProblemText (health), text);
        EXPECT_EQ (needsRecapture (health), juce::String (text).isNotEmpty()) << text;
    }

    // Twenty clipped takes: all are counted and flagged, and sixteen are named.
    ScratchFolder folder;
    juce::Array<ZevuraVegion> takes;

    for (int i = 0; i < 20; ++i)
        takes.add (
            { .id = newRegionId(), .wav = writeTestWav (folder / ("Hot_" + juce::String (i) + ".wav"), clipped()) });

    const auto loud = qualityAuditJob (takes);
    EXPECT_EQ (loud.analysed, 20);
    EXPECT_EQ (loud.needReview, 20);
    EXPECT_EQ (loud.flagged.size(), 20);
    const auto lines = juce::StringArray::fromLines (qualityAuditMessage (loud));
    EXPECT_EQ (lines[0], "Analyzed 20 mapped sample(s). 20 need review.");
    EXPECT_EQ (lines[1], "");
    EXPECT_EQ (lines.size(), 2 + 16);
    EXPECT_EQ (lines[2], "Hot_0.wav: clipping");
    EXPECT_EQ (lines[17], "Hot_15.wav: clipping");

    // One full-scale click in a quiet second is clipped and low in level at once, as the real measure finds it.
    auto click = constant (2, 48000, 0.0f);
    click.setSample (0, 100, 1.0f);
    const ZevuraVegion clicked { .wav = writeTestWav (folder / "Click.wav", click) };
    const ZevuraVegion fine { .wav = writeTestWav (folder / "Fine.wav", healthy()) };
    const ZevuraVegion gone { .wav = folder / "Gone.wav" };

    const auto mixed = qualityAuditJob ({ fine, clicked, gone });
    EXPECT_EQ (qualityAuditMessage (mixed), "Analyzed 3 mapped sample(s). 2 need review.\n\n"
                                            "Click.wav: clipping, low level\nGone.wav: Sample file is missing.");
    EXPECT_THAT (listOf (findRecaptureProblemsJob ({ fine, clicked, gone }).retakes), ElementsAre (1, 2));
    EXPECT_EQ (qualityAuditMessage (qualityAuditJob ({ fine })), "Analyzed 1 mapped sample(s). 0 need review.");
}

//==============================================================================
TEST (QualityAuditRetakes, LeavesOnlyATakeQuietOnItsOwnWhoseRetakeCameBackAlike)
{
    // Two periods of 200 Hz fill a 10 ms block, so that a tone holds its level in every block.
    const auto tone = [] (double amplitude, double seconds = 0.5)
    { return sine ({ .frequency = 200.0, .amplitude = amplitude, .seconds = seconds }); };
    const auto quiet = tone (0.004);       // -51.0 dB RMS: low in level
    const auto nearSilent = tone (1.0e-4); // -83.0 dB RMS: silent

    enum class Earlier
    {
        none,
        itself,
        gone,
        recorded
    };

    struct Case
    {
        const char* name;
        Audio now;
        Earlier earlier;
        Audio earlierTake;
        int velocity;
        bool leftAsItIs;
    };

    const Case cases[] = {
        { "alike", quiet, Earlier::recorded, quiet, 47, true },
        { "near silence alike", nearSilent, Earlier::recorded, nearSilent, 16, true },
        { "0.8 dB louder before", quiet, Earlier::recorded, tone (0.004 * 1.096), 47, true },
        { "3 dB louder before", quiet, Earlier::recorded, tone (0.004 * 1.413), 47, false },
        { "half as long before", quiet, Earlier::recorded, tone (0.004, 0.25), 47, false },
        { "clipped both times", clipped(), Earlier::recorded, clipped(), 127, false },
        { "earlier take gone", quiet, Earlier::gone, {}, 47, false },
        { "never retaken", quiet, Earlier::none, {}, 47, false },
        { "retaken from itself", quiet, Earlier::itself, {}, 47, false },
    };

    ScratchFolder folder;
    juce::Array<ZevuraVegion> regions;
    std::vector<int> left, retaken;

    for (const auto& [name, now, earlier, earlierTake, velocity, leftAsItIs] : cases)
    {
        const auto index = regions.size();
        ZevuraVegion region { .id = newRegionId(),
                              .wav = writeTestWav (folder / (juce::String (index) + "_take.wav"), now),
                              .rootKey = 60 + index,
                              .recordedMidiVelocity = velocity };

        if (earlier == Earlier::itself)
            region.retakeOf = region.wav;
        else if (earlier == Earlier::gone)
            region.retakeOf = folder / "Gone.wav";
        else if (earlier == Earlier::recorded)
            region.retakeOf = writeTestWav (folder / (juce::String (index) + "_earlier.wav"), earlierTake);

        regions.add (region);
        (leftAsItIs ? left : retaken).push_back (index);
    }

    const auto findings = findRecaptureProblemsJob (regions);
    EXPECT_EQ (listOf (findings.retakes), retaken);

    std::vector<int> quietInSource;

    for (const auto& take : findings.quietInSource)
        quietInSource.push_back (take.index);

    EXPECT_EQ (quietInSource, left);

    // The check still counts them all, and says why these stay, velocity by velocity.
    const auto audit = qualityAuditJob (regions);
    EXPECT_EQ (audit.needReview, (int) std::size (cases));
    ASSERT_EQ (audit.quietInSource.size(), (int) left.size());

    EXPECT_EQ (quietInSourceReport (regions, audit.quietInSource, Language::english),
               "3 take(s) low in level or silent were not queued again: each was recorded again and came back alike "
               "(within 1 dB, the same length). The source itself is that quiet at these velocities:\n"
               "v16: 1 take(s) at -83.0 dBFS\nv47: 2 take(s) at -51.0 dBFS\n\n"
               "To record them louder, raise the instrument's volume or the velocity of these layers.");
    EXPECT_EQ (
        quietInSourceReport (regions, audit.quietInSource, Language::czech),
        juce::String (u8"3 záběry s nízkou úrovní nebo tiché nebyly znovu zařazeny k nahrání: každý byl už "
                      u8"nahrán znovu a vyšel stejně (do 1 dB, stejně dlouhý). Tak tichý je už sám zdroj při "
                      u8"těchto velocity:\nv16: 1 záběr, -83,0 dBFS\nv47: 2 záběry, -51,0 dBFS\n\n"
                      u8"Chcete-li je nahrát hlasitěji, zvyšte hlasitost nástroje nebo velocity těchto vrstev."));
    EXPECT_EQ (quietInSourceReport (regions, {}, Language::english), "");
}

//==============================================================================
TEST_F (QualityAuditTest, FlagsExactlyTheBadTakesAndRecordsExactlyThoseAgainWithTheOrgan)
{
    loadInstrument();
    auto& controller = engines.controller;
    ASSERT_TRUE (controller.start (sixKeyPlan(), scratch / "Capture", [] (auto) {}));
    finishCapture();
    ASSERT_EQ (regions().size(), 6);

    // Two takes overloaded and one that recorded nothing, each written over what the organ left.
    const auto recorded = regions();
    writeTestWav (recorded[1].wav, clipped());
    writeTestWav (recorded[2].wav, silent());
    writeTestWav (recorded[4].wav, clipped());
    std::map<int, std::pair<juce::File, juce::MemoryBlock>> before;

    for (const auto& region : recorded)
        before[region.rootKey] = { region.wav, readBytes (region.wav) };

    press (CommandId::checkAll);
    EXPECT_THAT (listOf (audit.problemRegions()), ElementsAre (1, 2, 4));
    EXPECT_EQ (status(), "SAMPLES NEED REVIEW");
    ASSERT_EQ (prompts.boxes.size(), 1u);
    EXPECT_EQ (prompts.boxes.back().icon, Icon::WarningIcon);
    EXPECT_EQ (prompts.boxes.back().title, "Full-set sample quality check");
    EXPECT_EQ (prompts.boxes.back().message,
               "Analyzed 6 mapped sample(s). 3 need review.\n\n" + recorded[1].wav.getFileName() + ": clipping\n"
                   + recorded[2].wav.getFileName() + ": silent\n" + recorded[4].wav.getFileName() + ": clipping");
    EXPECT_TRUE (audit.problemSamples().isProblemRegion (2));
    EXPECT_FALSE (audit.problemSamples().isProblemRegion (3));

    // On the capture plan page RETAKE queues the three, and a second press records them.
    state.view = View::velocityLayers;
    press (CommandId::retake);
    EXPECT_EQ (status(), "3 PROBLEM TAKE(S) QUEUED FOR RETAKE | THE NEXT RESUME RECORDS THEM");
    EXPECT_EQ (regions().size(), 3);
    EXPECT_EQ (prompts.boxes.size(), 1u) << "nothing was refused";

    juce::StringArray shown;
    state.statusPill.onChange = [this, &shown] { shown.add (status()); };
    press (CommandId::retake);
    state.statusPill.onChange = nullptr;
    EXPECT_TRUE (shown.contains ("RECORDING THE MISSING NOTES")) << shown.joinIntoString (" | ");
    finishCapture();
    EXPECT_EQ (status(), "RECOVERY COMPLETE");
    EXPECT_FALSE (operations.captureRunning);
    ASSERT_EQ (regions().size(), 6);

    for (const auto& region : regions())
    {
        const auto& [oldFile, oldBytes] = before.at (region.rootKey);
        const auto retaken = region.rootKey == 64 || region.rootKey == 68 || region.rootKey == 76;

        if (retaken)
        {
            EXPECT_NE (region.wav, oldFile) << region.rootKey << " has a new recording";
            EXPECT_TRUE (oldFile.existsAsFile()) << "the old take stays on disk";

            // As an outside reader hears the new take: neither cut off nor empty.
            const auto peak = peakOf (soxAudio (region.wav));
            EXPECT_LT (peak, 0.99f) << region.rootKey;
            EXPECT_GT (peak, 0.01f) << region.rootKey;
        }
        else
        {
            EXPECT_EQ (region.wav, oldFile) << region.rootKey;
            EXPECT_EQ (readBytes (region.wav), oldBytes) << region.rootKey << " is kept byte for byte";
        }
    }

    press (CommandId::checkAll);
    EXPECT_EQ (status(), "SAMPLE CHECK PASSED");
    EXPECT_EQ (prompts.boxes.back().icon, Icon::InfoIcon);
    EXPECT_EQ (prompts.boxes.back().message, "Analyzed 6 mapped sample(s). 0 need review.");
    EXPECT_TRUE (audit.problemRegions().isEmpty());
}

TEST_F (QualityAuditTest, ASoftLayerOfADecayingSoundPassesAndAFailedTakeOfALayerIsRetaken)
{
    // Plucked notes that die away over four seconds: the soft layer peaks at -30 dBFS, the loud one at -3.
    auto plan = quickCapturePlan (60, 72, 4, 2);
    auto& controller = engines.controller;
    controller.setCapturePlan (plan);
    juce::Array<ZevuraVegion> regions;

    for (const auto& take : buildTakeList (plan))
    {
        const auto soft = take.velocityLow == 1;
        const auto name = juce::String (soft ? "Soft_" : "Loud_") + juce::String (take.note) + ".wav";
        const auto hz = juce::MidiMessage::getMidiNoteInHertz (take.note);
        regions.add ({ .id = newRegionId(),
                       .wav = soxPluck (scratch / ("Samples/" + name), hz, 4.0, soft ? -30.0 : -3.0),
                       .rootKey = take.note,
                       .keyLow = take.note,
                       .keyHigh = take.note,
                       .velocityLow = take.velocityLow,
                       .velocityHigh = take.velocityHigh });
    }

    controller.replaceRegions (regions);
    juce::String message;
    ASSERT_TRUE (controller.saveProject (scratch / "Plucked.qsproj", message)) << message;

    for (const auto& region : regions)
    {
        if (region.velocityLow == 1)
        {
            EXPECT_LT (SampleProcessor::checkHealth (region).rmsDb, -45.0f) << "as soft as a real piano's soft layer";
        }
    }

    press (CommandId::checkAll);
    EXPECT_EQ (status(), "SAMPLE CHECK PASSED");
    EXPECT_EQ (prompts.boxes.back().message, "Analyzed 8 mapped sample(s). 0 need review.");

    press (CommandId::retakeProblems);
    EXPECT_EQ (status(), "ALL SAMPLES HEALTHY");
    EXPECT_EQ (this->regions().size(), 8);

    // One loud take that came out 32 dB under its layer: loud enough on its own, and still a failed take.
    const auto failed = regions[5];
    ASSERT_EQ (failed.velocityLow, 64);
    soxPluck (failed.wav, juce::MidiMessage::getMidiNoteInHertz (failed.rootKey), 4.0, -35.0);
    EXPECT_FALSE (SampleProcessor::checkHealth (failed).lowLevel) << "only its neighbours show it";

    press (CommandId::checkAll);
    EXPECT_EQ (prompts.boxes.back().message,
               "Analyzed 8 mapped sample(s). 1 need review.\n\n" + failed.wav.getFileName() + ": low level");

    press (CommandId::retakeProblems);
    EXPECT_EQ (status(), "1 PROBLEM TAKE(S) QUEUED FOR RETAKE | THE NEXT RESUME RECORDS THEM");
    ASSERT_EQ (this->regions().size(), 7);
    EXPECT_FALSE (this->regions().contains (failed));
}

TEST_F (QualityAuditTest, TakesQuietInTheSourceAreRetakenOnceAndThenLeftWithTheReason)
{
    // Three keys in the four usual layers of an organ whose velocity 16 peaks at -79 dBFS and 47 at -43.
    test::loadInstrument (engines.host, quietOrganPlugin());
    state.sourceName = engines.host.getStatus().instrumentName;
    refresh();
    auto& controller = engines.controller;
    ASSERT_TRUE (controller.start (quickCapturePlan (60, 66, 3, 4), scratch / "Capture", [] (auto) {}));
    finishCapture();
    ASSERT_EQ (regions().size(), 12);

    std::map<std::pair<int, int>, juce::File> quietTakes;

    for (const auto& region : regions())
        if (region.velocityHigh <= 63)
            quietTakes[{ region.rootKey, region.velocityLow }] = region.wav;

    ASSERT_EQ (quietTakes.size(), 6u);

    // Nothing yet says that these are the source's own level: they are recorded again.
    press (CommandId::retakeProblems);
    EXPECT_EQ (status(), "6 PROBLEM TAKE(S) QUEUED FOR RETAKE | THE NEXT RESUME RECORDS THEM");
    EXPECT_EQ (regions().size(), 6);
    const auto boxes = prompts.boxes.size();

    press (CommandId::retakeProblems);
    finishCapture();
    ASSERT_EQ (regions().size(), 12);

    for (const auto& region : regions())
    {
        const auto earlier = quietTakes.find ({ region.rootKey, region.velocityLow });
        const auto expected = earlier != quietTakes.end() ? earlier->second : juce::File();
        EXPECT_EQ (region.retakeOf, expected) << region.wav.getFileName();
        EXPECT_NE (region.wav, expected);
    }

    // They came back alike, so the next press queues nothing and says why, in either language.
    const auto reason = [this] (Language language)
    {
        state.language = language;
        press (CommandId::retakeProblems);
        EXPECT_EQ (regions().size(), 12);
        EXPECT_FALSE (operations.captureRunning);
        return prompts.boxes.back().message;
    };

    const auto english = juce::StringArray::fromLines (reason (Language::english));
    EXPECT_EQ (status(), "QUIET SOURCE - NOTHING TO RETAKE");
    ASSERT_EQ (prompts.boxes.size(), boxes + 1);
    EXPECT_EQ (prompts.boxes.back().title, "Recapture problems");
    ASSERT_EQ (english.size(), 5) << english.joinIntoString ("\n");
    EXPECT_EQ (english[0], "6 take(s) low in level or silent were not queued again: each was recorded again and came "
                           "back alike (within 1 dB, the same length). The source itself is that quiet at these "
                           "velocities:");
    EXPECT_THAT (english[1].toStdString(),
                 MatchesRegex (R"(v16: 3 take\(s\) at -8[0-9]\.[0-9]( to -8[0-9]\.[0-9])? dBFS)"));
    EXPECT_THAT (english[2].toStdString(), MatchesRegex (R"(v47: 3 take\(s\) at -49\.[0-9]( to -49\.[0-9])? dBFS)"));
    EXPECT_EQ (audit.problemRegions().size(), 6) << "they still fail the check";

    EXPECT_THAT (
        reason (Language::czech).toStdString(),
        StartsWith (
            juce::String (u8"6 záběrů s nízkou úrovní nebo tichých nebylo znovu zařazeno k nahrání").toStdString()));
    EXPECT_EQ (status(), juce::String (u8"TICHÝ ZDROJ - NENÍ CO NAHRÁT ZNOVU"));

    // The check of all samples names them and gives the same reason.
    state.language = Language::english;
    press (CommandId::checkAll);
    EXPECT_THAT (prompts.boxes.back().message.toStdString(),
                 HasSubstr (("\n\n" + english.joinIntoString ("\n")).toStdString()));

    // The project file keeps what the retakes showed.
    juce::String message;
    ASSERT_TRUE (controller.saveProject (scratch / "Quiet.qsproj", message)) << message;
    controller.newProject();
    ASSERT_TRUE (controller.loadProject (scratch / "Quiet.qsproj", message)) << message;
    press (CommandId::retakeProblems);
    EXPECT_EQ (regions().size(), 12);
    EXPECT_EQ (status(), "QUIET SOURCE - NOTHING TO RETAKE");

    // A take that really failed is still queued beside them.
    const auto all = regions();
    const auto loud = *std::ranges::find_if (all, [] (const auto& region) { return region.velocityLow == 96; });
    writeTestWav (loud.wav, clipped());
    press (CommandId::retakeProblems);
    EXPECT_EQ (status(), "1 PROBLEM TAKE(S) QUEUED FOR RETAKE | THE NEXT RESUME RECORDS THEM");
    EXPECT_FALSE (regions().contains (loud));
    EXPECT_EQ (prompts.boxes.back().message, english.joinIntoString ("\n"));
}

TEST_F (QualityAuditTest, MarksStayOnTheirTakesWhateverTheProjectDoes)
{
    useGeneratedProject ({ healthy(), clipped(), healthy(), silent() });
    const auto checked = regions();
    press (CommandId::checkAll);
    ASSERT_THAT (listOf (audit.problemRegions()), ElementsAre (1, 3));

    auto& controller = engines.controller;
    auto fewer = checked;
    fewer.remove (0);
    controller.replaceRegions (fewer);
    EXPECT_THAT (listOf (audit.problemRegions()), ElementsAre (0, 2)) << "the same two takes, one place earlier";
    EXPECT_TRUE (audit.problemSamples().isProblemRegion (0));
    EXPECT_FALSE (audit.problemSamples().isProblemRegion (1));

    juce::String message;
    ASSERT_TRUE (controller.undo (message)) << message;
    EXPECT_THAT (listOf (audit.problemRegions()), ElementsAre (1, 3));

    ASSERT_TRUE (controller.importWavFiles ({ writeTestWav (scratch / "More_C5.wav", healthy()).getFullPathName() },
                                            scratch / "Imports", message))
        << message;
    EXPECT_EQ (regions().size(), 5);
    EXPECT_THAT (listOf (audit.problemRegions()), ElementsAre (1, 3)) << "the imported take is not marked";
}

TEST_F (QualityAuditTest, QueuesOnlyTakesThatAreStillTheOnesThatWereCheckedAndSaysSo)
{
    useGeneratedProject ({ healthy(), clipped(), silent(), healthy() });
    const auto checked = regions();
    const juce::Array<int> flagged { 1, 2 };

    // While the takes were measured: the first take went, and the silent one was replaced by an edit.
    auto& controller = engines.controller;
    auto changed = checked;
    changed.remove (0);
    changed.getReference (1).wav = writeTestWav (scratch / "Samples/Take_68_edit.wav", healthy());
    controller.replaceRegions (changed);

    audit.queueProblemRetakes (checked, flagged);

    std::vector<int> keys;

    for (const auto& region : regions())
        keys.push_back (region.rootKey);

    EXPECT_THAT (keys, ElementsAre (68, 72)) << "the clipped take went; the edited one and the healthy one stay";
    EXPECT_EQ (status(), "1 PROBLEM TAKE(S) QUEUED FOR RETAKE | THE NEXT RESUME RECORDS THEM");
    ASSERT_EQ (prompts.boxes.size(), 1u);
    EXPECT_EQ (prompts.boxes.back().title, "Recapture problems");
    EXPECT_EQ (prompts.boxes.back().message, "1 flagged take(s) changed or went away while the samples were checked "
                                             "and were not queued. Press RETAKE again to check them anew.");

    // Nothing left of the result: nothing is queued, and the status says it failed.
    audit.queueProblemRetakes (checked, { 1 });
    EXPECT_EQ (regions().size(), 2);
    EXPECT_EQ (status(), "RECAPTURE FAILED");
}

TEST_F (QualityAuditTest, ARetakeThatCannotGoOnKeepsItsReason)
{
    useGeneratedProject ({ healthy(), healthy(), healthy(), healthy() });
    state.view = View::velocityLayers;
    press (CommandId::retake);
    EXPECT_EQ (status(), "ALL SAMPLES HEALTHY") << "healthy and complete";

    // An imported sample is not a take of the plan.
    auto withImport = regions();
    withImport.getReference (0).imported = true;
    engines.controller.replaceRegions (withImport);
    state.selectedRegion = 0;
    audit.recaptureSelectedSample();
    EXPECT_EQ (prompts.boxes.back().title, "Recapture selected sample");
    EXPECT_EQ (prompts.boxes.back().message, "Only samples created by the current capture plan can be recaptured.");
    EXPECT_EQ (regions().size(), 4);

    // Without the organ the queued take cannot be recorded: the status says what is missing, not that all is well.
    state.selectedRegion = 2;
    audit.recaptureSelectedSample();
    EXPECT_EQ (regions().size(), 3);
    EXPECT_EQ (prompts.boxes.back().title, "Capture recovery - setup required");
    const auto boxes = prompts.boxes.size();

    press (CommandId::retake);
    EXPECT_EQ (status(), "RECOVERY WAITING FOR SETUP");
    EXPECT_EQ (prompts.boxes.size(), boxes + 1);
    EXPECT_FALSE (engines.controller.isRunning());
}

TEST (RetakeStatus, SaysHowManyAndWhenInBothLanguages)
{
    EXPECT_EQ (retakesQueuedStatus (1, Language::english),
               "1 PROBLEM TAKE(S) QUEUED FOR RETAKE | THE NEXT RESUME RECORDS THEM");

    const std::pair<int, const char8_t*> czech[] = {
        { 1, u8"1 PROBLÉMOVÝ ZÁBĚR ZAŘAZEN K NOVÉMU NAHRÁNÍ | NAHRAJE HO PŘÍŠTÍ OBNOVENÍ NAHRÁVÁNÍ" },
        { 3, u8"3 PROBLÉMOVÉ ZÁBĚRY ZAŘAZENY K NOVÉMU NAHRÁNÍ | NAHRAJE JE PŘÍŠTÍ OBNOVENÍ NAHRÁVÁNÍ" },
        { 5, u8"5 PROBLÉMOVÝCH ZÁBĚRŮ ZAŘAZENO K NOVÉMU NAHRÁNÍ | NAHRAJE JE PŘÍŠTÍ OBNOVENÍ NAHRÁVÁNÍ" },
    };

    for (const auto& [count, text] : czech)
        EXPECT_EQ (retakesQueuedStatus (count, Language::czech), juce::String (text));

    EXPECT_EQ (samplesMissingStatus (2, Language::english), "2 SAMPLE(S) MISSING");
    EXPECT_EQ (samplesMissingStatus (2, Language::czech), juce::String (u8"2 SAMPLY CHYBÍ"));
}

/** A project opened with take files gone: neither healthy nor left alone. The takes are queued like other
    problems and recorded by the next resume in place of their missing zones; a missing sample that no take
    records is named as missing. */
TEST_F (QualityAuditTest, TakesWhoseFilesAreMissingAreQueuedAndRecordedAtTheNextResume)
{
    loadInstrument();
    auto& controller = engines.controller;
    ASSERT_TRUE (controller.start (sixKeyPlan(), scratch / "Capture", [] (auto) {}));
    finishCapture();
    juce::String message;
    ASSERT_TRUE (controller.importWavFiles ({ writeTestWav (scratch / "More_C5.wav", healthy()).getFullPathName() },
                                            scratch / "Imports", message))
        << message;
    const auto file = scratch / "Capture/Capture.qsproj";
    ASSERT_TRUE (controller.saveProject (file, message)) << message;
    const auto recorded = regions();

    for (const auto index : { 1, 4 })
        ASSERT_TRUE (recorded[index].wav.deleteFile());

    ASSERT_TRUE (controller.loadProject (file, message)) << message;
    refresh();
    ASSERT_EQ (controller.getMissingRegionCount(), 2);
    EXPECT_FALSE (commands.isEnabled (CommandId::resumeRecovery)) << "a finished capture";
    EXPECT_TRUE (commands.isEnabled (CommandId::retakeProblems));

    press (CommandId::retakeProblems);
    EXPECT_EQ (status(), "2 PROBLEM TAKE(S) QUEUED FOR RETAKE | THE NEXT RESUME RECORDS THEM");
    EXPECT_TRUE (commands.isEnabled (CommandId::resumeRecovery));
    EXPECT_FALSE (controller.isRunning());

    juce::StringArray shown;
    state.statusPill.onChange = [this, &shown] { shown.add (status()); };
    press (CommandId::retakeProblems);
    state.statusPill.onChange = nullptr;
    EXPECT_TRUE (shown.contains ("RECORDING THE MISSING NOTES")) << shown.joinIntoString (" | ");
    finishCapture();
    ASSERT_EQ (regions().size(), 7);
    EXPECT_EQ (controller.getMissingRegionCount(), 0) << "the new takes are in their place";

    for (const auto index : { 1, 4 })
        EXPECT_TRUE (std::ranges::any_of (regions(), [&] (const ZevuraVegion& region)
                                          { return region.retakeOf == recorded[index].wav; }));

    // An imported sample is no take to record.
    const auto imported = *std::ranges::find_if (recorded, [] (const ZevuraVegion& region) { return region.imported; });
    ASSERT_TRUE (controller.saveProject (message)) << message;
    ASSERT_TRUE (imported.wav.deleteFile());
    ASSERT_TRUE (controller.loadProject (file, message)) << message;
    refresh();
    press (CommandId::retakeProblems);
    EXPECT_EQ (status(), "1 SAMPLE(S) MISSING");
}

/** The offer at the opening: a take whose file is gone for good can only be recorded again. */
TEST_F (QualityAuditTest, TheOfferOfMissingSamplesRecordsTheTakesAgainAtOnce)
{
    loadInstrument();
    auto& controller = engines.controller;
    ASSERT_TRUE (controller.start (fourKeyPlan(), scratch / "Capture", [] (auto) {}));
    finishCapture();
    juce::String message;
    const auto file = scratch / "Capture/Capture.qsproj";
    ASSERT_TRUE (controller.saveProject (file, message)) << message;
    ASSERT_TRUE (regions()[2].wav.deleteFile());
    ASSERT_TRUE (controller.loadProject (file, message)) << message;

    RelinkActions relink (context);
    relink.hooks.recordMissingTakes = [this] { audit.recaptureMissingTakes(); };

    for (const auto language : { Language::czech, Language::english })
    {
        state.language = language;
        relink.offerRelinkMissingSamples();
        const auto& box = prompts.boxes.back();
        const auto buttons = language == Language::czech
                                 ? juce::StringArray { juce::String (u8"NAJÍT SLOŽKU..."),
                                                       juce::String (u8"NAHRÁT ZNOVU"), juce::String (u8"POZDĚJI") }
                                 : juce::StringArray { "FIND FOLDER...", "RECORD AGAIN", "LATER" };
        EXPECT_EQ (box.buttons, buttons);
        EXPECT_TRUE (box.message.endsWith (
            language == Language::czech ? juce::String (u8"Záběrů plánu nahrávání mezi nimi: 1. NAHRÁT ZNOVU je "
                                                        u8"nahraje znovu a jejich zóny dostanou nové záběry.")
                                        : juce::String ("Takes of the capture plan among them: 1. RECORD AGAIN "
                                                        "records them anew, and their zones get the new takes.")))
            << box.message;
    }

    prompts.press (1);
    EXPECT_EQ (status(), "RECORDING THE MISSING NOTES");
    finishCapture();
    EXPECT_EQ (regions().size(), 4);
    EXPECT_EQ (controller.getMissingRegionCount(), 0);
}

TEST_F (QualityAuditTest, DoesNothingWhileACaptureOrAnotherCheckRuns)
{
    useGeneratedProject ({ healthy(), clipped() });
    state.view = View::velocityLayers;
    state.setStatus ("IDLE", theme::success);

    for (const auto busy : { &operations.captureRunning, static_cast<bool*> (nullptr) })
    {
        if (busy != nullptr)
            *busy = true;
        else
            operations.auditRunning = true;

        for (const auto command : { CommandId::checkAll, CommandId::retakeProblems, CommandId::retake })
        {
            commands.invoke (command);
            pumpFor (50);
        }

        EXPECT_EQ (status(), "IDLE");
        EXPECT_TRUE (prompts.boxes.empty());
        EXPECT_EQ (regions().size(), 2);
        EXPECT_TRUE (audit.problemRegions().isEmpty());
        EXPECT_EQ (operations.auditRunning.load(), busy == nullptr) << "a refused press takes no flag";

        operations.captureRunning = false;
        operations.auditRunning = false;
    }

    // Two quick presses make one check.
    commands.invoke (CommandId::checkAll);
    commands.invoke (CommandId::checkAll);
    ASSERT_TRUE (pumpUntil ([this] { return ! operations.auditRunning; }));
    pumpFor (100);
    EXPECT_EQ (prompts.boxes.size(), 1u);
}
} // namespace
} // namespace qelo::test
