/*
 * Paints the dock area from back to front: the background behind the columns, the side panels,
 * then either the workspace's two centre panels or the page of the current view, and the strip
 * under the keyboard. Every panel goes through paintPanel, which draws the header and frame before
 * calling the registered body painter. Painters are looked up by panel index or view number, and
 * an empty one leaves just the frame. Areas that are empty or outside the clip region are skipped,
 * which keeps partial repaints cheap.
 */
#include "workstation/frame/DockPainter.h"

#include "look/Icons.h"
#include "workstation/frame/DockPanels.h"

namespace qelo
{
namespace
{
const juce::Colour bodyBackground { 0xff1b1c1e };
const juce::Colour pageCrossColour { 0xff8d9199 };
constexpr int libraryIcon = 50;

bool shows (const juce::Graphics& g, juce::Rectangle<int> area)
{
    return ! area.isEmpty() && g.clipRegionIntersects (area);
}

// One rectangle round all visible columns, gaps included, with 3 px more on each side. Filling it
// gives the gaps between the panels their colour.
juce::Rectangle<int> columnsOf (const FrameLayout& frame)
{
    juce::Rectangle<int> all;

    for (const auto column : { frame.leftColumn, frame.centreColumn, frame.rightColumn })
        if (! column.isEmpty())
            all = all.isEmpty() ? column : all.getUnion (column);

    return all.expanded (3);
}
} // namespace

// The body painter receives the whole panel, header included, and runs after the header is drawn.
// It therefore has to keep clear of the top 22 px itself.
void DockPainter::paintPanel (juce::Graphics& g, const DockLayout& dock, int panel, const juce::String& title,
                              const WorkstationState& state) const
{
    const auto area = dock.panels[(size_t) panel];

    if (! shows (g, area))
        return;

    const auto& info = dockPanelInfo (panel);
    paintDockHeader (g, area, title, info.iconId, info.headerButtons, panel, state.dock);

    // A collapsed Project panel is its header alone; the others paint what fits.
    const auto collapsedTree = panel == indexOf (DockPanel::project) && state.dock.isCollapsed (panel);

    if (const auto& body = panelBodies[(size_t) panel]; body && ! collapsedTree)
        body (g, area);
}

// Passes -1 as the panel index because a centre page is no dock panel and can be neither collapsed
// nor maximised.
void DockPainter::paintPageFrame (juce::Graphics& g, juce::Rectangle<int> area, const WorkstationState& state,
                                  int iconId)
{
    paintDockHeader (g, area, getViewTitle (state.view, state.language, state.captureSourceHardware), iconId,
                     { static_cast<int> (DockHeaderButton::close) }, -1, state.dock);
}

void DockPainter::paintDockPanels (juce::Graphics& g, const FrameLayout& frame, const DockLayout& dock,
                                   const WorkstationState& state) const
{
    g.setColour (bodyBackground);
    g.fillRect (columnsOf (frame));

    for (const auto panel : { DockPanel::project, DockPanel::captureSettings, DockPanel::properties, DockPanel::tuner,
                              DockPanel::adsrEnvelope, DockPanel::midiMonitor })
        paintPanel (g, dock, indexOf (panel), dockPanelTitle (indexOf (panel), state.language), state);

    const auto page = frame.centreContent;

    if (state.view == View::workspace)
    {
        paintPanel (g, dock, indexOf (DockPanel::waveEditor),
                    waveEditorTitle ? waveEditorTitle()
                                    : dockPanelTitle (indexOf (DockPanel::waveEditor), state.language),
                    state);
        paintPanel (g, dock, indexOf (DockPanel::recordingMap),
                    dockPanelTitle (indexOf (DockPanel::recordingMap), state.language), state);

        // The strip is drawn only when the recording map has no area, since the map would cover
        // it.
        if (dock[DockPanel::recordingMap].isEmpty() && keysStrip && shows (g, dock.keyboardStrip))
            keysStrip (g, dock.keyboardStrip);

        return;
    }

    if (shows (g, page))
    {
        // The limit keeps the view number inside the ten slots of pages. A view without a painter
        // gets a bare frame, with an icon for the library and none for the others.
        if (const auto& painter = pages[(size_t) juce::jlimit (0, 9, static_cast<int> (state.view))])
            painter (g, page);
        else
            paintPageFrame (g, page, state, state.view == View::library ? libraryIcon : 0);

        // These two pages get their cross on top, after their own painter has run. It sits where
        // paintDockHeader puts button 0, inside the square that DockInput tests for closing a
        // page.
        if (state.view == View::zoneEditor || state.view == View::kontakt)
        {
            drawIcon (g, static_cast<Icon> (DockHeaderButton::close),
                      juce::Rectangle<int> (page.getRight() - 21, page.getY() + 5, 12, 12).toFloat(), pageCrossColour);
        }
    }

    if (keysStrip && shows (g, dock.keyboardStrip))
        keysStrip (g, dock.keyboardStrip);
}
} // namespace qelo
