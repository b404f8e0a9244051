// An effect that no insert slot can take.
#include "rig/Delay.h"

const qelo::rig::Identity qelo::rig::identity { .name = "QELO Mono Delay", .code = 3, .isInstrument = false };

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new qelo::rig::Delay (juce::AudioChannelSet::mono());
}
