/*
 * Checks how sustain loops are graded, shaped, placed by hand, searched for and processed in
 * batches. The signals have known answers: steadySine repeats every 100 frames, so markers a
 * multiple of 100 apart fit exactly and 50 more put them in opposite phase. The fixture keeps
 * takes in one scratch folder and has manualLoop, autoLoop and autoLoopAll write below another,
 * which shows whether a refusal or a stop left files behind. Results are regraded with
 * inspectLoop, compared as whole regions or played through sox.
 */
#include "samples/loops/AutoLoop.h"
#include "samples/loops/CrossfadeLadder.h"
#include "samples/loops/LoopShaping.h"
#include "samples/loops/ManualLoop.h"
#include "support/FailingDisk.h"
#include "support/Fluidsynth.h"
#include "support/Test.h"
#include "support/Tools.h"

#include <future>
#include <numeric>

namespace qelo
{
namespace
{
using namespace SampleProcessor;
using test::Audio;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr int rate = 48000;
constexpr double twoPi = juce::MathConstants<double>::twoPi;

/** Its period is 100 frames. */
Audio steadySine (double seconds = 1.0, double amplitude = 0.5)
{
    return test::sine ({ .frequency = 480.0, .amplitude = amplitude, .seconds = seconds });
}

/** Three partials, whose phases differ between the two sides. */
Audio richTone (double seconds, double vibratoDepth = 0.0)
{
    Audio audio (2, juce::roundToInt (seconds * rate));

    for (int frame = 0; frame < audio.getNumSamples(); ++frame)
    {
        const double time = (double) frame / rate;
        // This is the integral of the vibrato, so vibratoDepth is the fraction by which the
        // frequency itself swings: 0.02 means about 4.7 Hz either side of 233.3 Hz.
        const double phase = 233.3 * (twoPi * time + vibratoDepth / 5.3 * std::sin (twoPi * 5.3 * time));

        for (int side = 0; side < 2; ++side)
            audio.setSample (side, frame,
                             (float) (0.4 * std::sin (phase + side) + 0.2 * std::sin (2.0 * phase)
                                      + 0.1 * std::sin (3.0 * phase - side)));
    }

    return audio;
}

// Takes the buffer by value and scales it frame by frame, so the caller's audio stays as it was
// and the curve may jump at any frame.
Audio withLevel (Audio audio, const std::function<double (double seconds)>& decibelsAt)
{
    for (int frame = 0; frame < audio.getNumSamples(); ++frame)
        audio.applyGain (frame, 1, (float) std::pow (10.0, decibelsAt ((double) frame / rate) / 20.0));

    return audio;
}

Audio decaying (Audio audio, double decibelsPerSecond)
{
    // A negative rate makes the tone grow instead.
    return withLevel (std::move (audio), [=] (double seconds) { return -decibelsPerSecond * seconds; });
}

/** Between neighbouring frames of [start, end). */
float largestStep (const Audio& audio, int channel, int start, int end)
{
    const auto* x = audio.getReadPointer (channel);
    float largest = 0.0f;

    for (int frame = start + 1; frame < end; ++frame)
        largest = std::max (largest, std::abs (x[frame] - x[frame - 1]));

    return largest;
}

/** Plays the loop twice, as sox reads it, and holds its steps against those of the same stretch of the source. */
void expectSeamless (const ZevuraVegion& region, const Audio& source)
{
    const int length = region.loopEnd - region.loopStart;
    // One repeat puts the jump from loopEnd back to loopStart in the middle of the result, between
    // frames length - 1 and length.
    const auto unrolled = test::soxAudio (
        region.wav, { "trim", juce::String (region.loopStart) + "s", juce::String (length) + "s", "repeat", "1" });
    ASSERT_EQ (unrolled.getNumSamples(), 2 * length);

    // A step depends a little on where the frames fall in the waveform, and grows with a decay that is levelled.
    constexpr double tolerance = 1.01;
    const int fadeStart = length - region.loopCrossfadeFrames;
    // Levelling raises the later part of a decaying take and enlarges its steps with it. Comparing
    // the 100 frames just ahead of the fade with the same source frames tells by how much, and the
    // body of the loop is allowed that much more.
    const double levellingGain = test::rmsOf (test::slice (unrolled, fadeStart - 100, 100))
                                 / test::rmsOf (test::slice (source, region.loopStart + fadeStart - 100, 100));

    for (int channel = 0; channel < source.getNumChannels(); ++channel)
    {
        // Begins ahead of the loop because the fade mixes in the frames that precede loopStart,
        // and their steps may be the larger ones.
        const float ownStep =
            largestStep (source, channel, region.loopStart - region.loopCrossfadeFrames, region.loopEnd);

        // Going on to length + 2 takes in the step across the seam and the one after it.
        EXPECT_LE (largestStep (unrolled, channel, fadeStart, length + 2), tolerance * ownStep);
        EXPECT_LE (largestStep (unrolled, channel, 0, fadeStart), tolerance * levellingGain * ownStep);
    }
}

// Sources and results live in separate folders, so a listing of work shows only what the tested
// code wrote. A test may set the cancel flag before or during a run.
struct LoopFixture : testing::Test
{
    ZevuraVegion regionOf (const Audio& audio, const juce::String& name = "take.wav",
                           const test::WavEncoding& encoding = {})
    {
        return { .id = newRegionId(), .wav = test::writeTestWav (sources / name, audio, encoding) };
    }

