#pragma once

#include "workstation/WorkstationState.h"
#include "workstation/frame/DockState.h"

#include <juce_graphics/juce_graphics.h>

namespace qelo
{
/** The fixed cut of the workstation's surface: a header, a footer, three columns between them and the
    keyboard strip at the bottom of the centre column. Recomputed from the size on every call. */
struct FrameLayout
{
    juce::Rectangle<int> header, keyboardStrip, centreContent, footer, leftColumn, centreColumn, rightColumn;
};

/** Never negative sizes, except the keyboard strip, which stays 80 high and may then start above the body. */
FrameLayout getFrameLayout (int width, int height);

/** Where the eight dock panels are, in dock order, and the keyboard strip. An empty rectangle is a
    panel that is not shown. */
struct DockLayout
{
    std::array<juce::Rectangle<int>, dockPanelCount> panels;
    juce::Rectangle<int> keyboardStrip;

    juce::Rectangle<int> operator[] (DockPanel panel) const { return panels[(size_t) indexOf (panel)]; }
};

/** One panel of a side column: a fixed height, or (when that is 0) a share of what the fixed ones leave. */
struct DockPanelSpec
{
    int panel = 0;
    int fixedHeight = 0;
    float weight = 0.0f;
};

/** The side columns always; the Wave editor and the Recording map only in the workspace view. */
DockLayout computeDockLayout (const FrameLayout& frame, View view, const DockState& dock);

/** Stacks the visible panels of `specs` down the column, 3 px apart; a collapsed one keeps its 22 px header,
    and the last flexible one takes what is left. Hidden panels keep their empty rectangle. */
void distributeDockColumn (DockLayout& layout, juce::Rectangle<int> column, const std::vector<DockPanelSpec>& specs,
                           const DockState& dock);

/** The workstation's rounding of a real number to pixels and counts: to the nearest, halves to even. */
int roundHalfEven (double value);
} // namespace qelo
