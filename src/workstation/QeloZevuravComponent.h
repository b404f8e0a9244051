#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qelo
{
/** The content of the main window. It always has its design size; the window scales it.
    Message thread only. */
class QeloZevuravComponent final : public juce::Component
{
public:
    static constexpr int designWidth = 1672;
    static constexpr int designHeight = 941;

    QeloZevuravComponent();

    /** Calls `close` if and when the workstation may go. */
    void requestClose (const std::function<void()>& close);

    void paint (juce::Graphics& g) override;
};
} // namespace qelo