    static ZevuraVegion withLoop (ZevuraVegion region, int start, int end)
    {
        region.hasLoop = true;
        region.loopStart = start;
        region.loopEnd = end;
        return region;
    }

    RegionEditResult search (const ZevuraVegion& region, double maxCrossfadeMs = 250.0)
    {
        // The shortest loop allowed is 0.18 seconds, 8640 frames at this rate.
        return autoLoop (region, work.root(), maxCrossfadeMs, 0.18, 1.8, false, &cancel);
    }

    std::vector<std::string> written() const { return test::listFiles (work / "processed"); }

    test::ScratchFolder sources, work;
    std::atomic<bool> cancel { false };
};

using LoopManual = LoopFixture;
using LoopAuto = LoopFixture;
using LoopBatch = LoopFixture;
} // namespace

TEST (LoopSeam, GradesKnownSeams)
{
    // The sine crosses zero at frame 10000, so 0.1 is a click right on the loop start. The left
    // side still fits perfectly, and the weak verdict must come from the right.
    auto clickOnTheRight = steadySine();
    clickOnTheRight.setSample (1, 10000, 0.1f);

    constexpr auto excellent = "Excellent stereo loop seam";
    constexpr auto weak = "Audition this loop: one or more channels have a weak seam.";
    constexpr auto unsteady = "Loop sustain changes level: choose a more stable section.";
    constexpr auto outside = "Loop markers are outside the usable sample range.";

    const std::tuple<Audio, int, int, float, const char*> cases[] = {
        { test::constant (2, 1000, 0.3f), 2, 997, 100.0f, excellent },
        { test::constant (1, 1000, 0.0f), 100, 900, 100.0f, excellent },
        { steadySine(), 10000, 30000, 99.9f, excellent },
        { steadySine(), 10000, 30050, 3.8f, weak }, // Opposite phases: the penalty is 0.6 + 2.8 and a little.
        { clickOnTheRight, 10000, 30000, 68.5f, weak },
        { withLevel (steadySine(), [] (double t) { return t > 0.3 && t < 0.5 ? -4.0 : 0.0; }), 10000, 30000, 79.0f,
          unsteady },
        { test::constant (2, 1000, 0.3f), 100, 131, 79.0f, unsteady },
        { steadySine(), 1, 30000, 0.0f, outside },
        { steadySine(), 100, rate - 2, 0.0f, outside },
        { steadySine(), std::numeric_limits<int>::max(), 100, 0.0f, outside },
    };

    // Markers 2 and 997 of 1000 frames are accepted, while 1 and rate - 2 lie outside and score 0.
    // The 4 dB dip runs from frame 14400 to 24000, wholly between its markers: the seam itself
    // fits, and the verdict comes from inside the loop. The largest int as a start must not wrap
    // round into a valid range.
    for (const auto& [audio, start, end, score, verdict] : cases)
    {
        SCOPED_TRACE (testing::Message() << start << ".." << end << " " << verdict);
        const auto report = gradeLoopSeam (audio, start, end, rate);
        EXPECT_NEAR (report.score, score, 0.3f);
        EXPECT_EQ (report.verdict, verdict);
        EXPECT_EQ (report.valid, score > 0.0f);
    }
}

TEST (LoopSeam, MeasuresAStepBetweenTwoLevels)
{
    std::vector<float> samples (4000, 0.01f);
    std::fill (samples.begin() + 2000, samples.end(), 0.02f);
    const auto report = gradeLoopSeamChannel (samples, 1000, 3000, rate);

    EXPECT_NEAR (report.jump, 0.01f, 1.0e-6f);
    EXPECT_NEAR (report.dcDiff, 0.01f, 1.0e-6f);
    // Twice the level is 20 log10 (2) = 6.02 dB.
    EXPECT_NEAR (report.levelDiffDb, 6.02f, 0.01f);
    // The limit for being near zero lies between the two levels, 0.01 and 0.02.
    EXPECT_TRUE (report.startNearZero);
    EXPECT_FALSE (report.endNearZero);
    // The inner bracket comes to 0.4052, so the score is 100 / 3.84, about 26.1. A growing penalty
    // pushes the score towards 0 without making it negative.
    EXPECT_NEAR (report.score, 100.0 / (1.0 + 7.0 * (0.15 * 0.5 + 0.7 * 0.4 + 0.0502)), 0.01);
    EXPECT_EQ (report.verdict, "Weak seam - move the markers or run Auto Loop");
}

TEST (LoopShaping, LevelsOnlyASteadyAndModerateDecay)
{
    // The loop lasts exactly one second, so the rates below are also the decibels lost across it.
    // Behind the end the gain returns to 1 within 50 ms, 2400 frames.
    constexpr int start = 12000, end = 60000, rampEnd = end + rate / 20;
    const auto source = decaying (steadySine (1.5), 4.0);
    Audio out;
    compensateSustainDecay (out, source, start, end, rate);

    EXPECT_LT (sustainLevelVariationDb (out, start, end, rate), 0.02f);
    EXPECT_LE (largestStep (out, 0, start, rampEnd + 100), 1.01f * largestStep (source, 0, start, end));

    // No tolerance here: up to start and from rampEnd on, the gain has to be exactly 1.
    for (const int untouched : { start - 1000, rampEnd })
        EXPECT_EQ (test::largestDifference (test::slice (out, untouched, 1000), test::slice (source, untouched, 1000)),
                   0.0f);

    const auto wavering = withLevel (source, [] (double t) { return 3.0 * std::sin (twoPi * 3.0 * t); });

    // These must pass through unchanged: a slight decay of 0.9 dB, a strong one of 6.6 dB, a tone
    // that grows, and one that swings by 3 dB around its decay.
    for (const auto& left : { decaying (steadySine (1.5), 0.9), decaying (steadySine (1.5), 6.6),
                              decaying (steadySine (1.5, 0.1), -4.0), wavering })
    {
        compensateSustainDecay (out, left, start, end, rate);
        EXPECT_EQ (test::largestDifference (out, left), 0.0f);
    }
}

TEST (LoopShaping, CrossfadesAtConstantPowerIntoWhatPrecedesTheStart)
{
    const auto noise = test::noise (2, 50000);
    Audio out;

    // The fade reads the frames before start, so these limit it: 1000 wanted at start 300 gives
    // 299, and a start of 2 or 1 gives 2 or 1. With room to spare, a request for 1 is raised to 8.
    for (const auto& [start, wanted, applied] :
         { std::tuple (8000, 10000, 5000), { 8000, 1, 8 }, { 300, 1000, 299 }, { 2, 1000, 2 }, { 1, 1000, 1 } })
    {
        SCOPED_TRACE (applied);
        const int end = start + 40000;
        crossfadeLoop (out, noise, start, end, wanted);

        EXPECT_EQ (fitCrossfade (wanted, start, end), applied);
        // The loop's last frame becomes the one just before start, so jumping back to start
        // carries on as the source does.
        EXPECT_FLOAT_EQ (out.getSample (1, end - 1), noise.getSample (1, start - 1));
        EXPECT_EQ (test::largestDifference (test::slice (out, 0, end - applied), test::slice (noise, 0, end - applied)),
                   0.0f);
        EXPECT_EQ (out.getSample (1, end), noise.getSample (1, end));
    }

    crossfadeLoop (out, noise, 8000, 48000, 5000);
    // The fade covers 43000 to 48000 and this window lies near its middle, where linear gains
    // would lose about 3 dB on unrelated noise.
    EXPECT_NEAR (test::rmsOf (test::slice (out, 45000, 1000)) / test::rmsOf (noise), 1.0, 0.05);

    // The loop holds whole periods, so both sides of the fade are equal. Equal-power gains alone
    // would add up to 1.41 halfway. Getting the sine back unchanged requires gains that allow for
    // how alike the sides are.
    crossfadeLoop (out, steadySine(), 8000, 40000, 4000);
    EXPECT_LT (test::largestDifference (out, steadySine()), 1.0e-5f);
}

TEST_F (LoopManual, WritesACrossfadedCopyAndPointsTheRegionAtIt)
{
    const auto audio = steadySine();
    auto region = regionOf (audio, "take.wav", { .bitsPerSample = 16 });
    region.recordedNoteOffFrame = 20000;
    region.loopMode = LoopMode::noLoop;
    const auto sourceBytes = test::readBytes (region.wav);

    // Snapping moves the markers to the zero crossings at 10000 and 30000, and 10 ms are 480
    // frames.
    const auto result = manualLoop (region, work.root(), 10010, 29990, 10.0, true);
    ASSERT_TRUE (result.ok) << result.message;
    EXPECT_EQ (result.message, "Manual loop applied: 10000 -> 30000  |  match 99.9%  |  crossfade 10.0 ms");

    // Comparing the whole region also catches a field that changes unasked.
    auto expected = withLoop (region, 10000, 30000);
    expected.wav = work / "processed/take_manual_loop.wav";
    expected.originalWav = region.wav;
    expected.zevuraVate = expected.frameCount = rate;
    expected.loopCrossfadeFrames = 480;
    expected.loopQuality = result.loopQuality;
    // The loop now runs past the note-off at 20000, which is therefore cleared. The second loop
    // ends at 16020 and keeps it.
    expected.recordedNoteOffFrame = -1;
    expected.loopMode = LoopMode::forward;
    EXPECT_EQ (result.region, expected);
    EXPECT_EQ (test::soxInfo (expected.wav, "-b"), "16");

    region.loopMode = LoopMode::pingPong;
    const auto second = manualLoop (region, work.root(), 10010, 16020, 500.0, false).region;
    EXPECT_EQ (second.wav.getFileName(), "take_manual_loop2.wav");
    // 500 ms would be 24000 frames, but the fade is held to a sixth of the 6010-frame loop: 1001.
    EXPECT_EQ (second.loopCrossfadeFrames, 6010 / 6);
    EXPECT_EQ (second.recordedNoteOffFrame, 20000);
    EXPECT_EQ (second.loopMode, LoopMode::pingPong);
    // Unsnapped, the markers miss each other by a tenth of a period, so the gain of 30 points has
    // to come from the crossfade.
    EXPECT_GT (inspectLoop (second, 10010, 16020).score, inspectLoop (region, 10010, 16020).score + 30.0f);
    EXPECT_EQ (test::readBytes (region.wav), sourceBytes);
}

TEST_F (LoopManual, MarkersBeyondTheFileStayInsideIt)
{
    const auto region = regionOf (steadySine());

    for (const bool snap : { false, true })
    {
        const auto result = manualLoop (region, work.root(), 0, std::numeric_limits<int>::max(), 20.0, snap);
        ASSERT_TRUE (result.ok) << result.message;
        // The fade takes this many frames from ahead of loopStart, and the requested start of 0
        // would leave it none.
        EXPECT_LE (result.crossfadeFrames, result.region.loopStart);
        EXPECT_LE (result.region.loopEnd, rate - 2);
        EXPECT_LE (test::peakOf (test::readTestWav (result.region.wav).audio), 0.5f);
    }
}

TEST_F (LoopManual, SourcesOfOneNameLoopedAtOnceGetFilesOfTheirOwn)
{
    std::vector<std::future<RegionEditResult>> jobs;
    const auto region = regionOf (steadySine());

    // Four threads want the same output name in the same folder. Finding a free name and claiming
    // it must act as one step, or two jobs would share a file and the count below would fall
    // short.
    for (int i = 0; i < 4; ++i)
        jobs.push_back (
            std::async (std::launch::async, [&] { return manualLoop (region, work.root(), 1000, 9000, 5.0, false); }));

    for (auto& job : jobs)
        EXPECT_TRUE (job.get().ok);

    EXPECT_EQ (written().size(), jobs.size());
}

TEST_F (LoopManual, FailuresSayWhyAndLeaveNothing)
{
    const auto region = regionOf (steadySine());
    // A refusal must also hand back the region it was given, unaltered.
    const auto apply = [&] (const ZevuraVegion& target, int end, const juce::File& folder)
    {
        const auto result = manualLoop (target, folder, 10000, end, 10.0, false);
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.region, target);
        return result.message;
    };

