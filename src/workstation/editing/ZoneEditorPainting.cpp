/*
 * Draws the mapping page from the shared regions, the selection and any running drag, without
 * changing them. paintZoneEditorPanel draws the panel and slider labels first, then either the
 * empty card or, in this order, the strip, the grid lines and the zones, so that later layers
 * cover earlier ones. Positions come from zonePageLayout, zoneEditorBounds and ZoneGrid, which
 * placement and mouse handling use too; changing a scale here alone would separate what is seen
 * from what a press hits.
 */
#include "workstation/editing/ZoneEditor.h"

#include "look/Fonts.h"
#include "look/LayerColours.h"
#include "look/Theme.h"
#include "model/NoteNames.h"
#include "workstation/UiTexts.h"
#include "workstation/capture/PanelFrame.h"
#include "workstation/frame/VelocityLayers.h"

#include <cmath>

namespace qelo
{
namespace
{
// Equals the 18 px that zonePageLayout leaves above each slider.
constexpr int labelHeight = 18;
constexpr int emptyCardCut = 132; ///< The slider band below the card.
// Both ends of the velocity scale are listed because paintGridLines draws 127 and 1 stronger, as
// the borders.
constexpr std::array gridVelocities { 127, 112, 96, 80, 64, 48, 32, 16, 1 };
constexpr int widestUnselectedLabelZone = 52; ///< px from which an unselected zone names its root.

const juce::Colour black { 0xff000000 };
const juce::Colour white { 0xffffffff };

juce::Font textFont (float height, int style = juce::Font::plain)
{
    return makeFont (FontFamily::text, height, style);
}

juce::Font fixedFont (float height, int style = juce::Font::plain)
{
    return makeFont (FontFamily::fixed, height, style);
}

float textWidth (const juce::Font& font, const juce::String& text)
{
    return juce::GlyphArrangement::getStringWidth (font, text);
}

/** The strip's items take their widths from the left, each no more than is left. */
struct StripCursor
{
    // What is still free. paintStrip also cuts from its right side, so an item's place depends on
    // the order of the calls.
    juce::Rectangle<int> rest;

