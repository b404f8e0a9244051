#pragma once

#include "support/Scratch.h"
#include "workstation/WorkstationRig.h"

namespace qelo::test
{
/** The workstation with a small map of short sines in a scratch folder, and a PLAY MODE switch of the
    tests' own for the collaborator under test. */
struct EditingRig : WorkstationRig
{
    /** A region of a new 0.1 s sine on `key`, unless the file is there already. */
    ZevuraVegion take (const juce::String& name, int key)
    {
        const auto file = takes / name;

        if (! file.existsAsFile())
            writeTestWav (file, sine ({ .frequency = juce::MidiMessage::getMidiNoteInHertz (key), .seconds = 0.1 }));

        return { .id = newRegionId(),
                 .wav = file,
                 .rootKey = key,
                 .keyLow = key,
                 .keyHigh = key,
                 .zevuraVate = 44100,
                 .frameCount = 4410 };
    }

    juce::Array<ZevuraVegion> regions() { return controller().getRegions(); }
    juce::String status() { return context().state.statusPill.getText(); }

    ScratchFolder takes;
    PlayModeControl playMode { context().engines.host, context().commands, context().state };
};
} // namespace qelo::test