    ASSERT_TRUE ((sources / "text.wav").replaceWithText ("no audio"));
    EXPECT_EQ (apply ({ .wav = sources / "gone.wav" }, 20000, work.root()), "The selected sample file does not exist.");
    EXPECT_EQ (apply ({ .wav = sources / "text.wav" }, 20000, work.root()), "Could not open text.wav.");
    // That leaves 959 frames, one short of 20 ms.
    EXPECT_EQ (apply (region, 10959, work.root()), "The loop is too short. Move LOOP OUT farther to the right.");
    // A file stands where the folder should be, so nothing can be created below it.
    EXPECT_EQ (apply (region, 20000, region.wav), "Could not create the Raro Div processed-sample folder.");

    // The lock may not take hold, and then these checks are skipped. Declared in the if, it ends
    // with the block, before the folder is listed.
    if (const test::ReadOnlyFolder locked (work / "processed"); locked.isActive())
    {
        EXPECT_EQ (apply (region, 20000, work.root()), "Could not write the manually looped WAV.");
        EXPECT_EQ (search (region).message, "Could not write the loop-processed WAV.");
    }

    EXPECT_THAT (written(), IsEmpty());
}

TEST_F (LoopManual, InspectorTracesMeetAtTheSeam)
{
    Audio ramp (2, rate);
    ramp.clear();
    std::iota (ramp.getWritePointer (0), ramp.getWritePointer (0) + rate, 0.0f);
    ramp.applyGain (2.0f); // So that the mono mix is the frame's number.
    // The ramp goes far beyond 1, which only a float encoding can hold.
    const auto region = regionOf (ramp, "ramp.wav", { .bitsPerSample = 32, .isFloat = true });

    std::vector<float> before, after;
    const auto traceEnds = [&] (int start, int end)
    {
        EXPECT_TRUE (loopSeamWaveforms (region, start, end, before, after));
        return std::array { before.at (0), before.at (459), after.at (0), after.at (459) };
    };

    // Each trace spans 1200 frames, 25 ms: one up to the last frame before the end, the other from
    // the start onwards.
    EXPECT_THAT (traceEnds (10000, 30000), ElementsAre (28800, 29999, 10000, 11199));
    // The start of -5 is moved to 2, and the first trace spreads the 100 frames that exist over
    // its points.
    EXPECT_THAT (traceEnds (-5, 100), ElementsAre (0, 99, 2, 461));
    // inspectLoop pulls markers into range, where gradeLoopSeam would call the same ones outside.
    EXPECT_TRUE (inspectLoop (region, 0, rate).valid);

    // The vectors still hold the last traces, so a failing call has to empty them.
    EXPECT_FALSE (loopSeamWaveforms ({}, 10, 100, before, after));
    EXPECT_TRUE (before.empty() && after.empty());
    EXPECT_EQ (inspectLoop ({}, 10, 100).verdict, "Sample file is missing.");
}

