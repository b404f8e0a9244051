// Text buttons, toggles and combo boxes.
#include "look/QeloLookAndFeel.h"

#include "look/ControlShapes.h"
#include "look/Fonts.h"
#include "look/Icons.h"

namespace qelo
{
using namespace controlShapes;

namespace
{
const juce::Colour toggledFace { 0xff1f4673 };
const juce::Colour captionOnLightFace { 0xff17140f };

constexpr float narrowestCaptionScale = 0.85f;
constexpr int lastButtonIconId = 26;
constexpr int narrowestIconButtonPx = 70;
constexpr int shortestLargePrimaryPx = 52;
constexpr int tallestCompactComboPx = 28;
constexpr int comboItemHeightPx = 22;

bool isOneOf (juce::Colour colour, std::initializer_list<juce::Colour> colours)
{
    return std::ranges::find (colours, colour) != colours.end();
}

bool isPrimary (const juce::Button& button)
{
    return button.getProperties().contains (QeloLookAndFeel::primaryButtonProperty);
}

/** Only these colours tint a button. Any other gives the plain face. */
bool isSignalColour (juce::Colour colour)
{
    return isOneOf (colour, { theme::accent, theme::success, theme::error, theme::amber });
}

juce::Colour faceColour (const juce::Button& button, juce::Colour background, bool highlighted, bool down)
{
    const auto isColoured = isSignalColour (background);

    if (! button.isEnabled())
        return isColoured ? background.withMultipliedSaturation (0.35f).withAlpha (0.45f)
                          : theme::widget.withAlpha (0.65f);

    const auto plainFace = button.getToggleState() ? toggledFace : theme::raised;
    const auto face = isColoured ? background : plainFace;

    if (down)
        return face.darker (0.18f);

    return highlighted ? face.brighter (isColoured ? 0.10f : 0.12f) : face;
}

juce::Colour captionColour (const juce::TextButton& button)
{
    if (! button.isEnabled())
        return theme::textDim;

    const auto isOn = button.getToggleState();
    const auto background =
        button.findColour (isOn ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId);

    if (isOneOf (background, { theme::amber, theme::success, theme::warning })
        && background.getPerceivedBrightness() > 0.55f)
        return captionOnLightFace;

    return button.findColour (isOn ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);
}

/** Draws the button's icon, if it has one and room for it, and returns the area that is left for the caption. */
juce::Rectangle<float> drawButtonIcon (juce::Graphics& g, const juce::Button& button, juce::Colour textColour)
{
    const auto bounds = button.getLocalBounds().toFloat();
    const auto iconId = button.getComponentID().getIntValue();

    if (iconId < 1 || iconId > lastButtonIconId || button.getWidth() < narrowestIconButtonPx
        || button.getHeight() <= tallestCompactPx)
    {
        // A narrow button keeps at least 12 px for its caption, so that a single letter still shows.
        return bounds.reduced (std::clamp ((bounds.getWidth() - 12.0f) / 2.0f, 1.0f, 8.0f), 0.0f);
    }

    const auto size = std::clamp (bounds.getHeight() * 0.4f, 13.0f, 17.0f);
    drawIcon (g, static_cast<Icon> (iconId), { 9.0f, bounds.getCentreY() - size / 2.0f, size, size },
              isPrimary (button) ? theme::error : textColour);

    return bounds.withTrimmedRight (6.0f).withTrimmedLeft (size + 14.0f);
}

bool isLanguageCombo (const juce::ComboBox& box)
{
    return box.getName() == QeloLookAndFeel::languageComboName;
}

juce::Colour comboOutlineColour (const juce::ComboBox& box)
{
    if (! box.isEnabled())
        return theme::outline.withAlpha (0.6f);

    return box.isMouseOver (true) ? theme::border.brighter (0.2f) : theme::outline;
}

void drawGlobe (juce::Graphics& g, float centreY)
{
    const juce::Rectangle globe (4.5f, centreY - 6.0f, 12.0f, 12.0f);

    g.drawEllipse (globe, 1.0f);
    g.drawVerticalLine (10, globe.getY(), globe.getBottom());
    g.drawHorizontalLine (juce::roundToInt (centreY), globe.getX(), globe.getRight());
}
} // namespace

void QeloLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                            const juce::Colour& backgroundColour, bool highlighted, bool down)
{
    const auto body = bodyOf (button.getLocalBounds());
    const auto isColoured = isSignalColour (backgroundColour);
    const auto face = faceColour (button, backgroundColour, highlighted, down);

    g.setGradientFill (juce::ColourGradient::vertical (face.brighter (0.07f), face.darker (0.10f), body));
    g.fillRoundedRectangle (body, cornerPx);

    if (button.isEnabled() && ! down)
    {
        g.setColour (juce::Colours::white.withAlpha (isColoured ? 0.16f : 0.07f));
        g.drawHorizontalLine (2, body.getX() + 2.0f, body.getRight() - 2.0f);
    }

    drawOutline (g, button, body, ! isColoured && button.getToggleState() ? theme::accent : theme::outline);
}

