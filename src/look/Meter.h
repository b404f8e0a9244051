#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qelo
{
/** A horizontal level bar under a caption. Its owner sets both and then repaints it. Message thread only. */
class Meter final : public juce::Component
{
public:
    void setText (const juce::String& newText) { text = newText; }
    const juce::String& getText() const { return text; }

    void paint (juce::Graphics&) override;

    /** The filled proportion of the bar. The owner keeps it within 0..1. */
    float level = 0.0f;

private:
    juce::String text;
};
} // namespace qelo