TEST (LoopScoring, MeasuresSignalsWithKnownAnswers)
{
    const auto samples = test::samplesOf (steadySine());
    const std::vector channels { loops::SummedChannel (samples) };

    EXPECT_NEAR (rmsAround (channels[0], 0, 1200), 0.5 / std::sqrt (2.0), 1.0e-6);
    EXPECT_NEAR (seamMismatchScore (channels[0], 1000, 5000, 73), 0.0, 1.0e-6);
    // 4050 frames are forty and a half periods, hence opposite phase: 0.56 + 1.92 = 2.48, which
    // returns as part of the candidate's score below.
    EXPECT_NEAR (seamMismatchScore (channels[0], 1000, 5050, 73), 0.28 * 2.0 + 0.48 * 4.0, 0.01);
    // Frame 74 leaves too little room for a reach of 73, and the largest float makes such a start
    // lose against any real score.
    EXPECT_EQ (seamMismatchScore (channels[0], 74, 5000, 73), std::numeric_limits<float>::max());

    const loops::LoopPoint start (channels, 5000, 1200), opposite (channels, 9050, 1200);
    const double score = scoreLoopCandidate (channels, start, opposite, 73);
    EXPECT_NEAR (score, 2.48 + 0.22, 0.01);
    // The limit passed last lies a hair above the score, so the full score must still come back.
    EXPECT_EQ (scoreLoopCandidate (channels, start, opposite, 73, score + 1.0e-9), score);

    // 480 Hz is bin 20.5, and band 6 holds the bins from 14 to 20.
    const auto profile = spectralBandProfile (channels, 5000);
    ASSERT_EQ (profile.size(), 16u);
    // The tone sits between the last bin of band 6 and the first of band 7 and splits evenly,
    // about 0.707 each. A hypotenuse of 1 shows that the profile has unit length and the other
    // bands are nearly empty.
    EXPECT_NEAR (std::hypot (profile[6], profile[7]), 1.0, 1.0e-3);
    EXPECT_NEAR (profile[6], profile[7], 0.05);

    const std::vector<float> square { 1, 1, -1, -1, 1, 1, -1, -1, 1, 1, -1, -1 };
    // The sign changes at 2, 4, 6, 8 and 10, yet 2 and 6 alone come back: crossings are thinned
    // out, and the limit of 100 must not lead past the twelve values.
    EXPECT_THAT (findZeroCrossings (square, 0, 100, 3), ElementsAre (2, 6));
    // Without any sign change, evenly spaced frames are returned instead of nothing.
    EXPECT_THAT (findZeroCrossings (std::vector (20, 1.0f), 2, 11, 2), ElementsAre (2, 6, 10));
}

