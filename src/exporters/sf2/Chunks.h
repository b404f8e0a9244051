#pragma once

#include "exporters/sf2/Instrument.h"

namespace qelo::sf2
{
/** The bytes of a SoundFont with one preset, all but its sample points. */
struct Chunks
{
    std::string head; ///< Up to the first point.
    juce::int64 pointsBytes = 0;
    std::string tail; ///< The "pdta" list, which follows the last point.

    juce::int64 tailPosition() const { return std::ssize (head) + pointsBytes; }
    juce::int64 fileBytes() const { return tailPosition() + std::ssize (tail); }
};

/** Refuses an instrument that the format's 32-bit sizes or 16-bit indices cannot hold. Any thread. */
ExportFailure buildChunks (const juce::String& name, const Instrument& instrument,
                           const std::vector<StoredSample>& samples, Chunks& chunks);
} // namespace qelo::sf2
