#include "audio/sampler/AmpEnvelope.h"
#include "samples/StageTimes.h"
#include "support/Test.h"

namespace qelo::test
{
namespace
{
using namespace stageTimes;

constexpr double rate = 48000.0;

/** PLAY MODE's own envelope, from the note's start until `seconds`, then released, in dB. */
std::vector<double> envelopeDb (const ZevuraVegion& region, double seconds, double releasedAfter = 1e9)
{
    sampler::AmpEnvelope envelope;
    envelope.start (region, rate);
    std::vector<double> levels;

    for (int frame = 0; frame < juce::roundToInt (seconds * rate); ++frame)
    {
        if (frame == juce::roundToInt (releasedAfter * rate))
            envelope.release();

        float level = 0.0f;

        if (envelope.fill ({ &level, 1 }, region, rate) == 0)
            break;

        levels.push_back (juce::Decibels::gainToDecibels ((double) level, -200.0));
    }

    return levels;
}

/** When the level first falls to `db`, from `from` seconds on. */
double secondsUntil (const std::vector<double>& levelsDb, double db, double from = 0.0)
{
    const auto start = levelsDb.begin() + juce::roundToInt (from * rate);
    const auto reached = std::find_if (start, levelsDb.end(), [db] (double level) { return level <= db; });
    return reached == levelsDb.end() ? INFINITY : (double) (reached - start) / rate;
}

ZevuraVegion enveloped (double decaySeconds, double sustainDepthDb, double releaseSeconds = 1.0)
{
    ZevuraVegion region;
    region.ampEnvelopeEnabled = true;
    region.ampAttackMs = 0.0f;
    region.ampDecayMs = (float) (decaySeconds * 1000.0);
    region.ampSustainPercent = (float) (100.0 * std::pow (10.0, -sustainDepthDb / 20.0));
    region.ampReleaseMs = (float) (releaseSeconds * 1000.0);
    return region;
}

/** A file's decay falls steadily in dB and stops at the sustain level; PLAY MODE's eases into it. Converted, it
    has made nine tenths of the fall when the file's has, of no more than the 80 dB that PLAY MODE plays; to a
    sustain below what anybody hears, which it falls to steadily in dB too, it is where the file's is all the way. */
TEST (StageTimes, AConvertedDecayEndsWhenTheFilesDoes)
{
    const struct
    {
        double fileSeconds, sustainDepthDb, fallDb;
    } cases[] {
        { 1.0, 1.0, soundFontFallDb },   { 2.0, 6.0, soundFontFallDb },   { 1.0, 12.0, soundFontFallDb },
        { 1.0, 12.0, sfzFallDb },        { 0.5, 24.0, sfzFallDb },        { 1.0, 60.0, soundFontFallDb },
        { 1.0, 100.0, soundFontFallDb }, { 4.0, 144.0, soundFontFallDb }, { 1.0, (double) INFINITY, sfzFallDb },
    };

    for (const auto& [fileSeconds, depthDb, fallDb] : cases)
    {
        SCOPED_TRACE (juce::String (depthDb) + " dB down, falling " + juce::String (fallDb));
        const auto playModeSeconds = playModeDecaySeconds (fileSeconds, depthDb, fallDb);
        const auto levels = envelopeDb (enveloped (playModeSeconds, depthDb), fileSeconds * 2.0);

        const auto measuredDb = 0.9 * std::min (depthDb, 80.0);
        const auto fileTook = fileSeconds * measuredDb / fallDb;
        EXPECT_NEAR (secondsUntil (levels, -measuredDb), fileTook, 0.02 * fileTook + 2.0 / rate);

        if (depthDb > 100.0)
        {
            EXPECT_NEAR (secondsUntil (levels, -measuredDb / 3.0), fileTook / 3.0, 0.02 * fileTook / 3.0);
        }
    }
}

TEST (StageTimes, AConvertedReleaseFallsAsTheFilesDoes)
{
    for (const auto fallDb : { soundFontFallDb, sfzFallDb })
    {
        const auto levels = envelopeDb (enveloped (0.0, 6.0, playModeReleaseSeconds (2.0, fallDb)), 3.0, 0.5);
        EXPECT_NEAR (secondsUntil (levels, -6.0 - 40.0, 0.5), 2.0 * 40.0 / fallDb, 2.0 / rate) << fallDb;
    }
}

/** A file's times that are imported and exported again are written as they were. */
TEST (StageTimes, EachConversionHasAnExactInverse)
{
    for (const auto fallDb : { soundFontFallDb, sfzFallDb })
        for (const auto seconds : { 0.001, 0.3, 1.0, 20.0 })
        {
            for (const auto depthDb : { 0.0, 0.01, 0.5, 12.0, 96.0, 144.0, (double) INFINITY })
                EXPECT_NEAR (fileDecaySeconds (playModeDecaySeconds (seconds, depthDb, fallDb), depthDb, fallDb),
                             seconds, seconds * 1e-12)
                    << depthDb;

            EXPECT_NEAR (fileReleaseSeconds (playModeReleaseSeconds (seconds, fallDb), fallDb), seconds,
                         seconds * 1e-12);
        }

    // A decay to full level falls nowhere; it keeps the rate of its fall, as a release does.
    EXPECT_EQ (playModeDecaySeconds (1.0, 0.0, sfzFallDb), playModeReleaseSeconds (1.0, sfzFallDb));
}
} // namespace
} // namespace qelo::test
