/*
 * Computes where the parts of the plug-in picker go and paints nothing. One function divides the
 * window into header, list, details panel and footer. The other takes that details panel with the
 * current view and stacks its contents from both ends, measuring wrapped text where the height
 * depends on it. Results depend only on the arguments and the fonts, so they must be computed
 * again when the size or the view changes.
 */
#include "plugins/PickerLayout.h"

#include "look/Fonts.h"

namespace qelo::picker
{
namespace
{
constexpr int headerHeightPx = 52;
constexpr int footerHeightPx = 50;
constexpr int detailsPanelWidthPx = 290;
constexpr int controlHeightPx = 32;
constexpr int gapPx = 8;
constexpr int narrowestSearchBoxPx = 80;
constexpr int tallestLocationPx = 64;
constexpr int emptyLocationPx = 16;
constexpr int messageFrameHeightPx = 38;

// Returns the height of the text wrapped at word ends. The width is kept at 1 or more for very
// narrow panels, and the height is rounded up so that the last line is not cut.
int measureTextHeight (const juce::String& text, const juce::Font& font, int width)
{
    juce::AttributedString styled;
    styled.setJustification (juce::Justification::topLeft);
    styled.setWordWrap (juce::AttributedString::byWord);
    styled.append (text, font);

    juce::TextLayout layout;
    layout.createLayout (styled, static_cast<float> (std::max (width, 1)));
    return static_cast<int> (std::ceil (layout.getHeight()));
}

// Two rows of fixed height, then the location. A long path may wrap up to 64 px; with nothing
// selected the location still takes 16 px.
int infoHeight (const View& view, int width)
{
    const auto location =
        view.selected ? measureTextHeight (view.selected->path, bodyFont(), width - infoLabelWidthPx) : emptyLocationPx;

    return 2 * (infoRowHeightPx + infoRowGapPx) + std::min (location, tallestLocationPx);
}

int messageHeight (const Message& message, int width)
{
    // An effect notice is measured as one running text with its title. For other messages only the
    // body is measured.
    const auto text = message.isEffectNotice ? message.title + " " + message.body : message.body;
    return measureTextHeight (text, bodyFont(), width - 2 * messageInsetXPx) + messageFrameHeightPx;
}
} // namespace

juce::Font bodyFont (int styleFlags)
{
    return uiFont (12.0f, styleFlags);
}

FrameLayout computeFrameLayout (int width, int height)
{
    // The header and footer keep their heights, so the body takes up any change; in a window too
    // low for both it is 0 rather than negative.
    const auto footerTop = height - footerHeightPx;
    const auto listWidth = width - detailsPanelWidthPx;
    const auto bodyHeight = std::max (footerTop - headerHeightPx, 0);

    // Positions count back from the right edge, so the tabs and buttons stay there while the
    // search box stretches. The tabs touch: the first ends at width - 332 + 118 = width - 214,
    // where the second begins. Footer buttons are 8 px apart, and both rows end 16 px from the
    // edge.
    const auto inHeader = [] (int x, int w) { return Area (x, 10, w, controlHeightPx); };
    const auto inFooter = [&] (int x, int w) { return Area (x, footerTop + 9, w, controlHeightPx); };
    // Computed ahead of the others because the status text ends one gap to its left.
    const auto browseButton = inFooter (width - 498, 136);

    return { .searchBox = inHeader (marginPx, std::max (width - 358, narrowestSearchBoxPx)),
             .tabs = { inHeader (width - 332, 118), inHeader (width - 214, 106), inHeader (width - 108, 92) },
             .list = { 0, headerHeightPx, std::max (listWidth, 0), bodyHeight },
             .detailsPanel = { listWidth, headerHeightPx, detailsPanelWidthPx, bodyHeight },
             .footer = { 0, footerTop, width, footerHeightPx },
             .status = Area (marginPx, footerTop, 0, footerHeightPx).withRight (browseButton.getX() - gapPx),
             .browseButton = browseButton,
             .addFolderButton = inFooter (width - 354, 118),
             .rescanButton = inFooter (width - 228, 124),
             .cancelButton = inFooter (width - 96, 80) };
}

DetailsLayout computeDetailsLayout (Area detailsPanel, const View& view)
{
    DetailsLayout layout;
    layout.showDetailsButton = view.loadState == LoadState::failed;
    // The toggle gives way to the details button after a failed load, so at most one of them takes
    // space above the load button.
    layout.showToggle = view.selected && ! layout.showDetailsButton && ! view.isEffectSelected();

    auto rest = detailsPanel.reduced (marginPx);
    layout.title = rest.removeFromTop (26);
    rest.removeFromTop (gapPx);
    layout.info = rest.removeFromTop (infoHeight (view, rest.getWidth()));
    rest.removeFromTop (10);

    // The message does not shorten rest, so the controls below keep their places whether or not
    // there is one. Its height is limited to the space that remains.
    if (const auto message = messageOf (view))
        layout.message = rest.withHeight (std::min (messageHeight (*message, rest.getWidth()), rest.getHeight()));

    // From here the panel fills from the bottom up, so the hint is lowest and the load button sits
    // above it.
    layout.hint = rest.removeFromBottom (18);
    rest.removeFromBottom (4);
    layout.loadButton = rest.removeFromBottom (36);
    rest.removeFromBottom (gapPx);

    // A control that is not shown keeps an empty rectangle and leaves no gap.
    if (layout.showDetailsButton)
        layout.detailsButton = rest.removeFromBottom (controlHeightPx);

    if (layout.showToggle)
        layout.toggle = rest.removeFromBottom (22);

    return layout;
}
} // namespace qelo::picker