TEST_F (LoopAuto, AcceptedLoopsHaveNoStepAboveTheSignalsOwn)
{
    using namespace test::GeneralMidi;
    const auto note = [] (int program, int key)
    { return test::fluidsynthNote ({ .program = program, .key = key, .heldSeconds = 3.0, .seconds = 3.3 }); };

    const std::vector takes { richTone (3.0),   richTone (3.0, 0.02), decaying (richTone (3.0), 3.0),
                              note (organ, 48), note (trumpet, 60),   note (violin, 67),
                              note (piano, 48), note (strings, 60) };
    juce::Array<ZevuraVegion> regions;

    for (const auto& take : takes)
        regions.add (regionOf (take, juce::String (regions.size()) + ".wav"));

    const auto result = autoLoopAll (regions, work.root(), 250.0, {});
    // Joining the failures puts their reasons into the test's output.
    EXPECT_EQ (result.failures.joinIntoString ("\n"), "");

    for (int i = 0; i < regions.size(); ++i)
    {
        SCOPED_TRACE (i);
        const auto region = result.regions[i];
        ASSERT_TRUE (region.hasLoop);
        expectSeamless (region, takes[(size_t) i]);

        // Grades the written file afresh, so the quality kept in the region has to agree with what
        // is on disk.
        const auto stored = inspectLoop (region, region.loopStart, region.loopEnd);
        EXPECT_TRUE (stored.isGood());
        EXPECT_NEAR (stored.score, 100.0f * region.loopQuality, 0.05f);
    }
}

