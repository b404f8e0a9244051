// Faders, value bars, knobs and scroll bars.
#include "look/QeloLookAndFeel.h"

#include "look/ControlShapes.h"
#include "look/Fonts.h"

namespace qelo
{
using namespace controlShapes;

namespace
{
const juce::Colour faderTrack { 0xff141517 };
const juce::Colour faderCapTop { 0xff5a5e66 };
const juce::Colour faderCapOutline { 0xff0b0c0d };

juce::Rectangle<float> centredOn (juce::Point<float> centre, float width, float height)
{
    return juce::Rectangle (width, height).withCentre (centre);
}

void drawFader (juce::Graphics& g, juce::Slider& slider, juce::Point<float> capCentre)
{
    const juce::Rectangle track (capCentre.x - 13.0f, 1.0f, 26.0f, static_cast<float> (slider.getHeight() - 2));
    g.setColour (faderTrack);
    g.fillRoundedRectangle (track, 2.0f);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (track, 2.0f, 1.0f);

    if (slider.getMinimum() < 0.0 && slider.getMaximum() > 0.0)
    {
        g.setColour (theme::success);
        g.drawHorizontalLine (juce::roundToInt (slider.getPositionOfValue (0.0)), capCentre.x - 17.0f,
                              capCentre.x + 17.0f);
    }

    const auto cap = centredOn (capCentre, 38.0f, 22.0f);
    g.setGradientFill (juce::ColourGradient::vertical (faderCapTop, theme::headerTop, cap));
    g.fillRoundedRectangle (cap, cornerPx);
    g.setColour (faderCapOutline);
    g.drawRoundedRectangle (cap, cornerPx, 1.0f);

    g.setColour (slider.isEnabled() ? theme::text : theme::textDim);
    g.fillRect (centredOn (capCentre, 30.0f, 2.0f));
}

float filledProportion (juce::Slider& slider)
{
    if (slider.getRange().isEmpty())
        return 0.0f;

    return static_cast<float> (std::clamp (slider.valueToProportionOfLength (slider.getValue()), 0.0, 1.0));
}

void drawValueText (juce::Graphics& g, juce::Slider& slider, juce::Rectangle<int> bounds, float alpha)
{
    const auto isAmber = slider.getProperties().contains (QeloLookAndFeel::amberValueProperty);
    const auto isCompact = bounds.getHeight() <= tallestCompactPx;
    const auto tallFontHeight = std::clamp (static_cast<float> (bounds.getHeight()) * 0.5f, 13.0f, 20.0f);

    g.setColour ((isAmber ? theme::amber : theme::text).withAlpha (alpha));
    g.setFont (isCompact ? makeFont (isAmber ? FontFamily::fixed : FontFamily::text, 14.5f)
                         : makeFont (FontFamily::text, tallFontHeight, juce::Font::bold));
    // A narrow box keeps less margin and squeezes its text a little rather than cut it ("C-2" in a key box).
    const auto body = bodyOf (bounds);
    const auto margin = std::min (isCompact ? 6.0f : 12.0f, body.getWidth() * 0.12f);
    g.drawFittedText (slider.getTextFromValue (slider.getValue()), body.reduced (margin, 0.0f).toNearestInt(),
                      isAmber && isCompact ? juce::Justification::centred : juce::Justification::centredLeft, 1, 0.75f);
}

void drawValueBar (juce::Graphics& g, juce::Slider& slider, juce::Rectangle<int> bounds)
{
    const auto alpha = slider.isEnabled() ? 1.0f : 0.52f;
    const auto body = bodyOf (bounds);

    g.setColour (theme::field.withAlpha (alpha));
    g.fillRoundedRectangle (body, cornerPx);
    g.setColour (theme::accent.withAlpha (0.16f * alpha));
    g.fillRoundedRectangle (body.withWidth (body.getWidth() * filledProportion (slider)), cornerPx);

    drawOutline (g, slider, body, theme::outline.withAlpha (alpha));
    drawValueText (g, slider, bounds, alpha);
}

juce::Colour thumbColour (bool isMouseOver, bool isMouseDown)
{
    if (isMouseDown)
        return theme::accent;

    return isMouseOver ? theme::textDim : theme::raised.brighter (0.2f);
}
} // namespace

void QeloLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float,
                                        float, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const juce::Rectangle bounds (x, y, width, height);

    if (style == juce::Slider::LinearVertical)
        drawFader (g, slider, { bounds.toFloat().getCentreX(), sliderPos });
    else
        drawValueBar (g, slider, bounds);
}

void QeloLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float proportion,
                                        float startAngle, float endAngle, juce::Slider&)
{
    const auto area = juce::Rectangle (x, y, width, height).toFloat().reduced (12.0f, 5.0f);
    const auto centre = area.getCentre();
    const auto radius = std::min (area.getWidth(), area.getHeight()) / 2.0f;
    const auto valueAngle = startAngle + proportion * (endAngle - startAngle);

    const auto strokeArcTo = [&] (float angle, juce::Colour colour)
    {
        juce::Path arc;
        arc.addCentredArc (centre.x, centre.y, radius - 5.0f, radius - 5.0f, 0.0f, startAngle, angle, true);
        g.setColour (colour);
        strokeRounded (g, arc, 2.5f);
    };

    strokeArcTo (endAngle, theme::border);
    strokeArcTo (valueAngle, theme::accent);

    const auto knobDiameter = std::max (2.0f * (radius - 9.0f), 0.0f);
    const auto knob = centredOn (centre, knobDiameter, knobDiameter);
    g.setColour (theme::widget);
    g.fillEllipse (knob);
    g.setColour (theme::border);
    g.drawEllipse (knob, 1.0f);

    g.setColour (theme::accent);
    g.fillEllipse (centredOn (centre.getPointOnCircumference (radius - 17.0f, valueAngle), 5.0f, 5.0f));
}

void QeloLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                     bool isVertical, int thumbStart, int thumbSize, bool isMouseOver, bool isMouseDown)
{
    g.setColour (theme::field);
    g.fillRect (x, y, width, height);

    if (thumbSize <= 0)
        return;

    const auto thumb = isVertical ? juce::Rectangle (x, thumbStart, width, thumbSize).reduced (2, 1)
                                  : juce::Rectangle (thumbStart, y, thumbSize, height).reduced (1, 2);
    g.setColour (thumbColour (isMouseOver, isMouseDown));
    g.fillRoundedRectangle (thumb.toFloat(), 2.5f);
}
} // namespace qelo
