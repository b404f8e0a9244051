/*
 * Builds the delay plug-in as an effect, with stereo as its channels.
 */
#include "rig/Delay.h"

const qelo::rig::Identity qelo::rig::identity { .name = "QELO Delay", .code = 2, .isInstrument = false };

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new qelo::rig::Delay (juce::AudioChannelSet::stereo());
}
