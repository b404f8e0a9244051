#include "core/Parallel.h"
#include "samples/normalize/Normalize.h"

#include <map>

namespace qelo::SampleProcessor
{
namespace
{
constexpr size_t fewestFilesForOutliers = 5;

/** How far, in dB, a file must stand above the middle of the others before it counts as an outlier, however
    alike those others are. About the smallest change of level that a listener hears from one note to the
    next, and what a file that loud costs the rest when they share one gain: below it a file is simply one of
    the set, and leaving it out would change nothing that anyone could hear. */
constexpr double smallestOutlierExcessDb = 1.0;

bool isAudible (const WavLevelAnalysis& file)
{
    return file.valid && ! file.silent;
}

/** The middle and the spread of some levels, in a way that a few wild ones cannot move. */
class LevelSpread
{
public:
    explicit LevelSpread (std::vector<double> levelsDb) : middle (median (levelsDb))
    {
        for (auto& level : levelsDb)
            level = std::abs (level - middle);

        deviation = median (std::move (levelsDb));
    }

    /** By the modified z-score, and only by an excess that can be heard: where the others are all but equal,
        the score alone would single out a file a hundredth of a decibel louder. */
    bool isFarAbove (double levelDb) const
    {
        const auto excess = levelDb - middle;

        if (excess <= smallestOutlierExcessDb)
            return false;

        return deviation <= 1.0e-6 || excess * 0.67448975 / deviation > 3.5;
    }

    const double middle;

private:
    double deviation = 0.0;
};

void compareFiles (NormalizeAnalysis& analysis)
{
    std::vector<double> peaksDb, crestsDb;

    for (const auto& file : analysis.files)
    {
        if (isAudible (file))
        {
            peaksDb.push_back (toDecibels (file.peak));
            crestsDb.push_back (file.crestDb);
        }
    }

    const LevelSpread peaks (peaksDb), crests (crestsDb);
    analysis.medianPeakDb = peaks.middle;

    if (peaksDb.size() >= fewestFilesForOutliers)
        for (auto& file : analysis.files)
            file.outlier =
                isAudible (file) && (peaks.isFarAbove (toDecibels (file.peak)) || crests.isFarAbove (file.crestDb));
}

struct Group
{
    double peak = 0.0;
    double highestTarget = 1.0; ///< That the coarsest encoding among its files allows.

    double gainFor (double targetDb) const { return std::min (gainForTargetDb (peak, targetDb), highestTarget / peak); }
};

using GroupKey = std::pair<int, int>;

GroupKey groupOf (const ZevuraVegion& region, int index, NormalizeMode mode)
{
    switch (mode)
    {
        case NormalizeMode::eachSample: return { index, 0 };
        case NormalizeMode::eachVelocityLayer: return { region.velocityLow, region.velocityHigh };
        case NormalizeMode::keepDynamics: break;
    }

    return {};
}

bool isValid (const NormalizeSettings& settings)
{
    return std::isfinite (settings.maxGainDb) && settings.maxGainDb >= 0.0 && settings.targetPeakDb >= silenceDb
           && settings.targetPeakDb <= 0.0;
}
} // namespace

double median (std::vector<double> values)
{
    if (values.empty())
        return silenceDb;

    std::ranges::sort (values);
    return (values[(values.size() - 1) / 2] + values[values.size() / 2]) / 2.0;
}

double highestUnclippedPeak (int bitsPerSample, bool isFloat)
{
    // The largest integer counts as clipped, so two steps under full scale. A float has 24 bits there.
    return 1.0 - std::ldexp (1.0, 2 - (isFloat ? 24 : std::min (bitsPerSample, 24)));
}

NormalizeAnalysis analyseForNormalize (const juce::Array<ZevuraVegion>& regions, const std::atomic<bool>* cancel,
                                       const ProgressFunction& progress)
{
    NormalizeAnalysis analysis;

    const auto measure = [&] (int index) { return analyseWavLevels (regions.getReference (index).wav, cancel); };

    const auto keep = [&] (int index, WavLevelAnalysis file)
    {
        if (isCancelled (cancel))
            return false;

        analysis.files.push_back (std::move (file));
        report (progress, "Analysis", index + 1, regions.size());
        return true;
    };

    forEachInParallel (regions.size(), measure, keep);
    analysis.cancelled = isCancelled (cancel);

    if (! analysis.cancelled)
        compareFiles (analysis);

    return analysis;
}

std::vector<double> planNormalize (const juce::Array<ZevuraVegion>& regions, const NormalizeAnalysis& analysis,
                                   const std::vector<bool>& excluded, const NormalizeSettings& settings,
                                   juce::String& error)
{
    const auto refuse = [&] (const juce::String& reason)
    {
        error = reason;
        return std::vector<double>();
    };

    const auto count = (size_t) regions.size();

    if (analysis.files.size() != count || excluded.size() != count || ! isValid (settings))
        return refuse ("Invalid normalization plan");

    std::map<GroupKey, Group> groups;
    std::vector<const Group*> groupOfRegion (count);

    for (size_t i = 0; i < count; ++i)
    {
        const auto& file = analysis.files[i];

        if (! excluded[i] && ! file.valid)
            return refuse ("Invalid sample must be excluded: " + file.error);

        if (excluded[i] || file.silent)
            continue;

        auto& group = groups[groupOf (regions.getReference ((int) i), (int) i, settings.mode)];
        group.peak = std::max (group.peak, file.peak);
        group.highestTarget = std::min (group.highestTarget, highestUnclippedPeak (file.bitsPerSample, file.isFloat));
        groupOfRegion[i] = &group;
    }

    if (groups.empty())
        return refuse ("No non-silent samples to normalize");

    std::vector<double> gains;

    for (const auto* group : groupOfRegion)
    {
        const auto gain = group != nullptr ? group->gainFor (settings.targetPeakDb) : 1.0;

        if (! std::isfinite (gain) || gain <= 0.0 || toDecibels (gain) > settings.maxGainDb + 1.0e-6)
            return refuse ("Required gain exceeds Maximum Allowed Gain; review Advanced settings");

        gains.push_back (gain);
    }

    return gains;
}
} // namespace qelo::SampleProcessor
