#pragma once

#include "look/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qelo
{
/** The status indicator that every action reports to: one short upper-case text with an accent colour.
    Message thread only. */
class StatusPill final : public juce::Component
{
public:
    /** Shows the status until the next one is set, then calls onChange. */
    void setStatus (const juce::String& newText, juce::Colour newColour);

    const juce::String& getText() const { return text; }
    juce::Colour getColour() const { return colour; }

    void paint (juce::Graphics&) override;

    std::function<void()> onChange;

private:
    juce::String text { "ENGINE READY" };
    juce::Colour colour { theme::success };
};
} // namespace qelo
