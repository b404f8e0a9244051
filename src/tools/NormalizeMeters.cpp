/*
 * Paints the level meters for a normalisation plan and the cards that stand for its modes. Both
 * components only draw what their owner has put in them: setContent repaints by itself, but a
 * change to rows, legend, emptyText or selected shows only after a repaint. The meter cuts its
 * area from the outside in, header and legend first, and the rows take what is left. meterScaleX
 * places the scale labels and the bars alike, so they stay aligned.
 */
#include "tools/NormalizeMeters.h"

#include "core/Utf8.h"
#include "look/Fonts.h"
#include "look/Theme.h"

namespace qelo
{
namespace
{
constexpr double scaleFloorDb = -36.0;
constexpr int largestRowCount = 6;
constexpr int rowHeight = 26;
constexpr int headerHeight = 16;
constexpr int legendHeight = 16;
constexpr int insetX = 12, insetY = 6;
constexpr int nameColumn = 92, gainColumn = 104;
constexpr float shortestBar = 3.0f;
constexpr double sameGainDb = 0.05;

const juce::Colour scaleText = theme::textFaint;
const juce::Colour nowBar { 0xff4a4e55 };
const juce::Colour gainText = theme::accentPale;
const juce::Colour cardSelected { 0xff22344a };
const juce::Colour cardDescription { 0xffa9aeb6 };
const juce::Colour badgeFill { 0xff20324a };

void drawBar (juce::Graphics& g, double fromDb, double toDb, float barX, float barW, float y)
{
    const auto left = meterScaleX (fromDb, barX, barW);
    // A layer with one sample, or with equal peaks, has no spread and would draw nothing, so a bar
    // is at least 3 pixels wide.
    const auto width = std::max (shortestBar, meterScaleX (toDb, barX, barW) - left);
    g.fillRoundedRectangle (left, y, width, 7.0f, 3.0f);
}
} // namespace

float meterScaleX (double db, float barX, float barWidth)
{
    // Linear in dB: -18 dB gives 18 / 36 = 0.5, so with barX 100 and barWidth 300 the result is
    // 250. Levels outside -36..0 dB stick to the nearer end.
    const auto fraction = std::clamp ((db - scaleFloorDb) / -scaleFloorDb, 0.0, 1.0);
    return barX + (float) fraction * barWidth;
}

int meterRowsThatFit (int height)
{
    // Takes the component's full height, insets included: 150 leaves 150 - 12 - 16 - 16 = 106,
    // room for 4 rows of 26. A height too small for the header and legend gives 0, not a negative
    // count.
    return std::clamp ((height - 2 * insetY - headerHeight - legendHeight) / rowHeight, 0, largestRowCount);
}

juce::String meterGainText (const NormalizeMeterRow& row)
{
    // Gains less than 0.05 dB apart count as equal: 2.00 and 2.04 read as one value, +2,0 dB.
    if (std::abs (row.maxGainDb - row.minGainDb) < sameGainDb)
        return formatSignedDb (row.maxGainDb) + " dB";

    return formatSignedDb (row.minGainDb) + u8" … " + formatSignedDb (row.maxGainDb) + " dB";
}

void NormalizeMeters::paint (juce::Graphics& g)
{
    g.setColour (theme::windowBackground);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 7.0f);

    auto area = getLocalBounds().reduced (insetX, insetY);
    const auto header = area.removeFromTop (headerHeight);
    // In a narrow component the name column is served first, then the gain column, and the bar
    // gets the rest, which may be 0 but never negative.
    const int nameW = std::min (nameColumn, area.getWidth());
    const int gainW = std::min (gainColumn, area.getWidth() - nameW);
    const auto barX = (float) (area.getX() + nameW);
    const auto barW = (float) (area.getWidth() - nameW - gainW);

    g.setFont (uiFont (10.0f));
    g.setColour (scaleText);

    for (const auto db : { -36, -24, -12, 0 })
    {
        const auto x = juce::roundToInt (meterScaleX (db, barX, barW));
        const auto label = db == 0 ? juce::String ("0 dB") : u8"−" + juce::String (-db);
        g.drawText (label, x - 22, header.getY(), 44, 14, juce::Justification::centred, true);
    }

    // Taken off before the empty check, so emptyText is centred in the room the rows would have.
    // The legend itself is drawn only when there are rows.
    const auto legendLine = area.removeFromBottom (legendHeight);

    if (rows.empty())
    {
        g.setFont (uiFont (12.0f));
        g.setColour (theme::textDim);
        g.drawText (emptyText, area, juce::Justification::centred, true);
        return;
    }

