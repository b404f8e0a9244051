#pragma once

#include "exporters/SampleRendering.h"
#include "exporters/sf2/Voices.h"
#include "samples/Sf2Format.h"

/** Where an export's samples lie in a SoundFont and what they are called there. Any thread. */
namespace qelo::sf2
{
/** One ExportSample at one level: a mono sample, or a left one and then a right one, each followed by its guard
    points. Zones that play a sample at different levels have a copy each. */
struct StoredSample
{
    int source = 0;                    ///< Into the plan's samples.
    ChannelGains gains { 1.0f, 1.0f }; ///< What each of its channels is scaled by.

    juce::String name; ///< Unique in the file. It leaves room for the letter of a side.
    int channels = 1;
    int sampleRate = 0;
    int rootKey = 60;

    int frames = 0;                ///< More than were rendered where the format asks for more.
    juce::Range<int> renderedLoop; ///< Empty for none.
    juce::Range<int> loop;         ///< Sounds the same, but is late and long enough for the format.

    int firstHeader = 0;        ///< In "shdr".
    juce::int64 firstPoint = 0; ///< In "smpl".

    juce::int64 pointsPerChannel() const { return (juce::int64) frames + guardPoints; }
    juce::int64 startOf (int channel) const { return firstPoint + channel * pointsPerChannel(); }
    juce::int64 endPoint() const { return startOf (channels); }
};

struct SampleLayout
{
    std::vector<StoredSample> samples; ///< In the order that zones first play them.
    std::vector<int> ofZone;           ///< For each of the plan's zones, the sample that it plays.
};

/** One for each of the plan's samples at each level that its voices give it. */
SampleLayout layOutSamples (const ExportPlan& plan, const std::vector<Voice>& voices);

/** The instrument's name in ASCII, which is all that the format allows. Never empty. */
juce::String asciiName (const juce::String& name);
} // namespace qelo::sf2
