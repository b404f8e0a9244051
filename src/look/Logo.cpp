/*
 * Paints the logo from shapes with fixed coordinates, which one transform scales to the wanted
 * width. Both forms share the tile and the monogram; the small one adds three bars, the large one
 * an inner ring and a keyboard. Parts are painted from back to front, so their order matters. The
 * application icon is the large form, rendered once into an image.
 */
#include "look/Logo.h"

#include "look/Theme.h"

namespace qelo
{
namespace
{
using Box = juce::Rectangle<float>;

// The logo is drawn in a square of this many units; every length below is in those units.
constexpr int designSize = 256;
// Compared with the width that the caller passes, so a scale already set on the graphics context
// does not count.
constexpr float smallFormMaxPixels = 40.0f;

const juce::Colour tileTop { 0xff43464d };
const juce::Colour tileBottom { 0xff1c1d20 };
const juce::Colour edge { 0xff0b0c0d };
const juce::Colour monogramTop { 0xff78bbff };
const juce::Colour whiteKey { 0xffe9eaec };
const juce::Colour blackKey { 0xff17181a };

void drawTile (juce::Graphics& g, float outlineWidth)
{
    const Box tile { 10, 10, 236, 236 };
    constexpr float corner = 44;

    g.setGradientFill (juce::ColourGradient::vertical (tileTop, tileBottom, tile));
    g.fillRoundedRectangle (tile, corner);
    g.setColour (edge);
    g.drawRoundedRectangle (tile, corner, outlineWidth);
}

void drawInnerRing (juce::Graphics& g)
{
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.drawRoundedRectangle ({ 14, 14, 228, 228 }, 40, 2);
}

/** The letter Q. `box` holds the centre line of its stroke. */
void drawMonogram (juce::Graphics& g, Box box, float strokeWidth)
{
    juce::Path letter;
    // The ellipse takes both its diameters from the box's height, and the box's width only moves
    // its centre and the end of the tail. A box 74 high gives an ellipse of 77.7 x 74.
    letter.addEllipse (box.withSizeKeepingCentre (box.getHeight() * 1.05f, box.getHeight()));
    letter.startNewSubPath (box.getRelativePoint (0.66f, 0.70f));
    letter.lineTo (box.getBottomRight());

    // The gradient runs between fixed heights of the design, not those of the box, so both forms
    // are shaded alike.
    g.setGradientFill (juce::ColourGradient::vertical (monogramTop, 40, theme::accent, 150));
    g.strokePath (letter, { strokeWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
}

void drawBars (juce::Graphics& g)
{
    for (const int i : { 0, 1, 2 })
    {
        g.setColour (i == 1 ? theme::accentBright : whiteKey);
        // The bars start at 40, 98 and 156. With a width of 52, that leaves gaps of 6.
        g.fillRoundedRectangle ({ 40 + 58 * static_cast<float> (i), 170, 52, 54 }, 6);
    }
}

void drawKeyboard (juce::Graphics& g)
{
    const auto drawKey = [&] (Box firstKey, int index, float corner, juce::Colour fill)
    {
        constexpr float keyPitch = 41;
        const auto key = firstKey.translated (keyPitch * static_cast<float> (index), 0);

        g.setColour (fill);
        g.fillRoundedRectangle (key, corner);
        g.setColour (edge);
        g.drawRoundedRectangle (key, corner, 2);
    };

    for (const int i : { 0, 1, 2, 3 })
        drawKey ({ 46, 158, 38, 62 }, i, 4, i == 2 ? theme::accentBright : whiteKey);

    // Black keys overlap the white ones and so come after them. Index 2 is left out, which leaves
    // a gap between the third and fourth white keys, as on a piano.
    for (const int i : { 0, 1, 3 })
        drawKey ({ 73, 158, 24, 36 }, i, 3, blackKey);
}

juce::Image renderAppIcon()
{
    // A software image, because it outlives the system's graphics devices.
    juce::Image image (juce::Image::ARGB, designSize, designSize, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    drawSplashLogo (g, image.getBounds().toFloat());
    return image;
}
} // namespace

void drawSplashLogo (juce::Graphics& g, juce::Rectangle<float> area)
{
    const juce::Graphics::ScopedSaveState savedState (g);
    // The width gives the factor for both axes, so the logo is never distorted. At 32 pixels the
    // factor is 0.125, and an outline of 5 units becomes 0.625 pixels.
    g.addTransform (juce::AffineTransform::scale (area.getWidth() / designSize).translated (area.getTopLeft()));

    if (area.getWidth() <= smallFormMaxPixels)
    {
        drawTile (g, 5);
        drawMonogram (g, Box::leftTopRightBottom (80, 56, 176, 140), 36);
        drawBars (g);
    }
    else
    {
        drawTile (g, 3);
        drawInnerRing (g);
        drawMonogram (g, Box::leftTopRightBottom (84, 54, 172, 128), 24);
        drawKeyboard (g);
    }
}

juce::Image appIconImage()
{
    static const auto image = renderAppIcon();
    return image;
}
} // namespace qelo