    const auto shown = std::min ((int) rows.size(), meterRowsThatFit (getHeight()));

    for (int i = 0; i < shown; ++i)
    {
        const auto& row = rows[(size_t) i];
        const auto line = area.removeFromTop (rowHeight);
        const auto rowY = (float) line.getY();

        g.setColour (row.colour);
        g.fillRoundedRectangle ((float) area.getX() + 1.0f, rowY + (rowHeight - 8) / 2.0f, 8.0f, 8.0f, 2.0f);

        g.setColour (theme::text);
        g.setFont (makeFont (FontFamily::text, 13.5f, juce::Font::bold));
        g.drawText (row.name, area.getX() + 15, line.getY(), std::min (26, nameW - 15), rowHeight,
                    juce::Justification::centredLeft, true);

        g.setColour (scaleText);
        g.setFont (makeFont (FontFamily::text, 12.5f));
        g.drawText (row.range, area.getX() + 41, line.getY(), std::max (0, nameW - 41), rowHeight,
                    juce::Justification::centredLeft, true);

        g.setColour (theme::field);
        g.fillRoundedRectangle (barX, rowY + 2.0f, barW, rowHeight - 4.0f, 4.0f);
        g.setColour (nowBar);
        drawBar (g, row.minBeforeDb, row.maxBeforeDb, barX, barW, rowY + 4.5f);
        g.setColour (row.colour);
        drawBar (g, row.minAfterDb, row.maxAfterDb, barX, barW, rowY + rowHeight - 11.5f);

        g.setColour (gainText);
        g.setFont (makeFont (FontFamily::text, 13.5f));
        g.drawText (meterGainText (row), juce::roundToInt (barX + barW), line.getY(), gainW, rowHeight,
                    juce::Justification::centredRight, true);
    }

    g.setColour (scaleText);
    g.setFont (uiFont (10.5f));
    g.drawText (legend, legendLine, juce::Justification::centredLeft, true);
}

void NormalizeModeCard::setContent (const juce::String& newTitle, const juce::String& newDescription,
                                    const juce::String& newBadge)
{
    title = newTitle;
    description = newDescription;
    badge = newBadge;
    repaint();
}

void NormalizeModeCard::paint (juce::Graphics& g)
{
    // The outline is stroked half on each side of its path, so the inset is half its thickness: 1
    // for the 2 pixel line, 0.5 for the 1 pixel line. With less, its outer part would be cut off.
    const auto inset = selected ? 1.0f : 0.5f;
    const juce::Rectangle<float> card (inset, inset, std::max (0.0f, getWidth() - 2 * inset),
                                       std::max (0.0f, getHeight() - 2 * inset));
    g.setColour (selected ? cardSelected : theme::widget);
    g.fillRoundedRectangle (card, 7.0f);
    g.setColour (selected ? theme::accent : theme::border);
    g.drawRoundedRectangle (card, 7.0f, selected ? 2.0f : 1.0f);

    juce::Rectangle<int> text (10, 8, std::max (0, getWidth() - 20), std::max (0, getHeight() - 16));
    g.setColour (theme::text);
    g.setFont (uiFont (13.0f, juce::Font::bold));
    g.drawText (title, text.removeFromTop (18), juce::Justification::centredLeft, true);

    // The badge takes its line from the bottom first, so the description is fitted into what
    // remains above it.
    if (badge.isNotEmpty())
    {
        const auto line = text.removeFromBottom (16);
        const auto font = uiFont (10.0f);
        const auto width = juce::roundToInt (juce::GlyphArrangement::getStringWidth (font, badge));
        const juce::Rectangle<int> pill (10, line.getY(), std::max (0, width + 12), 16);
        g.setColour (badgeFill);
        g.fillRoundedRectangle (pill.toFloat(), 4.0f);
        g.setColour (gainText);
        g.setFont (font);
        g.drawText (badge, pill, juce::Justification::centred, true);
    }

    g.setColour (cardDescription);
    g.setFont (uiFont (11.0f));
    // At most 3 lines, and a scale of 1.0 forbids squeezing the letters to make a longer text fit.
    g.drawFittedText (description, text, juce::Justification::topLeft, 3, 1.0f);
}

void NormalizeModeCard::mouseUp (const juce::MouseEvent& event)
{
    // A press that turned into a drag is no click. The card does not change `selected` itself;
    // that is left to its owner.
    if (! event.mouseWasDraggedSinceMouseDown() && onClick)
        onClick();
}
} // namespace qelo
