/*
 * Turns the project's regions into a flat list of tree rows, then paints, scrolls and hit-tests
 * that list and acts on presses in it. The free functions take what they need as arguments; the
 * class keeps the scroll position, the expansion and the search field and feeds them. Rows come
 * from `rowsOf`, which rebuilds them when the regions, the expansion or the search text differ
 * from the cached ones. Painting and presses share the same list bounds and scroll, so both must
 * see a scroll that was clamped after the rows changed. What the tree can't do itself goes out
 * through optional hooks, commands and the selection signal.
 */
#include "workstation/frame/ProjectTree.h"

#include "core/Files.h"
#include "look/Fonts.h"
#include "look/Icons.h"
#include "look/Theme.h"
#include "model/NoteNames.h"
#include "platform/Platform.h"

namespace qelo
{
namespace
{
// How long `exportFileCount` reuses a count before it reads the Exports folder again.
constexpr juce::uint32 exportCountLifetimeMs = 2000;

// Colours that have no role in the palette.
const juce::Colour selectedRowFill { 0xff1d3550 };
const juce::Colour selectedRowOutline { 0xff2c5f94 };
const juce::Colour scrollTrack { 0xff1e1f22 };
const juce::Colour scrollThumb { 0xff55585e };

// Both strings are built on every call and one is picked. The literals are UTF-8, so the Czech
// letters don't depend on the compiler's execution character set.
juce::String text (Language language, const char8_t* czech, const char8_t* english)
{
    return pickLanguageText (language, juce::String (czech), juce::String (english));
}

/** The regions of one layer that the rows show, by key and then by round-robin number. */
std::vector<int> samplesOfLayer (const juce::Array<ZevuraVegion>& regions, const VelocityLayer& layer,
                                 const juce::String& searchText, int& layerSize)
{
    std::vector<int> kept;
    layerSize = 0;

    for (int i = 0; i < regions.size(); ++i)
    {
        const auto& region = regions.getReference (i);

        if (VelocityLayer { region.velocityLow, region.velocityHigh } != layer)
            continue;

        // Counted before the search is applied: a layer of 12 samples of which the search keeps 2
        // still shows 12 in its header.
        ++layerSize;

        if (searchText.isEmpty() || treeRowMatches (region, searchText))
            kept.push_back (i);
    }

    // Regions with key and round-robin number (60, 2), (60, 1), (58, 1) come out as (58, 1), (60,
    // 1), (60, 2). Being stable, the sort leaves regions that agree in both in project order, so
    // duplicates don't swap places between rebuilds.
    std::ranges::stable_sort (kept,
                              [&] (int a, int b)
                              {
                                  const auto& x = regions.getReference (a);
                                  const auto& y = regions.getReference (b);
                                  return std::tie (x.rootKey, x.repeatIndex) < std::tie (y.rootKey, y.repeatIndex);
                              });
    return kept;
}

int labelWidth (const juce::String& label)
{
    return juce::roundToInt (juce::GlyphArrangement::getStringWidth (uiFont (12.0f), label));
}

void drawRowIcon (juce::Graphics& g, Icon icon, float x, float y, juce::Colour colour)
{
    drawIcon (g, icon, { x, y, 14.0f, 14.0f }, colour);
}

void drawPlain (juce::Graphics& g, const juce::String& label, juce::Rectangle<int> area, juce::Colour colour)
{
    g.setColour (colour);
    g.drawText (label, area, juce::Justification::centredLeft, true);
}

void drawFitted (juce::Graphics& g, const juce::String& label, juce::Rectangle<int> area, juce::Colour colour,
                 float minimumScale)
{
    g.setColour (colour);
    g.drawFittedText (label, area, juce::Justification::centredLeft, 1, minimumScale);
}

/** A label in a box of its own width plus `padding`, then what follows it; returns the rest of `area`. */
juce::Rectangle<int> drawLabel (juce::Graphics& g, const juce::String& label, juce::Rectangle<int> area,
                                juce::Colour colour, int padding)
{
    // `area` is a copy, so cutting the label's box off it leaves the caller's rectangle alone.
    // Callers assign the result back to carry on after the label.
    drawPlain (g, label, area.removeFromLeft (labelWidth (label) + padding), colour);
    return area;
}

void paintRow (juce::Graphics& g, const TreeRow& row, juce::Rectangle<int> bounds,
               const juce::Array<ZevuraVegion>& regions, const TreePaintState& state)
{
    // The samples folder and the layer rows carry region index -1, which would match
    // `selectedRegion` while nothing is selected, so the row's kind is tested too.
    const bool isSelected = row.kind == TreeRowKind::sample && row.regionIndex == state.problems.selectedRegion;

    if (isSelected)
    {
        g.setColour (selectedRowFill);
        g.fillRect (bounds);
        g.setColour (selectedRowOutline);
        g.drawRect (bounds, 1);
    }

    // A sample at depth 3 is indented by 52 pixels. In a row 300 wide that leaves a room of 248,
    // an icon cell of 16 and a gap of 5, so the text starts 73 pixels in. In a row narrower than
    // the indent, room, cell and gap all become 0 instead of negative.
    const int indent = 4 + 16 * row.depth;
    const int x0 = bounds.getX() + indent;
    const int room = std::max (0, bounds.getWidth() - indent);
    const int iconCell = std::min (16, room);
    const int gap = std::min (5, room - iconCell);
    auto textArea = bounds.withLeft (x0 + iconCell + gap);
    // Centres the 14-pixel icon in its cell, which puts it 1 pixel in when the cell has its full
    // 16.
    const float iconX = static_cast<float> (x0) + static_cast<float> (iconCell - 14) / 2.0f;
    const float iconY = static_cast<float> (bounds.getY()) + 3.5f;
    const auto openIcon = [] (bool open) { return open ? Icon::openFolder : Icon::folder; };
    const auto language = state.language;

    g.setFont (makeFont (FontFamily::text, 13.5f, row.kind == TreeRowKind::project ? juce::Font::bold : 0));

    switch (row.kind)
    {
        case TreeRowKind::project:
            drawRowIcon (g, openIcon (state.expansion.projectExpanded), iconX, iconY, theme::textDim);
            drawFitted (g, state.projectName, textArea, theme::text, 0.9f);
            break;

        case TreeRowKind::source:
            drawRowIcon (g, state.hardwareSource ? Icon::keyboard : Icon::plug, iconX, iconY, theme::textDim);
            drawFitted (g, state.sourceText, textArea, theme::text, 0.9f);
            break;

        case TreeRowKind::samples:
            // A search lists the layers even when this folder is collapsed, so the icon shows it
            // open then, in step with `buildTreeRows`. The layer rows below follow the same rule.
            drawRowIcon (g, openIcon (state.expansion.samplesExpanded || state.searchActive), iconX, iconY,
                         theme::textDim);
            textArea = drawLabel (g, text (language, u8"Samply (WAV)", u8"Samples (WAV)"), textArea, theme::text, 8);
            drawPlain (g, juce::String (row.count), textArea, theme::textDim);
            break;

        case TreeRowKind::layer:
        {
            const bool isOpen =
                state.searchActive
                || state.expansion.expandedLayers.contains (treeLayerKey (row.velocityLow, row.velocityHigh));
            // Both limits have to match, since layers may share one of them: a solo of 1-64 must
            // not mark a layer of 1-127.
            const bool isSoloed =
                row.velocityLow == state.soloVelocityLow && row.velocityHigh == state.soloVelocityHigh;
            drawRowIcon (g, openIcon (isOpen), iconX, iconY, isSoloed ? theme::amber : theme::textDim);

            const auto chipCell = textArea.removeFromLeft (12);
            // Layer numbers start at 1 for display, while the colour is looked up by an index from
            // 0.
            g.setColour (velocityLayerColour (row.layerNumber - 1, row.layerCount));
            g.fillRoundedRectangle (static_cast<float> (chipCell.getX() + 1), static_cast<float> (bounds.getY() + 6),
                                    9.0f, 9.0f, 2.0f);
            textArea.removeFromLeft (3);
            textArea = drawLabel (g, "V" + juce::String (row.layerNumber), textArea, theme::text, 6);
            drawFitted (g, treeLayerDetail (row, isSoloed), textArea, theme::textDim, 0.9f);
            break;
        }

        case TreeRowKind::sample:
        {
            // The order decides when several apply: a problem sample stays red even while it
            // sounds, and the sounding colour replaces the normal one.
            const auto marker = state.problems.isProblemRegion (row.regionIndex) ? theme::error
                                : row.regionIndex == state.soundingRegion        ? theme::warning
                                                                                 : theme::success;
            g.setColour (marker);
            g.fillRoundedRectangle (iconX + 3.0f, static_cast<float> (bounds.getY()) + 6.5f, 8.0f, 8.0f, 2.0f);

            // A row whose index lies outside `regions` is drawn without a name rather than read
            // past the end of the array.
            const auto name = juce::isPositiveAndBelow (row.regionIndex, regions.size())
                                  ? fileNameOf (regions.getReference (row.regionIndex).wav.getFullPathName())
                                  : juce::String();
            drawFitted (g, name, textArea, isSelected ? juce::Colours::white : theme::text, 0.85f);
            break;
        }

        case TreeRowKind::imported:
        {
            const bool isShown = state.view == View::library;
            drawRowIcon (g, openIcon (isShown), iconX, iconY, theme::textDim);
            drawPlain (g, text (language, u8"Importované", u8"Imported"), textArea,
                       isShown ? theme::accent : theme::text);
            break;
        }

        case TreeRowKind::exports:
        {
            const bool isShown = state.view == View::exportPage;
            drawRowIcon (g, openIcon (isShown), iconX, iconY, theme::textDim);
            textArea = drawLabel (g, text (language, u8"Exporty", u8"Exports"), textArea,
                                  isShown ? theme::accent : theme::text, 8);

            // A negative count means that no count is known for this project, so no number is
            // drawn; 0 is a real count and is shown.
            if (state.exportCount >= 0)
                drawPlain (g, juce::String (state.exportCount), textArea, theme::textDim);

            break;
        }

        default: break;
    }
}
} // namespace

// The order of the rows is the order on screen, and a row's position in the vector is what
// scrolling and hit testing count in. Two layers of three samples, with the samples folder and the
// first layer expanded, give project, source, samples, V1, its three samples, V2, imported and
// exports: ten rows.
std::vector<TreeRow> buildTreeRows (const juce::Array<ZevuraVegion>& regions, const TreeExpansion& expansion,
                                    const juce::String& searchText)
{
    std::vector<TreeRow> rows;
    rows.push_back ({ TreeRowKind::project, 0 });

    // A collapsed project is a single row, whether or not a search is active.
    if (! expansion.projectExpanded)
        return rows;

    rows.push_back ({ TreeRowKind::source, 1 });
    rows.push_back ({ TreeRowKind::samples, 1, 0, 0, -1, 0, regions.size() });

    if (expansion.samplesExpanded || searchText.isNotEmpty())
    {
        const auto layers = collectVelocityLayers (regions);
        int number = 0;

        for (const auto& layer : layers)
        {
            // Advanced before a layer can be left out, so V3 keeps its number, and with it its
            // colour, when a search hides V1 and V2.
            ++number;
            int layerSize = 0;
            const auto kept = samplesOfLayer (regions, layer, searchText, layerSize);
            const auto [low, high] = layer;

            // A search drops the layers without a hit. Without a search the header stays, whether
            // the layer is open or closed.
            if (searchText.isEmpty() || ! kept.empty())
                rows.push_back (
                    { TreeRowKind::layer, 2, low, high, -1, number, layerSize, static_cast<int> (layers.size()) });

            // A search opens the layers that have hits without writing to `expansion`, so emptying
            // the field brings back what was open before.
            if (searchText.isNotEmpty() || expansion.expandedLayers.contains (treeLayerKey (low, high)))
                for (const int index : kept)
                    rows.push_back ({ TreeRowKind::sample, 3, low, high, index });
        }
    }

    rows.push_back ({ TreeRowKind::imported, 1 });
    rows.push_back ({ TreeRowKind::exports, 1 });
    return rows;
}

// Decides what a press means and changes nothing itself; `treeMouseDown` carries it out. The click
// count matters for the sample row alone, so a double click on a folder is two presses that toggle
// it twice and leave it as it was. On a sample, the first press selects and the second selects and
// plays.
TreeAction treeClickAction (const TreeRow& row, bool rightButton, int clicks)
{
    switch (row.kind)
    {
        case TreeRowKind::project: return rightButton ? TreeAction::projectCommand : TreeAction::toggleProject;
        case TreeRowKind::source: return TreeAction::sourceMenu;
        case TreeRowKind::samples: return rightButton ? TreeAction::samplesMenu : TreeAction::toggleSamples;
        case TreeRowKind::layer: return rightButton ? TreeAction::layerMenu : TreeAction::toggleLayer;
        case TreeRowKind::sample:
            return rightButton   ? TreeAction::sampleMenu
                   : clicks >= 2 ? TreeAction::selectAndPlaySample
                                 : TreeAction::selectSample;
        case TreeRowKind::imported: return TreeAction::toggleLibrary;
        // The exports row ends up here, which also gives every path through the function a return
        // value.
        default: return rightButton ? TreeAction::exportsMenu : TreeAction::toggleExports;
    }
}

// Pressing the row of the page on show leads back to the workspace: library while in the library
// gives workspace, library while on the export page gives library.
View toggledTreeView (View current, View page)
{
    return current == page ? View::workspace : page;
}

// A panel of 300 by 400 at (0, 0) gives a list at (5, 26) of 290 by 369; a visible search field
// takes 26 pixels off the top, leaving (5, 52) and 290 by 343. The nested `max` calls keep a tiny
// panel from producing a negative size, and the search field takes no more than the height there
// is.
juce::Rectangle<int> treeListBounds (juce::Rectangle<int> panel, bool searchVisible)
{
    juce::Rectangle<int> list { panel.getX() + 5, panel.getY() + 26,
                                std::max (0, std::max (0, panel.getWidth() - 2) - 8),
                                std::max (0, std::max (0, panel.getHeight() - 23) - 8) };

    if (searchVisible)
        list.removeFromTop (std::min (26, list.getHeight()));

    return list;
}

// Counts whole rows. The floor of 1 means that even a list lower than one row has a row to paint
// and to scroll by.
int visibleTreeRows (juce::Rectangle<int> list)
{
    return std::max (1, list.getHeight() / treeRowHeight);
}

// `position` counts from the first row on screen, not from the start of the tree, so callers
// subtract the scroll first. The scroll bar's column is left free even when there is no bar, which
// keeps the row width steady when one appears.
juce::Rectangle<int> treeRowBounds (juce::Rectangle<int> list, int position)
{
    return { list.getX(), list.getY() + treeRowHeight * position, list.getWidth() - treeScrollBarWidth, treeRowHeight };
}

// With 30 rows of which 20 fit, the scroll ranges from 0 to 10: 15 becomes 10 and -3 becomes 0.
// When all rows fit, the result is 0.
int clampedTreeScroll (int scroll, int rowCount, int visibleRows)
{
    return scroll < 0 ? 0 : std::min (scroll, std::max (0, rowCount - visibleRows));
}

// Moves as little as possible. With 20 rows visible from scroll 5, rows 5 to 24 are on screen: row
// 10 leaves the scroll at 5, row 3 makes it 3, and row 30 makes it 11, which puts that row last.
// The result isn't clamped to the row count; callers do that afterwards.
int treeScrollRevealing (int scroll, int row, int visibleRows)
{
    if (row < scroll)
        return row;

    if (row >= scroll + visibleRows)
        return row - visibleRows + 1;

    return scroll;
}

std::optional<int> treeRowAt (juce::Rectangle<int> list, int scroll, int rowCount, juce::Point<int> point)
{
    // Points above the list have to go before the division, which rounds towards zero: 3 pixels
    // above the top would otherwise count as the first row.
    if (! list.contains (point))
        return std::nullopt;

    const int row = (point.y - list.getY()) / treeRowHeight + scroll;
    return row < rowCount ? std::optional (row) : std::nullopt;
}

// With 40 rows of which 10 fit, the thumb is a quarter of the track, but at least 18 pixels so
// that it can still be seen. Scroll 0 puts it at the top, 15 halfway and 30 at the bottom.
// `scroll` must already be clamped, or the thumb leaves the track.
std::optional<TreeScrollBar> treeScrollBar (juce::Rectangle<int> list, int rowCount, int scroll)
{
    const int visible = visibleTreeRows (list);

    if (rowCount <= visible)
        return std::nullopt;

    const int trackHeight = treeRowHeight * visible;
    const int thumbHeight = std::max (18, trackHeight * visible / rowCount);
    const int x = list.getRight() - 6;
    const int thumbY = list.getY() + (trackHeight - thumbHeight) * scroll / std::max (1, rowCount - visible);
    return TreeScrollBar { { x, list.getY(), 5, trackHeight }, { x, thumbY, 5, thumbHeight } };
}

juce::String treeProjectName (const juce::File& projectFile, const juce::String& sourceName, Language language)
{
    if (projectFile != juce::File())
    {
        const auto name = fileNameOf (projectFile.getFullPathName());
        // The last dot counts, so "Piano.soft.abc" becomes "Piano.soft"; a name without a dot is
        // kept whole.
        const int dot = name.lastIndexOfChar ('.');
        return dot >= 0 ? name.substring (0, dot) : name;
    }

    // The placeholder is compared letter for letter, in English whatever the language, so a source
    // name equal to it counts as no name and the new-project text is used.
    if (sourceName.isNotEmpty() && sourceName != "No source selected")
        return sourceName;

    return text (language, u8"Nový projekt", u8"New project");
}

juce::String treeSourceText (bool hardwareSource, const juce::String& hardwareName, const juce::String& vst3Name,
                             Language language)
{
    const auto prefix = text (language, u8"Zdroj: ", u8"Source: ");

    // The hardware source wins even when an instrument is loaded. A blank hardware name falls back
    // to "Hardware", which gives "Source: Hardware (hardware)".
    if (hardwareSource)
    {
        const auto name = hardwareName.trim();
        return prefix + (name.isEmpty() ? juce::String ("Hardware") : name) + " (hardware)";
    }

    if (vst3Name.isEmpty())
        return prefix + text (language, u8"žádný VST3 nástroj", u8"no VST3 instrument");

    return prefix + vst3Name + " (VST3)";
}

// Limits 1 and 64 with 12 samples read "1–64  ·  12 WAV", followed by "  SOLO" when the layer is
// soloed.
juce::String treeLayerDetail (const TreeRow& row, bool soloed)
{
    return juce::String (row.velocityLow) + juce::String (u8"–") + juce::String (row.velocityHigh)
           + juce::String (u8"  ·  ") + juce::String (row.count) + " WAV" + (soloed ? "  SOLO" : "");
}

juce::String emptyProjectText (Language language)
{
    return text (language, u8"Zatím žádné samply. Nahraj nástroj tlačítkem Nahrát nebo přetáhni WAV / SFZ / SF2 sem.",
                 u8"No samples yet. Record an instrument with Record or drop WAV / SFZ / SF2 files here.");
}

// The ids are what the callback in `showTreeLayerMenu` compares against, so the two must change
// together. 0 can't be used, because JUCE reports it for a menu that was dismissed.
std::vector<TreeMenuItem> treeLayerMenuItems (const LayerMenuState& state, Language language)
{
    return { { 1, text (language, u8"Solo této vrstvy (Play mode)", u8"Solo this layer (Play mode)"), state.playModeOn,
               state.soloed },
             { 2, text (language, u8"Normalizovat vrstvu…", u8"Normalize layer…"), state.idle },
             { 3, text (language, u8"Ověřit vrstvy velocity", u8"Verify velocity layers"), state.analyseEnabled } };
}

// `runSampleMenuItem` acts on these ids, so a renumbered item has to be changed there as well. The
// last flag of the second item puts a separator between playing the sample and editing it.
std::vector<TreeMenuItem> sampleMenuItems (const SampleMenuState& state, Language language)
{
    return { { 1, text (language, u8"Přehrát", u8"Play"), state.playEnabled },
             { 2, text (language, u8"Přehrát smyčku", u8"Play loop"), state.loopEnabled, false, true },
             { 3, text (language, u8"Znovu nahrát tento záběr", u8"Retake this sample"), state.canRetake },
             { 4, text (language, u8"Automatická smyčka", u8"Auto loop"), state.autoLoopEnabled },
             { 5, text (language, u8"Normalizovat…", u8"Normalize…"), state.idle } };
}

std::vector<TreeMenuItem> projectFolderMenuItems (const juce::File& target, const juce::File& projectFolder,
                                                  Language language)
{
    std::vector<TreeMenuItem> items {
        { 1, text (language, u8"Otevřít složku v Průzkumníku", u8"Open folder in Explorer"), target.isDirectory() },
        { 2, text (language, u8"Otevřít složku projektu", u8"Open project folder"), projectFolder.isDirectory() }
    };

    // With no project folder the first two items are disabled too, and this one, which can't be
    // picked either, tells the user why.
    if (projectFolder == juce::File())
        items.push_back ({ 3, text (language, u8"Projekt ještě není uložený", u8"Project is not saved yet"), false });

    return items;
}

juce::PopupMenu makeTreeMenu (const std::vector<TreeMenuItem>& items)
{
    juce::PopupMenu menu;

    for (const auto& item : items)
    {
        menu.addItem (item.id, item.text, item.enabled, item.ticked);

        if (item.separatorAfter)
            menu.addSeparator();
    }

    return menu;
}

void paintTreeRows (juce::Graphics& g, juce::Rectangle<int> panel, juce::Rectangle<int> list,
                    const std::vector<TreeRow>& rows, int scroll, const juce::Array<ZevuraVegion>& regions,
                    const TreePaintState& state)
{
    // Restores the clip region, colour and font on return, so what is painted after the tree isn't
    // cut to its panel.
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (panel.getX() + 1, panel.getY() + 22, panel.getWidth() - 2, panel.getHeight() - 23);

    const int rowCount = static_cast<int> (rows.size());
    const int visible = visibleTreeRows (list);

    // The loop ends at the last row or at the last whole row that fits, whichever comes first.
    // `scroll` is used as an index, so it must not be negative.
    for (int i = 0; i < visible && scroll + i < rowCount; ++i)
    {
        const auto bounds = treeRowBounds (list, i);

        // Rows outside the area being repainted are skipped, which saves measuring and drawing
        // their text.
        if (g.clipRegionIntersects (bounds))
            paintRow (g, rows[static_cast<size_t> (scroll) + static_cast<size_t> (i)], bounds, regions, state);
    }

    if (const auto bar = treeScrollBar (list, rowCount, scroll))
    {
        g.setColour (scrollTrack);
        g.fillRoundedRectangle (bar->track.toFloat(), 2.0f);
        g.setColour (scrollThumb);
        g.fillRoundedRectangle (bar->thumb.toFloat(), 2.0f);
    }

    if (regions.isEmpty())
    {
        // Places the hint 8 pixels under the last row. Without regions there are no layers, so
        // that is the fifth row, exports, or the first when the project is collapsed. The height
        // shrinks from 60 to 0 as the list runs out of space.
        const int y = list.getY() + treeRowHeight * (rowCount - scroll) + 8;
        const juce::Rectangle<int> area { list.getX() + 10, y, std::max (0, list.getWidth() - 20),
                                          std::min (60, std::max (0, list.getBottom() - y)) };
        g.setColour (theme::textDim);
        g.setFont (uiFont (11.5f));
        g.drawFittedText (emptyProjectText (state.language), area, juce::Justification::topLeft, 4, 1.0f);
    }
}

//==============================================================================
ProjectTree::ProjectTree (WorkstationContext& context)
    : ProjectTree (context.engines, context.state, context.operations, context.commands, context.prompts,
                   context.signals)
{
}

ProjectTree::ProjectTree (Engines& engineSet, WorkstationState& shared, OperationState& operationState,
                          Commands& commandTable, Prompts& prompter, Signals& signals)
    : engines (engineSet),
      state (shared),
      operations (operationState),
      commands (commandTable),
      prompts (prompter),
      selectionChanged (signals.selectionChanged)
{
    // Selections made elsewhere that emit this signal bring their row into view, and so do the
    // tree's own clicks and its search, which is why neither scrolls by itself.
    selectionChanged.connect ([this] { revealSelectedRegionInTree(); });
    setUpTreeSearch();
}

void ProjectTree::setUpTreeSearch()
{
    treeSearchEditor.setMultiLine (false);
    treeSearchEditor.setColour (juce::TextEditor::backgroundColourId, theme::windowBackground);
    treeSearchEditor.setColour (juce::TextEditor::textColourId, theme::text);
    treeSearchEditor.setColour (juce::TextEditor::highlightColourId, theme::amber.withAlpha (0.4f));
    treeSearchEditor.setColour (juce::TextEditor::highlightedTextColourId, theme::text);
    treeSearchEditor.setColour (juce::TextEditor::outlineColourId, theme::border);
    treeSearchEditor.setColour (juce::TextEditor::focusedOutlineColourId, theme::accentBright);
    treeSearchEditor.setFont (uiFont (readableFontHeight (12.0f), juce::Font::plain));

    // Escape also goes on to the workstation, which stops a running capture from wherever the keys are.
    treeSearchEditor.setEscapeAndReturnKeysConsumed (false);
    // Repainting is enough to filter: `paintProjectTree` reads the field, gets the matching rows
    // and clamps the scroll.
    treeSearchEditor.onTextChange = [this] { repaint(); };
    treeSearchEditor.onReturnKey = [this]
    {
        // Without text the rows are the imported samples grouped by layer; a layer's header row selects the
        // first sample.
        const auto rows = filterTreeRows (engines.controller.getRegions(), treeSearchEditor.getText());

        if (rows.isEmpty())
            return;

        // With text this is the first match in project order. Return searches more than the tree
        // does, velocity range and articulation included, so the region it selects may have no row
        // while the same text filters the tree.
        state.selectedRegion = std::max (0, rows.getFirst());
        selectionChanged.emit();
        repaint();
    };
    treeSearchEditor.onEscapeKey = [this]
    {
        treeSearchEditor.clear();
        treeSearchEditor.giveAwayKeyboardFocus();

        if (hooks.giveFocusBack)
            hooks.giveFocusBack();

        repaint();
    };
}

// The flags and the layout come before the focus, because a component that isn't on screen can't
// take the keyboard focus. Selecting the old text lets the next typing replace it.
void ProjectTree::showTreeSearch()
{
    state.dock.treeSearchVisible = true;
    state.dock.dockVisible[0] = true;
    state.dock.dockCollapsed[0] = false;

    if (hooks.layOut)
        hooks.layOut();

    treeSearchEditor.grabKeyboardFocus();
    treeSearchEditor.selectAll();
}

// Hidden text no longer filters, but without the clearing it would come back the next time the
// field is shown.
void ProjectTree::treeSearchToggled (bool shown)
{
    if (shown)
        treeSearchEditor.grabKeyboardFocus();
    else
        treeSearchEditor.clear();
}

void ProjectTree::setPanelBounds (juce::Rectangle<int> projectPanel)
{
    panel = projectPanel;
    // A taller panel fits more rows, so a scroll that was valid before could leave empty space
    // under the last one.
    clampTreeScroll();
}

juce::Rectangle<int> ProjectTree::treeListBounds() const
{
    return qelo::treeListBounds (panel, state.dock.treeSearchVisible);
}

// A hidden field counts as empty, so text left in it can't filter the tree unseen. The result is
// already normalised, as `treeRowMatches` requires.
juce::String ProjectTree::searchText() const
{
    return state.dock.treeSearchVisible ? normalisedSearchText (treeSearchEditor.getText()) : juce::String();
}

std::vector<TreeRow> ProjectTree::buildTreeRows() const
{
    return rowsOf (engines.controller.shareRegions());
}

// The result refers into `rowCache`, so it lasts until a later call finds a changed key and
// replaces the cache. A caller that changes the expansion, the search or the regions while it uses
// the rows needs the copy from `buildTreeRows` instead.
const std::vector<TreeRow>& ProjectTree::rowsOf (const SharedRegions& regions) const
{
    const auto search = searchText();

    // The shared regions stay the same object until they change, so they are the key.
    if (regions != rowCache.regions || expansion != rowCache.expansion || search != rowCache.searchText)
        rowCache = { regions, expansion, search, qelo::buildTreeRows (*regions, expansion, search) };

    return rowCache.rows;
}

// Needed after anything that shortens the list of rows or makes its area taller; otherwise the
// tree could stay scrolled past its end.
void ProjectTree::clampTreeScroll()
{
    treeScroll = clampedTreeScroll (treeScroll, static_cast<int> (rowsOf (engines.controller.shareRegions()).size()),
                                    visibleTreeRows (treeListBounds()));
}

void ProjectTree::revealSelectedRegionInTree()
{
    const auto regions = engines.controller.shareRegions();
    const int selected = state.selectedRegion;

    // With no valid selection, -1 for instance, the expansion and the scroll stay as they are.
    if (! juce::isPositiveAndBelow (selected, regions->size()))
        return;

    const auto& region = regions->getReference (selected);
    // Opens everything above the sample, and does so for good: the layer stays open when the
    // selection moves on. This has to come before `rowsOf`, since a closed layer has no sample
    // rows to find.
    expansion.expandedLayers.addIfNotAlreadyThere (treeLayerKey (region.velocityLow, region.velocityHigh));
    expansion.projectExpanded = expansion.samplesExpanded = true;

    const auto& rows = rowsOf (regions);
    const auto found =
        std::ranges::find_if (rows, [selected] (const TreeRow& row)
                              { return row.kind == TreeRowKind::sample && row.regionIndex == selected; });

    // The row can still be missing when a search hides the sample. The scroll then stays where it
    // is, apart from the clamping below.
    if (found != rows.end())
        treeScroll = treeScrollRevealing (treeScroll, static_cast<int> (found - rows.begin()),
                                          visibleTreeRows (treeListBounds()));

    clampTreeScroll();
}

// The hook supplies the flagged regions and the health of the selected one, but the selection
// itself is taken from the shared state. Without the hook nothing is flagged.
ProblemSamples ProjectTree::problemSamples() const
{
    auto problems = hooks.problemSamples ? hooks.problemSamples() : ProblemSamples();
    problems.selectedRegion = state.selectedRegion;
    return problems;
}

bool ProjectTree::isProblemRegion (int regionIndex) const
{
    return problemSamples().isProblemRegion (regionIndex);
}

void ProjectTree::select (int regionIndex)
{
    // Written before the signal goes out, because `revealSelectedRegionInTree` reads the selection
    // from the state rather than from an argument.
    state.selectedRegion = regionIndex;
    selectionChanged.emit();
}

TreePaintState ProjectTree::paintState() const
{
    const auto status = engines.host.getStatus();
    auto& player = engines.host.getSamplePlayer();

    TreePaintState shown;
    shown.hardwareSource = state.captureSourceHardware;
    shown.language = state.language;
    shown.view = state.view;
    shown.projectName = treeProjectName (engines.controller.getProjectFile(), state.sourceName, shown.language);
    // An instrument's name is passed on only while one is loaded; the empty string otherwise makes
    // `treeSourceText` say that there is none.
    shown.sourceText = treeSourceText (
        shown.hardwareSource, hooks.hardwareInstrumentName ? hooks.hardwareInstrumentName() : juce::String(),
        status.instrumentLoaded ? status.instrumentName : juce::String(), shown.language);
    shown.problems = problemSamples();

    if (hooks.soloedLayer)
        std::tie (shown.soloVelocityLow, shown.soloVelocityHigh) = hooks.soloedLayer();

    // The player's last zone is taken over only in play mode and while a voice is active.
    // Otherwise `soundingRegion` keeps its initial value.
    if (engines.host.isPlayModeActive() && player.anyVoiceActive.load())
        shown.soundingRegion = player.lastPlayedZone.load();

    // Uses the stored count and never reads the folder, so painting doesn't wait for the disk. A
    // count that belongs to another project's folder is replaced by -1, which hides the number
    // until `exportFileCount` has run for this one.
    shown.exportCount = exports.folder == projectFolder() ? exports.count : -1;
    shown.searchActive = searchText().isNotEmpty();
    shown.expansion = expansion;
    return shown;
}

void ProjectTree::paintProjectTree (juce::Graphics& g, juce::Rectangle<int> projectPanel)
{
    panel = projectPanel;
    // One snapshot serves both the rows and the painting, so the region indices in the rows fit
    // the array they are looked up in.
    const auto regions = engines.controller.shareRegions();
    const auto& rows = rowsOf (regions);
    const auto list = treeListBounds();
    // Regions and search text can change without the tree being told, so the scroll is clamped
    // again for the rows about to be drawn.
    treeScroll = clampedTreeScroll (treeScroll, static_cast<int> (rows.size()), visibleTreeRows (list));
    paintTreeRows (g, panel, list, rows, treeScroll, *regions, paintState());
}

void ProjectTree::treeMouseDown (const juce::MouseEvent& event)
{
    treeMouseDown (event.getPosition(), event.mods.isRightButtonDown(), event.getNumberOfClicks());
}

void ProjectTree::treeMouseDown (juce::Point<int> position, bool rightButton, int clicks)
{
    const auto list = treeListBounds();
    const auto rows = buildTreeRows(); // a copy: what the press does may change them
    const auto index = treeRowAt (list, treeScroll, static_cast<int> (rows.size()), position);

    if (! index)
        return;

    const auto& row = rows[static_cast<size_t> (*index)];
    // The row's place on screen, as an anchor for menus. It spans the list's full width, scroll
    // bar column included.
    const juce::Rectangle<int> rowArea { list.getX(), list.getY() + treeRowHeight * (*index - treeScroll),
                                         list.getWidth(), treeRowHeight };
    const auto show = [this] (View page)
    {
        if (hooks.setView)
            hooks.setView (page);
    };

    const auto action = treeClickAction (row, rightButton, clicks);

    switch (action)
    {
        case TreeAction::toggleProject: expansion.projectExpanded = ! expansion.projectExpanded; break;
        case TreeAction::projectCommand: commands.invoke (CommandId::project); break;
        case TreeAction::sourceMenu:
            if (hooks.showTreeSourceMenu)
                hooks.showTreeSourceMenu (rowArea);
            break;
        case TreeAction::toggleSamples: expansion.samplesExpanded = ! expansion.samplesExpanded; break;
        case TreeAction::samplesMenu: showProjectFolderMenu ("Samples", rowArea); break;
        case TreeAction::toggleLayer:
        {
            auto& layers = expansion.expandedLayers;
            const int key = treeLayerKey (row.velocityLow, row.velocityHigh);

            if (layers.contains (key))
                layers.removeAllInstancesOf (key);
            else
                layers.add (key);
            break;
        }
        case TreeAction::layerMenu: showTreeLayerMenu (row.velocityLow, row.velocityHigh, rowArea); break;
        case TreeAction::selectSample:
        case TreeAction::selectAndPlaySample:
            // Selecting comes first, because the play command is given no region. The view goes
            // back to the workspace before playback is triggered.
            select (row.regionIndex);

            if (state.view != View::workspace)
                show (View::workspace);

            if (action == TreeAction::selectAndPlaySample)
                commands.trigger (CommandId::playSample);
            break;
        case TreeAction::sampleMenu:
            // The menu keeps the rows where they are.
            showSampleMenu (row.regionIndex, rowArea);
            return;
        case TreeAction::toggleLibrary: show (toggledTreeView (state.view, View::library)); break;
        case TreeAction::toggleExports: show (toggledTreeView (state.view, View::exportPage)); break;
        case TreeAction::exportsMenu: showProjectFolderMenu ("Exports", rowArea); break;
    }

    // Collapsing a folder can leave the scroll beyond the last row, so it is clamped before the
    // repaint.
    clampTreeScroll();
    repaint();
}

// The choice arrives through a callback, so `picked` has to own whatever it needs; the handlers
// here capture velocities and folders by value instead of referring to a row. Without the
// `toScreen` hook the row's area is used unconverted.
void ProjectTree::showTreeMenu (const std::vector<TreeMenuItem>& items, juce::Rectangle<int> rowArea,
                                std::function<void (int)> picked)
{
    const auto area = hooks.toScreen ? hooks.toScreen (rowArea) : rowArea;
    prompts.showMenu (makeTreeMenu (items), juce::PopupMenu::Options().withTargetScreenArea (area),
                      guard.wrap (
                          [picked = std::move (picked)] (int id)
                          {
                              // JUCE reports 0 when the menu is closed without a choice, so the
                              // handlers see real item ids only.
                              if (id != 0)
                                  picked (id);
                          }));
}

void ProjectTree::showTreeLayerMenu (int velocityLow, int velocityHigh, juce::Rectangle<int> rowArea)
{
    // Without the hook the pair is (-1, -1), which no real layer equals, so the solo item isn't
    // ticked.
    const auto soloed = hooks.soloedLayer ? hooks.soloedLayer() : std::pair { -1, -1 };
    LayerMenuState menu;
    menu.playModeOn = engines.host.isPlayModeActive();
    menu.soloed = soloed == std::pair { velocityLow, velocityHigh };
    // Batch work is offered only while no capture runs and no analysis is open. The sample menu
    // and `canRetakeSelectedSample` apply the same test.
    menu.idle = ! operations.captureRunning && ! operations.analysisOpen;
    menu.analyseEnabled = commands.isEnabled (CommandId::analyzeInstrument);

    showTreeMenu (treeLayerMenuItems (menu, state.language), rowArea,
                  [this, velocityLow, velocityHigh] (int id)
                  {
                      if (id == 1 && hooks.toggleVelocityLayerSolo)
                      {
                          hooks.toggleVelocityLayerSolo (velocityLow, velocityHigh);
                          repaint();
                      }
                      else if (id == 2 && hooks.startNormalizeBatch)
                      {
                          hooks.startNormalizeBatch (2, velocityLow, velocityHigh);
                      }
                      else if (id == 3 && hooks.startVelocityAnalysis)
                      {
                          hooks.startVelocityAnalysis();
                      }
                  });
}

void ProjectTree::showSampleMenu (int regionIndex, juce::Rectangle<int> rowArea)
{
    if (! juce::isPositiveAndBelow (regionIndex, engines.controller.shareRegions()->size()))
        return;

    // Selected before the menu's state is gathered: `canRetakeSelectedSample` reads the selection,
    // and the chosen item acts on it later. In the other order the menu would describe the sample
    // selected before. A press on the sample already selected sends no signal.
    if (regionIndex != state.selectedRegion)
        select (regionIndex);

    SampleMenuState menu;
    menu.playEnabled = commands.isEnabled (CommandId::playSample);
    menu.loopEnabled = commands.isEnabled (CommandId::loopSample);
    menu.canRetake = canRetakeSelectedSample();
    menu.autoLoopEnabled = commands.isEnabled (CommandId::autoLoop);
    menu.idle = ! operations.captureRunning && ! operations.analysisOpen;

    showTreeMenu (sampleMenuItems (menu, state.language), rowArea, [this] (int id) { runSampleMenuItem (id); });
}

// Items whose hook isn't set do nothing. The sample normalisation passes 1 with -1 for both
// velocities, where the layer menu passes 2 with the layer's limits.
void ProjectTree::runSampleMenuItem (int id)
{
    if (id == 1)
        commands.invoke (CommandId::playSample);
    else if (id == 2)
        commands.invoke (CommandId::loopSample);
    else if (id == 3 && hooks.recaptureSelectedSample)
        hooks.recaptureSelectedSample();
    else if (id == 4)
        commands.invoke (CommandId::autoLoop);
    else if (id == 5 && hooks.startNormalizeBatch)
        hooks.startNormalizeBatch (1, -1, -1);

    repaint();
}

void ProjectTree::showProjectFolderMenu (const juce::String& folderName, juce::Rectangle<int> rowArea)
{
    const auto folder = projectFolder();
    // An unsaved project has no folder, and the target stays empty then too, so that "Exports"
    // isn't appended to an empty path.
    const auto target = folder == juce::File() ? juce::File() : folder.getChildFile (folderName);

    showTreeMenu (projectFolderMenuItems (target, folder, state.language), rowArea,
                  [target, folder] (int id)
                  {
                      // Both folders were captured when the menu opened, so switching projects
                      // meanwhile doesn't change what is opened. Any other id gives an empty file,
                      // which fails the directory test.
                      const auto chosen = id == 1 ? target : id == 2 ? folder : juce::File();

                      // Still a folder by now, and handed over as a path, never through a shell. A file manager
                      // that fails to start has nothing to lose, so it is not reported.
                      if (chosen.isDirectory())
                          std::ignore = platform::openFolder (toPath (chosen));
                  });
}

bool ProjectTree::canRetakeSelectedSample() const
{
    const int selected = state.selectedRegion;
    const auto& controller = engines.controller;

    // The range is checked before `canRetake` is asked, so the controller never gets an index of
    // -1 or one past the last region from here.
    return ! operations.captureRunning && ! operations.analysisOpen
           && juce::isPositiveAndBelow (selected, controller.shareRegions()->size()) && controller.canRetake (selected);
}

// An empty file stands for a project that hasn't been saved; callers compare with it before they
// build a path.
juce::File ProjectTree::projectFolder() const
{
    const auto file = engines.controller.getProjectFile();
    return file == juce::File() ? juce::File() : file.getParentDirectory();
}

// Returns -1 without a project folder, and otherwise a count that may be up to two seconds old. It
// also fills the cache that `paintState` reads, so the number in the tree is as fresh as the last
// call.
int ProjectTree::exportFileCount()
{
    const auto folder = projectFolder();

    if (folder == juce::File())
        return -1;

    const auto now = juce::Time::getMillisecondCounter();

    // A changed folder is counted at once. For the same folder, a count made at 10000 ms is reused
    // up to 12000 and renewed from 12001 on.
    if (folder != exports.folder || exports.count < 0 || now - exports.countedAt > exportCountLifetimeMs)
    {
        const auto exportFolder = folder.getChildFile ("Exports");
        // Counts the files directly inside the folder, not its subfolders or what they hold. A
        // missing Exports folder gives 0, which is shown, unlike the -1 for no project.
        exports = { folder, now,
                    exportFolder.isDirectory() ? exportFolder.getNumberOfChildFiles (juce::File::findFiles, "*") : 0 };
    }

    return exports.count;
}

void ProjectTree::repaint() const
{
    if (hooks.repaint)
        hooks.repaint();
}
} // namespace qelo
