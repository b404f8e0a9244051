/*
 * Edits audio around a loop, in two independent ways. compensateSustainDecay() fits a straight
 * line to the logarithmic level and applies the opposite gain, while crossfadeLoop() blends the
 * audio before the start into the loop's last frames. Both first copy `in` to `out` and from then
 * on read and write only `out`, which is why the two may be the same buffer.
 */
#include "samples/loops/LoopShaping.h"

#include "samples/loops/LoopSeam.h"
#include "samples/loops/WindowSums.h"

#include <numbers>
#include <optional>

namespace qelo::SampleProcessor
{
namespace
{
using loops::negligibleEnergy;
using loops::square;

constexpr double steadyFit = 0.8; // The share of the level's variance that a straight line must explain.
constexpr double leastDecayDb = 1.0, mostDecayDb = 6.0;
constexpr double decibelsPerNeper = 20.0 / std::numbers::ln10;
// A gain of 2, about 6.02 dB.
constexpr double highestGainNepers = std::numbers::ln2;

constexpr int shortestCrossfadeFrames = 8;
constexpr double lowestLevelRatio = 0.85, highestLevelRatio = 1.18;

/** In nepers, between windows at `start` and at `start + span`; none when the level follows no straight line. */
std::optional<double> steadyDecay (const juce::AudioBuffer<float>& audio, int start, int span, int window)
{
    constexpr int points = 16;
    double sumX = 0.0, sumY = 0.0, sumXX = 0.0, sumXY = 0.0, sumYY = 0.0;

    for (int i = 0; i < points; ++i)
    {
        const double x = i / (points - 1.0);
        // Half the logarithm of a power is the logarithm of its amplitude. The floor keeps it
        // finite in silence.
        const double y = 0.5 * std::log (std::max (meanSquare (audio, start + (int) (span * x), window), 1.0e-16));
        sumX += x;
        sumY += y;
        sumXX += x * x;
        sumXY += x * y;
        sumYY += y * y;
    }

    const double spreadX = sumXX - square (sumX) / points;
    const double spreadY = sumYY - square (sumY) / points;
    const double covariance = sumXY - sumX * sumY / points;

    // The squared correlation of level and position. A constant level has no covariance and gives
    // 0, so it also ends here, without dividing zero by zero.
    if (square (covariance) / std::max (spreadX * spreadY, 1.0e-12) < steadyFit)
        return std::nullopt;

    // x runs from 0 to 1, so the slope is the change over the whole span; the sign makes a decay
    // positive. A fall of 0.4 nepers is about 3.5 dB.
    return -covariance / spreadX;
}
} // namespace

void compensateSustainDecay (juce::AudioBuffer<float>& out, const juce::AudioBuffer<float>& in, int loopStart,
                             int loopEnd, int zevuraVate)
{
    out = in;

    const int window = sustainWindowFrames (loopEnd - loopStart, zevuraVate);
    const int span = loopEnd - window - loopStart;
    const auto decay = steadyDecay (out, loopStart, span, window);

    // A rising level has a negative decay and is left alone too. `out` is then a plain copy.
    if (! decay || *decay * decibelsPerNeper < leastDecayDb || *decay * decibelsPerNeper > mostDecayDb)
        return;

    // Can be 0 when the loop ends with the buffer. The loop below then stops before loopEnd and
    // never divides by it.
    const int rampOut = std::min (decayRampOutFrames (zevuraVate), out.getNumSamples() - loopEnd);
    auto* const* channels = out.getArrayOfWritePointers();

    for (int frame = loopStart; frame < loopEnd + rampOut; ++frame)
    {
        // Zero at loopStart, so the gain sets in without a step. The line was measured up to the
        // start of the last window and continues past it, so a decay near 6 dB can reach the gain
        // limit before loopEnd.
        double nepers = *decay * (std::min (frame, loopEnd) - loopStart) / std::max (1, span);

        // Past the loop the boost shrinks evenly: with a ramp of 2400 frames, half the nepers are
        // left after 1200.
        if (frame >= loopEnd)
            nepers *= (double) (rampOut - (frame - loopEnd)) / rampOut;

        const auto gain = (float) std::exp (std::min (nepers, highestGainNepers));

        for (int channel = 0; channel < out.getNumChannels(); ++channel)
            channels[channel][frame] *= gain;
    }
}

int fitCrossfade (int wantedFrames, int loopStart, int loopEnd, int loopFramesPerFrame)
{
    const int length = loopEnd - loopStart;
    const int room = std::min (length, loopStart);
    // Wanting 2400 frames for a loop from 3000 to 11000 gives 1000, an eighth of its length. The
    // limit to `room` comes last because the minimum of 8 may exceed it: a start at 5 gives 5, and
    // a start at 0 gives none.
    const int frames = std::min ({ wantedFrames, room - 1, length / loopFramesPerFrame });
    return std::min (std::max (frames, shortestCrossfadeFrames), room);
}

void crossfadeLoop (juce::AudioBuffer<float>& out, const juce::AudioBuffer<float>& in, int loopStart, int loopEnd,
                    int crossfadeFrames)
{
    out = in;

    const int frames = fitCrossfade (crossfadeFrames, loopStart, loopEnd);
    // The lead-in ends at loopStart and the tail begins no earlier, so the fade never reads a
    // frame that it has already written.
    const int tail = loopEnd - frames, leadIn = loopStart - frames;
    auto* const* channels = out.getArrayOfWritePointers();

    // Shared by all channels, so that each gets the same gain and the balance between them holds.
    loops::WindowMatch match;

    for (int channel = 0; channel < out.getNumChannels(); ++channel)
        match.add (channels[channel] + tail, channels[channel] + leadIn, frames);

    const double levelRatio =
        std::clamp (std::sqrt ((match.energyA + negligibleEnergy) / (match.energyB + negligibleEnergy)),
                    lowestLevelRatio, highestLevelRatio);
    // Opposed stretches count as unrelated. A correlation near -1 would bring the root below close
    // to zero midway and the gain towards infinity.
    const double correlation =
        std::clamp (match.product() / std::sqrt (std::max (match.energyA * match.energyB, 1.0e-20)), 0.0, 1.0);

    for (int i = 0; i < frames; ++i)
    {
        // Reaches 1 on the last frame, which becomes a copy of the one before loopStart, so the
        // jump back continues as recorded. A single frame goes straight to 1 and avoids dividing
        // by zero.
        const double progress = frames > 1 ? i / (frames - 1.0) : 1.0;
        const double fadeIn = 0.5 - 0.5 * std::cos (std::numbers::pi * progress), fadeOut = 1.0 - fadeIn;

        // Keeps the power constant, whether the two stretches add up in phase or like noise.
        const double gain = 1.0 / std::sqrt (square (fadeOut) + square (fadeIn) + 2.0 * correlation * fadeOut * fadeIn);
        // Brings the lead-in to the tail's level at first and lets it return to its own by the
        // end, where it has to meet loopStart.
        const double levelMatch = 1.0 + (1.0 - progress) * (levelRatio - 1.0);

        for (int channel = 0; channel < out.getNumChannels(); ++channel)
        {
            auto* x = channels[channel];
            x[tail + i] = (float) (gain * (levelMatch * x[leadIn + i] * fadeIn + x[tail + i] * fadeOut));
        }
    }
}
} // namespace qelo::SampleProcessor
