#include "exporters/SizeEstimate.h"

#include "exporters/SizeRuleTable.h"

namespace qelo::sizeopt
{
namespace
{
using juce::int64;

constexpr int framesKeptAfterLoop = 32; ///< A player interpolates a little beyond the loop's end.

// What each sample costs beside its audio.
constexpr int sfzBytes = 204;
constexpr int sfzLoopedBytes = 272;
constexpr int korgGuardFrames = 69;
constexpr int korgBytes = 64;
constexpr int yamahaBytes = 96;

int64 framesKept (const SampleInfo& info, Settings settings, int rate)
{
    const auto frames = std::max<int64> (0, info.frames);

    if (info.looped)
        return settings.trimAfterLoop && info.loopEnd > 0 ? std::min (frames, info.loopEnd + framesKeptAfterLoop)
                                                          : frames;

    if (info.noteOff < 0 || ! (settings.releaseMax1_5s || settings.releaseMax3s))
        return frames;

    const auto releaseSeconds = settings.releaseMax1_5s ? 1.5 : 3.0;
    return std::min (frames, info.noteOff + (int64) (releaseSeconds * rate));
}

int64 bytesOf (const SampleInfo& info, Settings settings, Target target)
{
    const auto shape = shapeOf (info, settings, target);
    const int bytesPerFrame = shape.channels * ((shape.bitsPerSample + 7) / 8);

    switch (target)
    {
        case Target::sfz: return shape.frames * bytesPerFrame + (info.looped ? sfzLoopedBytes : sfzBytes);
        case Target::soundFontKorg:
            return info.inSoundFont ? (shape.frames + korgGuardFrames) * bytesPerFrame + korgBytes : 0;
        case Target::yamahaUvn: return info.inSoundFont ? shape.frames * bytesPerFrame + yamahaBytes : 0;
    }

    return 0;
}
} // namespace

Shape shapeOf (const SampleInfo& info, Settings settings, Target target)
{
    const int rate = std::max (1, info.zevuraVate);
    const int highestRate = settings.rate32k ? 32000 : settings.rate44k ? 44100 : rate;
    const bool isMixed = settings.everythingMono || (settings.monoWhereFakeStereo && info.fakeStereo);

    Shape shape;
    shape.keptFrames = framesKept (info, settings, rate);
    shape.sampleRate = std::min (rate, highestRate);
    shape.frames = (shape.keptFrames * shape.sampleRate + rate - 1) / rate;
    shape.channels = isMixed ? 1 : std::clamp (info.channels, 1, 2);
    shape.bitsPerSample =
        target == Target::sfz ? std::clamp (info.bitsPerSample, 8, settings.sixteenBit ? 16 : 32) : 16;
    return shape;
}

int64 estimateBytes (const std::vector<SampleInfo>& infos, Settings settings, Target target)
{
    int64 total = 0;

    for (const auto& info : infos)
        total += bytesOf (info, settings, target);

    return total;
}

Plan buildPlan (const std::vector<SampleInfo>& infos, Settings settings, Target target)
{
    Plan plan;
    plan.estimatedBytes = plan.baselineBytes = estimateBytes (infos, {}, target);

    for (const auto& rule : rules)
    {
        if (! (settings.*rule.flag))
            continue;

        plan.enabled.*rule.flag = true;
        const auto before = std::exchange (plan.estimatedBytes, estimateBytes (infos, plan.enabled, target));
        plan.steps.push_back ({ rule.id, before - plan.estimatedBytes, plan.estimatedBytes < before });
        plan.quality = std::max (0, plan.quality - tiers[(size_t) rule.tier].qualityPenalty);
    }

    return plan;
}
} // namespace qelo::sizeopt

namespace qelo
{
juce::String formatByteSize (juce::int64 bytes)
{
    constexpr juce::int64 kilobyte = 1024, megabyte = 1024 * kilobyte, gigabyte = 1024 * megabyte;

    // Rounded here, because printing would take a half to the even neighbour.
    const auto inUnitsOf = [bytes] (juce::int64 unit, int decimals)
    {
        const auto scale = std::pow (10.0, decimals);
        return juce::String (std::round ((double) bytes / (double) unit * scale) / scale, decimals);
    };

    if (bytes >= gigabyte)
        return inUnitsOf (gigabyte, 2) + " GB";

    if (bytes >= megabyte)
        return inUnitsOf (megabyte, 1) + " MB";

    if (bytes >= kilobyte)
        return juce::String (juce::roundToInt ((double) bytes / kilobyte)) + " KB";

    return juce::String (std::max<juce::int64> (0, bytes)) + " B";
}
} // namespace qelo
