// The organ with its two softest layers of the usual four as quiet as a source can be: velocities up to 31
// peak at -79 dBFS, next to silence, and 32-63 hold a steady tone at -43 dBFS, about -49 dB RMS. The two
// louder layers are the organ's own.
#include "rig/Organ.h"

const qelo::rig::Identity qelo::rig::identity { .name = "QELO Quiet Organ", .code = 0x51756965, .isInstrument = true };

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new qelo::rig::Organ ({ .velocitySwitches = { 31, 63, 95 }, .layerPeaksDb = { -79, -43 } });
}