TEST_F (LoopAuto, KeepsWithinItsLimitsAndOutOfTheRelease)
{
    auto region = regionOf (richTone (3.0, 0.02));
    region.recordedNoteOffFrame = 80000;
    region.loopMode = LoopMode::pingPong;

    const auto result = search (region, 10.0);
    ASSERT_TRUE (result.ok) << result.message;
    const auto& looped = result.region;

    EXPECT_EQ (looped.wav, work / "processed/take_loop.wav");
    // The first fifth of the three seconds, 28800 frames, is left out.
    EXPECT_GE (looped.loopStart, 0.2 * 3 * rate);
    EXPECT_LT (looped.loopEnd, 80000);
    EXPECT_GE (looped.loopEnd - looped.loopStart, 0.18 * rate);
    // The ceiling of 10 ms is 480 frames, and these lengths are 2, 4 and 7 ms.
    EXPECT_THAT (looped.loopCrossfadeFrames, testing::AnyOf (96, 192, 336));
    // manualLoop keeps pingPong, but the search always sets its loops to forward.
    EXPECT_EQ (looped.loopMode, LoopMode::forward);
    EXPECT_EQ (looped.recordedNoteOffFrame, 80000);
    EXPECT_TRUE (result.message.startsWith ("Automatic loop created: ") && result.message.endsWith (" ms"));

    // A single search still offers a loop in noise, with a warning, while autoLoopAll refuses such
    // a take.
    EXPECT_TRUE (search (regionOf (test::noise (2, rate))).message.endsWith (" ms  |  REVIEW RECOMMENDED"));
}

