/*
 * Paints panel frames and information cards straight onto the Graphics it is given. A titled panel
 * looks up its icon from the title's translated text and then goes through the same painter as a
 * panel with an explicit icon. Both painters lay backgrounds first and text last, since later
 * drawing covers earlier, and both leave their last colour and font set on the Graphics. Widths
 * and heights are capped at what the area still has, so a small area shortens or drops text
 * instead of producing negative sizes.
 */
#include "workstation/capture/PanelFrame.h"

#include "look/Fonts.h"
#include "look/Icons.h"
#include "look/Theme.h"
#include "workstation/UiTexts.h"

namespace qelo
{
namespace
{
constexpr int headerHeight = 22;
constexpr int textInset = 9;
constexpr int iconStep = 22;
constexpr int roomForSubtitle = 60;

// The key is what UiTexts::uiText takes for a panel name, not the text on the screen.
struct NamedIcon
{
    const char* key;
    Icon icon;
};

// First match wins: "SYSTEM STATUS" shares its icon with "TAKE QUEUE".
constexpr std::array panelIcons {
    NamedIcon { "WORKFLOW", Icon::sparkle },      NamedIcon { "PATCHBAY", Icon::plug },
    NamedIcon { "CAPTURE PLAN", Icon::waveform }, NamedIcon { "HARDWARE SAMPLING", Icon::keyboard },
    NamedIcon { "TAKE QUEUE", Icon::pulse },      NamedIcon { "MAPPING / ZONE EDITOR", Icon::map },
    NamedIcon { "RENDER & PACK", Icon::package }, NamedIcon { "SYSTEM STATUS", Icon::pulse }
};

int widthOf (const juce::Font& font, const juce::String& text)
{
    // Rounded up, so that a fraction of a pixel does not cut off the last letter.
    return (int) std::ceil (juce::GlyphArrangement::getStringWidth (font, text));
}
} // namespace

int titledPanelIcon (const juce::String& title, Language language)
{
    // The title must already be in the language passed in: a title in another language matches no
    // entry and gets no icon, unless the texts are alike.
    for (const auto& named : panelIcons)
        if (title == UiTexts::uiText (language, named.key))
            return static_cast<int> (named.icon);

    return 0;
}

void paintTitledPanel (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title,
                       const juce::String& subtitle, Language language)
{
    paintPanelFrame (g, area, title, titledPanelIcon (title, language), subtitle);
}

void paintPanelFrame (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title, int iconId,
                      const juce::String& subtitle)
{
    if (area.isEmpty())
        return;

    const auto [x, y, w] = std::tuple (area.getX(), area.getY(), area.getWidth());
    // An area lower than 22 px gets a header of its own height, so the fill and the line below it
    // stay inside.
    const auto header = area.withHeight (std::min (headerHeight, area.getHeight()));

    g.setColour (theme::panel);
    g.fillRect (area);

    // The gradient spans the full 22 px even when the header is cut, so a low panel shows the
    // upper part of the same shading.
    g.setGradientFill (
        { theme::headerTop, 0.0f, (float) y, theme::headerBottom, 0.0f, (float) (y + headerHeight), false });
    g.fillRect (header);

    if (w > 2)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0f));
        g.fillRect (x + 1, y + 1, w - 2, 1);
    }

    // The line and the outline come after the header fill, which would otherwise cover them.
    g.setColour (theme::outline);
    g.fillRect (x, header.getBottom() - 1, w, 1);
    g.drawRect (area, 1);

    auto textX = x + textInset;
    auto available = std::max (0, w - 2 * textInset);

    if (iconId != 0)
    {
        drawIcon (g, static_cast<Icon> (iconId), { (float) textX, (float) y + 3.5f, 15.0f, 15.0f },
                  theme::textDim.brighter (0.25f));
        // The step never exceeds the room, so the room cannot turn negative. A 200 px panel has
        // 182 px between its insets and 160 px after an icon.
        const auto step = std::min (available, iconStep);
        textX += step;
        available -= step;
    }

    const auto titleFont = makeFont (FontFamily::text, 14.0f, juce::Font::bold);
    const auto titleWidth = std::min (widthOf (titleFont, title) + 4, available);
    g.setColour (theme::text);
    g.setFont (titleFont);
    g.drawText (title, textX, y, titleWidth, headerHeight, juce::Justification::centredLeft, true);

    auto rest = available - titleWidth;

    // With those 160 px and a title measured at 80 px, the title takes 84 and leaves 76. That is
    // above 60, so the subtitle is drawn in the 64 px left after the gap.
    if (subtitle.isEmpty() || rest <= roomForSubtitle)
        return;

    const auto gap = std::min (rest, 12);
    rest -= gap;
    g.setColour (theme::textDim);
    g.setFont (makeFont (FontFamily::text, 14.0f));
    g.drawFittedText (subtitle, textX + titleWidth + gap, y, rest, headerHeight, juce::Justification::centredLeft, 1,
                      0.9f);
}

void paintInfoCard (juce::Graphics& g, juce::Rectangle<int> area, const InfoCard& card)
{
    if (area.isEmpty())
        return;

    const auto bounds = area.toFloat();
    g.setGradientFill ({ theme::widget.withAlpha ((juce::uint8) 0xad), bounds.getTopLeft(), theme::windowBackground,
                         bounds.getBottomRight(), false });
    g.fillRoundedRectangle (bounds, 3.0f);
    g.setColour (theme::border.withAlpha ((juce::uint8) 0xd1));
    g.drawRoundedRectangle (bounds, 3.0f, 1.0f);

    const auto stripe = bounds.withWidth (std::min (4.0f, bounds.getWidth()));
    g.setGradientFill ({ card.accent.brighter (0.12f), stripe.getTopLeft(), card.accent.darker (0.08f),
                         stripe.getBottomLeft(), false });
    g.fillRoundedRectangle (stripe, 2.0f);

    // The inset is 17 px at the sides and 9 px above and below. An 80 px card thus has 62 px of
    // column: 15 for the label, 23 for the title and 24 for the detail.
    auto column = juce::Rectangle<int> (area.getX() + 17, area.getY() + 9, std::max (0, area.getWidth() - 34),
                                        std::max (0, area.getHeight() - 18));

    g.setColour (card.accent);
    g.setFont (makeFont (FontFamily::text, 12.5f, juce::Font::bold));
    g.drawText (card.label, column.removeFromTop (std::min (column.getHeight(), 15)), juce::Justification::centredLeft,
                true);

    g.setColour (theme::text);
    g.setFont (makeFont (FontFamily::text, 14.7f, juce::Font::bold));
    g.drawFittedText (card.title, column.removeFromTop (std::min (column.getHeight(), 23)),
                      juce::Justification::centredLeft, 1);

    g.setColour (theme::textDim.brighter (0.1f));
    g.setFont (makeFont (FontFamily::text, 12.5f));
    g.drawFittedText (card.detail, column, juce::Justification::centredLeft, 2);
}
} // namespace qelo
