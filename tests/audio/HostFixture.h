#pragma once

#include "support/LogLines.h"
#include "support/Studio.h"
#include "support/Test.h"

namespace qelo::test
{
inline juce::MidiMessage noteOn (int note, int velocity = 127, int channel = 1)
{
    return juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity);
}

/** The frequency of the second half of a sound, by when it has settled. */
inline double settledFrequency (const Audio& audio, double sampleRate = 48000.0)
{
    return frequencyOf (slice (audio, audio.getNumSamples() / 2, audio.getNumSamples() / 2), sampleRate);
}

struct HostFixture : testing::Test, HostedStudio
{
    /** What the card plays when A 440 is struck at full velocity and held for a quarter of a second. */
    Audio strike()
    {
        host.sendMidi (noteOn (69));
        auto heard = card.pump (0.25);
        host.sendMidi (juce::MidiMessage::noteOff (1, 69));
        card.pump (1.0);
        return heard;
    }

    /** A region around A 440 whose sample is another frequency, to tell it from the instrument. */
    ZevuraVegion regionOf (double frequency, int channels = 2)
    {
        ZevuraVegion region;
        region.wav = writeTestWav (scratch / (juce::String (frequency) + ".wav"),
                                   sine ({ .frequency = frequency, .seconds = 0.5, .channels = channels }));
        region.rootKey = region.keyLow = region.keyHigh = 69;
        return region;
    }

    /** Enters PLAY MODE and waits for its verdict. */
    bool play (const juce::Array<ZevuraVegion>& regions)
    {
        std::optional<bool> verdict;
        EXPECT_TRUE (host.enterPlayMode (regions, [&] (bool ok) { verdict = ok; }));
        EXPECT_TRUE (pumpUntil ([&] { return verdict.has_value(); }));
        return verdict.value_or (false);
    }

    ScratchFolder scratch;
    LogLines log;
};
} // namespace qelo::test
