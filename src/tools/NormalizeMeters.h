#pragma once

#include "tools/NormalizePreview.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qelo
{
/** The x of a level on a meter bar: -36 dB at its left end, 0 dB at its right, clamped. */
float meterScaleX (double db, float barX, float barWidth);

/** How many rows a meter of this height has room for: at most six. */
int meterRowsThatFit (int height);

/** The gain column's text: one value when the layer's gains agree, else the smallest and the largest. */
juce::String meterGainText (const NormalizeMeterRow& row);

/** For every velocity layer, where its samples' peaks lie now and where the planned gain puts them, on a
    scale from -36 to 0 dB. It paints what its owner sets and repaints. Message thread only. */
class NormalizeMeters final : public juce::Component
{
public:
    using Row = NormalizeMeterRow;

    std::vector<Row> rows;
    juce::String legend;
    juce::String emptyText; ///< Shown in place of the rows when there are none.

    void paint (juce::Graphics& g) override;
};

/** One clickable normalisation mode: a title, a short description and an optional badge. Message thread
    only. */
class NormalizeModeCard final : public juce::Component
{
public:
    std::function<void()> onClick;
    bool selected = false;

    void setContent (const juce::String& title, const juce::String& description, const juce::String& badge);

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& event) override;

private:
    juce::String title, description, badge; ///< An empty badge means none.
};
} // namespace qelo
