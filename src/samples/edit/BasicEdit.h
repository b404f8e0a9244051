#pragma once

#include "samples/RegionEditResult.h"

/** Any thread but the audio thread. */
namespace qelo::SampleProcessor
{
/** One edit of a sample. Its steps run in this order: trim, reverse, DC removal, filter, pitch, tempo,
    normalise, gain, fades. */
struct BasicEdit
{
    float gainDb = 0.0f; ///< Silence from -100 down.
    float normalizeTargetDb = -1.0f;
    double fadeInMs = 0.0;
    double fadeOutMs = 0.0;

    // Of the three trims the last that is set wins.
    bool trimSilence = false;
    bool trimToOnset = false;
    bool trimToRange = false;
    int rangeStart = 0;
    int rangeEnd = 0; ///< Inclusive.

    bool reverse = false;
    bool removeDc = false;
    bool normalize = false;

    bool bandFilter = false;
    float highPassHz = 20.0f;
    float lowPassHz = 20000.0f;

    bool timePitch = false;
    double tempoPercent = 100.0; ///< 50 to 200.
    double semitones = 0.0;      ///< Up to 24 either way.
    double cents = 0.0;          ///< Up to 100 either way.
};

/** Writes the edited sample, in its source's format, as a new WAV in the folder's "WaveLab". The region
    that comes back plays it, with its loop and offsets moved to match. */
RegionEditResult applyBasicEdit (const ZevuraVegion& region, const juce::File& workFolder, const BasicEdit& edit);
} // namespace qelo::SampleProcessor
