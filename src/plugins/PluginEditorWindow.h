#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace qelo
{
/** The window around a plug-in's editor. Closing it only hides it. Message thread only. */
class PluginEditorWindow final : public juce::DocumentWindow
{
public:
    /** Opens at once, in front. */
    PluginEditorWindow (const juce::String& title, std::unique_ptr<juce::AudioProcessorEditor> editor);

    /** Shows the window, in front, and gives the keyboard to the editor. */
    void bringForward();

    bool isEditing (const juce::AudioProcessor& plugin) const { return &plugin == &edited; }

    void closeButtonPressed() override { setVisible (false); }

private:
    const juce::AudioProcessor& edited;
};
} // namespace qelo
