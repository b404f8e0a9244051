/*
 * Paints a caption in the top strip and a level bar in the space below it. The level sets both the
 * length of the fill and its one colour.
 */
#include "look/Meter.h"

#include "look/Fonts.h"
#include "look/Theme.h"

namespace qelo
{
namespace
{
constexpr float warningLevel = 0.72f;
constexpr float errorLevel = 0.9f;

constexpr int captionHeightPx = 15;
constexpr int barMarginPx = 5;
constexpr float barCornerPx = 4.0f;

// Both limits still belong to the calmer colour: exactly 0.9 gives the warning, and 0.95 the
// error.
juce::Colour levelColour (float level)
{
    if (level > errorLevel)
        return theme::error;

    return level > warningLevel ? theme::warning : theme::accent;
}
} // namespace

void Meter::paint (juce::Graphics& g)
{
    auto area = getLocalBounds();

    g.setColour (theme::textDim);
    g.setFont (makeFont (FontFamily::fixed, 12.5f));
    g.drawText (text, area.removeFromTop (captionHeightPx), juce::Justification::centredLeft);

    const auto bar = area.reduced (0, barMarginPx).toFloat();
    g.setColour (theme::windowBackground.darker (0.2f));
    g.fillRoundedRectangle (bar, barCornerPx);
    g.setColour (theme::border.withAlpha (0.72f));
    g.drawRoundedRectangle (bar, barCornerPx, 1.0f);

    // At level 0.25, a bar 200 pixels wide is filled for 50 from its left end. The gradient spans
    // this part only, so it shows in full at low levels too.
    const auto fill = bar.withWidth (bar.getWidth() * level);
    const auto colour = levelColour (level);
    g.setGradientFill (
        { colour.brighter (0.12f), fill.getTopLeft(), colour.darker (0.18f), fill.getBottomRight(), false });
    g.fillRoundedRectangle (fill, barCornerPx);
}
} // namespace qelo
