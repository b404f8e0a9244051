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
    bool lowLevel = false; ///< Sounds below -45 dBFS (`soundingDb`); never together with `silent`.
    float peak = 0.0f;
    float rms = 0.0f;
    float rmsDb = -120.0f;

    /** The level that the sample holds for at least 50 ms: the RMS of its fifth loudest 10 ms block (of
        its quietest, when it has fewer; its whole RMS when it is shorter than a block), in dBFS as `rmsDb`.
        A note that dies away spends most of its length far below the level it was played at, and a
        click lasts less than a block, so this is what a level is judged by. */
    float soundingDb = -120.0f;

    int frames = 0; ///< Of the whole WAV.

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

/** Below the level of the takes around it by this much, a take has failed rather than been played softly. */
inline constexpr float farBelowNeighboursDb = 20.0f;

/** Also marks as low in level every measured take that sounds `farBelowNeighboursDb` under the median of
    its neighbours: the other takes of its velocity layer (the same low and high velocity) on its own key
    and, unless the keys are separate sounds (a drum kit), within an octave of it. A take without
    neighbours is judged only on its own. `health` holds one entry per region, in their order. Any thread. */
void markQuietAmongNeighbours (const juce::Array<ZevuraVegion>& regions, std::vector<SampleHealth>& health,
                               bool keysAreSeparateSounds);
} // namespace SampleProcessor
} // namespace qelo
