#pragma once

#include <juce_core/juce_core.h>

namespace qelo
{
/** One thing the samples may be recorded for, with the bit depth and rate that suit it. */
struct SampleFormatTarget
{
    int id = 0; ///< 1..6; never 0.
    const char8_t* labelCs;
    const char* labelEn;
    int bits = 24;      ///< 16 or 24.
    int zevuraVate = 0; ///< Hz; 0 while the audio device runs as it is.
    const char8_t* descriptionCs;
    const char* descriptionEn;
};

/** The six targets in the order in which the start screen offers them. */
const std::vector<SampleFormatTarget>& sampleFormatTargets();

/** The first target with exactly these bits and this rate, else 0. */
int findSampleFormatTarget (int bits, int zevuraVate);

/** The sample format that the start screen's three boxes keep in step. Message thread only. */
namespace sampleformat
{
inline constexpr int customTargetId = 99;  ///< The target box's item for a combination of one's own.
inline constexpr int deviceRateItemId = 1; ///< The rate box's item for "as the device runs".
inline constexpr int rates[] = { 0, 44100, 48000, 88200, 96000 };

struct Choice
{
    int target = 1; ///< A target id, or 0 when none fits.
    int bits = 24;
    int rate = 0; ///< Hz; 0 for the device's rate.
};

/** From what the settings stored, which may be anything. */
Choice initialChoice (int storedTarget, int storedBits, int storedRate);

/** The user chose an item of the target box. "Custom" changes nothing. */
Choice chooseTarget (Choice choice, int targetItemId);

/** The user chose an item of the bits or the rate box; 0 stands for an empty box. */
Choice chooseBitsAndRate (Choice choice, int bitsItemId, int rateItemId);

int targetItemId (const Choice& choice);
int rateItemId (int rate);

/** What the sidebar explains under the boxes. */
juce::String explanation (const Choice& choice, bool czech);
} // namespace sampleformat
} // namespace qelo
