// The family's steady instrument.
#include "rig/Organ.h"

const qelo::rig::Identity qelo::rig::identity { .name = "QELO Family Organ", .code = 21, .isInstrument = true };

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // No settings are passed, so it plays the defaults of InstrumentSettings.
    return new qelo::rig::Organ;
}
