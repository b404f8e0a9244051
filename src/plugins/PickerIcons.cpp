/*
 * Draws the picker's icons as vector shapes scaled to the area they are given. The plug-in tile
 * paints a common background, then asks the entry for its kind and picks a keyboard, faders or a
 * text sign. Nothing is stored between calls; even the spinner's angle comes from the system's
 * millisecond counter.
 */
#include "plugins/PickerIcons.h"

#include "look/Fonts.h"
#include "look/Theme.h"

namespace qelo::picker
{
namespace
{
constexpr juce::uint32 spinnerTurnMs = 900;
constexpr float spinnerArcRadians = juce::degreesToRadians (162.0f);
constexpr float tileCornerPx = 6.0f;

void drawKeyboard (juce::Graphics& g, juce::Rectangle<float> box)
{
    g.setColour (theme::text);
    g.drawRect (box, 1.2f);

    // The lines are drawn at whole pixels, so the gaps of a small box can differ by a pixel.
    for (const auto gap : { 0.25f, 0.5f, 0.75f })
        g.drawVerticalLine (static_cast<int> (box.getX() + gap * box.getWidth()), box.getY(), box.getBottom());

    // Each black key is 0.12 wide and starts 0.06 before a gap, which centres it there: 0.19 +
    // 0.06 = 0.25. A gap moved above needs its key moved too.
    for (const auto blackKey : { 0.19f, 0.44f, 0.69f })
        g.fillRect (box.getProportion (juce::Rectangle (blackKey, 0.0f, 0.12f, 0.58f)));
}

void drawFaders (juce::Graphics& g, juce::Rectangle<float> box)
{
    g.setColour (theme::textDim);

    // The points are fractions of the box. Each one sets the height of a track and the place of
    // the knob on it.
    for (const auto& knob :
         { box.getRelativePoint (0.3f, 0.18f), box.getRelativePoint (0.7f, 0.5f), box.getRelativePoint (0.45f, 0.82f) })
    {
        g.drawHorizontalLine (static_cast<int> (knob.y), box.getX(), box.getRight());
        g.fillEllipse (juce::Rectangle (5.0f, 5.0f).withCentre (knob));
    }
}

void drawSign (juce::Graphics& g, juce::Rectangle<float> area, const char* sign, float fontHeight, juce::Colour colour)
{
    g.setColour (colour);
    g.setFont (uiFont (fontHeight, juce::Font::bold));
    g.drawText (sign, area, juce::Justification::centred, false);
}
} // namespace

void drawSpinner (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    const auto centre = area.getCentre();
    // The stroke is 2 px wide and lies half outside the radius, so 1 px is taken off to keep it
    // within the area.
    const auto radius = std::min (area.getWidth(), area.getHeight()) / 2.0f - 1.0f;
    // The remainder is taken on integers, before the conversion to float, because a large counter
    // would lose its milliseconds as a float. A remainder of 225 gives 0.25, a quarter turn.
    // Spinners painted at the same moment show the same angle.
    const auto turn = static_cast<float> (juce::Time::getMillisecondCounter() % spinnerTurnMs) / spinnerTurnMs;
    const auto start = turn * juce::MathConstants<float>::twoPi;

    g.setColour (theme::border);
    g.drawEllipse (juce::Rectangle (2.0f * radius, 2.0f * radius).withCentre (centre), 2.0f);

    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, start, start + spinnerArcRadians, true);
    g.setColour (colour);
    g.strokePath (arc, juce::PathStrokeType (2.0f));
}

void drawTickIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    juce::Path tick;
    tick.startNewSubPath (area.getRelativePoint (0.15f, 0.5f));
    tick.lineTo (area.getRelativePoint (0.42f, 0.82f));
    tick.lineTo (area.getRelativePoint (0.88f, 0.2f));

    g.setColour (colour);
    g.strokePath (tick, juce::PathStrokeType (1.8f));
}

void drawCrossIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    const auto box = area.reduced (2.0f);

    g.setColour (colour);
    g.drawLine ({ box.getTopLeft(), box.getBottomRight() }, 2.0f);
    g.drawLine ({ box.getTopRight(), box.getBottomLeft() }, 2.0f);
}

void drawPluginIcon (juce::Graphics& g, juce::Rectangle<float> area, const Vst3Entry& entry)
{
    g.setColour (theme::widget);
    g.fillRoundedRectangle (area, tileCornerPx);
    g.setColour (theme::border);
    // Half a pixel inwards keeps the whole 1 px outline inside the tile.
    g.drawRoundedRectangle (area.reduced (0.5f), tileCornerPx, 1.0f);

    const auto inner = area.reduced (7.0f);

    // The first match wins, and an entry that is none of the three gets the dots. The signs are
    // centred in the full area, since the inset box would leave little room for text.
    if (entry.isInstrument())
        drawKeyboard (g, inner);
    else if (entry.isEffect())
        drawFaders (g, inner);
    else if (entry.isUnusable())
        drawSign (g, area, "!", 16.0f, theme::error);
    else
        drawSign (g, area, "...", 14.0f, theme::textDim);
}
} // namespace qelo::picker
