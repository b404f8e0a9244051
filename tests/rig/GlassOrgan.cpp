/*
 * Gives the wrapper an identity and an organ with default settings.
 */
#include "rig/Organ.h"

const qelo::rig::Identity qelo::rig::identity { .name = "QELO Glass Organ", .code = 1, .isInstrument = true };

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new qelo::rig::Organ;
}