TEST_F (LoopAuto, RefusalsSayWhyAndWriteNothing)
{
    // Two loops of the shortest length and 256 frames more: 17536. One frame less is refused, and
    // exactly this many must do.
    constexpr int shortestTake = 2 * 8640 + 256;
    auto releasedEarly = regionOf (steadySine(), "early.wav");
    // The loop has to end before frame 12000, which leaves too little for 8640 frames once the
    // take's opening is skipped.
    releasedEarly.recordedNoteOffFrame = rate / 4;

    const std::pair<ZevuraVegion, const char*> cases[] = {
        { { .wav = sources / "gone.wav" }, "The selected sample file does not exist." },
        { regionOf (test::constant (2, rate, 0.0f), "silent.wav"),
          "The sample is silent; no meaningful sustain loop can be found." },
        { regionOf (test::slice (steadySine(), 0, shortestTake - 1), "short.wav"),
          "This take is too short for reliable automatic looping." },
        { releasedEarly, "Raro Div could not find a stable loop in this take." },
        { regionOf (steadySine (1.0, 1.1), "hot.wav", { .bitsPerSample = 32, .isFloat = true }),
          "No safe crossfade was found. Try different loop markers or lower the sample gain." },
    };

    for (const auto& [region, message] : cases)
        EXPECT_EQ (search (region).message, message);

    const auto justLongEnough = regionOf (test::slice (steadySine(), 0, shortestTake));
    // Comes ahead of the accepted search because the listing expects an entirely empty folder.
    // Repeating the call with the same region then shows that the flag alone had stopped it.
    cancel = true;
    EXPECT_EQ (search (justLongEnough).message, "The loop search was stopped.");
    EXPECT_THAT (test::listFiles (work.root()), IsEmpty());

    cancel = false;
    EXPECT_TRUE (search (justLongEnough).ok);
}

TEST_F (LoopAuto, GradesAnUnsavedLoopAsItsFileWillBe)
{
    // Eight bits round coarsely and the decay calls for levelling. Equality without tolerance then
    // demands that gradeAsStored shapes and rounds just as the written file does.
    const auto region = regionOf (decaying (richTone (1.0, 0.02), 5.0), "coarse.wav", { .bitsPerSample = 8 });
    const auto looped = search (region).region;

    juce::String error;
    const auto predicted = loops::gradeAsStored (*loops::loadSource (region, error),
                                                 { looped.loopStart, looped.loopEnd, looped.loopCrossfadeFrames });
    const auto stored = inspectLoop (looped, looped.loopStart, looped.loopEnd);

    ASSERT_TRUE (stored.valid);
    EXPECT_EQ (predicted.score, stored.score);
    EXPECT_EQ (predicted.sustainVariationDb, stored.sustainVariationDb);
}

