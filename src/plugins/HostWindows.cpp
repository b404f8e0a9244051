/*
 * Opens, finds and closes the windows for the host's plug-ins, and the audio settings dialog. A
 * request for an editor first looks for a window that already edits the plug-in and brings it
 * forward; otherwise it makes one around the plug-in's own editor or a ParameterPanel. The host
 * can close windows too, through a callback that this object sets for as long as it lives.
 */
#include "plugins/HostWindows.h"

#include "plugins/AudioSettingsPanel.h"

namespace qelo
{
HostWindows::HostWindows (Vst3AudioHost& audioHost, Prompts& userPrompts, std::function<Language()> language)
    : host (audioHost), prompts (userPrompts), currentLanguage (std::move (language))
{
    // Erasing the window from the list destroys it, and with it the editor it owns. A plug-in
    // without a window changes nothing.
    host.closeEditorOf = [this] (juce::AudioProcessor& plugin)
    { std::erase_if (editorWindows, [&] (const auto& window) { return window->isEditing (plugin); }); };
}

HostWindows::~HostWindows()
{
    // The callback captures this object, so the host must not keep it any longer.
    host.closeEditorOf = nullptr;
}

void HostWindows::showSourceEditor()
{
    auto* instrument = host.getInstrument();

    if (instrument == nullptr)
        return prompts.inform ("Source editor", "Load a VST3 source first.");

    // This has to come before createEditorIfNeeded(), which returns the active editor if there is
    // one. A second window would then own the same editor as the first.
    if (bringForwardEditorOf (*instrument))
        return;

    // Without an editor of its own, its parameters are the only way to set its level or its patch.
    if (! instrument->hasEditor())
    {
        if (settableParameters (*instrument).isEmpty())
            return prompts.inform ("Source editor", "This VST3 does not expose its own editor window.");

        return openEditor (instrument->getName(), createParameterPanel (*instrument, true));
    }

    openEditor (instrument->getName(), instrument->createEditorIfNeeded());
}

// Slots count from 0 but titles from 1, so slot 0 opens as "Sample FX 1 - " and the effect's name.
void HostWindows::showEffectEditor (int slot)
{
    auto* effect = host.getSampleEffect (slot);

    if (effect == nullptr || bringForwardEditorOf (*effect))
        return;

    openEditor ("Sample FX " + juce::String (slot + 1) + " - " + effect->getName(),
                effect->hasEditor() ? effect->createEditorIfNeeded() : createParameterPanel (*effect, false));
}

void HostWindows::showAudioSettings (juce::Component& parent)
{
    host.enableDeviceStateSaving();

    auto panel =
        std::make_unique<AudioSettingsPanel> (host.getDeviceManager(), [this] { return host.reopenAudioDevice(); });
    settingsDialog.show ("QELO ZERORAV - Audio & MIDI", std::move (panel), &parent);
}

// The caller owns the result; here it goes straight to openEditor, which takes it over.
juce::AudioProcessorEditor* HostWindows::createParameterPanel (juce::AudioProcessor& plugin, bool isInstrument) const
{
    return new ParameterPanel (plugin, isInstrument, currentLanguage ? currentLanguage() : Language::english);
}

bool HostWindows::bringForwardEditorOf (const juce::AudioProcessor& plugin)
{
    // At most one window is found per plug-in, since both editor functions call this before they
    // open another.
    const auto found =
        std::ranges::find_if (editorWindows, [&] (const auto& window) { return window->isEditing (plugin); });

    if (found != editorWindows.end())
    {
        // A window that was only hidden may have been opened in the other language.
        if (auto* panel = dynamic_cast<ParameterPanel*> ((*found)->getContentComponent()))
            panel->setLanguage (currentLanguage ? currentLanguage() : Language::english);

        (*found)->bringForward();
    }

    return found != editorWindows.end();
}

// Takes ownership of the editor. Null, which a plug-in may return when it fails to create one,
// opens no window.
void HostWindows::openEditor (const juce::String& title, juce::AudioProcessorEditor* editor)
{
    if (editor != nullptr)
        editorWindows.push_back (
            std::make_unique<PluginEditorWindow> (title, std::unique_ptr<juce::AudioProcessorEditor> (editor)));
}
} // namespace qelo
