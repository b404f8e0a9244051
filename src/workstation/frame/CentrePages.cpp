/*
 * Draws the fixed texts of two centre pages, velocity layers and hardware connection, around
 * controls that the layout places separately. Both painters first let DockPainter::paintPageFrame
 * draw the header, then place everything inside a PageArea, so the frame must come first or it
 * would cover the texts. Nothing is kept between calls: wording follows the language and capture
 * source in WorkstationState, and the readiness box follows the HardwarePageFacts handed in. The
 * vertical offsets are fixed sums, so they have to stay in step with the positions the layout
 * gives the controls.
 */
#include "workstation/frame/CentrePages.h"

#include "core/Utf8.h"
#include "look/Fonts.h"
#include "look/Theme.h"
#include "workstation/UiTexts.h"
#include "workstation/frame/DockPainter.h"

namespace qelo
{
namespace
{
const juce::Colour boxFill { 0xff141517 };
constexpr int velocityLayersIcon = 23;
constexpr int hardwareIcon = 2;

// The part of a page left for content: 15 px in from each side, 32 px down from the top to clear
// the header, and 11 px up from the bottom. An area of 400 by 300 at the origin gives x 15, y 32,
// width 370 and height 257. Width and height stop at 0 for a tiny area, so later sums never start
// from a negative size.
struct PageArea
{
    int x, y, width, height;