    juce::Rectangle<int> take (int width) { return rest.removeFromLeft (std::min (width, rest.getWidth())); }
};

juce::String fileNameOf (const ZevuraVegion& region)
{
    // Projects made on Windows keep backslashes in their paths.
    const auto path = region.wav.getFullPathName();
    // Each step returns the whole text when its separator is absent, so both kinds of path and
    // bare names work: "D:\set\C3.wav" and "/set/C3.wav" both give "C3.wav".
    return path.fromLastOccurrenceOf ("\\", false, false).fromLastOccurrenceOf ("/", false, false);
}

// Needs at least one region, since it names one of them; the caller returns before this on an
// empty list.
void paintStrip (juce::Graphics& g, juce::Rectangle<int> area, const juce::Array<ZevuraVegion>& regions, int selected,
                 ZoneKeyRange keys, const WorkstationState& state)
{
    const auto width = std::max (0, area.getWidth() - 36), height = std::max (0, area.getHeight() - 36);
    const auto top = std::min (12, height);
    // Begins 30 px below the area's top and is up to 30 px high, which ends it 14 px above a grid
    // that starts at 74. In a low area the height shrinks to 0.
    const juce::Rectangle<int> strip (area.getX() + 18, area.getY() + 18 + top, width, std::min (30, height - top));

    g.setColour (theme::widget.withAlpha (0.78f));
    g.fillRoundedRectangle (strip.toFloat(), 3.0f);
    g.setColour (theme::border);
    g.drawRoundedRectangle (strip.toFloat(), 3.0f, 1.0f);

    StripCursor cursor { { strip.getX() + 10, strip.getY(), std::max (0, width - 20), strip.getHeight() } };
    const auto item = [&] (const juce::String& text, int itemWidth, juce::Colour colour, const juce::Font& font)
    {
        g.setColour (colour);
        g.setFont (font);
        g.drawText (text, cursor.take (itemWidth), juce::Justification::centredLeft, true);
    };

    item ("ZONES", 52, theme::textDim, textFont (12.5f));
    item (juce::String (regions.size()), 45, theme::accentBright, textFont (13.7f, juce::Font::bold));
    item ("LAYERS", 58, theme::textDim, textFont (12.5f));
    item ("1-127", 44, theme::success, textFont (13.7f, juce::Font::bold));
    item ("VISIBLE", 58, theme::textDim, textFont (12.5f));
    item (noteName (keys.first) + " - " + noteName (keys.last), 120, theme::text, textFont (12.7f, juce::Font::bold));

    const auto hint =
        state.pick (u8"TÁHNI UVNITŘ = POSUN  •  OKRAJ VLEVO/VPRAVO = NOTY  •  OKRAJ NAHOŘE/DOLE = VELOCITY",
                    u8"DRAG INSIDE = MOVE  •  LEFT/RIGHT EDGE = NOTES  •  TOP/BOTTOM EDGE = VELOCITY");
    const auto hintFont = textFont (12.5f, juce::Font::bold);
    // A reference, so cutting the hint off the right side also shortens what the last item can
    // take.
    auto& rest = cursor.rest;
    // Rounded up with 6 px to spare so that the text is not squeezed by a fraction of a pixel.
    // When less room is left, drawFittedText may narrow the text to 0.8 of its width.
    const auto hintWidth = std::min ((int) std::ceil (textWidth (hintFont, hint)) + 6, rest.getWidth());
    g.setColour (theme::amber.withAlpha (0.85f));
    g.setFont (hintFont);
    g.drawFittedText (hint, rest.removeFromRight (hintWidth), juce::Justification::centredRight, 1, 0.8f);

    rest.removeFromLeft (std::min (16, rest.getWidth()));
    // Without a valid selection the index is clamped, so -1 names the first region.
    const auto& shown = regions.getReference (juce::jlimit (0, regions.size() - 1, selected));
    // Comes last and takes all that remains, so a long file name is cut short before it can push
    // out the hint.
    item (state.pick (u8"Vybráno: ", "Selected: ") + fileNameOf (shown), rest.getWidth(), theme::textDim,
          textFont (12.5f));
}

void paintGridLines (juce::Graphics& g, const ZoneGrid& grid)
{
    const auto [gx, gy, gw, gh] =
        std::tuple (grid.bounds.getX(), grid.bounds.getY(), grid.bounds.getWidth(), grid.bounds.getHeight());

    g.setColour (theme::widget);
    g.fillRoundedRectangle (grid.bounds.toFloat(), 3.0f);
    g.setColour (theme::border);
    g.drawRoundedRectangle (grid.bounds.toFloat(), 3.0f, 1.0f);

    g.setFont (fixedFont (12.5f, juce::Font::bold));

    for (const auto velocity : gridVelocities)
    {
        // Velocity 1 gives the bottom coordinate, so its line lies directly under the grid's last
        // pixel row.
        const auto y = grid.velocityY (velocity);
        const auto edge = velocity == 127 || velocity == 1;
        g.setColour (theme::border.withAlpha (edge ? 0.55f : 0.22f));
        g.fillRect (gx, y, gw, 1);
        g.setColour (theme::textDim);
        // The label ends 6 px before the grid, inside the left margin that zoneEditorBounds keeps
        // free.
        g.drawText ("V" + juce::String (velocity), juce::Rectangle<int> (gx - 52, y - 8, 46, 16),
                    juce::Justification::centredRight, false);
    }

    g.setFont (fixedFont (12.5f));

    for (auto key = grid.range.first; key <= grid.range.last; ++key)
    {
        // For the last key, keyX of the key after it is the grid's right edge, so no special case
        // is needed.
        const auto x0 = grid.keyX (key), x1 = grid.keyX (key + 1);
        // MIDI notes that divide by 12 are the Cs, such as 60; they get a stronger line and a
        // name.
        const auto isC = key % 12 == 0;

        if (isBlackKey (key))
        {
            // The cast selects the overload that takes 0 to 255, where 0x12 is about 7 percent; a
            // plain int would be ambiguous between that and the float one.
            g.setColour (black.withAlpha ((juce::uint8) 0x12));
            g.fillRect (x0, gy, std::max (1, x1 - x0), gh);
        }

        g.setColour (theme::border.withAlpha (isC ? 0.5f : 0.13f));
        g.fillRect (x0, gy, 1, gh);

        // The end keys are named even when they are no C, so the visible range can be read off the
        // grid.
        if (isC || key == grid.range.first || key == grid.range.last)
        {
            g.setColour (theme::textDim.brighter (0.12f));
            g.drawText (noteName (key), juce::Rectangle<int> (x0 + 2, gy + gh - 17, std::max (34, x1 - x0 + 24), 14),
                        juce::Justification::centredLeft, false);
        }
    }
}

void paintZone (juce::Graphics& g, const ZoneGrid& grid, const ZevuraVegion& region, const ZoneSpan& zone,
                juce::Colour colour, bool selected)
{
    const auto& keys = grid.range;
    // Cuts the box to the visible keys. The caller has skipped zones that lie wholly outside,
    // which would otherwise shrink to a false one at the border key.
    const auto low = juce::jlimit (keys.first, keys.last, zone.keyLow);
    const auto high = juce::jlimit (keys.first, keys.last, zone.keyHigh);
    const auto x = (float) grid.keyX (low) + 1.5f;
    // The 3 px are the 1.5 px inset on both sides, which keeps neighbours apart. On 672 px for
    // keys 48 to 72, key 60 runs from 323 to 349 and its box is 23 px wide; the minimum of 4
    // leaves at least 1.
    const auto width = (float) std::max (4, grid.keyX (high + 1) - grid.keyX (low)) - 3.0f;
    const auto y = (float) grid.velocityY (zone.velocityHigh) + 1.5f;
    const auto velocityHeight =
        (int) std::nearbyint ((double) (zone.velocityHigh - zone.velocityLow) * grid.bounds.getHeight() / 126.0);
    // A zone of a single velocity has a difference of 0, so the minimum of 8 px keeps it visible.
    // Velocities 64 to 127 on a 392 px grid give 196 - 3 = 193.
    const auto height = (float) std::max (8, velocityHeight - 3);
    const juce::Rectangle<float> box (x, y, width, height);

    g.setColour (colour.withAlpha (selected ? 0.62f : 0.25f));
    g.fillRoundedRectangle (box, 4.0f);

    if (selected)
    {
        g.setColour (white);
        g.drawRoundedRectangle (box, 4.0f, 2.0f);
    }
    else
    {
        g.setColour (colour.withAlpha ((juce::uint8) 0xcc));
        g.drawRoundedRectangle (box, 4.0f, 1.0f);
    }

    // Tests the visible range, not the zone's own keys, so a root outside its zone is marked
    // beside the box.
    if (keys.first <= region.rootKey && region.rootKey <= keys.last)
    {
        // The added half puts the line in the middle of the key's column: root 60 on keys 48 to 72
        // and 672 px gives 12.5 / 25 * 672 = 336 px from the left.
        const auto rootX =
            grid.bounds.getX()
            + (int) std::nearbyint ((region.rootKey - keys.first + 0.5) / grid.keyCount() * grid.bounds.getWidth());
        const auto top = y + 3.0f, bottom = y + height - 3.0f;

        if (bottom > top)
        {
            g.setColour ((selected ? white : colour).withAlpha ((juce::uint8) 0xe0));
            g.fillRect (juce::Rectangle<float> ((float) rootX, top, 1.0f, bottom - top));
        }
    }

    // A selected zone is named at any width; for the others the width after the inset counts.
    if (! selected && width < (float) widestUnselectedLabelZone)
        return;

    const juce::Rectangle<int> label ((int) std::nearbyint (x) + 4, (int) std::nearbyint (y) + 1,
                                      std::max (0, (int) std::nearbyint (width) - 8),
                                      std::max (0, (int) std::nearbyint (height) - 2));
    g.setColour (selected ? theme::text : theme::text.withAlpha ((juce::uint8) 0xbd));
    g.setFont (selected ? textFont (10.1f, juce::Font::bold) : textFont (8.9f));
    g.drawText (noteName (region.rootKey), label, juce::Justification::centred, false);
}
} // namespace

void ZoneEditor::paintZoneEditorPanel (juce::Graphics& g, juce::Rectangle<int> area) const
{
    const auto& state = context.state;
    paintTitledPanel (g, area, context.texts.uiText ("MAPPING / ZONE EDITOR"), context.texts.uiText ("ZE_SUB"),
                      state.language);

    // Both label arrays follow the order of ZoneEditor::sliders().
    static constexpr std::array<const char8_t*, 5> czechLabels { u8"Základní nota", u8"Od noty", u8"Do noty",
                                                                 u8"Velocity od", u8"Velocity do" };
    static constexpr std::array<const char8_t*, 5> englishLabels { u8"Root note", u8"Low note", u8"High note",
                                                                   u8"Low velocity", u8"High velocity" };
    const auto layout = zonePageLayout (area);
    g.setColour (theme::textDim);
    g.setFont (uiFontLarge (10.5f));

    // Runs before the check for regions, so the sliders keep their labels on an empty page.
    for (size_t i = 0; i < layout.sliders.size(); ++i)
    {
        const auto slider = layout.sliders[i];
        g.drawText (state.pick (czechLabels[i], englishLabels[i]),
                    juce::Rectangle<int> (slider.getX(), slider.getY() - labelHeight, slider.getWidth(), labelHeight),
                    juce::Justification::centredLeft, true);
    }

    // Held in a local until the end, as the references below point into it.
    const auto shared = context.engines.controller.shareRegions();

    if (shared == nullptr || shared->isEmpty())
    {
        // The cut keeps the card clear of the sliders: an area 600 px high leaves 468 for it.
        paintEmptyStateCard (g, area.withHeight (std::max (0, area.getHeight() - emptyCardCut)),
                             state.pick (u8"Žádné zóny k mapování", "No zones to map"),
                             state.pick (u8"Nejdřív nahraj samply, importuj WAVy nebo otevři projekt.",
                                         "Capture, import WAV files or open a project first."));
        return;
    }

    const auto& regions = *shared;
    // The range depends on root keys alone, so dragging a zone's edges does not rescale the grid.
    const ZoneGrid grid (zoneEditorBounds (area), zoneEditorKeyRange (regions));
    paintStrip (g, area, regions, state.selectedRegion, grid.range, state);
    paintGridLines (g, grid);

    const auto layers = collectVelocityLayers (regions);
    const auto layerCount = (int) layers.size();

    // List order decides what lies on top, and zoneAt relies on it. The selected zone is not
    // raised, so a later one can cover it.
    for (int i = 0; i < regions.size(); ++i)
    {
        const auto& region = regions.getReference (i);
        // The zone being dragged shows where the drag has it, until the release commits it.
        const auto dragged =
            (zoneDragActive || sliderDragActive) && draggedSpan.has_value() && region.id == dragSource.id;
        const auto zone = dragged ? *draggedSpan : ZoneSpan::of (region);

        // Tests the dragged position where there is one, so a zone moved out of view disappears
        // during the drag.
        if (zone.keyHigh < grid.range.first || zone.keyLow > grid.range.last)
            continue;

        // Looks up the stored velocities, not the dragged ones, so a zone keeps its colour while
        // its velocity edges move.
        const auto layer =
            std::find (layers.begin(), layers.end(), VelocityLayer { region.velocityLow, region.velocityHigh });
        const auto colour = velocityLayerColour ((int) std::distance (layers.begin(), layer), layerCount);
        paintZone (g, grid, region, zone, colour, i == state.selectedRegion);
    }
}

void ZoneEditor::paintEmptyStateCard (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title,
                                      const juce::String& text)
{
    // An area of 800 x 468 at the origin gives a card of 700 x 268 at (50, 100); smaller areas end
    // at a size of 0.
    const juce::Rectangle<int> card (area.getX() + 50, area.getY() + 100, std::max (0, area.getWidth() - 100),
                                     std::max (0, area.getHeight() - 200));

    g.setColour (theme::windowBackground);
    g.fillRoundedRectangle (card.toFloat(), 3.0f);
    g.setColour (theme::border);
    g.drawRoundedRectangle (card.toFloat(), 3.0f, 1.0f);

    const auto titleHeight = std::min (62, card.getHeight());
    g.setColour (theme::text);
    g.setFont (textFont (18.0f));
    g.drawText (title, card.withHeight (titleHeight), juce::Justification::centred, true);

    g.setColour (theme::textDim);
    g.setFont (textFont (13.5f));
    // The text starts 30 px below the title's part and keeps 30 px from the other sides. In the
    // 268 px card, with 62 for the title, 146 px remain for up to three lines.
    g.drawFittedText (text,
                      { card.getX() + 30, card.getY() + titleHeight + 30, std::max (0, card.getWidth() - 60),
                        std::max (0, card.getHeight() - titleHeight - 60) },
                      juce::Justification::centredTop, 3);
}
} // namespace qelo
