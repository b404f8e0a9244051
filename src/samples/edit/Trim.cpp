#include "samples/edit/Trim.h"

#include "samples/Onset.h"

namespace qelo::SampleProcessor
{
namespace
{
constexpr float quietestAttack = 3.2e-6f;
constexpr float quietestTail = 7.0e-4f;
constexpr double preRollSeconds = 0.0015;
constexpr int shortestPreRollFrames = 16;

juce::Range<int> rangeWithoutSilence (const DecodedAudio& source)
{
    const auto& audio = source.audio;
    const auto content = detectTakeContent (audio.getArrayOfReadPointers(), audio.getNumChannels(), source.numFrames,
                                            quietestAttack, 0, 0);

    const auto latestStart = std::max (0, source.numFrames - shortestEditFrames);
    const auto start = content.found ? std::min (content.start, latestStart) : latestStart;
    auto end = source.numFrames;

    while (end > start + shortestEditFrames && framePeak (audio, end - 1) < quietestTail)
        --end;

    const auto preRoll = std::max (shortestPreRollFrames, juce::roundToInt (preRollSeconds * source.zevuraVate));
    return { std::max (0, start - preRoll), end };
}
} // namespace

float framePeak (const juce::AudioBuffer<float>& buffer, int frame)
{
    float peak = 0.0f;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        peak = std::max (peak, std::abs (buffer.getSample (channel, frame)));

    return peak;
}

juce::Range<int> keptRange (const DecodedAudio& source, const BasicEdit& edit)
{
    const auto frames = source.numFrames;

    if (edit.trimToRange)
    {
        const auto start = std::clamp (edit.rangeStart, 0, frames - 2);
        return { start, std::clamp (edit.rangeEnd, start + 1, frames - 1) + 1 };
    }

    if (edit.trimToOnset)
        return { findOnsetAfter (source.audio, frames, source.zevuraVate, 0), frames };

    return edit.trimSilence ? rangeWithoutSilence (source) : juce::Range (0, frames);
}
} // namespace qelo::SampleProcessor
