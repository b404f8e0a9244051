#pragma once

#include "workstation/WorkstationState.h"
#include "workstation/frame/DockState.h"

#include <juce_graphics/juce_graphics.h>

namespace qelo
{
/** The buttons of a panel header, by their icon numbers. */
enum class DockHeaderButton
{
    collapse = 45,
    close = 46, ///< Also closes a centre page.
    maximise = 47,
    search = 48 ///< The Project panel's search field.
};

/** What a dock panel's header shows: its title, its icon and its buttons from right to left. */
struct DockPanelInfo
{
    const char8_t* englishTitle;
    const char8_t* czechTitle;
    int iconId;
    std::vector<int> headerButtons;
};

/** The panel's row of the table; an index outside 0..7 gives an empty row. */
const DockPanelInfo& dockPanelInfo (int panel);

juce::String dockPanelTitle (int panel, Language language);

/** Header button i of a panel (0 the rightmost): 18 x 18 at its right end, 2 px below its top. */
juce::Rectangle<int> dockHeaderButtonBounds (juce::Rectangle<int> panel, int index);

/** Tool button 0..13 of the Wave editor's tool strip, 24 x 22: 0..12 from the left with a wider gap after 3 and
    10, 13 at the right end. Empty for another index. */
juce::Rectangle<int> waveToolButtonBounds (juce::Rectangle<int> waveEditorPanel, int index);

inline constexpr int waveToolButtonCount = 14;

/** The page title of a centre view; empty for the workspace and any view without a page. */
juce::String getViewTitle (View view, Language language, bool captureSourceHardware);

/** The view that a request for `requested` shows: 2 becomes the workspace, the rest is clamped to 0..9.
    Nothing while a capture runs and the view would change. */
std::optional<View> resolveViewRequest (int requested, View current, bool captureRunning);

/** Paints a panel's frame, header strip, icon, title and header buttons; nothing for an empty panel.
    `panelIndex` is -1 for a centre page, whose buttons are never lit. */
void paintDockHeader (juce::Graphics& g, juce::Rectangle<int> panel, const juce::String& title, int iconId,
                      const std::vector<int>& headerButtons, int panelIndex, const DockState& dock);

/** The hint over the centre column while files that can be imported are dragged over the workstation. */
void paintFileDropHint (juce::Graphics& g, juce::Rectangle<int> centreColumn, Language language);
} // namespace qelo
