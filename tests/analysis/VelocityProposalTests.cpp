/*
 * Covers what happens to a finished velocity proposal. One half applies it to recorded zones,
 * either by matching the layers of the whole plan or, once other roots are marked unverified, by
 * treating each measured root by itself. The other half checks a proposal against strikes made
 * under two seeds before it is believed. In both halves a refusal returns false with a message for
 * the user, and the tests compare that text because it tells which rule stopped the proposal.
 */
#include "analysis/VelocityProposal.h"

#include <gmock/gmock.h>

namespace qelo
{
namespace
{
juce::Array<VelocityBand> bands (std::initializer_list<std::pair<int, int>> ranges)
{
    juce::Array<VelocityBand> result;

    for (const auto& [low, high] : ranges)
        result.add ({ low, high, 0 });

    return result;
}

ZevuraVegion region (int root, int low, int high, int recordedVelocity = 0)
{
    ZevuraVegion zone;
    zone.rootKey = root;
    zone.velocityLow = low;
    zone.velocityHigh = high;
    // The default of 0 does not count as a capture outside the layer: zones built without a
    // recorded velocity are still remapped further down.
    zone.recordedMidiVelocity = recordedVelocity;
    return zone;
}

TEST (VelocityProposalApply, RemapsSwitchPointsOnlyWhenEveryLayerCorresponds)
{
    VelocityProposal global;
    global.planApplicable = true;
    // Layers correspond by position. The recorded middle layer 41-90 becomes the proposed middle
    // layer 31-100, which is what the successful case expects.
    global.layers = bands ({ { 1, 30 }, { 31, 100 }, { 101, 127 } });
    const auto recorded = bands ({ { 1, 40 }, { 41, 90 }, { 91, 127 } });

    struct Case
    {
        juce::Array<ZevuraVegion> regions;
        juce::Array<VelocityBand> recorded;
        juce::String message; ///< Empty: applied.
    };

    // Each refused case breaks one condition. Velocity 105 lies outside the proposed 31-100; four
    // recorded layers face three proposed ones; a zone starting at 42 misses the recorded 41; and
    // the bands 1-64 and 60-90 share 60 to 64.
    const std::vector<Case> cases {
        { { region (60, 41, 90, 64) }, recorded, "" },
        { { region (60, 41, 90, 105) },
          recorded,
          "A sample was captured outside its proposed source layer. Re-record that layer instead of assigning the "
          "wrong "
          "sound." },
        { { region (60, 41, 90) },
          makeEvenVelocityBands (4),
          "Existing recordings have a different layer count. Re-record the proposed plan; samples will not be "
          "duplicated or reassigned by guessing." },
        { { region (60, 42, 90) }, recorded, "A recorded zone does not match the original capture plan." },
        { { region (60, 1, 64) },
          bands ({ { 1, 64 }, { 60, 90 }, { 91, 127 } }),
          "Overlapping or invalid original layer identities require manual review." },
    };

    for (const auto& c : cases)
    {
        juce::Array<ZevuraVegion> out;
        juce::String message;
        EXPECT_EQ (applyVelocityProposal (c.regions, c.recorded, global, out, message), c.message.isEmpty());
        EXPECT_EQ (message, c.message);

        if (c.message.isEmpty())
        {
            EXPECT_EQ (out[0].velocityLow, 31);
            EXPECT_EQ (out[0].velocityHigh, 100);
        }
    }

    // The limits are those of the zone that was remapped above, so the imported flag is what
    // causes the refusal.
    auto imported = region (60, 41, 90);
    imported.imported = true;
    juce::Array<ZevuraVegion> out;
    juce::String message;
    EXPECT_FALSE (applyVelocityProposal ({ imported }, recorded, global, out, message));
    EXPECT_EQ (message, "Imported metadata mapping is preserved; audio estimates cannot overwrite it.");

    // A default proposal is not applicable and is turned down for that reason, although there are
    // no zones to remap either.
    EXPECT_FALSE (applyVelocityProposal ({}, recorded, VelocityProposal {}, out, message));
    EXPECT_EQ (message, "Proposal is not applicable.");
}

TEST (VelocityProposalApply, UnverifiedRootsRemapOnlyTheMeasuredRootsFromTheirOwnLayers)
{
    VelocityProposal proposal;
    proposal.planApplicable = true;
    proposal.layers = bands ({ { 1, 127 } });
    proposal.noteLayers[60] = bands ({ { 1, 127 } });
    const auto marked = markOptionalRootsUnverified (proposal);
    EXPECT_TRUE (marked.optionalRootsUnverified);
    EXPECT_THAT (marked.report.toStdString(), testing::EndsWith ("other roots remain unverified.\n"));

    juce::Array<ZevuraVegion> out;
    juce::String message;
    // Root 60 has one zone and one proposed layer, so it corresponds. Root 72 has two zones but no
    // measured layers. The four recorded bands passed below would not match one layer either, yet
    // they do not block a proposal that goes root by root.
    const juce::Array<ZevuraVegion> regions { region (60, 1, 127), region (72, 1, 64), region (72, 65, 127) };
    EXPECT_TRUE (applyVelocityProposal (regions, makeEvenVelocityBands (4), marked, out, message)) << message;
    EXPECT_EQ (out[2].velocityLow, 65) << "Root 72 was not measured and stays.";

    auto twoLayers = marked;
    // Now root 60 is to have two layers but still has a single zone, and the count is compared for
    // that root.
    twoLayers.noteLayers[60] = bands ({ { 1, 64 }, { 65, 127 } });
    EXPECT_FALSE (applyVelocityProposal (regions, {}, twoLayers, out, message));
    EXPECT_THAT (message.toStdString(), testing::StartsWith ("Existing recordings have a different layer count."));

    // None of the zones has root 60, the only measured one. Doing nothing is reported as a failure
    // rather than as a success.
    EXPECT_FALSE (applyVelocityProposal ({ region (48, 1, 127) }, {}, marked, out, message));
    EXPECT_EQ (message, "No existing sample root matches the measured notes. Original mapping preserved.");
}

//==============================================================================
TakeFeatures seedStrike (int velocity, int sound, int repetition)
{
    TakeFeatures take;
    take.midiNote = 60;
    take.velocity = velocity;
    take.levelDb = -12.0;
    take.attackRatio = 1.2;
    // Sound 0 sits in bin 3 and sound 1 in bin 13, so the two characters share no bin and a change
    // between them is unmistakable.
    take.spectrum[(size_t) (3 + 10 * sound)] = 1.0;
    take.repetition = repetition;
    return take;
}

// The default of eight is the least that verification accepts for each velocity and seed.
// Repetitions count from 1 and must differ, because takes with the same index are not counted
// twice.
std::vector<TakeFeatures> eightEach (std::initializer_list<std::pair<int, int>> velocityAndSound, int strikes = 8)
{
    std::vector<TakeFeatures> takes;

    for (const auto& [velocity, sound] : velocityAndSound)
        for (int repetition = 1; repetition <= strikes; ++repetition)
            takes.push_back (seedStrike (velocity, sound, repetition));

    return takes;
}

VelocityProposal pinnedAt (int low, int high)
{
    VelocityProposal proposal;
    proposal.valid = true;
    // With neighbours such as 63 and 64 the two bands cover 1 to 127. With 48 and 64 the
    // velocities 49 to 63 belong to neither, which makes the transition unresolved.
    proposal.noteLayers[60] = bands ({ { 1, low }, { high, 127 } });
    proposal.transitions = { { 60, low, high } };
    return proposal;
}

TEST (VelocityProposalSeed, ConfirmsATransitionThatBothSeedsReproduce)
{
    juce::String verdict;
    // The same takes serve as both seeds, the plainest case of a transition that is reproduced.
    const auto takes = eightEach ({ { 63, 0 }, { 64, 1 } });
    EXPECT_TRUE (verifyWithIndependentSeed (takes, takes, pinnedAt (63, 64), verdict)) << verdict;
    EXPECT_THAT (verdict.toStdString(),
                 testing::StartsWith ("Independent seed supports measured character transition MIDI 60: 63 / 64.\n"));

    // The second seed gives one sound on both sides of 63 / 64, so the change seen under the first
    // seed has no support.
    const auto sameSound = eightEach ({ { 63, 0 }, { 64, 0 } });
    EXPECT_FALSE (verifyWithIndependentSeed (takes, sameSound, pinnedAt (63, 64), verdict));
    EXPECT_THAT (verdict.toStdString(), testing::StartsWith ("Velocity 63 / 64 on MIDI 60 did not reproduce"));
}

TEST (VelocityProposalSeed, RefusesEvidenceThatIsMissingInvalidOrUnpinned)
{
    juce::String verdict;
    const auto takes = eightEach ({ { 63, 0 }, { 64, 1 } });

    // The takes are good here; the gap between 48 and 64 alone prevents a certificate.
    EXPECT_FALSE (verifyWithIndependentSeed (takes, takes, pinnedAt (48, 64), verdict));
    EXPECT_EQ (verdict, "Independent verification cannot certify an unresolved or invalid velocity interval.\n");

    EXPECT_FALSE (verifyWithIndependentSeed (takes, takes, VelocityProposal {}, verdict));
    EXPECT_THAT (verdict.toStdString(), testing::StartsWith ("Independent verification requires a valid discrete"));

    // One strike short under the second seed only. The first seed's eight cannot make up for it.
    const auto seven = eightEach ({ { 63, 0 }, { 64, 1 } }, 7);
    EXPECT_FALSE (verifyWithIndependentSeed (takes, seven, pinnedAt (63, 64), verdict));
    EXPECT_EQ (verdict, "Independent verification needs at least eight distinct valid takes for MIDI 60 / velocity 63 "
                        "under each seed. Missing/repeated-index recordings are not padded or guessed.\n");

    auto repeatedIndex = takes;
    // There are still eight takes at velocity 63, but two carry index 1, which leaves seven
    // distinct ones.
    repeatedIndex[1].repetition = 1;
    EXPECT_FALSE (verifyWithIndependentSeed (takes, repeatedIndex, pinnedAt (63, 64), verdict));
    EXPECT_THAT (verdict.toStdString(), testing::HasSubstr ("at least eight distinct valid takes"));

    // Both ends of the level range are refused: 0 dB as well as -120 dB. A single such take among
    // sixteen rejects the whole verification.
    for (const auto level : { 0.0, -120.0 })
    {
        auto bad = takes;
        bad[5].levelDb = level;
        EXPECT_FALSE (verifyWithIndependentSeed (takes, bad, pinnedAt (63, 64), verdict));
        EXPECT_EQ (verdict, "Independent verification rejected an invalid, silent or non-finite measurement. Original "
                            "mapping remains unchanged.\n");
    }
}

TEST (VelocityProposalSeed, ARootWithoutTransitionsMustStayTheSameUnderBothSeeds)
{
    // Without a transition there is nothing to reproduce on two sides. The verification compares
    // the character at velocities 1, 64 and 127 instead.
    VelocityProposal single;
    single.valid = true;
    single.noteLayers[60] = bands ({ { 1, 127 } });

    juce::String verdict;
    const auto primary = eightEach ({ { 1, 0 }, { 64, 0 }, { 127, 0 } });
    EXPECT_TRUE (verifyWithIndependentSeed (primary, primary, single, verdict));
    EXPECT_THAT (verdict.toStdString(),
                 testing::HasSubstr ("reproduced measured stability at MIDI 60 / velocities 1, 64 and 127"));

    // The first seed is stable, and only velocity 64 of the second differs, so the message has to
    // name that position.
    EXPECT_FALSE (
        verifyWithIndependentSeed (primary, eightEach ({ { 1, 0 }, { 64, 1 }, { 127, 0 } }), single, verdict));
    EXPECT_THAT (
        verdict.toStdString(),
        testing::StartsWith ("Single-character estimate changed with the independent seed at MIDI 60 / velocity 64."));
}
} // namespace
} // namespace qelo
