/*
 * Steps a voice's gain through its stages, one sample at a time, and writes the levels into a
 * buffer. A stage hands over to the next inside envelopeGain, through beginAttack and beginHold,
 * which skip stages too short to matter. The rates are worked out from the region on each fill
 * that needs them, while stage, level and remaining samples carry over between calls. Once the
 * sustain is reached, the rest of the buffer is filled with one value.
 */
#include "audio/sampler/AmpEnvelope.h"

namespace qelo::sampler
{
namespace
{
constexpr double inaudibleLevel = 0.0001;
// The natural logarithm of the level above, so the two must change together. It is rounded
// slightly downwards, so a release from full level does get to the limit in its set time.
constexpr double logOfInaudibleLevel = -9.2103405;

double samplesIn (float milliseconds, double sampleRate)
{
    return milliseconds * 0.001 * sampleRate;
}

double sustainLevelOf (const ZevuraVegion& region)
{
    return region.ampSustainPercent / 100.0;
}

double fallPerSample (double samples)
{
    // Multiplying by this once per sample leaves 0.0001 of the start after that many samples: for
    // 4800 samples the factor is about 0.99808.
    return std::exp (logOfInaudibleLevel / samples);
}
} // namespace

struct AmpEnvelope::Rates
{
    Rates (const ZevuraVegion& region, double sampleRate)
        : attackStep (1.0 / std::max (1.0, samplesIn (region.ampAttackMs, sampleRate))),
          sustainLevel (sustainLevelOf (region)),
          releaseFactor (fallPerSample (std::max (1.0, samplesIn (region.ampReleaseMs, sampleRate))))
    {
        // A decay of one sample or less keeps the factor at 0, which lands on the sustain level in
        // a single step.
        if (const auto decaySamples = samplesIn (region.ampDecayMs, sampleRate); decaySamples > 1.0)
            decayFactor = fallPerSample (decaySamples);
    }

    double attackStep, sustainLevel, releaseFactor, decayFactor = 0.0;
};

void AmpEnvelope::beginAttack (const ZevuraVegion& region, double sampleRate)
{
    if (samplesIn (region.ampAttackMs, sampleRate) > 1.0)
    {
        envelopeStage = Stage::attack;
        envelopeLevel = 0.0;
        return;
    }

    envelopeLevel = 1.0;
    beginHold (region, sampleRate);
}

void AmpEnvelope::beginHold (const ZevuraVegion& region, double sampleRate)
{
    // Delay and hold share this counter, which works because they never run at the same time.
    stageSamplesLeft = samplesIn (region.ampHoldMs, sampleRate);
    envelopeStage = stageSamplesLeft >= 1.0 ? Stage::hold : Stage::decay;
}

void AmpEnvelope::start (const ZevuraVegion& region, double sampleRate)
{
    stageSamplesLeft = samplesIn (region.ampDelayMs, sampleRate);

    if (! region.ampEnvelopeEnabled)
    {
        envelopeStage = Stage::none;
        envelopeLevel = 1.0;
    }
    else if (stageSamplesLeft >= 1.0)
    {
        envelopeStage = Stage::delay;
        envelopeLevel = 0.0;
    }
    else
        beginAttack (region, sampleRate);
}

bool AmpEnvelope::release()
{
    // The level is left alone, so the release falls from wherever the envelope stands. During the
    // delay that is 0, and the next step ends the voice.
    if (envelopeStage != Stage::none)
        envelopeStage = Stage::release;

    return isReleasing();
}

int AmpEnvelope::fill (std::span<float> levels, const ZevuraVegion& region, double sampleRate)
{
    // Switching the envelope off in mid-note returns the voice to full level, but a release
    // already under way is allowed to finish.
    if (! region.ampEnvelopeEnabled && ! isReleasing())
        *this = {};

    const auto count = (int) levels.size();
    int done = 0;

    if (envelopeStage != Stage::none && envelopeStage != Stage::sustain)
    {
        for (const Rates rates (region, sampleRate); done < count && envelopeStage != Stage::sustain; ++done)
        {
            const auto level = envelopeGain (rates, region, sampleRate);

            // The final inaudible step is not written, so it is not counted either.
            if (! level)
                return done;

            levels[(size_t) done] = (float) *level;
        }
    }

    if (envelopeStage == Stage::sustain)
    {
        // Read afresh on each call, so an edited sustain takes effect here. A silent sustain ends
        // the voice, as nothing would be heard again.
        envelopeLevel = sustainLevelOf (region);

        if (envelopeLevel <= inaudibleLevel)
            return done;
    }

    juce::FloatVectorOperations::fill (levels.data() + done, (float) envelopeLevel, count - done);
    return count;
}

std::optional<double> AmpEnvelope::envelopeGain (const Rates& rates, const ZevuraVegion& region, double sampleRate)
{
    if (envelopeStage == Stage::delay)
    {
        // Fractions of a sample are dropped: a delay of 2.5 samples counts 1.5, then 0.5, and
        // gives two silent samples.
        if (--stageSamplesLeft < 1.0)
            beginAttack (region, sampleRate);

        return 0.0;
    }

    if (envelopeStage == Stage::attack)
    {
        envelopeLevel = std::min (1.0, envelopeLevel + rates.attackStep);

        if (envelopeLevel >= 1.0)
            beginHold (region, sampleRate);
    }
    else if (envelopeStage == Stage::hold)
    {
        if (--stageSamplesLeft < 1.0)
            envelopeStage = Stage::decay;
    }
    else if (envelopeStage == Stage::decay)
    {
        // Only the distance to the sustain level shrinks, so this also works upwards if an edit
        // raises the sustain above the current level.
        envelopeLevel = rates.sustainLevel + (envelopeLevel - rates.sustainLevel) * rates.decayFactor;

        // The curve only approaches its target, so it is snapped there once the difference cannot
        // be heard.
        if (std::abs (envelopeLevel - rates.sustainLevel) <= inaudibleLevel)
        {
            envelopeLevel = rates.sustainLevel;
            envelopeStage = Stage::sustain;
        }
    }
    else
    {
        envelopeLevel *= rates.releaseFactor;

        if (envelopeLevel <= inaudibleLevel)
            return std::nullopt;
    }

    return envelopeLevel;
}
} // namespace qelo::sampler
