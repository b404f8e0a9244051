#pragma once

#include <juce_core/juce_core.h>

#include <tuple>

/** How the test plug-ins behave. These values are their whole state. */
namespace qelo::rig
{
enum class RoundRobin
{
    none,
    alternating,    ///< A B C A B C, counted for each key.
    shuffled,       ///< The same takes in an order without a cycle.
    alwaysDifferent ///< No two strikes alike.
};

/** The organ. A note is a steady tone whose strongest partial is the key's equal-tempered pitch
    (A = 440 Hz), with other overtone phases left than right. It starts on the frame of its note-on and
    is at its peak `attackSeconds` later. After a reset or new settings, the same notes give the same
    samples, however they are cut into blocks. */
struct InstrumentSettings
{
    static constexpr double attackSeconds = 0.003;
    static constexpr float clippingPeak = 1.5f;
    static constexpr float dynamicRangeDb = 24.0f;

    int lowestKey = 0;
    int highestKey = 127;
    int strayKey = -1; ///< Sounds although it is outside the range.

    /** The top velocity of each layer but the last: { 40, 90 } gives 1-40, 41-90 and 91-127. Every layer,
        up to 14, has a spectrum of its own. Within a layer velocity changes only the level. */
    std::vector<int> velocitySwitches;
    float peak = 0.5f; ///< Of both channels at velocity 127, in every layer and take.
    bool levelFollowsVelocity = true;
    int silentUpToVelocity = 0;

    /** The peak in dBFS of each of the first layers, whatever the velocity within it, in place of `peak`. */
    std::vector<int> layerPeaksDb;

    RoundRobin roundRobin = RoundRobin::none;
    int roundRobinTakes = 2;
    int roundRobinResetKey = -1; ///< Makes no sound, and starts the round robin again.

    double releaseSeconds = 0.12; ///< To fall by 60 dB. After twice that the silence is digital.
    double decaySeconds = 0.0;    ///< The same while the key is held; 0 sustains.

    std::vector<int> silentKeys;
    std::vector<int> clippingKeys; ///< These reach `clippingPeak`.
    std::vector<int> nonFiniteKeys;
    int clippingFromVelocity = 128;

    /** From 0, the softest. */
    int layerAt (int velocity) const
    {
        return (int) std::ranges::count_if (velocitySwitches, [=] (int top) { return velocity > top; });
    }

    float peakAt (int velocity) const
    {
        if (const auto layer = (size_t) layerAt (velocity); layer < layerPeaksDb.size())
            return std::pow (10.0f, (float) layerPeaksDb[layer] / 20.0f);

        const auto belowFullDb = levelFollowsVelocity ? dynamicRangeDb * (float) (127 - velocity) / 126.0f : 0.0f;
        return peak * std::pow (10.0f, -belowFullDb / 20.0f);
    }

    auto fields()
    {
        return std::tie (lowestKey, highestKey, strayKey, velocitySwitches, peak, levelFollowsVelocity,
                         silentUpToVelocity, layerPeaksDb, roundRobin, roundRobinTakes, roundRobinResetKey,
                         releaseSeconds, decaySeconds, silentKeys, clippingKeys, nonFiniteKeys, clippingFromVelocity);
    }
};

/** The delay: out[n] = gain * (in[n - latency] + echoGain * in[n - latency - echo]). */
struct EffectSettings
{
    float gain = 1.0f;       ///< Linear, up to 16. Also its one parameter.
    int latencyFrames = 256; ///< Reported to the host.
    int echoFrames = 0;      ///< Not reported: to a host this is a tail.
    float echoGain = 0.0f;

    auto fields() { return std::tie (gain, latencyFrames, echoFrames, echoGain); }
};

//==============================================================================
// A state never leaves the build that wrote it, so the fields' own bytes will do.

template <typename Field>
void writeField (juce::OutputStream& out, const Field& field)
{
    out.write (&field, sizeof (field));
}

inline void writeField (juce::OutputStream& out, const std::vector<int>& list)
{
    out.writeByte ((char) list.size());

    for (const auto item : list)
        out.writeInt (item);
}

template <typename Field>
void readField (juce::InputStream& in, Field& field)
{
    in.read (&field, (int) sizeof (field));
}

inline void readField (juce::InputStream& in, std::vector<int>& list)
{
    list.resize ((juce::uint8) in.readByte());

    for (auto& item : list)
        item = in.readInt();
}

template <typename Settings>
juce::MemoryBlock toBytes (Settings settings)
{
    juce::MemoryOutputStream out;
    std::apply ([&] (auto&... field) { (writeField (out, field), ...); }, settings.fields());
    return out.getMemoryBlock();
}

template <typename Settings>
Settings fromBytes (const void* data, int size)
{
    Settings settings;
    juce::MemoryInputStream in (data, (size_t) size, false);
    std::apply ([&] (auto&... field) { (readField (in, field), ...); }, settings.fields());
    return settings;
}
} // namespace qelo::rig