juce::Font QeloLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    if (buttonHeight <= tallestCompactPx)
        return uiFont (14.0f);

    if (isPrimary (button) && buttonHeight >= shortestLargePrimaryPx)
        return uiFont (20.0f, juce::Font::bold);

    return uiFont (std::clamp (static_cast<float> (buttonHeight) * 0.42f, 12.0f, 16.0f), juce::Font::bold);
}

void QeloLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto colour = captionColour (button);
    const auto area = drawButtonIcon (g, button, colour);

    g.setColour (colour);
    g.setFont (getTextButtonFont (button, button.getHeight()));
    g.drawFittedText (button.getButtonText(), area.toNearestInt(), juce::Justification::centred, 1,
                      narrowestCaptionScale);
}

void QeloLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool)
{
    const auto isEnabled = button.isEnabled();
    const auto top = static_cast<float> (button.getHeight()) / 2.0f - 7.0f;
    const juce::Rectangle box (2.0f, top, 14.0f, 14.0f);

    g.setColour (theme::field);
    g.fillRoundedRectangle (box, 2.0f);
    g.setColour (highlighted && isEnabled ? theme::accent : theme::outline);
    g.drawRoundedRectangle (box, 2.0f, 1.0f);

    if (button.getToggleState())
    {
        g.setColour (isEnabled ? theme::accent : theme::textDim);
        strokeAngle (g, { 5.0f, top + 7.0f }, { 8.0f, top + 10.5f }, { 13.0f, top + 3.5f }, 1.8f);
    }

    g.setColour (isEnabled ? button.findColour (juce::ToggleButton::textColourId) : theme::textDim);
    g.setFont (uiFont (14.5f));
    g.drawFittedText (button.getButtonText(), button.getLocalBounds().withTrimmedLeft (22),
                      juce::Justification::centredLeft, 1, narrowestCaptionScale);
}

void QeloLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                    juce::ComboBox& box)
{
    const auto isEnabled = box.isEnabled();
    const auto body = bodyOf ({ width, height });

    g.setColour (isEnabled ? theme::field : theme::panel);
    g.fillRoundedRectangle (body, cornerPx);
    drawOutline (g, box, body, comboOutlineColour (box));

    const auto tip = juce::Point (static_cast<float> (width) - 15.0f, body.getCentreY() + 2.0f);
    g.setColour (theme::textDim.withAlpha (isEnabled ? 1.0f : 0.48f));
    strokeAngle (g, tip.translated (-4.0f, -4.0f), tip, tip.translated (4.0f, -4.0f), 1.5f);

    if (isLanguageCombo (box))
    {
        g.setColour (theme::accent.withAlpha (isEnabled ? 0.9f : 0.35f));
        drawGlobe (g, body.getCentreY());
    }
}

juce::Font QeloLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    if (box.getHeight() <= tallestCompactComboPx)
        return uiFont (14.0f);

    return uiFont (std::clamp (static_cast<float> (box.getHeight()) * 0.55f, 13.0f, 19.0f), juce::Font::bold);
}

void QeloLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    if (isLanguageCombo (box))
    {
        label.setBounds (18, 1, std::max (box.getWidth() - 32, 12), box.getHeight() - 2);
        return;
    }

    label.setBounds (1, 1, box.getWidth() - 30, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

juce::PopupMenu::Options QeloLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    return juce::LookAndFeel_V4::getOptionsForComboBoxPopupMenu (box, label).withStandardItemHeight (comboItemHeightPx);
}
} // namespace qelo