TEST_F (LoopBatch, KeepsReplacesOrRemovesEachLoop)
{
    const auto steady = regionOf (steadySine(), "steady.wav");

    // A small click makes its loop good rather than excellent, and the take is too short to be searched.
    auto clicked = steadySine (0.1);
    clicked.setSample (0, 1000, 0.015f);
    const auto good = withLoop (regionOf (clicked, "good.wav"), 1000, 4000);
    const auto goodSeam = inspectLoop (good, 1000, 4000);
    ASSERT_TRUE (goodSeam.isGood() && ! goodSeam.isExcellent()) << goodSeam.score;

    const juce::Array<ZevuraVegion> regions {
        withLoop (steady, 10000, 30000),
        withLoop (steady, 10000, 30050),
        good,
        withLoop (regionOf (test::noise (2, rate), "noise.wav"), 10000, 30000),
        withLoop ({ .wav = sources / "gone.wav" }, 10000, 30000),
        regionOf (steadySine (0.2), "brief.wav"), // Has room for the shortest range only.
    };

    std::vector<int> done;
    // Progress arrives on the calling thread and counts from 0 to 6 without a gap.
    const auto result = autoLoopAll (regions, work.root(), 250.0,
                                     [&, caller = std::this_thread::get_id()] (int count, int total)
                                     {
                                         EXPECT_EQ (std::this_thread::get_id(), caller);
                                         EXPECT_EQ (total, 6);
                                         done.push_back (count);
                                     });

    EXPECT_THAT (done, ElementsAre (0, 1, 2, 3, 4, 5, 6));
    // Entries 0 and 2 keep their loops, 1 gets a better one and 5 its first. The noise and the
    // missing file are the two failures.
    EXPECT_EQ (result.loopedCount, 4);
    EXPECT_EQ (result.failedCount, 2);

    // Entry 4 counts as failed, yet its markers stay because its file could not be judged.
    for (const int kept : { 0, 2, 4 })
        EXPECT_EQ (result.regions[kept], regions[kept]);

    EXPECT_GT (result.regions[1].loopQuality, 0.96f);
    // The noise loses its loop but goes on pointing at its source, as no file is written for it.
    EXPECT_FALSE (result.regions[3].hasLoop);
    EXPECT_EQ (result.regions[3].wav, regions[3].wav);
    EXPECT_THAT (written(), ElementsAre ("brief_loop.wav", "steady_loop.wav"));

    ASSERT_EQ (result.failures.size(), 2);
    // Each question mark stands for one character, which fixes the number of decimals but not the
    // values.
    EXPECT_TRUE (result.failures[0].matchesWildcard (
        "noise.wav: unstable sustain or weak stereo seam (match=*.?%, variation=*.?? dB)", false))
        << result.failures[0];
    EXPECT_EQ (result.failures[1], "gone.wav: The selected sample file does not exist.");
}

TEST_F (LoopBatch, GivesTheFilesOfARunOneAfterAnother)
{
    // One name for all, and the slowest first.
    juce::Array<ZevuraVegion> regions;

    for (const double seconds : { 3.0, 1.0, 0.8, 0.6 })
        regions.add (regionOf (richTone (seconds), juce::String (regions.size()) + "/take.wav"));

    // If names were handed out as takes finish, a short take could claim take_loop.wav ahead of
    // the 3-second one. Matching single searches made in order shows that names follow the input.
    const auto batch = autoLoopAll (regions, work.root(), 250.0, {});
    const test::ScratchFolder otherWork;

    for (int i = 0; i < regions.size(); ++i)
    {
        auto single = autoLoop (regions[i], otherWork.root(), 250.0, 0.18, 1.8, true).region;
        EXPECT_EQ (test::readBytes (batch.regions[i].wav), test::readBytes (single.wav));

        // The two runs differ in their folder, so the path is moved before the regions are
        // compared.
        single.wav = work / ("processed/" + single.wav.getFileName());
        EXPECT_EQ (batch.regions[i], single);
    }
}

TEST_F (LoopBatch, AStoppedRunChangesNothingAndLeavesNoFile)
{
    juce::Array<ZevuraVegion> regions;
    regions.insertMultiple (0, regionOf (steadySine()), 10);

    // The flag goes up once two takes are done, when finished loops may already exist. These must
    // be dropped too: the regions come back as given and their files are gone.
    const auto result = autoLoopAll (
        regions, work.root(), 250.0, [&] (int done, int) { cancel = done >= 2; }, &cancel);

    EXPECT_TRUE (result.cancelled);
    EXPECT_EQ (result.loopedCount, 0);
    EXPECT_TRUE (result.regions == regions);
    EXPECT_THAT (written(), IsEmpty());
}
} // namespace qelo
