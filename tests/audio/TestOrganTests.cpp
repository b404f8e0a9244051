// Other tests take the organ's settings for known answers, so they are checked here, through a real host.
#include "support/Signals.h"
#include "support/Test.h"
#include "support/TestPlugins.h"

namespace qelo::test
{
namespace
{
using testing::ElementsAre;

constexpr int rate = 48000, blockFrames = 480;

/** The share of `a`, in dB, that is left when `b` is subtracted at the best level and a small shift. */
double residualDb (const Audio& a, const Audio& b)
{
    constexpr int start = 480, frames = 2400, largestShift = 24;
    // The start value 0.0 makes the sum a double, which keeps rounding errors well below the
    // levels compared here.
    const auto dot = [] (const float* x, const float* y) { return std::inner_product (x, x + frames, y, 0.0); };
    const auto* x = a.getReadPointer (0, start);
    auto least = 1.0;

    for (int shift = -largestShift; shift <= largestShift; ++shift)
    {
        // With shifts of up to 24 frames this reads frames 456 to 2903, so both recordings must be
        // at least 2904 frames long. A strike of 0.1 s has 4800.
        const auto* y = b.getReadPointer (0, start + shift);
        // This is the energy left after the best-fitting multiple of y is taken from x, as a share
        // of the energy of x. The product is squared, so an inverted copy nulls as well. Silence
        // gives 0/0, which std::min passes over, so it counts as wholly different, at 0 dB.
        least = std::min (least, 1.0 - juce::square (dot (x, y)) / (dot (x, x) * dot (y, y)));
    }

    // The floor of -150 dB keeps the logarithm away from zero, and from the tiny negative values
    // that rounding can give.
    return 10.0 * std::log10 (std::max (least, 1.0e-15));
}

/** One letter for each strike, the same for those that null. All others must differ by `differentDb`. */
std::string lettersOf (const std::vector<Audio>& strikes, double differentDb)
{
    std::vector<const Audio*> known;
    std::string letters;

    for (const auto& strike : strikes)
    {
        // The first known strike that is close enough decides the letter. If there is none, the
        // index equals the number of known strikes, which gives the next unused letter.
        const auto match =
            std::ranges::find_if (known, [&] (auto* other) { return residualDb (*other, strike) < differentDb; });
        letters += (char) ('A' + (match - known.begin()));

        if (match == known.end())
            known.push_back (&strike);
        else
            EXPECT_LT (residualDb (**match, strike), -60.0);
    }

    return letters;
}

struct TestOrgan : testing::Test
{
    TestOrgan() { organ->prepareToPlay (rate, blockFrames); }

    Audio render (double seconds, const juce::MidiMessage& atStart)
    {
        // The length must be a multiple of 10 ms, because each turn of the loop processes a full
        // block of 480 frames.
        Audio audio (2, juce::roundToInt (seconds * rate));
        juce::MidiBuffer midi (atStart);

        for (int start = 0; start < audio.getNumSamples(); start += blockFrames)
        {
            // The block refers to the memory of `audio`, so the organ writes straight into the
            // result.
            Audio block (audio.getArrayOfWritePointers(), 2, start, blockFrames);
            organ->processBlock (block, midi);
            // The message belongs to the first block alone; left in the buffer, it would strike
            // again every 10 ms.
            midi.clear();
        }

        return audio;
    }

    Audio hold (int key, int velocity, double seconds)
    {
        // The note is left sounding, for tests that go on to release it.
        return render (seconds, juce::MidiMessage::noteOn (1, key, (juce::uint8) velocity));
    }

    Audio strike (int key, int velocity = 127, double seconds = 0.1)
    {
        auto audio = hold (key, velocity, seconds);
        // The organ must be silent within these 10 ms, so that no strike carries the tail of the
        // one before it.
        EXPECT_EQ (peakOf (render (0.01, juce::MidiMessage::allSoundOff (1))), 0.0f);
        return audio;
    }

    std::string lettersOfVelocities (const InstrumentSettings& settings, const std::vector<int>& velocities)
    {
        applySettings (*organ, settings);
        std::vector<Audio> strikes;

        for (const auto velocity : velocities)
            strikes.push_back (strike (60, velocity));

        // The takes of one layer may be closer to each other than layers are.
        return lettersOf (strikes, settings.velocitySwitches.empty() ? -18.0 : -12.0);
    }

