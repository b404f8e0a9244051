#pragma once

#include "audio/Vst3AudioHost.h"
#include "look/Dialogs.h"
#include "look/Prompts.h"
#include "plugins/PluginEditorWindow.h"

namespace qelo
{
/** The windows that belong to the audio host: the plug-ins' editors and the audio settings. They close
    with this object, which must die before the host. Message thread only. */
class HostWindows
{
public:
    HostWindows (Vst3AudioHost& audioHost, Prompts& userPrompts);
    ~HostWindows();

    /** The instrument's own editor, or a box that says why there is none. */
    void showSourceEditor();

    /** The effect's own editor, else a list of its parameters. Nothing for an empty slot. */
    void showEffectEditor (int slot);

    void showAudioSettings (juce::Component& parent);

private:
    bool bringForwardEditorOf (const juce::AudioProcessor& plugin);
    void openEditor (const juce::String& title, juce::AudioProcessorEditor* editor);

    Vst3AudioHost& host;
    Prompts& prompts;
    std::vector<std::unique_ptr<PluginEditorWindow>> editorWindows;
    OwnedDialog settingsDialog;
};
} // namespace qelo
