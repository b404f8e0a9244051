#pragma once

#include "exporters/sf2/SampleLayout.h"

#include <mutex>

namespace qelo::sf2
{
/** Fills a SoundFont's "smpl" chunk and reads it back. Every sample's place is known beforehand, so several
    are rendered side by side, each straight into the file, and memory does not grow with their length.

    For the thread that exports. What it is given must outlive it.
*/
class SampleData
{
public:
    /** `chunkStart` is where the first point lies in the file. `target` only names the file in failures. */
    SampleData (const ExportPlan& exportPlan, const std::vector<StoredSample>& layout, juce::int64 chunkStart,
                const juce::File& target, const ExportControl& exportControl);

    /** The stream must be able to seek beyond its end. */
    ExportFailure write (juce::OutputStream& stream);

    /** Fails unless `file` holds every point as write() made it. */
    ExportFailure readBack (const juce::File& file) const;

    /** How many of the written samples went beyond full scale. */
    int countClipped() const;

private:
    /** Fletcher's two sums: they notice points that are changed, missing or out of order. */
    struct Checksum
    {
        juce::uint64 sum = 1, sumOfSums = 0;

        void add (std::span<const juce::uint16> points);
        bool operator== (const Checksum&) const = default;
    };

    struct Written
    {
        std::array<Checksum, 2> checksums;
        bool isClipped = false;
    };

    ExportFailure writeSample (size_t index, juce::OutputStream& stream);
    ExportFailure readSampleBack (size_t index, const juce::File& file) const;
    juce::int64 positionOf (juce::int64 point) const;

    template <typename Step>
    ExportFailure forEachSample (juce::Range<double> progress, const Step& step) const;

    const ExportPlan& plan;
    const std::vector<StoredSample>& samples;
    const juce::int64 start;
    const juce::File destination;
    const ExportControl& control;

    std::vector<Written> written;
    std::mutex streamLock;
};
} // namespace qelo::sf2
