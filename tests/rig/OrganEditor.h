#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

namespace qelo::rig
{
/** The organ's name over a keyboard that plays it. */
class OrganEditor final : public juce::AudioProcessorEditor
{
public:
    OrganEditor (juce::AudioProcessor& organ, juce::MidiKeyboardState& keys);

    void paint (juce::Graphics& g) override;

private:
    juce::MidiKeyboardComponent keyboard;
};
} // namespace qelo::rig
