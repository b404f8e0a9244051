/*
 * Lays out and paints the MIDI log in two forms: a table with a header for the monitor window, and
 * a compact list for the dock panel. midiMonitorLayout turns a width and a height into rectangles,
 * and the table painters take their places from it. Entries arrive oldest first; the table reads
 * them from the end, so the newest is on top, while the panel keeps their order and shows the
 * newest at the bottom. One clock reading is passed down to all rows of a paint, so their times
 * refer to the same moment.
 */
#include "tools/MidiMonitorPainting.h"

#include "look/Fonts.h"
#include "look/Theme.h"

namespace qelo
{
namespace
{
// The window
constexpr int buttonMargin = 8, buttonTop = 7, buttonGap = 6;
constexpr int clearButtonWidth = 96, pauseButtonWidth = 110, buttonHeight = 26;
constexpr int headerHeight = 40, headerTextInset = 12, tableInset = 8;
constexpr int columnBandHeight = 22, columnsLeft = 16;
// One width fewer than there are columns, because the last column takes whatever remains after
// these 328 px.
constexpr std::array<int, MidiMonitorLayout::columnCount - 1> fixedColumnWidths { 104, 52, 126, 46 };
const juce::Colour rowStripe = juce::Colours::white.withAlpha ((juce::uint8) 6);

// The dock panel
constexpr int panelInset = 7, panelTop = 26, panelBottom = 5, panelRowHeight = 18, panelColumnPadding = 6;
constexpr int panelHintHeight = 54, panelHintLines = 4;
constexpr float panelFontHeight = 13.0f, panelDataSqueeze = 0.8f;
const juce::Colour panelOutColour { 0xffb98cff };
const juce::Colour panelNoteColour { 0xffffb340 };

juce::String pick (bool czech, const juce::String& czechText, const juce::String& englishText)
{
    return czech ? czechText : englishText;
}

juce::Font rowFont()
{
    return makeFont (FontFamily::fixed, readableFontHeight (13.0f));
}

// The titles must keep the order of the column numbers that paintTableRow passes to its cell
// lambda, since the two are matched by position alone.
void paintColumnTitles (juce::Graphics& g, const MidiMonitorLayout& layout, bool czech)
{
    const std::array<juce::String, MidiMonitorLayout::columnCount> titles {
        pick (czech, u8"Čas", "Time"), pick (czech, u8"Směr", "Dir"), pick (czech, u8"Zpráva", "Message"),
        pick (czech, u8"Kanál", "Ch"), pick (czech, u8"Data", "Data")
    };

    g.setColour (theme::headerBottom);
    g.fillRect (layout.columnBand);
    g.setColour (theme::textDim);
    g.setFont (uiFont (12.0f, juce::Font::bold));

    for (size_t i = 0; i < titles.size(); ++i)
        g.drawText (titles[i], layout.columns[i], juce::Justification::centredLeft, true);
}

// The index is the place on the screen, not in the log, so the stripes stay put while messages
// move through them. The font must already be set by the caller; only colours are changed here.
void paintTableRow (juce::Graphics& g, const MidiMonitorLayout& layout, int index, const MidiLog::Entry& entry,
                    MidiClockReading now)
{
    const auto row = layout.row (index);

    if (index % 2 == 1)
    {
        g.setColour (rowStripe);
        g.fillRect (row);
    }

    juce::String message, data;
    describeMidiMessage (midiMessageOf (entry), message, data);

    // The horizontal extent comes from the column and the vertical one from the row, because the
    // column rectangles lie in the title band.
    const auto cell = [&] (int column, const juce::String& text, juce::Colour colour)
    {
        const auto& area = layout.columns[(size_t) column];
        g.setColour (colour);
        g.drawText (text, area.getX(), row.getY(), area.getWidth(), row.getHeight(), juce::Justification::centredLeft,
                    true);
    };

    cell (0, midiLogTimeText (entry, now), theme::textDim);
    cell (1, entry.toHardwareOut ? "OUT" : "IN", entry.toHardwareOut ? theme::amber : theme::accent);
    cell (2, message, theme::text);
    cell (3, midiChannelText (entry), theme::textDim.brighter (0.2f));
    cell (4, data, theme::text);
}

// Rounds up, so that a width of 41.2 becomes 42; a column cut down to 41 could end its text in an
// ellipsis.
int textWidth (const juce::Font& font, const juce::String& text)
{
    return (int) std::ceil (juce::GlyphArrangement::getStringWidth (font, text));
}

// Measures with the font that is current on the graphics context, so the caller must set the font
// before the first row. The row is passed by value and used up from the left as columns are taken.
void paintPanelRow (juce::Graphics& g, juce::Rectangle<int> row, const MidiLog::Entry& entry, MidiClockReading now)
{
    const auto font = g.getCurrentFont();
    const auto texts = describeMidiMessageForPanel (midiMessageOf (entry));

    // Each column takes what its text needs; the data gets the rest of the row.
    const auto column = [&] (const juce::String& text, juce::Colour colour)
    {
        // In a 200 px row a 60 px text takes 66 with its padding and leaves 134. A text wider than
        // the rest takes all of it, and the columns after it get no width.
        const auto area = row.removeFromLeft (std::min (textWidth (font, text) + panelColumnPadding, row.getWidth()));
        g.setColour (colour);
        g.drawText (text, area, juce::Justification::centredLeft, true);
    };

    column (midiLogTimeText (entry, now), theme::textDim);
    column (entry.toHardwareOut ? juce::String (u8"→ ") + texts.message : texts.message,
            entry.toHardwareOut ? panelOutColour : theme::accentBright);

    // An empty note takes no column, not even its padding, so the data then starts further left.
    if (texts.note.isNotEmpty())
        column (texts.note, panelNoteColour);

    g.setColour (theme::text);
    g.drawFittedText (texts.data, row, juce::Justification::centredLeft, 1, panelDataSqueeze);
}
} // namespace

// The index isn't checked against the table, so callers have to stay below rowsThatFit.
juce::Rectangle<int> MidiMonitorLayout::row (int index) const
{
    return { table.getX(), firstRowY + index * rowHeight, table.getWidth(), rowHeight };
}

// Buttons are placed from the right edge inwards and the header text gets what they leave. At 600
// by 400, "clear" starts at 496 and "pause" at 380, the header text is 362 px wide, the table
// covers y 48 to 392 and the first row starts at 70.
MidiMonitorLayout midiMonitorLayout (int width, int height)
{
    MidiMonitorLayout layout;
    // In a low window the buttons shrink to keep 7 px above and below, so a height of 30 gives 16.
    // At 40 the formula would give 26 as well, so there is no jump.
    const auto buttonsHigh = height >= headerHeight ? buttonHeight : std::max (0, height - 14);
    const auto clearWidth = std::max (0, std::min (width - 2 * buttonMargin, clearButtonWidth));
    layout.clearButton = { width - buttonMargin - clearWidth, buttonTop, clearWidth, buttonsHigh };

    const auto pauseRight = layout.clearButton.getX() - buttonGap;
    // "Pause" gives way before "clear" does: at a width of 150, "clear" keeps its 96 px and
    // "pause" gets the remaining 32.
    const auto pauseWidth = juce::jlimit (0, pauseButtonWidth, pauseRight - buttonMargin);
    layout.pauseButton = { pauseRight - pauseWidth, buttonTop, pauseWidth, buttonsHigh };

    const auto hh = std::min (height, headerHeight);
    layout.header = { 0, 0, width, hh };

    // The count stops short of the buttons, however narrow the window.
    const auto textRight = std::min (width - headerTextInset, layout.pauseButton.getX() - buttonGap);
    layout.headerText = { headerTextInset, 0, std::max (0, textRight - headerTextInset), hh };

    layout.table = { tableInset, hh + tableInset, std::max (0, width - 2 * tableInset),
                     std::max (0, height - hh - 2 * tableInset) };
    layout.columnBand = layout.table.withHeight (std::min (layout.table.getHeight(), columnBandHeight));

    auto x = columnsLeft;
    auto left = std::max (0, width - 2 * columnsLeft);

    for (size_t i = 0; i < layout.columns.size(); ++i)
    {
        // Columns are served from the left, each limited to what is left. A width of 232 leaves
        // 200 px, which are split into 104, 52, 44, 0 and 0.
        const auto columnWidth = i < fixedColumnWidths.size() ? std::min (fixedColumnWidths[i], left) : left;
        layout.columns[i] = { x, layout.columnBand.getY(), columnWidth, layout.columnBand.getHeight() };
        x += columnWidth;
        left -= columnWidth;
    }

    layout.firstRowY = layout.columnBand.getBottom();
    // The division drops a row that would fit only in part, so no row is painted across the
    // table's bottom edge.
    layout.rowsThatFit = std::max (0, (layout.table.getBottom() - layout.firstRowY) / MidiMonitorLayout::rowHeight);
    return layout;
}

void paintMidiMonitorTable (juce::Graphics& g, int width, int height, const juce::Array<MidiLog::Entry>& entries,
                            bool czech, MidiClockReading now)
{
    const auto layout = midiMonitorLayout (width, height);

    g.fillAll (theme::panel);

    g.setColour (theme::textDim);
    g.setFont (uiFont (14.5f));
    g.drawText (pick (czech, u8"Zpráv: ", "Messages: ") + juce::String (entries.size())
                    + pick (czech, u8"   (nejnovější nahoře)", "   (newest first)"),
                layout.headerText, juce::Justification::centredLeft, true);
    g.setColour (theme::outline);
    g.fillRect (0, layout.header.getBottom() - 1, width, 1);

    g.setColour (theme::field);
    g.fillRect (layout.table);
    g.setColour (theme::outline);
    g.drawRect (layout.table, 1);

    paintColumnTitles (g, layout, czech);

    // The header and the column titles are already painted, so an empty log still shows its count
    // of 0 above the hint.
    if (entries.isEmpty())
    {
        const auto rowsHeight = layout.table.getBottom() - layout.firstRowY;
        g.setColour (theme::textDim);
        g.setFont (uiFont (14.5f));
        g.drawFittedText (pick (czech, u8"Zatím žádné MIDI. Zahraj na klaviaturu nebo spusť nahrávání.",
                                "No MIDI yet. Play the keyboard or start a capture."),
                          { 24, layout.firstRowY + 16, std::max (0, width - 48), std::max (0, rowsHeight - 32) },
                          juce::Justification::centred, 2);
        return;
    }

    g.setFont (rowFont());
    const auto shown = std::min (layout.rowsThatFit, entries.size());

    // With 50 entries, index 0 reads entry 49. The limit of shown keeps both the rows and the
    // entries in range.
    for (int index = 0; index < shown; ++index)
        paintTableRow (g, layout, index, entries.getReference (entries.size() - 1 - index), now);
}

// Paints just the list or its hint, without a background, and keeps clear of the top 26 px of the
// panel. A collapsed panel gets neither.
void paintMidiMonitorPanel (juce::Graphics& g, juce::Rectangle<int> panel, const juce::Array<MidiLog::Entry>& entries,
                            bool czech, bool collapsed, MidiClockReading now)
{
    if (collapsed)
        return;

    const juce::Rectangle<int> list (panel.getX() + panelInset, panel.getY() + panelTop,
                                     std::max (0, panel.getWidth() - 2 * panelInset),
                                     std::max (0, panel.getHeight() - panelTop - panelBottom));

    if (entries.isEmpty())
    {
        g.setColour (theme::textDim);
        g.setFont (uiFont (11.5f));
        g.drawFittedText (pick (czech, u8"Zatím žádné MIDI zprávy. Zahraj na klaviaturu nebo připoj MIDI vstup.",
                                "No MIDI messages yet. Play the keyboard or connect a MIDI input."),
                          list.withHeight (panelHintHeight), juce::Justification::topLeft, panelHintLines, 1.0f);
        return;
    }

    // Restores the caller's clip region and font on return, as both are changed for the rows.
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (list);
    g.setFont (makeFont (FontFamily::fixed, panelFontHeight));

    // Only whole rows count: a list 100 px high holds 5, so of 50 entries those from 45 to 49 are
    // shown.
    const auto shown = std::min (list.getHeight() / panelRowHeight, entries.size());
    const auto first = entries.size() - shown;

    for (int i = 0; i < shown; ++i)
    {
        const juce::Rectangle<int> row (list.getX(), list.getY() + i * panelRowHeight, list.getWidth(), panelRowHeight);

        // Rows outside the region being repainted are skipped, which saves describing the message
        // and measuring its texts.
        if (g.clipRegionIntersects (row))
            paintPanelRow (g, row, entries.getReference (first + i), now);
    }
}
} // namespace qelo
