// The family's second effect, listed last: the same delay at half the level, so that it is heard which of
// the two a slot holds.
#include "rig/Delay.h"

const qelo::rig::Identity qelo::rig::identity { .name = "QELO Family Dimmer", .code = 24, .isInstrument = false };

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new qelo::rig::Delay (juce::AudioChannelSet::stereo(), { .gain = 0.5f });
}
