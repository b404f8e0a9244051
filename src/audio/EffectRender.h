#pragma once

#include "audio/EffectChain.h"
#include "model/ZevuraVegion.h"

namespace qelo
{
struct EffectRenderResult
{
    bool ok = false;
    juce::Array<ZevuraVegion> regions; ///< One for each source region, in their order. Empty unless `ok`.
    juce::String message;              ///< Why it failed.
    int loopsCleared = 0;
};

/** Runs the playing range of every region, at its gain, through the effects and writes it with
    `tailSeconds` more into a new "FX_" folder under `destination`: stereo, in the source's rate and
    encoding, without the effects' latency. All or nothing: a failure leaves no such folder. Never throws.

    Blocks, so it belongs on a thread of its own, beside a running message loop (see EffectChain).
    Nobody else may be using the instances. `cancel` may be null.
*/
EffectRenderResult renderEffectChainToFiles (const EffectInstances& instances,
                                             const std::vector<juce::MemoryBlock>& states,
                                             const juce::Array<ZevuraVegion>& regions, const juce::File& destination,
                                             double tailSeconds, const StopFlag* cancel);
} // namespace qelo
