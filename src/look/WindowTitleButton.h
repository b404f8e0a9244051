#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qelo
{
/** One of the three buttons in a document window's title bar. Message thread only. */
class WindowTitleButton final : public juce::Button
{
public:
    enum class Kind
    {
        minimise,
        maximise,
        close
    };

    explicit WindowTitleButton (Kind kindToShow);

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    const Kind kind;
};
} // namespace qelo
