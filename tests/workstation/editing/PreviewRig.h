#pragma once

#include "workstation/ContextRig.h"

#include "support/MessageLoop.h"

#include "workstation/capture/PlayModeControl.h"

namespace qelo::test
{
/** A take of a sine at `frequency`, mapped to `key` alone, written to `file`. */
inline ZevuraVegion takeOf (const juce::File& file, int key, double frequency, double seconds = 0.5)
{
    const auto audio = sine ({ .frequency = frequency, .seconds = seconds });
    ZevuraVegion region;
    region.id = newRegionId();
    region.rootKey = region.keyLow = region.keyHigh = key;
    region.zevuraVate = 48000;
    region.channels = 2;
    region.frameCount = audio.getNumSamples();
    region.wav = writeTestWav (file, audio);
    region.originalWav = region.wav;
    return region;
}

/** What the sample editing panels share, as the workstation builds it, on the test sound card. */
struct PreviewRig : ContextRig
{
    void setRegions (const juce::Array<ZevuraVegion>& regions) { engines.controller.replaceRegions (regions); }

    PlayModeControl playModeControl { engines.host, commands, state };
};
} // namespace qelo::test
