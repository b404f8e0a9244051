// The family's second instrument: it dies away while the key is held, and is quieter than the organ.
#include "rig/Organ.h"

const qelo::rig::Identity qelo::rig::identity { .name = "QELO Family Bells", .code = 22, .isInstrument = true };

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new qelo::rig::Organ ({ .peak = 0.35f, .decaySeconds = 1.5 });
}
