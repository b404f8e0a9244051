// Alert boxes, popup menus, tooltips and window frames.
#include "look/QeloLookAndFeel.h"

#include "look/Fonts.h"
#include "look/Theme.h"
#include "look/WindowTitleButton.h"

namespace qelo
{
namespace
{
const juce::Colour titleBarTop { 0xff3c3f45 };
const juce::Colour titleBarBottom { 0xff34363b };
const juce::Colour titleBarLine { 0xff101113 };

constexpr int titleButtonWidthPx = 44;
constexpr int alertStripeWidthPx = 3;
constexpr int alertBadgeIndentPx = 80;

constexpr int tooltipMarginXPx = 8;
constexpr int tooltipMarginYPx = 4;
constexpr int tooltipMostLines = 6;
constexpr float tooltipWrapWidthPx = 400.0f;

const char* badgeGlyph (juce::MessageBoxIconType type)
{
    if (type == juce::MessageBoxIconType::WarningIcon)
        return "!";

    return type == juce::MessageBoxIconType::QuestionIcon ? "?" : "i";
}

void drawAlertBadge (juce::Graphics& g, const char* glyph, juce::Rectangle<float> circle, juce::Colour colour)
{
    g.setColour (colour.withAlpha (0.16f));
    g.fillEllipse (circle);
    g.setColour (colour);
    g.drawEllipse (circle, 1.5f);
    g.setFont (uiFont (21.0f, juce::Font::bold));
    g.drawText (glyph, circle, juce::Justification::centred, false);
}

juce::Font tooltipFont()
{
    return uiFont (14.5f);
}

juce::Rectangle<int> measureTooltip (const juce::String& text)
{
    juce::AttributedString attributed;
    attributed.append (text, tooltipFont());

    juce::TextLayout layout;
    layout.createLayout (attributed, tooltipWrapWidthPx);

    // The spare pixel keeps rounding from wrapping the longest line once more when it is drawn.
    return juce::Rectangle (layout.getWidth() + 1.0f, layout.getHeight())
        .getSmallestIntegerContainer()
        .expanded (tooltipMarginXPx, tooltipMarginYPx);
}

void drawFrame (juce::Graphics& g, int width, int height, juce::Colour colour)
{
    g.setColour (colour);
    g.drawRect (0, 0, width, height);
}
} // namespace

void QeloLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                    juce::TextLayout& textLayout)
{
    const auto type = alert.getAlertType();
    const auto hasBadge = type != juce::MessageBoxIconType::NoIcon;
    const auto colour = type == juce::MessageBoxIconType::WarningIcon ? theme::amber : theme::accent;

    g.fillAll (theme::panel);
    g.setColour (colour);
    g.fillRect (alert.getLocalBounds().withWidth (alertStripeWidthPx));

    if (hasBadge)
        drawAlertBadge (g, badgeGlyph (type), juce::Rectangle (25, textArea.getY() - 1, 34, 34).toFloat(), colour);

    g.setColour (theme::text);
    textLayout.draw (g, textArea.withTrimmedLeft (hasBadge ? alertBadgeIndentPx : 0).toFloat());

    drawFrame (g, alert.getWidth(), alert.getHeight(), theme::outline);
}

juce::Font QeloLookAndFeel::getAlertWindowTitleFont()
{
    return uiFont (15.0f, juce::Font::bold);
}

juce::Font QeloLookAndFeel::getAlertWindowMessageFont()
{
    return uiFont (15.0f);
}

juce::Font QeloLookAndFeel::getAlertWindowFont()
{
    return uiFont (14.5f);
}

void QeloLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (theme::widget);
    drawFrame (g, width, height, theme::outline);
}

juce::Rectangle<int> QeloLookAndFeel::getTooltipBounds (const juce::String& text, juce::Point<int> pointer,
                                                        juce::Rectangle<int> parentArea)
{
    // JUCE picks the side of the pointer, but measures with a smaller font than ours, which would cut lines off.
    const auto place = juce::LookAndFeel_V4::getTooltipBounds (text, pointer, parentArea);
    const auto size = measureTooltip (text);

    const auto x = place.getCentreX() < pointer.x ? place.getRight() - size.getWidth() : place.getX();
    const auto y = place.getCentreY() < pointer.y ? place.getBottom() - size.getHeight() : place.getY();
    return size.withPosition (x, y).constrainedWithin (parentArea);
}

void QeloLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.fillAll (theme::field);
    drawFrame (g, width, height, theme::border);

    g.setColour (theme::text);
    g.setFont (tooltipFont());
    g.drawFittedText (text, juce::Rectangle (width, height).reduced (tooltipMarginXPx, tooltipMarginYPx),
                      juce::Justification::centredLeft, tooltipMostLines, 1.0f);
}

void QeloLookAndFeel::drawResizableWindowBorder (juce::Graphics& g, int width, int height, const juce::BorderSize<int>&,
                                                 juce::ResizableWindow&)
{
    drawFrame (g, width, height, theme::outline);
}

void QeloLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int width,
                                                  int height, int titleSpaceX, int titleSpaceWidth,
                                                  const juce::Image* icon, bool)
{
    auto bar = juce::Rectangle (width, height);
    g.setGradientFill (juce::ColourGradient::vertical (titleBarTop, titleBarBottom, bar));
    g.fillRect (bar);
    g.setColour (titleBarLine);
    g.fillRect (bar.removeFromBottom (1));

    const auto hasIcon = icon != nullptr && icon->isValid();

    if (hasIcon)
        g.drawImageWithin (*icon, 8, (height - 16) / 2, 16, 16, juce::RectanglePlacement::centred);

    const auto titleX = hasIcon ? 30 : 10;
    g.setColour (theme::text);
    g.setFont (uiFont (14.0f, juce::Font::bold));
    g.drawText (window.getName(), std::max (titleX, titleSpaceX), 0, std::max (titleSpaceWidth - titleX, 10), height,
                juce::Justification::centredLeft);
}

juce::Button* QeloLookAndFeel::createDocumentWindowButton (int buttonType)
{
    switch (buttonType)
    {
        case juce::DocumentWindow::minimiseButton: return new WindowTitleButton (WindowTitleButton::Kind::minimise);
        case juce::DocumentWindow::maximiseButton: return new WindowTitleButton (WindowTitleButton::Kind::maximise);
        case juce::DocumentWindow::closeButton: return new WindowTitleButton (WindowTitleButton::Kind::close);
        default: return nullptr;
    }
}

void QeloLookAndFeel::positionDocumentWindowButtons (juce::DocumentWindow&, int titleX, int titleY, int titleWidth,
                                                     int titleHeight, juce::Button* minimise, juce::Button* maximise,
                                                     juce::Button* close, bool)
{
    auto x = titleX + titleWidth;

    for (auto* button : { close, maximise, minimise })
    {
        if (button != nullptr)
        {
            x -= titleButtonWidthPx;
            button->setBounds (x, titleY, titleButtonWidthPx, std::max (titleHeight - 1, 0));
        }
    }
}
} // namespace qelo
