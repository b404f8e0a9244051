#pragma once

#include "model/ZevuraVegion.h"

namespace qelo
{
/** The level and pitch of one sample. Levels are taken over all channels. A plain value for any thread. */
struct SampleHealth
{
    bool analysed = false; ///< The file was loaded and measured.
    bool clipped = false;
    bool silent = false;
    bool lowLevel = false; ///< Never together with `silent`.
    float peak = 0.0f;
    float rms = 0.0f;
    float rmsDb = -120.0f;

    // These keep their defaults when no pitch is found.
    float pitchHz = 0.0f;
    float pitchMidi = -1.0f;      ///< With its fraction.
    float pitchCents = 0.0f;      ///< From the nearest note.
    float pitchConfidence = 0.0f; ///< 0..1.
    juce::String noteName;

    juce::String status; ///< The verdict in one line, or why there is none.
};

namespace SampleProcessor
{
/** Measures the region's whole WAV. Its `rootKey` settles a doubtful octave, so set that to -1 when it
    is not known. Any thread but the audio thread. */
SampleHealth checkHealth (const ZevuraVegion& region);
} // namespace SampleProcessor
} // namespace qelo
