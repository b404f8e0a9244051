/*
 * Turns the dock panel, the keyboard strip and a snapshot of the keys into the rectangles of the
 * recording map, and turns a point back into a cell or a list row. Everything is computed on
 * demand from the fields of MapGeometry, so no cached layout can go stale. Horizontal cell edges
 * come from mapNoteEdgeX and vertical ones from mapVelocityY; mapCellBounds joins the two. The
 * header strip is laid out from left to right, with tabs, state legend and buttons each starting
 * from the end of the one before.
 */
#include "workstation/capture/MapGeometry.h"

#include "look/Fonts.h"
#include "workstation/frame/FrameLayout.h"

namespace qelo
{
namespace
{
constexpr int dockHeaderHeight = 22;
constexpr int headerStripHeight = 28;
constexpr int tabHeight = 20;
constexpr int tabPadding = 20;
constexpr float topVelocityInset = 18.0f; ///< Between the grid's top and velocity 127.
constexpr float bottomVelocityInset = 3.0f;
constexpr int buttonGap = 4;
constexpr int buttonHeight = 22;

juce::String text (Language language, const char8_t* czech, const char8_t* english)
{
    return pickLanguageText (language, juce::String (czech), juce::String (english));
}

int stringWidth (const juce::Font& font, const juce::String& word)
{
    return roundHalfEven (juce::GlyphArrangement::getStringWidth (font, word));
}

// These words are only measured here. paintRecordingMapHeader draws its own copy of them, so the
// two must change together or the buttons no longer start where the legend ends.
const std::array<std::pair<const char8_t*, const char8_t*>, 4> stateWords { {
    { u8"Nahráno", u8"Recorded" },
    { u8"Nahrává se", u8"Recording" },
    { u8"Problém", u8"Problem" },
    { u8"Čeká", u8"Waiting" },
} };
} // namespace

juce::Rectangle<float> MapKeyAxis::keyRectangle (int key) const
{
    // The last test protects the lookup when fewer keys are stored than the range covers.
    if (key < lowKey || key > highKey || key - lowKey >= static_cast<int> (keys.size()))
        return {};

    return keys[static_cast<size_t> (key - lowKey)];
}

MapKeyAxis mapKeyAxisOf (const juce::MidiKeyboardComponent& keyboard)
{
    MapKeyAxis axis;
    axis.bounds = keyboard.getBounds();
    axis.lowKey = keyboard.getRangeStart();
    axis.highKey = keyboard.getRangeEnd();

    for (int key = axis.lowKey; key <= axis.highKey; ++key)
        axis.keys.push_back (keyboard.getRectangleForKey (key));

    return axis;
}

juce::Rectangle<int> MapGeometry::recordingMapKeysBounds() const
{
    return { panel.getX() + 1, panel.getY() + dockHeaderHeight, std::max (0, panel.getWidth() - 2), headerStripHeight };
}

juce::Rectangle<int> MapGeometry::recordingMapGridBounds() const
{
    // Capping at the keyboard's top gives a panel too low for its header a grid of height zero,
    // not a negative one.
    const int top = std::min (panel.getY() + dockHeaderHeight + headerStripHeight, keyboardStrip.getY());
    return { panel.getX() + 1, top, std::max (0, panel.getWidth() - 2), keyboardStrip.getY() - top };
}

juce::Rectangle<int> MapGeometry::recordingMapTabBounds (bool list, Language language) const
{
    const auto font = uiFont (12.0f);
    const int zonesWidth = stringWidth (font, text (language, u8"Zóny", u8"Zones")) + tabPadding;
    const int x = panel.getX() + 9, y = panel.getY() + 26;

    if (! list)
        return { x, y, zonesWidth, tabHeight };

    return { x + zonesWidth, y, stringWidth (font, text (language, u8"Seznam", u8"List")) + tabPadding, tabHeight };
}

int MapGeometry::recordingMapLegendEnd (Language language) const
{
    int x = recordingMapTabBounds (true, language).getRight() + 14;

    // The painter advances 13 px over the swatch and its gap, then the word, then 12 px more; 25
    // is the sum of the two.
    for (const auto& [czech, english] : stateWords)
        x += mapLegendWordWidth (text (language, czech, english)) + 25;

    return x;
}

std::vector<juce::Rectangle<int>> MapGeometry::recordingMapButtonBounds (const juce::StringArray& captions,
                                                                         Language language) const
{
    std::vector<juce::Rectangle<int>> buttons;
    const auto font = makeFont (FontFamily::text, 14.0f);
    int x = recordingMapLegendEnd (language) + buttonGap;
    const int y = recordingMapKeysBounds().getY() + 3;

    for (const auto& caption : captions)
    {
        const int width = stringWidth (font, caption) + tabPadding;
        buttons.emplace_back (x, y, width, buttonHeight);
        x += width + buttonGap;
    }

    return buttons;
}

float MapGeometry::mapNoteEdgeX (int note) const
{
    const auto kx = static_cast<float> (keys.bounds.getX());

    if (keys.keys.empty())
        return kx;

    if (note <= keys.lowKey)
        return kx + keys.keyRectangle (keys.lowKey).getX();

    if (note > keys.highKey)
        return kx + keys.keyRectangle (keys.highKey).getRight();

    // Black keys overlap white ones, so an edge is put halfway between two key centres: centres at
    // 100 and 108 give 104, plus the keyboard's left edge.
    const auto centre = [this] (int key) { return keys.keyRectangle (key).getCentreX(); };
    return kx + (centre (note - 1) + centre (note)) / 2.0f;
}

float MapGeometry::mapVelocityY (int velocity) const
{
    const auto keyboardTop = static_cast<float> (keyboardStrip.getY());
    // 50 is the dock header's 22 plus the strip's 28. With the panel at 0 and the keyboard at 300,
    // velocities run from 68 down to 297, and 64 lands near 181.6.
    const auto top = static_cast<float> (std::min (keyboardStrip.getY(), panel.getY() + 50)) + topVelocityInset;
    const auto v = static_cast<float> (std::clamp (velocity, 0, 127));
    return top + (keyboardTop - bottomVelocityInset - top) * (127.0f - v) / 127.0f;
}

juce::Rectangle<float> MapGeometry::mapCellBounds (const RecordingMapCell& cell) const
{
    const auto left = static_cast<float> (keys.bounds.getX());
    const auto right = static_cast<float> (keys.bounds.getRight());
    const float x1 = std::max (mapNoteEdgeX (cell.keyLow), left);
    // A cell wholly beyond the keyboard gets the same edge twice, so its width becomes 0 and
    // isCellShown rejects it.
    const float x2 = std::min (mapNoteEdgeX (cell.keyHigh + 1), right);
    const float top = mapVelocityY (cell.velocityHigh);
    // The lower edge is the line of the velocity below, so layers 1-64 and 65-127 meet at 64
    // without a gap in the scale.
    const float bottom = mapVelocityY (cell.velocityLow - 1);
    return { x1 + 0.5f, top + 0.5f, std::max (0.0f, x2 - x1 - 1.0f), std::max (2.0f, bottom - top - 1.0f) };
}

int MapGeometry::mapCellAt (const RecordingMapModel& model, juce::Point<float> position) const
{
    // Later cells are drawn over earlier ones where layers overlap, so the last one is what shows.
    for (auto i = static_cast<int> (model.cells.size()); --i >= 0;)
        if (isCellShown (model.cells[(size_t) i]) && mapCellBounds (model.cells[(size_t) i]).contains (position))
            return i;

    return -1;
}

namespace mapList
{
int visibleRows (juce::Rectangle<int> grid)
{
    return std::max (1, (grid.getHeight() - headerHeight) / rowHeight);
}

int clampedScroll (int scroll, int rowCount, juce::Rectangle<int> grid)
{
    return std::clamp (scroll, 0, std::max (0, rowCount - visibleRows (grid)));
}

std::optional<int> rowAt (juce::Rectangle<int> grid, int scroll, int rowCount, juce::Point<int> position)
{
    if (position.y < grid.getY() + headerHeight)
        return std::nullopt;

    // At 65 px below the grid's top with a scroll of 5, (65 - 22) / 20 gives 2, so the row is 7.
    const int row = (position.y - grid.getY() - headerHeight) / rowHeight + scroll;
    return row < rowCount ? std::optional (row) : std::nullopt;
}
} // namespace mapList

int mapLegendWordWidth (const juce::String& word)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (uiFont (12.0f), word, 0.0f, 0.0f);
    return roundHalfEven (glyphs.getBoundingBox (0, -1, true).getWidth());
}
} // namespace qelo
