#pragma once

#include "model/ZevuraVegion.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <span>

namespace qelo::sampler
{
/** A voice's level over time: a silent delay, a linear attack, a hold at full level, then a decay and a
    release that each fall 80 dB in their set time. It keeps no settings, so an edited region is heard at once.
    Audio thread. */
class AmpEnvelope
{
public:
    void start (const ZevuraVegion& region, double sampleRate);

    /** False when the voice has no envelope to release. */
    bool release();

    bool isReleasing() const { return envelopeStage == Stage::release; }

    /** Writes the next levels and returns how many, which is fewer once the envelope has died away. */
    int fill (std::span<float> levels, const ZevuraVegion& region, double sampleRate);

private:
    enum class Stage
    {
        none,
        delay,
        attack,
        hold,
        decay,
        sustain,
        release
    };

    struct Rates;

    /** One step of the envelope; empty when it has ended. */
    std::optional<double> envelopeGain (const Rates& rates, const ZevuraVegion& region, double sampleRate);

    /** Enters the attack, or what follows it when there is none. */
    void beginAttack (const ZevuraVegion& region, double sampleRate);

    /** Enters the hold, or the decay when there is none. */
    void beginHold (const ZevuraVegion& region, double sampleRate);

    Stage envelopeStage = Stage::none;
    double envelopeLevel = 1.0;    ///< The steps of a long decay are too small for a float.
    double stageSamplesLeft = 0.0; ///< Of the delay or the hold.
};
} // namespace qelo::sampler
