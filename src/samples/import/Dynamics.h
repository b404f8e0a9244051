#pragma once

#include "model/ZevuraVegion.h"

#include <juce_audio_formats/juce_audio_formats.h>

/** Telling how hard a note was played from its audio alone. Any thread but the audio thread. */
namespace qelo
{
/** The defaults stand for silence and for a file that cannot be read. */
struct DynamicsMeasure
{
    float peakDb = -120.0f;
    float centroidHz = 0.0f; ///< The brightness around the peak.
};

/** Of the first four seconds, with the channels averaged. */
DynamicsMeasure measureDynamics (juce::AudioFormatReader& reader);

/** True when `a` was played more softly: it is clearly quieter or, at about the same level, darker.
    "About the same" is not transitive, so this must not be given to a standard sort. */
bool compareByDynamics (const DynamicsMeasure& a, const DynamicsMeasure& b);

struct MeasuredRegion
{
    ZevuraVegion* region = nullptr;
    DynamicsMeasure dynamics;
};

/** Shares the velocities 1..127 evenly among the takes of one note, from soft to loud. No take comes
    before a clearly quieter one; takes that cannot be told apart keep their order. */
void stackByDynamics (const std::vector<MeasuredRegion>& takes);
} // namespace qelo
