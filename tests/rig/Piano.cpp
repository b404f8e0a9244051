/*
 * Builds the piano plug-in with its default wake-up of 0 ms.
 */
#include "rig/Piano.h"

const qelo::rig::Identity qelo::rig::identity { .name = "QELO Piano", .code = 21, .isInstrument = true };

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new qelo::rig::Piano;
}
