/*
 * Holds the shared facts and geometry of the dock: titles, icons and header buttons per panel, the
 * places of buttons, view titles, and the painting of headers. Painting and hit testing use the
 * same step and the same right-to-left button order, so a change to one needs the same change in
 * the other. A header button's number doubles as its icon number, which lets one list of ints
 * serve both purposes. Apart from constant tables no state is kept; what is lit comes from the
 * DockState passed in.
 */
#include "workstation/frame/DockPanels.h"

#include "look/Fonts.h"
#include "look/Icons.h"
#include "look/Theme.h"

namespace qelo
{
namespace
{
constexpr int headerHeight = 22;
constexpr int headerButtonStep = 18;

const juce::Colour panelFill { 0xff2a2b2f };
const juce::Colour headerTop { 0xff3c3f45 };
const juce::Colour headerBottom { 0xff34363b };
const juce::Colour panelEdge { 0xff101113 };
const juce::Colour unlitButton { 0xff6d7178 };

using enum DockHeaderButton;

constexpr int id (DockHeaderButton button)
{
    return static_cast<int> (button);
}

// Tells whether a button shows an active state; close never does. The test for panelIndex >= 0
// matters for centre pages, which pass -1: maximisedDock is also -1 when nothing is maximised, and
// the two would otherwise match.
bool isLit (int button, int panelIndex, const DockState& dock)
{
    if (button == id (collapse))
        return panelIndex >= 0 && dock.isCollapsed (panelIndex);

    if (button == id (maximise))
        return panelIndex >= 0 && panelIndex == dock.maximisedDock;

    return button == id (search) && dock.treeSearchVisible;
}
} // namespace

// Rows are found by position, so their order must follow the panel indexes. The buttons of a row
// are listed from the right edge inwards. The result refers to static data and stays valid; an
// index out of range gets an entry without title, icon or buttons.
const DockPanelInfo& dockPanelInfo (int panel)
{
    static const std::array<DockPanelInfo, dockPanelCount> table { {
        { u8"Project", u8"Projekt", 41, { id (close), id (collapse), id (search) } },
        { u8"Capture settings", u8"Nastavení nahrávání", 8, { id (close), id (collapse) } },
        { u8"Wave editor", u8"Wave editor", 3, { id (close), id (maximise) } },
        { u8"Recording map", u8"Mapa nahrávání", 49, { id (close), id (maximise) } },
        { u8"Properties", u8"Vlastnosti", 42, { id (close), id (collapse) } },
        { u8"Tuner", u8"Ladička", 43, { id (close), id (collapse) } },
        { u8"ADSR envelope", u8"Obálka ADSR", 34, { id (close), id (collapse) } },
        { u8"MIDI monitor", u8"MIDI monitor", 44, { id (close), id (collapse) } },
    } };
    static const DockPanelInfo none { u8"", u8"", 0, {} };

    return panel >= 0 && panel < dockPanelCount ? table[(size_t) panel] : none;
}

juce::String dockPanelTitle (int panel, Language language)
{
    const auto& info = dockPanelInfo (panel);
    // pickLanguageText takes the Czech text first, while the table rows put English first.
    return pickLanguageText (language, juce::String (info.czechTitle), juce::String (info.englishTitle));
}

// Index 0 is the rightmost button. In a panel whose right edge is at 300, button 0 covers 276 to
// 294 and button 1 covers 258 to 276. The 12 px icon is painted 3 px inside this square, so the
// clickable area is larger than the picture.
juce::Rectangle<int> dockHeaderButtonBounds (juce::Rectangle<int> panel, int index)
{
    return { panel.getRight() - 24 - headerButtonStep * index, panel.getY() + 2, headerButtonStep, headerButtonStep };
}

// Buttons run from the left in steps of 26 px, below the 22 px header. An index out of range gives
// an empty rectangle, which no point can hit.
juce::Rectangle<int> waveToolButtonBounds (juce::Rectangle<int> panel, int index)
{
    if (index < 0 || index >= waveToolButtonCount)
        return {};

    const auto top = panel.getY() + 26;

    // The last button is tied to the right edge instead: it starts 31 px before it and, being 24
    // wide, ends 7 px before it, mirroring the margin on the left.
    if (index == waveToolButtonCount - 1)
        return { panel.getX() + 1 + std::max (0, panel.getWidth() - 2) - 30, top, 24, 22 };

    // Splits the row into groups with 9 px of extra space before index 4 and again before index
    // 11. Index 3 starts at 7 + 78 = 85, index 4 at 7 + 104 + 9 = 120.
    const auto widerGaps = (index > 3 ? 1 : 0) + (index > 10 ? 1 : 0);
    return { panel.getX() + 7 + 26 * index + 9 * widerGaps, top, 24, 22 };
}

// The workspace and the unused view have no title and give an empty string. The velocity layers
// title also names the capture source.
juce::String getViewTitle (View view, Language language, bool captureSourceHardware)
{
    const auto pick = [language] (const char8_t* czech, const char8_t* english)
    { return pickLanguageText (language, juce::String (czech), juce::String (english)); };

    switch (view)
    {
        case View::library: return pick (u8"Importované soubory – knihovna", u8"Imported files – library");
        case View::velocityLayers:
            return pick (u8"Vrstvy velocity", u8"Velocity layers") + juce::String (u8" – ")
                   + (captureSourceHardware ? "hardware" : "VST3");
        case View::zoneEditor: return pick (u8"Mapování – editor zón", u8"Mapping – zone editor");
        case View::exportPage: return pick (u8"Export a balení", u8"Export and packaging");
        case View::hardware: return pick (u8"Zapojení hardwaru", u8"Hardware connection");
        case View::kontakt: return "Kontakt NKI";
        case View::envelope: return pick (u8"Obálka hlasitosti (ADSR)", u8"Amplitude envelope (ADSR)");
        case View::layerMix: return pick (u8"Mix vrstev", u8"Layer mix");
        case View::unused:
        case View::workspace: break;
    }

    return {};
}

// Turns a requested number into a view, or nothing when the change is refused. During a capture
// only the view already open is accepted, and that test comes before the clamp: 99 is refused then
// even if layerMix is open, while without a capture it becomes layerMix.
std::optional<View> resolveViewRequest (int requested, View current, bool captureRunning)
{
    const auto target = requested == static_cast<int> (View::unused) ? static_cast<int> (View::workspace) : requested;
    if (captureRunning && target != static_cast<int> (current))
        return std::nullopt;

    return static_cast<View> (std::clamp (target, 0, static_cast<int> (View::layerMix)));
}

// Fills the whole panel and not just the header strip, so it has to run before anything is painted
// in the body.
void paintDockHeader (juce::Graphics& g, juce::Rectangle<int> panel, const juce::String& title, int iconId,
                      const std::vector<int>& headerButtons, int panelIndex, const DockState& dock)
{
    if (panel.getWidth() < 1 || panel.getHeight() < 1)
        return;

    const auto [x, y, w] = std::tuple (panel.getX(), panel.getY(), panel.getWidth());

    g.setColour (panelFill);
    g.fillRect (panel);

    g.setGradientFill ({ headerTop, 0.0f, (float) y, headerBottom, 0.0f, (float) (y + headerHeight), false });
    g.fillRect (x, y, w, headerHeight);

    g.setColour (panelEdge);
    g.fillRect (x, y + headerHeight - 1, w, 1);
    g.drawRect (panel, 1);

    // The title gets what icon and buttons leave over. In a panel 200 px wide with an icon and
    // three buttons that is 200 - 16 - 20 - 58 = 106 px. Without an icon the text starts 8 px from
    // the edge.
    auto titleArea = juce::Rectangle<int> (x + 8, y, std::max (0, w - 16), headerHeight);

    if (iconId != 0)
    {
        drawIcon (g, static_cast<Icon> (iconId), juce::Rectangle<int> (x + 8, y + 4, 14, 14).toFloat(), theme::textDim);
        titleArea.removeFromLeft (std::min (titleArea.getWidth(), 20));
    }

    titleArea.removeFromRight (
        std::min (titleArea.getWidth(), headerButtonStep * static_cast<int> (headerButtons.size()) + 4));

    g.setColour (theme::text);
    g.setFont (makeFont (FontFamily::text, 13.5f, juce::Font::bold));
    g.drawFittedText (title, titleArea, juce::Justification::centredLeft, 1, 0.9f);

    // Walks from the right edge inwards, in the order that dockHeaderButtonBounds uses for its
    // index.
    for (size_t i = 0; i < headerButtons.size(); ++i)
    {
        const auto button = headerButtons[i];
        const auto area = juce::Rectangle<int> (x + w - 21 - headerButtonStep * (int) i, y + 5, 12, 12);
        drawIcon (g, static_cast<Icon> (button), area.toFloat(),
                  isLit (button, panelIndex, dock) ? theme::accent : unlitButton);
    }
}

// Meant to be painted over the finished centre column: the fill is only about 14 % opaque (0x24 of
// 255), so the content stays visible beneath it. The text is centred in the top 40 px, and the
// border's size stops at 0 in a very small column.
void paintFileDropHint (juce::Graphics& g, juce::Rectangle<int> centreColumn, Language language)
{
    const auto hint = centreColumn.toFloat();

    g.setColour (theme::success.withAlpha ((juce::uint8) 0x24));
    g.fillRect (hint);

    const auto inset =
        juce::Rectangle<float> (hint.getX() + 6.0f, hint.getY() + 6.0f, std::max (0.0f, hint.getWidth() - 12.0f),
                                std::max (0.0f, hint.getHeight() - 12.0f));
    g.setColour (theme::success.withAlpha ((juce::uint8) 0xe6));
    g.drawRoundedRectangle (inset, 3.0f, 2.5f);

    g.setColour (theme::success);
    g.setFont (uiFont (13.0f));
    g.drawText (pickLanguageText (language, juce::String (u8"Pusť WAV / SFZ / SF2 soubory pro import"),
                                  "Drop WAV / SFZ / SF2 files to import"),
                centreColumn.withHeight (40), juce::Justification::centred, true);
}
} // namespace qelo
