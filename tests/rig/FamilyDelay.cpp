// The family's effect, listed first, as families often list theirs.
#include "rig/Delay.h"

const qelo::rig::Identity qelo::rig::identity { .name = "QELO Family Delay", .code = 23, .isInstrument = false };

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new qelo::rig::Delay (juce::AudioChannelSet::stereo());
}
