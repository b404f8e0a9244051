/*
 * Plays a made-up instrument to a LayerAnalyzer and checks the layers, round robin, release and
 * report texts it derives against the settings the instrument was given. `analyse` closes the
 * loop: it asks the analyzer for the next request, lets `Source::strike` render it and hands the
 * take back until the analyzer is finished. The source counts its strikes on each key, and that
 * count picks the round-robin take and seeds the noise, so results depend on the order of requests
 * but repeat exactly from run to run.
 */
#include "analysis/LayerAnalyzer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qelo
{
namespace
{
using testing::HasSubstr;
using testing::Not;

constexpr double rate = 48000.0;

/** A made-up instrument, simple enough to know its answers: each layer has its own overtones, a
    round-robin take shifts their phase, velocity scales the level. */
struct Source
{
    std::vector<int> switches;                  ///< Top velocity of each layer but the last.
    std::map<int, std::vector<int>> switchesOf; ///< Other switches on some keys.
    int silentUpTo = 0;
    std::vector<int> silentKeys;
    enum RoundRobin
    {
        none,
        alternating,
        shuffled,
        alwaysDifferent
    } roundRobin = none;
    int takes = 2;
    double noiseLevel = 0.0; ///< Relative to the tone, fresh on every strike.
    double releaseSeconds = 0.3;

    // Counts silent strikes too, so a strike below `silentUpTo` still moves the round robin on.
    std::map<int, int> strikesOfKey;

    LayerTake strike (const LayerAnalyzer::StrikeRequest& request)
    {
        // The note starts after 20 ms of silence, or 960 frames. A request of 520 ms with an 80 ms
        // tail then has its note-off at frame 25920 and ends at frame 29760.
        const auto noteOnFrame = (int) (0.02 * rate);
        const auto noteOffFrame = noteOnFrame + (int) (request.noteMs * rate / 1000.0);
        const auto frames = noteOffFrame + (int) (request.tailMs * rate / 1000.0);

        LayerTake take;
        take.key = request.key;
        take.velocity = request.velocity;
        take.noteOffFrame = noteOffFrame;
        take.audio.setSize (2, frames);
        take.audio.clear();

        const auto strikeNumber = strikesOfKey[request.key]++;
        // `contains` is asked first because operator[] would add an empty list for a missing key,
        // which would then count as a key with a single layer.
        const auto& keySwitches = switchesOf.contains (request.key) ? switchesOf[request.key] : switches;

        if (request.velocity <= silentUpTo || std::ranges::find (silentKeys, request.key) != silentKeys.end())
            return take;

        // The layer is the number of switches below the velocity. With switches 40 and 90,
        // velocity 40 gives layer 0, 41 gives 1 and 91 gives 2, so a switch is the last velocity
        // of its own layer.
        const auto layer = (int) std::ranges::count_if (keySwitches, [&] (int top) { return request.velocity > top; });
        const auto variant = takeOf (strikeNumber);
        const auto level = 0.5 * request.velocity / 127.0;
        // Factor per frame that brings the level down to a thousandth, -60 dB, after
        // `releaseSeconds`; at 0.3 s that takes 14400 frames.
        const auto fall = std::pow (0.001, 1.0 / (releaseSeconds * rate));
        const auto hertz = juce::MidiMessage::getMidiNoteInHertz (request.key);
        // The seed makes a run repeatable while giving each strike on a key its own noise. Two
        // keys share a seed only if one of them is struck 1000 times or more.
        juce::Random noise (strikeNumber + 1000 * request.key);
        auto gain = 1.0;

        for (int frame = noteOnFrame; frame < frames; ++frame)
        {
            if (frame >= noteOffFrame)
                gain *= fall;

            const auto phase = juce::MathConstants<double>::twoPi * hertz * (frame - noteOnFrame) / rate;
            // The layer picks which harmonics sound: 2 and 5 in layer 0, 3 and 6 in layer 1. The
            // variant only shifts their phase, so two round-robin takes differ as waveforms but
            // hold the same harmonics at the same strength.
            auto value = std::sin (phase) + 0.6 * std::sin ((layer + 2) * phase + 0.9 * variant)
                         + 0.3 * std::sin ((layer + 5) * phase + 2.1 * variant);

            for (int channel = 0; channel < 2; ++channel)
            {
                // Drawn for each channel, so left and right differ. As it is scaled by level and
                // gain along with the tone, it keeps its ratio to the tone at every velocity and
                // through the release.
                const auto hiss = noiseLevel * (2.0 * noise.nextDouble() - 1.0);
                take.audio.setSample (channel, frame, (float) (level * gain * (value + hiss)));
            }
        }

        return take;
    }

    int takeOf (int strikeNumber) const
    {
        switch (roundRobin)
        {
            case alternating: return strikeNumber % takes;
            // Each run of `takes` strikes holds every take once, but the starting point moves from
            // run to run. With 2 takes the strikes give 0 1, 1 0, 1 0, 0 1, which is no fixed
            // cycle.
            case shuffled: return (strikeNumber + (strikeNumber / takes) * (strikeNumber / takes + 1) / 2) % takes;
            case alwaysDifferent: return strikeNumber;
            case none: break;
        }

        return 0;
    }
};

// Takes the source by value, so its strike counts advance in a copy and the caller's source can be
// used again from the same state.
LayerAnalysis analyse (Source source, int root = 60, int low = 36, int high = 84)
{
    LayerAnalyzer analyzer (root, low, high);

    for (int strikes = 0; ! analyzer.isFinished(); ++strikes)
    {
        // Turns an analyzer that never finishes into a failed test instead of a hang.
        if (strikes > 2000)
            throw std::runtime_error ("The analysis does not end.");

        analyzer.addTake (source.strike (analyzer.nextRequest()));
    }

    return analyzer.getAnalysis();
}

std::vector<std::pair<int, int>> spansOf (const LayerAnalysis& analysis)
{
    std::vector<std::pair<int, int>> spans;

    for (const auto& band : analysis.layers)
        spans.emplace_back (band.low, band.high);

    return spans;
}

std::vector<int> captureVelocitiesOf (const LayerAnalysis& analysis)
{
    std::vector<int> velocities;

    for (const auto& band : analysis.layers)
        velocities.push_back (band.captureVelocity);

    return velocities;
}
} // namespace

TEST (LayerAnalyzer, FindsSwitchesToOneVelocityAndConfirmsThemOnTwoKeys)
{
    const auto analysis = analyse ({ .switches = { 40, 90 } });

    ASSERT_TRUE (analysis.valid);
    EXPECT_EQ (spansOf (analysis), (std::vector<std::pair<int, int>> { { 1, 40 }, { 41, 90 }, { 91, 127 } }));
    EXPECT_EQ (captureVelocitiesOf (analysis), (std::vector<int> { 40, 90, 127 }));
    EXPECT_TRUE (analysis.exactBoundaries);
    EXPECT_EQ (analysis.roundRobinMode, 0);
    // Without noise or round robin, two strikes of the same key and velocity are equal sample for
    // sample, so the exact constant is expected and not a very low reading.
    EXPECT_EQ (analysis.repeatResidualDb, identicalResidualDb);
    EXPECT_EQ (analysis.sameThresholdDb, -30.0);
    EXPECT_EQ (analysis.confirmKeysChecked, (std::vector<int> { 44, 76 }));
    EXPECT_TRUE (analysis.boundariesConfirmed);

    EXPECT_THAT (analysis.reportEn.toStdString(), HasSubstr ("Velocity layers: 3 (boundaries exact to 1 velocity)\n"
                                                             "  V1: 1-40   record at 40\n"
                                                             "  V2: 41-90   record at 90\n"));
    // Key names count MIDI 60 as C3, which makes 44 G#1 and 76 E4.
    EXPECT_THAT (analysis.reportEn.toStdString(), HasSubstr ("Confirmed on keys G#1, E4: the boundaries match."));
    EXPECT_THAT (analysis.reportCs.toStdString(), HasSubstr ("  V3: 91-127   nahrát úderem 127\n"));
    EXPECT_THAT (analysis.reportEn.toStdString(), HasSubstr ("Source precision: a repeated strike is bit-identical"));
}

TEST (LayerAnalyzer, SilentVelocitiesJoinTheLayerAbove)
{
    struct Case
    {
        Source source;
        std::vector<std::pair<int, int>> spans;
    };

    // The silent velocities get no band of their own: with switches 40 and 90 and silence up to 4,
    // the first band still starts at 1 and ends at 40.
    const Case cases[] = {
        { {}, { { 1, 127 } } },
        { { .silentUpTo = 4 }, { { 1, 127 } } },
        { { .switches = { 40, 90 }, .silentUpTo = 4 }, { { 1, 40 }, { 41, 90 }, { 91, 127 } } },
        { { .silentUpTo = 20 }, { { 1, 127 } } },
    };

    for (const auto& [source, spans] : cases)
    {
        const auto analysis = analyse (source);
        EXPECT_EQ (spansOf (analysis), spans) << "silent up to " << source.silentUpTo;
        EXPECT_EQ (analysis.layers.getLast().captureVelocity, 127);
        EXPECT_TRUE (analysis.boundariesConfirmed) << "no caution from the silent part of a band";
        EXPECT_FALSE (analysis.continuous);
    }

    EXPECT_THAT (analyse ({}).reportEn.toStdString(),
                 HasSubstr ("Velocity layers: 1 (velocity changes only the level; the sound stays the same)\n"
                            "  V1: 1-127   record at 127\n"));
}

TEST (LayerAnalyzer, RoundRobinVerdicts)
{
    struct Case
    {
        Source::RoundRobin roundRobin;
        int takes;
        int mode;
        int count;
    };

    for (const auto& [roundRobin, takes, mode, count] :
         { Case { Source::alternating, 2, 1, 2 }, Case { Source::alternating, 3, 1, 3 },
           Case { Source::shuffled, 2, 2, 2 }, Case { Source::alwaysDifferent, 2, 3, 1 } })
    {
        const auto analysis = analyse ({ .switches = { 40, 90 }, .roundRobin = roundRobin, .takes = takes });
        EXPECT_EQ (analysis.roundRobinMode, mode) << "round robin " << (int) roundRobin << " of " << takes;
        EXPECT_EQ (analysis.roundRobinCount, count) << "round robin " << (int) roundRobin << " of " << takes;
        EXPECT_TRUE (analysis.valid);

        // When every strike has new phases, even two strikes at one velocity differ as waveforms,
        // so only the verdict and validity are checked there and not the bands.
        if (mode != 3)
        {
            EXPECT_EQ (spansOf (analysis), (std::vector<std::pair<int, int>> { { 1, 40 }, { 41, 90 }, { 91, 127 } }));
        }
    }

    const auto cycle = analyse ({ .roundRobin = Source::alternating });
    EXPECT_THAT (cycle.reportEn.toStdString(), HasSubstr ("Round robin: yes, 2 takes alternate in a cycle\n"
                                                          "  Solution: every note and layer is recorded 2 times"));
    // One group number for each of the twelve repeated strikes, following `strikeNumber % 2`.
    EXPECT_EQ (cycle.roundRobinGroups, (std::vector<int> { 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1 }));

    const auto changing = analyse ({ .roundRobin = Source::alwaysDifferent });
    EXPECT_TRUE (changing.fineGridUsed);
    EXPECT_EQ (applyAnalysisToPlan ({}, changing).roundRobinTakes, 1);
}

TEST (LayerAnalyzer, AReleaseOf089SecondsWantsATailOf115)
{
    const auto analysis = analyse ({ .releaseSeconds = 0.89 });

    ASSERT_TRUE (analysis.tailMeasured);
    EXPECT_NEAR (analysis.releaseSeconds, 0.89, 0.02);
    // The measured release may be off by 20 ms, yet the tail must come out at exactly 1.15.
    EXPECT_DOUBLE_EQ (analysis.tailSeconds, 1.15);
    // The source keeps its gain at 1 until the note-off, so there is no decay to find while the
    // key is held, and -1 stands for that.
    EXPECT_EQ (analysis.heldDecaySeconds, -1.0);
    EXPECT_THAT (analysis.reportEn.toStdString(), HasSubstr ("Recommended capture tail (TAIL): 1.15 s"));
    EXPECT_THAT (analysis.reportCs.toStdString(), HasSubstr ("(TAIL) pro nahrávání: 1,15 s"));

    CapturePlan plan;
    // Set to something other than the expected 1, to show that the analysis overwrites it.
    plan.roundRobinTakes = 3;
    const auto applied = applyAnalysisToPlan (plan, analysis);
    EXPECT_DOUBLE_EQ (applied.tailSeconds, 1.15);
    EXPECT_EQ (applied.velocityLayers, 1);
    EXPECT_EQ (applied.roundRobinTakes, 1);
}

TEST (LayerAnalyzer, ASilentRootEndsAtOnceAndChangesNoPlan)
{
    const auto analysis = analyse ({ .silentKeys = { 60 } });

    EXPECT_FALSE (analysis.valid);
    EXPECT_EQ (analysis.strikes, 12);
    EXPECT_EQ (analysis.reportEn, "The instrument does not play on key C3. Choose a key inside its range.\n");

    const CapturePlan plan;
    const auto unchanged = applyAnalysisToPlan (plan, analysis);
    EXPECT_EQ (unchanged.velocityBands, plan.velocityBands);
    EXPECT_EQ (unchanged.tailSeconds, plan.tailSeconds);
}

TEST (LayerAnalyzer, MoreThanEightLayersKeepTheWidest)
{
    // Nine switches make ten layers: eight of them 10 velocities wide, then 81-100 and 101-127.
    // Two have to go, so the remaining bands cannot all have exact boundaries.
    const auto analysis = analyse ({ .switches = { 10, 20, 30, 40, 50, 60, 70, 80, 100 } });

    EXPECT_EQ (analysis.layers.size(), 8);
    EXPECT_FALSE (analysis.exactBoundaries);
    EXPECT_EQ (spansOf (analysis).back(), std::pair (101, 127));
    EXPECT_THAT (analysis.reportEn.toStdString(), HasSubstr ("more than 8 layers; the widest are kept"));
    EXPECT_TRUE (analysis.boundariesConfirmed) << "a band of two sounds is no sign that the keys differ";
}

TEST (LayerAnalyzer, OtherBoundariesOnAConfirmKeyAreReported)
{
    Source source { .switches = { 40, 90 } };
    // At velocity 50 the root plays layer 1 but key 76 still plays layer 0. Key 44 keeps the
    // root's switches, so only 76 may be listed.
    source.switchesOf[76] = { 60, 90 };
    const auto analysis = analyse (source);

    EXPECT_FALSE (analysis.boundariesConfirmed);
    EXPECT_EQ (analysis.confirmKeysDiffering, (std::vector<int> { 76 }));
    EXPECT_THAT (analysis.reportEn.toStdString(), HasSubstr ("CAUTION: on keys E4 the boundaries differ"));
}

TEST (LayerAnalyzer, ConfirmKeysNeedDistanceFromTheRoot)
{
    // Seven keys on either side of the root are too few for a confirm key. With the top at 68
    // there are eight above, which gives 66, while the lower side still gives none.
    EXPECT_TRUE (LayerAnalyzer (60, 53, 67).getConfirmKeys().empty());
    EXPECT_EQ (LayerAnalyzer (60, 53, 68).getConfirmKeys(), (std::vector<int> { 66 }));
    EXPECT_EQ (LayerAnalyzer (60, 36, 84).getConfirmKeys(), (std::vector<int> { 44, 76 }));
}

TEST (LayerAnalyzer, ANoisySourceIsProvenByItsColour)
{
    // Hiss of up to 5% makes two strikes differ by about 26 dB below the tone, more than the -30
    // dB threshold of the noise-free test. The differences must not be taken for round robin, and
    // the switch at 64 must still give two layers.
    const auto analysis = analyse ({ .switches = { 64 }, .noiseLevel = 0.05 });

    EXPECT_TRUE (analysis.sourceVaries);
    EXPECT_EQ (analysis.roundRobinMode, 0);
    EXPECT_TRUE (analysis.fineGridUsed);
    EXPECT_FALSE (analysis.layerCountProof.empty());
    EXPECT_EQ (analysis.layers.size(), 2);
    EXPECT_THAT (analysis.reportEn.toStdString(), HasSubstr ("PROOF OF THE LAYER COUNT"));
    EXPECT_THAT (analysis.reportEn.toStdString(), HasSubstr ("Round robin: no. The sound varies slightly"));
}

TEST (LayerAnalyzer, TakesBeyondTheQueueAreIgnored)
{
    // With the root as the whole range there are no keys to confirm on, so the estimate is 40
    // strikes. The silent source below ends the analysis after the first 12.
    LayerAnalyzer analyzer (60, 60, 60);
    EXPECT_EQ (analyzer.nextRequest(), (LayerAnalyzer::StrikeRequest { 60, 100, 520, 80 }));
    EXPECT_EQ (analyzer.estimatedTotalStrikes(), 12 + 26 + 2);

    Source source { .silentKeys = { 60 } };

    while (! analyzer.isFinished())
        analyzer.addTake (source.strike (analyzer.nextRequest()));

    // A thirteenth take, handed in after the end: it must not be counted or bring back a request.
    analyzer.addTake (source.strike ({ 60, 100, 520, 80 }));
    EXPECT_EQ (analyzer.takeCount(), 12);
    EXPECT_EQ (analyzer.nextRequest().key, -1);
}

TEST (LayerReport, CzechSeconds)
{
    // The comma is the decimal sign, and three digits are shown: two decimals for 1.15 but one for
    // 12.0.
    EXPECT_EQ (formatSecondsCs (0.0), "0,00");
    EXPECT_EQ (formatSecondsCs (1.15), "1,15");
    EXPECT_EQ (formatSecondsCs (12.0), "12,0");
}
} // namespace qelo
