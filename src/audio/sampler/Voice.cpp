#include "audio/sampler/Voice.h"

#include "samples/PlaybackZones.h"

namespace qelo::sampler
{
namespace
{
constexpr int chunkFrames = 256;
constexpr double stealSeconds = 0.006;
constexpr int shortestFadeSamples = 32;

int fadeSamples (double seconds, double sampleRate)
{
    return std::max (shortestFadeSamples, juce::roundToInt (seconds * sampleRate));
}
} // namespace

void Voice::start (const Zone& source, float noteGain, double bendRatio, double sampleRate)
{
    const auto& region = source.region;

    gain = noteGain;
    head.increment = std::exp2 ((note - region.rootKey) / 12.0) * std::exp2 (region.tuneCents / 1200.0)
                     * source.fileZevuraVate() / std::max (sampleRate, 1.0) * bendRatio;

    if (region.startOffset > 0 && region.startOffset < source.frameCount() - 2)
        head.position = region.startOffset;

    envelope.start (region, sampleRate);
    active = std::isfinite (gain) && std::isfinite (head.increment) && head.increment > 0.0;
}

void Voice::release (const Zone& source, double sampleRate)
{
    if (! active || released)
        return;

    released = true;
    sustained = false;

    if (envelope.release())
        return;

    const int noteOffFrame = source.region.recordedNoteOffFrame;
    const int samples = fadeSamples (noteOffSeconds, sampleRate);

    if (isCaptureTake (source.region) && noteOffFrame >= std::max (0, source.region.startOffset)
        && noteOffFrame < source.end())
        jumpToRecordedRelease (noteOffFrame, samples);
    else
        startQuickFade (samples);
}

void Voice::steal (double sampleRate)
{
    released = true;
    sustained = false;
    startQuickFade (fadeSamples (stealSeconds, sampleRate));
}

void Voice::startQuickFade (int samples)
{
    head.pingPongBackwards = false;
    crossfadeRemaining = crossfadeLength = 0;
    fadeRemaining = fadeLength = samples;
}

void Voice::jumpToRecordedRelease (int noteOffFrame, int crossfadeSamples)
{
    head.pingPongBackwards = false;

    const bool isAlreadyThere = head.position >= noteOffFrame && ! head.looped;

    if (isAlreadyThere)
        return;

    crossfadePosition = std::exchange (head.position, noteOffFrame);
    crossfadeRemaining = crossfadeLength = crossfadeSamples;
}

Track Voice::trackThrough (const Zone& source) const
{
    const auto& region = source.region;
    const int end = source.end();
    const int loopStart = std::clamp (region.loopStart, 0, end - 1);
    const int loopEnd = std::clamp (region.loopEnd, loopStart + 1, end);
    const bool loops = region.hasLoop && loopEnd > loopStart + 1 && (! released || envelope.isReleasing());

    return { source.sides(), end, loops ? region.loopMode : LoopMode::noLoop, loopStart, loopEnd };
}

std::optional<int> Voice::render (const Zone& source, double sampleRate, juce::AudioBuffer<float>& buffer, int first,
                                  int count)
{
    const auto track = trackThrough (source);
    const auto pan = panGains (source.region);

    std::array<float, chunkFrames> left, right;
    const std::array<const float*, 2> sides { left.data(), track.sideCount() == 2 ? right.data() : left.data() };

    int done = 0;
    active = active && track.end > 1;

    while (active && done < count)
    {
        const int frames = renderChunk (source, track, sampleRate, { left.data(), right.data() },
                                        std::min (chunkFrames, count - done));

        for (int output = 0; output < buffer.getNumChannels(); ++output)
        {
            const size_t side = output == 0 ? 0 : 1;
            juce::FloatVectorOperations::addWithMultiply (buffer.getWritePointer (output) + first + done, sides[side],
                                                          gain * pan[side], frames);
        }

        done += frames;
    }

    return done > 0 ? std::optional (track.frameAt (head.position)) : std::nullopt;
}

/** Everything but gain and pan. Each stage may end the voice, and leaves the next one fewer frames. */
int Voice::renderChunk (const Zone& source, const Track& track, double sampleRate, OutputSides output, int count)
{
    std::array<float, chunkFrames> storage;
    const std::span levels (storage.data(), (size_t) count);

    int frames = envelope.fill (levels, source.region, sampleRate);

    if (isInQuickFade())
        frames = applyQuickFade (levels.first ((size_t) frames));

    if (track.loopMode == LoopMode::noLoop && ! isCaptureTake (source.region))
        applyEndFade (levels.first ((size_t) frames), source);

    frames = head.read (track, output, frames);
    applyCrossfade (track, output, frames);

    for (size_t side = 0; side < (size_t) track.sideCount(); ++side)
        juce::FloatVectorOperations::multiply (output[side], levels.data(), frames);

    active = frames == count && ! (isInQuickFade() && fadeRemaining == 0);
    return frames;
}

int Voice::applyQuickFade (std::span<float> levels)
{
    const int frames = std::min ((int) levels.size(), fadeRemaining);

    for (auto& level : levels.first ((size_t) frames))
        level *= std::sin ((float) fadeRemaining-- / (float) fadeLength * juce::MathConstants<float>::halfPi);

    return frames;
}

/** An imported file may stop dead. A capture take ends in its own tail. */
void Voice::applyEndFade (std::span<float> levels, const Zone& source) const
{
    const double lastFrame = source.end() - 1;
    const double length = fadeSamples (endFadeSeconds, source.fileZevuraVate());
    const double fadeStart = source.end() - length;
    double position = head.position;

    if (position + head.increment * (double) levels.size() < fadeStart)
        return;

    for (auto& level : levels)
    {
        if (position >= fadeStart)
            level *= (float) std::max (0.0, (lastFrame - position) / length);

        position += head.increment;
    }
}

void Voice::applyCrossfade (const Track& track, OutputSides output, int count)
{
    for (int frame = 0; frame < count && crossfadeActive(); ++frame)
    {
        const auto progress = 1.0f - (float) crossfadeRemaining-- / (float) crossfadeLength;

        for (int side = 0; side < track.sideCount(); ++side)
        {
            const auto old = track.readStraight (side, crossfadePosition);
            auto& sample = output[(size_t) side][frame];
            sample = old + progress * (sample - old);
        }

        crossfadePosition += head.increment;
    }
}
} // namespace qelo::sampler
