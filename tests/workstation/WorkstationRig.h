#pragma once

#include "support/ScriptedPrompts.h"
#include "support/Signals.h"
#include "support/Studio.h"
#include "support/Test.h"

#include "workstation/QeloZevuravComponent.h"

namespace qelo::test
{
/** The whole workstation at its design size on the test sound card, with scripted prompts, user folders of
    its own and English texts. */
struct WorkstationRig : Studio
{
    WorkstationRig()
    {
        auto scripted = std::make_unique<ScriptedPrompts>();
        prompts = scripted.get();
        workstation = std::make_unique<QeloZevuravComponent> (seams(), std::move (scripted));
        workstation->setSize (QeloZevuravComponent::designWidth, QeloZevuravComponent::designHeight);
        context().state.language = Language::english;
        workstation->applyLanguage();
    }

    WorkstationContext& context() { return workstation->getContext(); }
    CaptureController& controller() { return context().engines.controller; }

    /** Imports `count` short sines, so that the project holds regions that are not saved. */
    void importSines (const juce::File& folder, int count)
    {
        juce::StringArray files;

        for (int i = 0; i < count; ++i)
            files.add (writeTestWav (folder.getChildFile ("Sine_C" + juce::String (2 + i) + ".wav"), sine())
                           .getFullPathName());

        juce::String message;

        if (! controller().importWavFiles (files, folder.getChildFile ("imported"), message))
            throw std::runtime_error (message.toStdString());
    }

    ScratchUserFolders userFolders;
    ScriptedPrompts* prompts = nullptr;
    std::unique_ptr<QeloZevuravComponent> workstation;
};
} // namespace qelo::test
