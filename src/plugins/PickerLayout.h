#pragma once

#include "plugins/PickerView.h"

/** Where everything sits in the plug-in picker, in its own pixels. Message thread only. */
namespace qelo::picker
{
using Area = juce::Rectangle<int>;

inline constexpr int marginPx = 16;
inline constexpr int infoLabelWidthPx = 72;
inline constexpr int infoRowHeightPx = 18;
inline constexpr int infoRowGapPx = 4;
inline constexpr int messageInsetXPx = 12;

/** What depends on the dialog's size alone. */
struct FrameLayout
{
    Area searchBox;
    std::array<Area, 3> tabs;
    Area list, detailsPanel, footer;
    Area status; ///< The part of the footer that the buttons leave.
    Area browseButton, addFolderButton, rescanButton, cancelButton;
};

/** The inside of the details panel. A long message may run under the buttons. */
struct DetailsLayout
{
    Area title, info, message, toggle, detailsButton, loadButton, hint;
    bool showToggle = false, showDetailsButton = false;
};

FrameLayout computeFrameLayout (int width, int height);
DetailsLayout computeDetailsLayout (Area detailsPanel, const View& view);

/** The font of the details and the footer, which the layout measures with. */
juce::Font bodyFont (int styleFlags = juce::Font::plain);
} // namespace qelo::picker
