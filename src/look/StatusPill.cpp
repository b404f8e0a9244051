#include "look/StatusPill.h"

#include "look/Fonts.h"

namespace qelo
{
void StatusPill::setStatus (const juce::String& newText, juce::Colour newColour)
{
    text = newText;
    colour = newColour;
    repaint();

    if (onChange)
        onChange();
}

void StatusPill::paint (juce::Graphics& g)
{
    const auto body = getLocalBounds().toFloat();
    const auto radius = body.getHeight() / 2.0f;

    g.setColour (colour.withAlpha (0.09f));
    g.fillRoundedRectangle (body.expanded (2.0f), radius + 2.0f);

    g.setGradientFill ({ theme::raised.withAlpha (0.52f), {}, theme::widget, body.getBottomRight(), false });
    g.fillRoundedRectangle (body, radius);
    g.setColour (colour.withAlpha (0.48f));
    g.drawRoundedRectangle (body, radius, 1.0f);

    g.setColour (colour);
    g.fillEllipse (8.0f, radius - 4.0f, 8.0f, 8.0f);

    g.setColour (theme::text);
    g.setFont (makeFont (FontFamily::text, 12.5f));
    g.drawText (text, getLocalBounds().withTrimmedLeft (22).withTrimmedRight (6), juce::Justification::centredLeft);
}
} // namespace qelo
