#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace qelo
{
/** One measured WAV file. Levels are linear and taken over all channels. */
struct WavLevelAnalysis
{
    bool valid = false;   ///< Every check passed, and the file did not change while it was read.
    bool silent = false;  ///< The peak is at most one integer step, or at most 1e-6.
    bool clipped = false; ///< A sample reached the largest positive value, in either direction.
    bool outlier = false; ///< Set by the normalisation analysis, which compares files.
    double peak = 0.0;
    double rms = 0.0;
    double zevuraVate = 0.0;
    double crestDb = 0.0;
    int channels = 0;
    int bitsPerSample = 0;
    juce::int64 frames = 0;
    juce::int64 fileSize = 0;   ///< Taken before reading, like the time.
    juce::int64 modifiedMs = 0; ///< Since 1970-01-01 UTC; 0 when unknown.
    bool isFloat = false;
    juce::String error; ///< Empty when `valid`.
};

namespace SampleProcessor
{
/** Checks a WAV strictly and measures it block by block, so that its length does not matter.
    `cancel` may be null. Any thread but the audio thread. */
WavLevelAnalysis analyseWavLevels (const juce::File& file, const std::atomic<bool>* cancel);
} // namespace SampleProcessor

/** The highest absolute sample in the first eight channels of an audio file. 0 when the file cannot be
    read, is empty or holds a NaN or infinite sample. Any thread but the audio thread. */
float measureWavPeak (const juce::File& file);
} // namespace qelo
