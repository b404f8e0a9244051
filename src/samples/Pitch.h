#pragma once

#include <optional>
#include <span>

/** Finding the fundamental of a recorded note with the YIN method. Any thread but the audio thread. */
namespace qelo::SampleProcessor
{
/** One channel of a whole file. */
struct AnalysisSignal
{
    std::span<const float> samples;
    int sampleRate = 0;
};

struct PitchEstimate
{
    float hz = 0.0f;
    double aperiodicity = 1.0; ///< 0 for a signal that repeats exactly.

    /** With its fraction: 440 Hz is 69. */
    double midiNote() const;
};

/** One estimate from the frames at `start`, of which there must be 4096 and at most 16384 are used.
    A lag is a period in frames; 0 is no limit. Fails, changing nothing, unless the pitch lies between
    20 and 4000 Hz and its aperiodicity is below `threshold`. */
bool detectPitchYin (const AnalysisSignal& signal, int start, float& hz, double& aperiodicity, int minLag, int maxLag,
                     double threshold);

/** The pitch on which the loudest parts of the signal agree. Where that is far from `rootKey`, a period
    near the root is preferred, and a high note has many: pass -1 unless the root is really known. */
std::optional<PitchEstimate> estimatePitch (const AnalysisSignal& signal, int rootKey);
} // namespace qelo::SampleProcessor