    explicit PageArea (juce::Rectangle<int> area)
        : x (area.getX() + 15),
          y (area.getY() + 32),
          width (std::max (0, area.getWidth() - 30)),
          height (std::max (0, area.getHeight() - 43))
    {
    }
};
} // namespace

// Hardware capture gets the intro alone; otherwise a heading for the capture order follows it. The
// wording of the intro differs to match, since the hardware text does not mention an order.
void paintVelocityLayersPage (juce::Graphics& g, juce::Rectangle<int> area, const WorkstationState& state)
{
    DockPainter::paintPageFrame (g, area, state, velocityLayersIcon);
    const PageArea page (area);

    const auto intro = state.captureSourceHardware
                           ? state.pick (u8"Rozdělení 1–127 na vrstvy a síla úhozu, kterou se každá vrstva nahraje. "
                                         u8"Táhni hranice nebo klikni na vrstvu a uprav úhoz.",
                                         u8"Split of 1–127 into layers and the strike used to record each layer. Drag "
                                         u8"the boundaries or click a layer to edit its strike.")
                           : state.pick (u8"Rozdělení 1–127 na vrstvy, pořadí nahrávání a síla úhozu každé vrstvy. "
                                         u8"Táhni hranice nebo zadej čísla.",
                                         u8"Split of 1–127 into layers, the capture order and the strike of each "
                                         u8"layer. Drag the boundaries or type the values.");
    const auto introHeight = std::min (34, page.height);

    g.setColour (theme::textDim);
    g.setFont (uiFont (12.5f, juce::Font::plain));
    g.drawFittedText (intro, { page.x, page.y, page.width, introHeight }, juce::Justification::topLeft, 2);

    if (state.captureSourceHardware)
        return;

    // The heading's height is cut to what the page has left. With a page height of 257 there are
    // 217 px below y, so it gets its full 20; with a page height of 30 the intro takes all 30, the
    // rest is -6 and the clamp gives 0.
    const auto y = page.y + introHeight + 6;
    g.setColour (theme::text);
    g.setFont (uiFont (12.5f, juce::Font::bold));
    g.drawText (state.pick (u8"Pořadí nahrávání", u8"Capture order"),
                juce::Rectangle<int> (page.x, y, page.width, std::clamp (page.y + page.height - y, 0, 20)),
                juce::Justification::centredLeft, true);
}

void paintHardwarePage (juce::Graphics& g, juce::Rectangle<int> area, const WorkstationState& state,
                        const HardwarePageFacts& facts)
{
    DockPainter::paintPageFrame (g, area, state, hardwareIcon);
    const PageArea page (area);
    // All three facts are needed. When one is missing, at least one of the advice branches below
    // runs, so the warning box has a reason to show.
    const auto ready = facts.midiOutOpen && facts.inputPairReady && facts.audioReady;
    const auto text = [&state] (const char* key) { return UiTexts::uiText (state.language, key); };
    const auto bottom = page.y + page.height;
    // Height left above the page's bottom edge, never negative. The box uses it to shrink: a page
    // height of 257 leaves 257 - 222 = 35 px instead of the full 64.
    const auto rest = [bottom] (int y) { return std::max (0, bottom - y); };

    g.setColour (theme::textDim);
    g.setFont (uiFont (12.5f, juce::Font::plain));
    g.drawFittedText (
        state.pick (u8"Nahrávání externího nástroje: QELO posílá noty kabelem MIDI OUT a nahrává stereo vstup zvukové "
                    u8"karty. MIDI výstup, audio vstup a plán nahrávání nastavíš vlevo v Nastavení nahrávání.",
                    u8"Capturing an external instrument: QELO sends notes through MIDI OUT and records the stereo "
                    u8"input of the audio interface. MIDI output, audio input and the capture plan are set in Capture "
                    u8"settings on the left."),
        { page.x, page.y, page.width, std::min (36, page.height) }, juce::Justification::topLeft, 2);

    // The labels sit below the intro, above the name editor and the effect buttons that the layout places.
    auto y = page.y + std::min (36, page.height) + 54;
    g.setColour (theme::text);
    g.setFont (uiFont (12.5f, juce::Font::bold));
    g.drawText (state.pick (u8"Název nástroje", u8"Instrument name"), page.x, y, page.width, 20,
                juce::Justification::centredLeft, true);
    // Skips the label's own 20 px and then 34 px for the name editor under it.
    y += 20 + 34;
    g.drawText (state.pick (u8"Efekt při nahrávání", u8"Effect while recording"), page.x, y, page.width, 20,
                juce::Justification::centredLeft, true);
    y += 20;

    g.setFont (uiFont (12.0f, juce::Font::plain));

    if (facts.activeEffects.isNotEmpty())
    {
        g.setColour (theme::success);
        g.drawText (state.pick (u8"Nahrávání s efektem: ", u8"Recording with effect: ") + facts.activeEffects, page.x,
                    y, page.width, 18, juce::Justification::centredLeft, true);
    }
    else
    {
        g.setColour (theme::textDim);
        g.drawText (state.pick (u8"Nahrávání bez efektu", u8"Recording without effect"), page.x, y, page.width, 18,
                    juce::Justification::centredLeft, true);
    }

    // Skips the 18 px effect line and 40 px for the effect buttons.
    y += 18 + 40;
    const juce::Rectangle<int> box (page.x, y, page.width, std::min (64, rest (y)));
    const auto stateColour = ready ? theme::success : theme::warning;

    g.setColour (boxFill);
    g.fillRect (box);
    // The cast selects the 8-bit overload of withAlpha; a plain int would be ambiguous between
    // that and the float one. 0xcc is 204 of 255, so the edge is 80 % opaque.
    g.setColour (stateColour.withAlpha ((juce::uint8) 0xcc));
    g.drawRect (box, 1);

    g.setColour (stateColour);
    g.setFont (uiFont (13.0f, juce::Font::bold));
    g.drawText (text (ready ? "HW_READY" : "HW_SETUP"), page.x + 12, box.getY() + 8, page.width - 24, 20,
                juce::Justification::centredLeft, true);

    juce::String advice;

    if (ready)
        advice = state.pick (u8"Vše připraveno. Zahraj na nástroj a sleduj vstup v měřiči nahoře; nahrávání spustíš "
                             u8"tlačítkem Nahrát.",
                             u8"Everything is ready. Play the instrument and watch the input meter at the top; start "
                             u8"with Record.");
    else
    {
        // Several reasons can apply at once and are joined into one text with two spaces between
        // them. The trailing pair left when the input is ready is removed by trimEnd below.
        if (! facts.audioReady)
            advice << text ("HW_NO_AUDIO") << "  ";

        if (! facts.midiOutOpen)
            advice << text ("HW_NO_MIDI") << "  ";

        if (! facts.inputPairReady)
            advice << text ("HW_NO_INPUT");
    }

    // The padding of 12 and 8 px matches the headline's offset above. The top 20 px of the inner
    // area belong to that headline, which leaves 48 - 20 = 28 px for two lines of advice in a full
    // box.
    const auto inner = box.reduced (12, 8);
    g.setColour (theme::textDim);
    g.setFont (uiFont (12.0f, juce::Font::plain));
    g.drawFittedText (advice.trimEnd(), inner.withTrimmedTop (std::min (inner.getHeight(), 20)),
                      juce::Justification::topLeft, 2);

    // Follows the box's real bottom, so the plan line moves up when the box was shortened.
    y = box.getBottom() + 10;
    g.drawFittedText (facts.planLine, { page.x, y, page.width, 20 }, juce::Justification::centredLeft, 1);
}
} // namespace qelo
