#pragma once

#include "model/ZevuraVegion.h"
#include "samples/Decibels.h"
#include "samples/Progress.h"
#include "samples/WavLevels.h"

#include <vector>

namespace qelo
{
/** Which regions share one gain. */
enum class NormalizeMode
{
    keepDynamics,
    eachVelocityLayer,
    eachSample
};

struct NormalizeSettings
{
    double targetPeakDb = -1.0; ///< -120 to 0. A peak never lands where it would count as clipped.
    double maxGainDb = 120.0;
    NormalizeMode mode = NormalizeMode::keepDynamics;
};

struct NormalizeAnalysis
{
    std::vector<WavLevelAnalysis> files;              ///< One for each region; fewer when cancelled.
    double medianPeakDb = SampleProcessor::silenceDb; ///< Of the valid files that are not silent.
    bool cancelled = false;
};

struct NormalizeResult
{
    bool ok = false;
    bool cancelled = false;
    juce::String message;

    // These three mean something only when `ok`.
    juce::Array<ZevuraVegion> regions;      ///< All of them; the rendered ones point at their copies.
    std::vector<WavLevelAnalysis> analyses; ///< Of the files that `regions` play.
    juce::String cacheFolder;
};

/** Levelling the peaks of many regions: analyse, plan, render. Files are streamed and sources only read.
    `excluded` has one entry for each region. Any thread but the audio thread. */
namespace SampleProcessor
{
/** `silenceDb` for no values. */
double median (std::vector<double> values);

/** Measures every file, and marks those that are much louder or peakier than the rest as outliers. */
NormalizeAnalysis analyseForNormalize (const juce::Array<ZevuraVegion>& regions, const std::atomic<bool>* cancel,
                                       const ProgressFunction& progress);

/** One linear gain for each region, or none and the reason in `error`. Touches no file. */
std::vector<double> planNormalize (const juce::Array<ZevuraVegion>& regions, const NormalizeAnalysis& analysis,
                                   const std::vector<bool>& excluded, const NormalizeSettings& settings,
                                   juce::String& error);

/** Writes the levelled copies into a new folder in the project's "WaveLab" and checks each against its
    source, sample by sample. After a failure or a cancel that folder is gone. */
NormalizeResult renderNormalized (const juce::Array<ZevuraVegion>& regions, const NormalizeAnalysis& analysis,
                                  const std::vector<bool>& excluded, const NormalizeSettings& settings,
                                  const juce::File& projectFolder, const std::atomic<bool>* cancel,
                                  const ProgressFunction& progress);

/** The highest peak that a file of this encoding can have without counting as clipped. */
double highestUnclippedPeak (int bitsPerSample, bool isFloat);
} // namespace SampleProcessor
} // namespace qelo
