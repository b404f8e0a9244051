#pragma once

#include "workstation/frame/FrameLayout.h"

#include <juce_graphics/juce_graphics.h>

namespace qelo
{
/** Paints the body of the workstation: every shown dock panel, framed by its header, and the page of the
    current view. The panels register what paints their bodies; a panel or page without a painter shows its
    frame only. Message thread only. */
class DockPainter
{
public:
    using Painter = std::function<void (juce::Graphics&, juce::Rectangle<int>)>;

    std::array<Painter, dockPanelCount> panelBodies;
    std::array<Painter, 10> pages; ///< By view; the workspace's is unused, its panels are the page.
    Painter keysStrip;             ///< Under the keyboard, where the recording map does not cover it.

    /** What the Wave editor's header reads: its name, and the selected sample's file. */
    std::function<juce::String()> waveEditorTitle;

    void paintDockPanels (juce::Graphics& g, const FrameLayout& frame, const DockLayout& dock,
                          const WorkstationState& state) const;

    /** A centre page's frame: its header with the page's icon and title, and the close cross. */
    static void paintPageFrame (juce::Graphics& g, juce::Rectangle<int> area, const WorkstationState& state,
                                int iconId = 0);

private:
    void paintPanel (juce::Graphics& g, const DockLayout& dock, int panel, const juce::String& title,
                     const WorkstationState& state) const;
};
} // namespace qelo
