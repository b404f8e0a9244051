// The piano, deaf for the first 150 ms after each activation, as it comes, so that a host with no way to
// set its parameters can play it.
#include "rig/Piano.h"

const qelo::rig::Identity qelo::rig::identity { .name = "QELO Slow Piano", .code = 0x536c6f77, .isInstrument = true };

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new qelo::rig::Piano (150);
}
