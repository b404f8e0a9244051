#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

/** What a listener compares between two renderings of one note. Plain functions, any thread. */
namespace qelo::check
{
using Audio = juce::AudioBuffer<float>;

/** The fundamental of the channels' sum, in Hz, from the time-domain difference of the signal with itself.
    Empty when nothing in it repeats. Good to a fraction of a cent for a steady tone. */
std::optional<double> fundamentalOf (const Audio& audio, double sampleRate);

/** The same, found only near `nearHz` (within a few per cent): for a sound whose partials would make the free
    search land an octave away in one rendering and not in the other. Empty when it does not repeat there. */
std::optional<double> fundamentalNear (const Audio& audio, double sampleRate, double nearHz);

struct Levels
{
    double leftDb = -200.0, rightDb = -200.0, bothDb = -200.0; ///< RMS, dBFS.
    double correlation = 0.0;                                  ///< Of the two channels: 1 for a centred mono sound.

    bool isSilent() const { return bothDb < silentDb; }
    bool hasBothSides() const { return ! isSilent() && std::abs (leftDb - rightDb) < sideDb; }

    static constexpr double silentDb = -80.0;
    static constexpr double sideDb = 20.0; ///< A channel further below the other counts as missing.
};

Levels levelsOf (const Audio& audio);
} // namespace qelo::check
