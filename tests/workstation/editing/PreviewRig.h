#pragma once

#include "support/MessageLoop.h"
#include "support/ScriptedPrompts.h"
#include "support/Signals.h"
#include "support/Studio.h"
#include "support/Test.h"

#include "workstation/UiTexts.h"
#include "workstation/WorkstationContext.h"
#include "workstation/WorkstationSettings.h"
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
struct PreviewRig
{
    void setRegions (const juce::Array<ZevuraVegion>& regions) { engines.controller.replaceRegions (regions); }

    ScratchUserFolders userFolders;
    ScratchFolder scratch;
    Studio studio;
    Engines engines { studio.seams() };
    WorkstationState state;
    OperationState operations;
    WorkstationSettings settings { scratch / "QeloZevurav.settings" };
    UiTexts texts { state };
    Commands commands;
    ScriptedPrompts prompts;
    Signals signals;
    WorkstationContext context { engines, state, operations, settings, texts, commands, prompts, signals };
    PlayModeControl playModeControl { engines.host, commands, state };
};
} // namespace qelo::test
