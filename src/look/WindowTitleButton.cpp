#include "look/WindowTitleButton.h"

#include "look/Theme.h"

namespace qelo
{
namespace
{
struct KindStyle
{
    const char* name;
    juce::uint32 hoverArgb;
    juce::uint32 pressedArgb;
};

const KindStyle& styleOf (WindowTitleButton::Kind kind)
{
    static constexpr KindStyle styles[] { { "minimise", 0xff4a4d54, 0xff2c2e33 },
                                          { "maximise", 0xff4a4d54, 0xff2c2e33 },
                                          { "close", 0xffc42b1c, 0xff9d2418 } };
    return styles[static_cast<size_t> (kind)];
}

constexpr int glyphSizePx = 10;
} // namespace

WindowTitleButton::WindowTitleButton (Kind kindToShow) : juce::Button (styleOf (kindToShow).name), kind (kindToShow)
{
    setWantsKeyboardFocus (false);
}

void WindowTitleButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    if (highlighted || down)
        g.fillAll (juce::Colour (down ? styleOf (kind).pressedArgb : styleOf (kind).hoverArgb));

    const auto glyph = juce::Rectangle (glyphSizePx, glyphSizePx).withCentre (getLocalBounds().getCentre()).toFloat();
    g.setColour (theme::text.withAlpha (isEnabled() ? 0.9f : 0.35f));

    switch (kind)
    {
        case Kind::minimise: g.drawLine (glyph.getX(), glyph.getCentreY(), glyph.getRight(), glyph.getCentreY()); break;
        case Kind::maximise: g.drawRect (glyph); break;
        case Kind::close:
            g.drawLine ({ glyph.getTopLeft(), glyph.getBottomRight() }, 1.1f);
            g.drawLine ({ glyph.getTopRight(), glyph.getBottomLeft() }, 1.1f);
            break;
    }
}
} // namespace qelo