    // It is loaded before the constructor's body runs, which prepares it.
    std::unique_ptr<juce::AudioPluginInstance> organ = loadPlugin (instrumentPlugin());
};

TEST_F (TestOrgan, PlaysInTuneAtTheLevelOfItsVelocityAndRepeatsExactly)
{
    // The tolerance of 0.0005 is less than one cent. A full second gives the lowest note, at 27.5
    // Hz, enough periods to measure.
    for (const auto& [key, hertz] : { std::pair { 21, 27.5 }, { 60, 261.626 }, { 69, 440.0 }, { 108, 4186.01 } })
        EXPECT_NEAR (frequencyOf (strike (key, 127, 1.0), rate) / hertz, 1.0, 0.0005) << key;

    EXPECT_NEAR (peakOf (strike (60, 127)), 0.5, 0.0001);
    // About 12 dB below the peak of 0.5 at velocity 127.
    EXPECT_NEAR (peakOf (strike (60, 64)), 0.1256, 0.0001);
    EXPECT_EQ (largestDifference (strike (60), strike (60)), 0.0f);

    applySettings (*organ, InstrumentSettings { .peak = 0.25f, .levelFollowsVelocity = false });
    EXPECT_NEAR (peakOf (strike (60, 1)), 0.25, 0.0001);
}

TEST_F (TestOrgan, SustainsAndThenTakesItsReleaseTime)
{
    applySettings (*organ, InstrumentSettings { .releaseSeconds = 0.5 });
    EXPECT_NEAR (peakOf (slice (hold (69, 127, 3.0), 2 * rate, rate)), 0.5, 0.0001);

    const auto tail = render (1.1, juce::MidiMessage::noteOff (1, 69));
    // The release time is the time to fall by 60 dB: 0.5 becomes 0.0005 after half a second. After
    // twice that time the output is exactly zero.
    EXPECT_NEAR (peakOf (slice (tail, rate / 2, rate / 2)), 0.0005, 0.00002);
    EXPECT_EQ (peakOf (slice (tail, rate + 1, blockFrames)), 0.0f);

    applySettings (*organ, InstrumentSettings { .decaySeconds = 0.5 });
    // A decay is measured in the same way, but while the key is still held.
    EXPECT_NEAR (peakOf (slice (hold (69, 127, 1.0), rate / 2, rate / 2)), 0.0005, 0.00002);
}

TEST_F (TestOrgan, MisbehavesWhereItIsToldTo)
{
    applySettings (*organ, InstrumentSettings { .lowestKey = 40,
                                                .highestKey = 50,
                                                .strayKey = 70,
                                                .silentUpToVelocity = 4,
                                                .silentKeys = { 42, 44 },
                                                .clippingKeys = { 45 },
                                                .nonFiniteKeys = { 46 },
                                                .clippingFromVelocity = 120 });
    std::vector<int> sounding, clipping, nonFinite;

    for (int key = 0; key < 128; ++key)
    {
        // Velocity 119 is the last one below `clippingFromVelocity`, so only the listed key clips
        // here.
        const auto audio = strike (key, 119, 0.05);

        // NaN is looked for first, because comparisons with it are false and a peak would not show
        // it reliably.
        if (std::isnan (audio.getSample (0, 100)))
            nonFinite.push_back (key);
        else if (peakOf (audio) > 0.0f)
            (peakOf (audio) > 1.0f ? clipping : sounding).push_back (key);
    }

    // These are the keys 40 to 50 without the two silent ones, the clipping one and the non-finite
    // one, and then the stray key outside the range.
    EXPECT_THAT (sounding, ElementsAre (40, 41, 43, 47, 48, 49, 50, 70));
    EXPECT_THAT (clipping, ElementsAre (45));
    EXPECT_THAT (nonFinite, ElementsAre (46));
    EXPECT_EQ (peakOf (strike (40, 4)), 0.0f);
    EXPECT_GT (peakOf (strike (40, 5)), 0.01f);
    EXPECT_GT (peakOf (strike (40, 120)), 1.0f);
}

TEST_F (TestOrgan, LayersAndTakesCanBeToldApart)
{
    // Velocity alone changes the level but not the sound, and the comparison ignores level.
    EXPECT_EQ (lettersOfVelocities ({}, { 1, 64, 127 }), "AAA");
    // A switch is the last velocity of its layer: 40 still plays the first layer and 41 the
    // second.
    EXPECT_EQ (lettersOfVelocities ({ .velocitySwitches = { 40, 90 } }, { 1, 40, 41, 90, 91, 127 }), "AABBCC");
    EXPECT_EQ (lettersOfVelocities ({ .velocitySwitches = { 1, 2, 3, 4, 5, 6, 7, 8 } }, { 1, 2, 3, 4, 5, 6, 7, 8, 9 }),
               "ABCDEFGHI");

    const std::vector twelve (12, 100);
    // Eight takes in turn, so the ninth strike is the first take again.
    EXPECT_EQ (lettersOfVelocities ({ .roundRobin = RoundRobin::alternating, .roundRobinTakes = 8 }, twelve),
               "ABCDEFGHABCD");
    EXPECT_EQ (lettersOfVelocities ({ .roundRobin = RoundRobin::shuffled }, twelve), "ABBABAABBAAB");
    EXPECT_EQ (lettersOfVelocities ({ .roundRobin = RoundRobin::alwaysDifferent }, twelve), "ABCDEFGHIJKL");
    EXPECT_EQ (lettersOfVelocities ({ .velocitySwitches = { 40, 90 }, .roundRobin = RoundRobin::alternating },
                                    { 1, 1, 50, 50, 100, 100, 1 }),
               "ABCDEFA");

    applySettings (*organ, InstrumentSettings { .roundRobin = RoundRobin::alternating, .roundRobinResetKey = 23 });
    const auto first = strike (60);
    EXPECT_EQ (peakOf (strike (23)), 0.0f);
    // The reset key makes no sound itself, but sends the alternation back to its first take;
    // without it, the next strike would not repeat the first.
    EXPECT_EQ (largestDifference (strike (60), first), 0.0f);
}
} // namespace
} // namespace qelo::test
