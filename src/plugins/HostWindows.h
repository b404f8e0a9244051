#pragma once

#include "audio/Vst3AudioHost.h"
#include "look/Dialogs.h"
#include "look/Prompts.h"
#include "plugins/ParameterPanel.h"
#include "plugins/PluginEditorWindow.h"

namespace qelo
{
/** The windows that belong to the audio host: the plug-ins' editors and the audio settings. They close
    with this object, which must die before the host. Message thread only. */
class HostWindows
{
public:
    /** `language` is asked each time a window of parameters opens; without it, English. */
    HostWindows (Vst3AudioHost& audioHost, Prompts& userPrompts, std::function<Language()> language = {});
    ~HostWindows();

    /** The instrument's own editor, else a window of its parameters, else a box that says why there is
        neither. */
    void showSourceEditor();

    /** The effect's own editor, else a window of its parameters. Nothing for an empty slot. */
    void showEffectEditor (int slot);

    void showAudioSettings (juce::Component& parent);

private:
    bool bringForwardEditorOf (const juce::AudioProcessor& plugin);
    void openEditor (const juce::String& title, juce::AudioProcessorEditor* editor);
    juce::AudioProcessorEditor* createParameterPanel (juce::AudioProcessor& plugin, bool isInstrument) const;

    Vst3AudioHost& host;
    Prompts& prompts;
    std::function<Language()> currentLanguage;
    std::vector<std::unique_ptr<PluginEditorWindow>> editorWindows;
    OwnedDialog settingsDialog;
};
} // namespace qelo
