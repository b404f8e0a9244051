/*
 * Draws the dialog around the controls, the spinner on the load button and the single rows of the
 * list. paintDialog takes its rectangles from the layout and its texts from the view functions,
 * then hands each region to a helper. Many helpers receive an area and cut pieces off its edges,
 * so the order of those cuts is the arrangement on screen. Nothing is kept between two paints, and
 * each helper that draws sets the colours and fonts it needs.
 */
#include "plugins/PickerPainting.h"

#include "core/LetterCase.h"
#include "look/Fonts.h"
#include "look/Theme.h"
#include "plugins/PickerIcons.h"

namespace qelo::picker
{
namespace
{
using Justification = juce::Justification;

const juce::Colour detailsPanelFill { 0xff242529 };
const juce::Colour selectedRowFill { 0xff2b3a50 };
const juce::Colour effectMessageFill { 0xff3a3420 };
const juce::Colour errorMessageFill { 0xff3a2423 };

constexpr float messageCornerPx = 7.0f;
constexpr int spinnerSizePx = 14;
constexpr int widestProgressBarPx = 130;
constexpr int tooNarrowForProgressPx = 30;
constexpr float pendingAlpha = 0.55f;
// JUCE reads this as the least horizontal scale of a fitted text. At 1 the letters are not
// narrowed, so a long text has to wrap or be shortened.
constexpr float noSqueeze = 1.0f;

void setPen (juce::Graphics& g, juce::Colour colour, const juce::Font& font)
{
    g.setColour (colour);
    g.setFont (font);
}

int textWidth (const juce::Font& font, const juce::String& text)
{
    return juce::roundToInt (juce::GlyphArrangement::getStringWidth (font, text));
}

/** Stands in the place of what is not there. */
void paintPlaceholder (juce::Graphics& g, Area area, const juce::String& text, int mostLines)
{
    setPen (g, theme::textDim, uiFont (13.0f));
    g.drawFittedText (text, area, Justification::centredTop, mostLines);
}

//==============================================================================
void paintInfo (juce::Graphics& g, Area area, const std::array<InfoRow, 3>& rows)
{
    for (const auto& row : rows)
    {
        // The last row gets all the height that is left, so that a long value can wrap. It is
        // recognised by its address, which works only because the loop takes the rows by
        // reference.
        auto line = &row == &rows.back() ? area : area.removeFromTop (infoRowHeightPx);
        area.removeFromTop (infoRowGapPx);

        setPen (g, theme::textDim, bodyFont());
        g.drawText (row.label, line.removeFromLeft (infoLabelWidthPx), Justification::topLeft);
        g.setColour (theme::text);
        g.drawFittedText (row.value, line, Justification::topLeft, 4, noSqueeze);
    }
}

void paintMessage (juce::Graphics& g, Area area, const Message& message)
{
    // Text with line breaks is not fitted to a height.
    const juce::Graphics::ScopedSaveState saved (g);
    // The clip holds such a text inside the box. The saved state lifts the clip again on return,
    // so the hint that is painted next is not cut.
    g.reduceClipRegion (area);

    g.setColour (message.isEffectNotice ? effectMessageFill : errorMessageFill);
    g.fillRoundedRectangle (area.toFloat(), messageCornerPx);

    setPen (g, message.isEffectNotice ? theme::warning : theme::error, bodyFont (juce::Font::bold));
    // Moved in by half a pixel, the one-pixel outline lies wholly inside the clip instead of
    // losing its outer half.
    g.drawRoundedRectangle (area.toFloat().reduced (0.5f), messageCornerPx, 1.0f);

    auto inside = area.reduced (messageInsetXPx, 10);
    g.drawText (message.title, inside.removeFromTop (16), Justification::centredLeft);

    setPen (g, theme::text, bodyFont());
    g.drawFittedText (message.body, inside.withTrimmedTop (4), Justification::topLeft, 12, noSqueeze);
}

void paintDetails (juce::Graphics& g, Area panel, const View& view)
{
    g.setColour (detailsPanelFill);
    g.fillRect (panel);
    g.setColour (theme::border);
    g.fillRect (panel.withWidth (1));

    if (! view.selected)
    {
        paintPlaceholder (
            g, panel.reduced (marginPx, 30),
            pickLanguageText (view.language, "Vyberte plugin ze seznamu.", "Choose a plug-in from the list."), 3);
        return;
    }

    const auto layout = computeDetailsLayout (panel, view);

    setPen (g, theme::text, uiFont (17.0f, juce::Font::bold));
    g.drawFittedText (view.selected->displayName(), layout.title, Justification::centredLeft, 1, 0.85f);
    paintInfo (g, layout.info, infoRows (*view.selected, view.language));

    if (const auto message = messageOf (view))
        paintMessage (g, layout.message, *message);

    setPen (g, theme::textDim, uiFont (11.0f));
    g.drawText (hintText (view), layout.hint, Justification::centred);
}

//==============================================================================
void paintProgress (juce::Graphics& g, Area room, int done, int total)
{
    // A room of 200 pixels gives a bar of 130, and a room of 35 a bar of 31. A room of 34 gives
    // 30, which is too narrow, and no bar is drawn.
    const auto width = std::min (room.getWidth() - 4, widestProgressBarPx);

    if (width <= tooNarrowForProgressPx)
        return;

    const auto track = Area (room.getX(), room.getCentreY() - 2, width, 4).toFloat();
    g.setColour (theme::field);
    g.fillRoundedRectangle (track, 2.0f);

    // A total of 0 leaves the track empty and avoids the division. Otherwise 3 of 12 on a track of
    // 130 pixels fills 32.5 of them.
    if (total > 0)
    {
        g.setColour (theme::accent);
        g.fillRoundedRectangle (
            track.withWidth (track.getWidth() * static_cast<float> (done) / static_cast<float> (total)), 2.0f);
    }
}

void paintStatus (juce::Graphics& g, Area area, const View& view)
{
    const auto footer = footerOf (view, juce::Time::getCurrentTime());
    // The 16 pixels and the gap after them are cut off even when no icon is drawn, so the text
    // starts at the same place for each kind.
    const auto icon = area.removeFromLeft (16).toFloat().withSizeKeepingCentre (13.0f, 13.0f);
    area.removeFromLeft (8);

    switch (footer.kind)
    {
        case Footer::Kind::loading:
        case Footer::Kind::scanning: drawSpinner (g, icon, theme::accent); break;
        case Footer::Kind::loadFailed: drawCrossIcon (g, icon, theme::error); break;
        case Footer::Kind::scanned: drawTickIcon (g, icon, theme::success); break;
        case Footer::Kind::neverScanned: break;
    }

    const auto showsProgress = footer.kind == Footer::Kind::scanning;
    // While scanning, the text gets its own width and 12 pixels more, and what is left of the area
    // becomes the room for the bar. The width must be measured with the font that draws the text
    // below.
    const auto textArea = showsProgress ? area.removeFromLeft (textWidth (bodyFont(), footer.text) + 12) : area;

    setPen (g, theme::textDim, bodyFont());
    g.drawText (footer.text, textArea, Justification::centredLeft);

    if (showsProgress)
        paintProgress (g, area, view.probesDone, view.probesTotal);
}

//==============================================================================
/** Cuts a mark of this size, centred in height, and the gap before it from the right of the row. */
juce::Rectangle<float> takeMark (Area& row, int width, int height)
{
    // In a row from y 0 that is 48 high and ends at x 300, a mark of 8 by 8 lands at x 292 and y
    // 20, and the row then ends at 284. Repeated calls thus line up marks from right to left.
    const Area mark (row.getRight() - width, row.getY() + (row.getHeight() - height) / 2, width, height);
    row.removeFromRight (width + 8);
    return mark.toFloat();
}

struct Badge
{
    juce::String text;
    juce::Colour outline, textColour;
};

// Expects a probed entry, because whatever has neither failed nor is an instrument counts as an
// effect here. Failure is asked first, since a failed entry keeps the instrument flag it had
// before.
Badge badgeOf (const Vst3Entry& entry, Language language)
{
    if (entry.failed)
        return { pickLanguageText (language, u8"Nelze načíst", "Cannot load"), theme::error, theme::error };

    if (entry.instrument)
        return { pickLanguageText (language, u8"Nástroj", "Instrument"), theme::accentDeep, theme::accent };

    return { pickLanguageText (language, "Efekt", "Effect"), theme::border, theme::textDim };
}

void paintBadge (juce::Graphics& g, Area& row, const Badge& badge)
{
    const auto font = uiFont (10.5f);
    // The text gets 9 pixels on either side. At a height of 18 the corner radius is 9 as well,
    // which makes the ends half circles.
    const auto area = takeMark (row, textWidth (font, badge.text) + 18, 18);

    g.setColour (badge.outline);
    g.drawRoundedRectangle (area, area.getHeight() / 2.0f, 1.0f);
    setPen (g, badge.textColour, font);
    g.drawText (badge.text, area, Justification::centred, false);
}

void paintNameAndPath (juce::Graphics& g, Area area, const Vst3Entry& entry, float alpha)
{
    // At a height of 48 the name gets the upper 26 pixels and the path the lower 22. They are
    // aligned towards each other, so they stay together in a higher row too.
    const auto name = area.removeFromTop (area.getHeight() / 2 + 2);

    setPen (g, theme::text.withAlpha (alpha), uiFont (13.0f, juce::Font::bold));
    g.drawText (entry.displayName(), name.withTrimmedTop (5), Justification::bottomLeft);

    setPen (g, theme::textDim.withAlpha (alpha), uiFont (11.0f));
    g.drawFittedText (entry.path, area.withTrimmedTop (2), Justification::topLeft, 1, 0.9f);
}
} // namespace

void paintDialog (juce::Graphics& g, Area bounds, const View& view)
{
    const auto frame = computeFrameLayout (bounds.getWidth(), bounds.getHeight());

    g.fillAll (theme::panel);
    paintDetails (g, frame.detailsPanel, view);

    if (! view.hasRows)
        paintPlaceholder (g, frame.list.reduced (30, 40), emptyListText (view), 4);

    g.setColour (theme::border);
    g.fillRect (0, frame.list.getY() - 1, bounds.getWidth(), 1);
    g.fillRect (frame.footer.withHeight (1));
    paintStatus (g, frame.status, view);
}

void paintLoadSpinner (juce::Graphics& g, Area loadButton)
{
    // Lies in the room that the leading spaces of loadButtonText leave at the button's left edge.
    const Area area (loadButton.getX() + 12, loadButton.getCentreY() - spinnerSizePx / 2, spinnerSizePx, spinnerSizePx);
    drawSpinner (g, area.toFloat(), juce::Colours::white);
}

void paintRow (juce::Graphics& g, Area bounds, const Row& row, bool isSelected, const Vst3Choice& currentInstrument,
               Language language)
{
    auto rest = bounds.reduced (marginPx, 0);

    if (! row.entry)
    {
        setPen (g, theme::textDim, uiFont (10.5f, juce::Font::bold));
        // The text ends 6 pixels above the bottom of the row, so any spare height separates it
        // from the section above.
        g.drawText (inCapitals (row.header), rest.removeFromBottom (22).withHeight (16), Justification::centredLeft);
        return;
    }

    if (isSelected)
    {
        g.setColour (selectedRowFill);
        g.fillRect (bounds);
        g.setColour (theme::accent);
        g.fillRect (bounds.withWidth (3));
    }

    const auto& entry = *row.entry;
    drawPluginIcon (g, rest.removeFromLeft (30).withSizeKeepingCentre (30, 30).toFloat(), entry);

    // Marks are cut off from the right in this order: the badge or spinner at the edge, then the
    // dot of the current instrument. The name and the path share what remains.
    if (entry.probed)
        paintBadge (g, rest, badgeOf (entry, language));
    else
        drawSpinner (g, takeMark (rest, spinnerSizePx, spinnerSizePx), theme::accent);

    if (entry.isClassOf (currentInstrument))
    {
        g.setColour (theme::success);
        g.fillEllipse (takeMark (rest, 8, 8));
    }

    const auto column = rest.withTrimmedLeft (11);
    paintNameAndPath (g, column.withWidth (std::max (column.getWidth(), 20)), entry, row.pending ? pendingAlpha : 1.0f);
}
} // namespace qelo::picker
