// A working effect that, on being loaded, prints more than any pipe holds or the probe keeps.
#include "rig/Delay.h"

#include <cstdio>

namespace
{
constexpr std::size_t floodBytes = 20 * 1024 * 1024;

[[maybe_unused]] const auto flooded = []
{
    // Every byte value, so that it is not even text.
    std::vector<unsigned char> noise (floodBytes);
    std::iota (noise.begin(), noise.end(), 0);
    return std::fwrite (noise.data(), 1, noise.size(), stdout);
}();
} // namespace

const qelo::rig::Identity qelo::rig::identity { .name = "QELO Flooder", .code = 4, .isInstrument = false };

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new qelo::rig::Delay (juce::AudioChannelSet::stereo());
}
