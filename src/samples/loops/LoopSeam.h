#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <span>
#include <vector>

namespace qelo
{
/** How cleanly a loop's last frame leads into its first. Each measure is that of the worst channel. */
struct LoopSeamReport
{
    bool valid = false;              ///< The markers leave room to measure around them.
    float score = 0.0f;              ///< 0..100, higher is better.
    float jump = 0.0f;               ///< The step across the seam.
    float levelDiffDb = 0.0f;        ///< Between the audio before the end and after the start.
    float dcDiff = 0.0f;             ///< Between the means of the same two stretches.
    float slopeDiff = 0.0f;          ///< Between the two sides of the seam.
    float sustainVariationDb = 0.0f; ///< Over the loop's body.
    bool startNearZero = false;
    bool endNearZero = false;
    juce::String verdict; ///< For the user, in English.

    /** Clean and steady enough to be used unheard. */
    bool isGood() const;

    /** So clean that there is no point in searching for another. */
    bool isExcellent() const;
};

/** Grading a loop. A loop's end is exclusive. Any thread but the audio thread. */
namespace SampleProcessor
{
/** The furthest that grading looks from a marker. */
inline constexpr int seamReachFrames = 512;

/** Views into the buffer, which must outlive them. */
std::vector<std::span<const float>> splitChannels (const juce::AudioBuffer<float>& audio);

/** The seam alone: `sustainVariationDb` stays 0. Takes any markers. */
LoopSeamReport gradeLoopSeamChannel (std::span<const float> channel, int loopStart, int loopEnd, int zevuraVate);

/** The seam of every channel and the steadiness of the body. Takes any markers. */
LoopSeamReport gradeLoopSeam (const juce::AudioBuffer<float>& audio, int loopStart, int loopEnd, int zevuraVate);

/** Over all channels. The buffer must hold the frames. */
double meanSquare (const juce::AudioBuffer<float>& audio, int start, int length);

/** The length of the windows that a loop's level is followed with: 50 ms, or less in a short loop. */
int sustainWindowFrames (int loopFrames, int zevuraVate);

/** From the quietest to the loudest window of [start, end), which the buffer must hold;
    100 dB when that is too short to tell. */
float sustainLevelVariationDb (const juce::AudioBuffer<float>& audio, int start, int end, int zevuraVate);
} // namespace SampleProcessor
} // namespace qelo
