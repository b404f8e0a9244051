#pragma once

#include "look/Language.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qelo
{
/** The parameters of a plug-in that a host may set, which is what a window of them shows. */
juce::Array<juce::AudioProcessorParameter*> settableParameters (juce::AudioProcessor& plugin);

/** The editor of a plug-in that has none of its own: a line that says so, and a row for each of its
    parameters, a value bar or a list of choices, in the program's look. What is set here is the plug-in's
    own state, so it is what a capture renders, offline as well as live. It follows changes that the
    plug-in makes itself. Message thread only. */
class ParameterPanel final : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    ParameterPanel (juce::AudioProcessor& plugin, bool isInstrument, Language language);
    ~ParameterPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::String getHint() const { return hint.getText(); }

    /** For a window shown again after the language changed. */
    void setLanguage (Language language);

private:
    class Row;

    void timerCallback() override;

    const bool forInstrument;
    juce::Label hint;
    juce::Viewport viewport;
    juce::Component rows;
    std::vector<std::unique_ptr<Row>> rowList;
};
} // namespace qelo
