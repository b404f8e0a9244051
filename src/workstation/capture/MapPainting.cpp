/*
 * Draws the recording map: the header strip, then either the zone grid or the take list, and last
 * the keys strip above the keyboard. paintRecordingMapBody sets that order, and later layers cover
 * earlier ones. Positions come from MapGeometry and mapList, which also answer clicks, while
 * MapPaintState brings what changes between paints, such as the selection, the scroll, the pulse
 * and the notes just played. In the zone grid each painted cell may return a loudness point; the
 * points are collected per layer and joined into curves once the cells are down. Nothing is kept
 * from one paint to the next.
 */
#include "workstation/capture/MapPainting.h"

#include "tools/NormalizePreview.h"

#include "look/Fonts.h"
#include "look/Theme.h"
#include "model/NoteNames.h"
#include "workstation/frame/FrameLayout.h"

#include <map>

namespace qelo
{
namespace
{
// Colours of the map that have no role in the palette.
const juce::Colour stripFill { 0xff2e3034 };
const juce::Colour stripEdge { 0xff101113 };
const juce::Colour shownTab { 0xff1d3550 };
const juce::Colour hiddenTab { 0xff25272a };
const juce::Colour gridFill { 0xff141517 };
const juce::Colour barWell { 0xff0b0c0d };
const juce::Colour scaleLine { 0xff222428 };
const juce::Colour scaleText { 0xff5d6168 };
const juce::Colour octaveLine { 0xff26282c };
const juce::Colour waitingOutline { 0xff3a3d42 };
const juce::Colour problemWave { 0xffff7b7b };
const juce::Colour problemMark { 0xffffb3ae };
const juce::Colour rowSeparator { 0xff26272a };
const juce::Colour keysPanelFill { 0xff2a2b2f };
// The leading 0x59 is the alpha, about 35 percent, so the strip's ground shows through the tint.
const juce::Colour keySpanTint { 0x594aa3ff };

// These four colour the legend and the list through mapStateColour. In the grid a recorded cell
// takes its layer's colour instead, and a waiting one is only an outline.
const juce::Colour recordedColour { 0xff90c4f0 };
const juce::Colour recordingColour { 0xffffd34d };
const juce::Colour problemColour { 0xffff5252 };
const juce::Colour waitingColour { 0xff45484f };

constexpr float cellCorner = 2.5f;
constexpr float loudnessFloorDb = -36.0f; ///< Sits at the bottom of a cell; 0 dB at its top.
constexpr float noLoudnessDb = -90.0f;    ///< A take at or below this has no point on the curve.
constexpr float dipDb = 6.0f;             ///< Quieter than its neighbours' average by more than this.
constexpr double playedNoteLifetimeMs = 1200.0;

juce::String text (Language language, const char8_t* czech, const char8_t* english)
{
    return pickLanguageText (language, juce::String (czech), juce::String (english));
}

juce::Font segoe (float height, int style = juce::Font::plain)
{
    return makeFont (FontFamily::text, height, style);
}

void drawLeft (juce::Graphics& g, const juce::String& line, juce::Rectangle<int> area)
{
    g.drawText (line, area, juce::Justification::centredLeft, false);
}

int stringWidth (const juce::Font& font, const juce::String& line)
{
    return roundHalfEven (juce::GlyphArrangement::getStringWidth (font, line));
}

juce::String twoDigits (int value)
{
    return juce::String (value).paddedLeft ('0', 2);
}

juce::String decimal (double value, int places, Language language)
{
    const auto written = juce::String (value, places);
    return language == Language::czech ? written.replaceCharacter ('.', ',') : written;
}

// The lengths alternate between dash and gap, so { 2, 3 } draws 2 px and skips 3. The dashes come
// back as an outline, which is why the result is filled and not stroked.
void strokeDashed (juce::Graphics& g, const juce::Path& path, float thickness, std::initializer_list<float> dashes)
{
    juce::Path dashed;
    const std::vector<float> lengths (dashes);
    juce::PathStrokeType (thickness).createDashedStroke (dashed, path, lengths.data(),
                                                         static_cast<int> (lengths.size()));
    g.fillPath (dashed);
}

//==============================================================================
struct LoudnessPoint
{
    float x, y, peakDb;
    int cell;
};

/** The thumbnail of a cell's take, when it has one by now. */
std::shared_ptr<const MapThumb> thumbOf (const RecordingMapCell& cell, const MapPaintState& state)
{
    const auto* region = state.regionAt (cell.regionIndex);
    return region != nullptr && state.thumbFor ? state.thumbFor (*region) : nullptr;
}

void paintVelocityScale (juce::Graphics& g, const MapGeometry& geometry, juce::Rectangle<int> grid)
{
    const int kx = geometry.keys.bounds.getX();

    for (const int v : { 1, 32, 64, 96, 127 })
    {
        // The lowest mark is written as 1 but drawn at the line of 0, because a cell that starts
        // at velocity 1 has its lower edge there.
        const int y = roundHalfEven (geometry.mapVelocityY (v == 1 ? 0 : v));
        g.setColour (scaleLine);
        g.fillRect (kx, y, grid.getRight() - kx, 1);
        g.setColour (scaleText);
        g.setFont (segoe (12.5f));
        g.drawText (juce::String (v), kx - 30, y - 7, 26, 14, juce::Justification::centredRight, false);
    }
}

void paintLayerTags (juce::Graphics& g, const MapGeometry& geometry, juce::Rectangle<int> grid,
                     const RecordingMapModel& model)
{
    const int n = static_cast<int> (model.layers.size());

    for (int i = 0; i < n; ++i)
    {
        const auto [low, high] = model.layers[(size_t) i];
        // Uses the same two edges as mapCellBounds, the high velocity and the one below the low,
        // so the tag is centred on its layer's row of cells.
        const int cy = roundHalfEven ((geometry.mapVelocityY (high) + geometry.mapVelocityY (low - 1)) / 2.0f);
        g.setColour (velocityLayerColour (i, n));
        g.fillRoundedRectangle (juce::Rectangle<int> (grid.getX() + 6, cy - 4, 8, 8).toFloat(), 2.0f);
        g.setColour (theme::text);
        g.setFont (segoe (13.5f, juce::Font::bold));
        drawLeft (g, "V" + juce::String (i + 1), { grid.getX() + 18, cy - 8, 26, 16 });
    }
}

void paintOctaveMarks (juce::Graphics& g, const MapGeometry& geometry, juce::Rectangle<int> grid)
{
    g.setFont (segoe (12.5f));

    for (int key = geometry.keys.lowKey; key <= geometry.keys.highKey; ++key)
    {
        // MIDI notes divisible by 12 are the Cs, so 60 gets a mark and 61 does not.
        if (key % 12 != 0)
            continue;

        const int x = roundHalfEven (geometry.mapNoteEdgeX (key));

        // The line starts 4 px below the grid's top, so a grid no higher than that has no room for
        // it; the note name is still drawn.
        if (grid.getHeight() > 4)
        {
            g.setColour (octaveLine);
            g.fillRect (x, grid.getY() + 4, 1, grid.getHeight() - 4);
        }

        g.setColour (scaleText);
        drawLeft (g, noteName (key), { x + 3, grid.getY() + 2, 34, 13 });
    }
}

/** Paints one cell and hands back its point on its layer's loudness curve, if it has one. */
std::optional<LoudnessPoint> paintCell (juce::Graphics& g, const MapGeometry& geometry, const RecordingMapCell& cell,
                                        int index, int layerCount, const MapPaintState& state)
{
    const auto r = geometry.mapCellBounds (cell);
    // Steps back over the half pixel that mapCellBounds added, to reach the cell's raw edge. The
    // inner rectangle then lies half a pixel inside the cell, which keeps a stroke 1 px wide
    // within the cell's bounds.
    const float x1 = r.getX() - 0.5f, yT = r.getY() - 0.5f, w = r.getWidth(), h = r.getHeight();
    const juce::Rectangle<float> inner { x1 + 1.0f, yT + 1.0f, std::max (0.0f, w - 1.0f), std::max (0.0f, h - 1.0f) };

    // Waiting cells leave here, before any take is looked up, so they have neither a fill nor a
    // loudness point.
    if (cell.state == MapCellState::waiting)
    {
        juce::Path outline;
        outline.addRoundedRectangle (inner, cellCorner);
        g.setColour (waitingOutline);
        strokeDashed (g, outline, 1.0f, { 2.0f, 3.0f });
        return std::nullopt;
    }

    const auto layerColour = velocityLayerColour (cell.layer, layerCount);
    // A recording cell breathes between 55 percent and full strength as the phase goes from 0 to
    // 1. Every other state stays at 1, so the factor can be applied to fill and outline without
    // asking for the state again.
    const float pulse = cell.state == MapCellState::recording ? 0.55f + 0.45f * state.pulsePhase : 1.0f;
    auto base = layerColour;
    auto alpha = 0.24f;

    if (cell.state == MapCellState::recording)
        base = recordingColour;
    else if (cell.state == MapCellState::problem)
        base = problemColour;
    else if (cell.state == MapCellState::recorded)
        alpha = 0.20f;

    g.setColour (base.withAlpha (alpha * pulse));
    g.fillRoundedRectangle (r, cellCorner);

    const auto thumb = thumbOf (cell, state);
    const int peakCount = thumb != nullptr ? static_cast<int> (thumb->peaks.size()) : 0;

    // Two peaks are the least that can span a width, since xOf divides by peakCount - 1. Below 8
    // px either way, the 3 px margins would leave hardly any room for a wave.
    if (peakCount >= 2 && w >= 8.0f && h >= 8.0f)
    {
        const float half = std::max (0.0f, h - 6.0f) / 2.0f;
        const float left = x1 + 3.5f, mid = yT + 3.5f + half, span = std::max (0.0f, w - 6.0f);
        const auto xOf = [&] (int k)
        { return left + static_cast<float> (k) * span / static_cast<float> (peakCount - 1); };
        // Peaks above full scale are cut to 1, so the wave stays within its margins. In a cell 46
        // px high, half is 20 and a peak of 0.5 reaches 10 px to each side of the middle.
        const auto peak = [&] (int k) { return std::min (thumb->peaks[(size_t) k], 1.0f) * half; };

        juce::Path wave;
        wave.startNewSubPath (left, mid);

        // The path runs along the upper edge from left to right and returns along the mirrored
        // lower edge, which makes one closed shape that can be filled.
        for (int k = 0; k < peakCount; ++k)
            wave.lineTo (xOf (k), mid - peak (k));

        for (int k = peakCount - 1; k >= 0; --k)
            wave.lineTo (xOf (k), mid + peak (k));

        wave.closeSubPath();
        // The wave borrows the colour of the next louder layer to stand out from the fill. The top
        // layer has none above it and keeps its own.
        const auto waveColour = cell.state == MapCellState::problem
                                    ? problemWave
                                    : velocityLayerColour (std::min (cell.layer + 1, layerCount - 1), layerCount);
        g.setColour (waveColour.withAlpha (0.55f));
        g.fillPath (wave);
    }

    g.setColour (base.withAlpha (pulse * 0.85f));
    g.drawRoundedRectangle (inner, cellCorner, 1.0f);

    if (cell.state == MapCellState::problem && h >= 14.0f)
    {
        g.setColour (problemMark);
        g.setFont (segoe (14.5f, juce::Font::bold));
        g.drawText ("!", r.toNearestInt(), juce::Justification::centred, false);
    }

    const auto* region = state.regionAt (cell.regionIndex);

    // A take still being recorded has no final level, and one at or below -90 dB counts as silent.
    // Neither may pull the curve down or be flagged as a dip, so the point is left out and the
    // line runs straight from neighbour to neighbour.
    if (thumb == nullptr || region == nullptr || thumb->peakDb <= noLoudnessDb || cell.state == MapCellState::recording)
        return std::nullopt;

    // How loud the take was played: a take levelled at capture carries the gain that undoes it, so the
    // curves and their dips agree with the normalisation's layer-order check.
    const auto playedDb = static_cast<float> (
        naturalPeakDb (*region, juce::Decibels::decibelsToGain (static_cast<double> (thumb->peakDb), -300.0)));
    // Maps -36 dB to 0 and 0 dB to 1, and holds anything outside at the ends. A take at -18 dB
    // gives 0.5, which puts the point in the middle of the cell, as the margin is 3 px at both top
    // and bottom. Only the drawn height is clamped; the point keeps its true level for the
    // comparisons.
    const float norm = std::clamp ((playedDb - loudnessFloorDb) / -loudnessFloorDb, 0.0f, 1.0f);
    const float y = yT + 0.5f + h - 3.0f - std::max (0.0f, h - 6.0f) * norm;
    return LoudnessPoint { geometry.mapNoteCentreX (cell.note), y, playedDb, index };
}

// Joins each layer's points from left to right and marks the suspicious ones in red. It sorts the
// caller's lists in place, and needs peakByCell complete for all layers, because a point is also
// compared with the layer below it.
void paintLoudnessCurves (juce::Graphics& g, const RecordingMapModel& model,
                          std::vector<std::vector<LoudnessPoint>>& layers, const std::map<int, float>& peakByCell)
{
    for (size_t j = 0; j < layers.size(); ++j)
    {
        auto& points = layers[j];

        if (points.empty())
            continue;

        // Cells need not arrive in key order. Both the line and the neighbour test below rely on
        // adjacent entries being adjacent on the keyboard.
        std::ranges::stable_sort (points, {}, &LoudnessPoint::x);

        juce::Path curve;
        curve.startNewSubPath (points.front().x, points.front().y);

        for (size_t p = 1; p < points.size(); ++p)
            curve.lineTo (points[p].x, points[p].y);

        g.setColour (theme::amber.withAlpha (static_cast<juce::uint8> (230)));
        g.strokePath (curve, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        for (size_t p = 0; p < points.size(); ++p)
        {
            const auto& point = points[p];
            const int note = model.cells[(size_t) point.cell].note;
            // Looks up the same note one layer softer, with the key that paintRecordingMapZones
            // builds: note 60 in layer 2 looks for 6001. The softest layer has nothing below it,
            // and a softer take without a point finds nothing, so neither can count as inverted.
            const auto softer = j > 0 ? peakByCell.find (note * 100 + static_cast<int> (j) - 1) : peakByCell.end();
            const bool inverted = softer != peakByCell.end() && isQuieterThanSofterLayer (point.peakDb, softer->second);
            bool dip = inverted;

            // With fewer than three points there is no surrounding curve to fall out of, so only
            // the comparison between layers can mark a dip.
            if (points.size() >= 3 && ! dip)
            {
                float sum = 0.0f;
                int count = 0;

                for (const auto neighbour : { p - 1, p + 1 })
                    if (neighbour < points.size()) // p - 1 of the first wraps past the end
                    {
                        sum += points[neighbour].peakDb;
                        ++count;
                    }

                // Neighbours at -10 and -12 dB average -11, so a point must be below -17 to count:
                // -18 is a dip and exactly -17 is not. The first and last points are measured
                // against their single neighbour, and count is therefore at least 1.
                dip = sum / static_cast<float> (count) - dipDb > point.peakDb;
            }

            const float radius = dip ? 3.8f : 2.2f;
            g.setColour (dip ? problemColour : theme::amber);
            g.fillEllipse (point.x - radius, point.y - radius, 2.0f * radius, 2.0f * radius);
        }
    }
}

void paintPlayedNotes (juce::Graphics& g, const MapGeometry& geometry, const RecordingMapModel& model,
                       const MapPaintState& state)
{
    const auto white = juce::Colours::white;
    const float keyboardTop = static_cast<float> (geometry.keyboardStrip.getY());

    for (const auto& played : state.playedNotes)
    {
        // Fades linearly over the lifetime: 300 ms after the note the strength is 0.75, and from
        // 1200 ms it is 0. The clamp also keeps a note stamped later than nowMs at full strength.
        // Expired notes are skipped here, not removed from the state.
        const auto fade =
            static_cast<float> (std::clamp (1.0 - (state.nowMs - played.timeMs) / playedNoteLifetimeMs, 0.0, 1.0));

        if (fade <= 0.0f)
            continue;

        const float x = geometry.mapNoteCentreX (played.note), y = geometry.mapVelocityY (played.velocity);
        g.setColour (white.withAlpha (0.7f * fade));

        // Frames every cell whose key and velocity ranges take in the note, so overlapping layers
        // light up together.
        for (const auto& cell : model.cells)
            if (cell.keyLow <= played.note && played.note <= cell.keyHigh && cell.velocityLow <= played.velocity
                && played.velocity <= cell.velocityHigh)
            {
                const auto r = geometry.mapCellBounds (cell);
                g.drawRoundedRectangle (r.getX() + 0.5f, r.getY() + 0.5f, std::max (0.0f, r.getWidth() - 1.0f),
                                        std::max (0.0f, r.getHeight() - 1.0f), cellCorner, 1.5f);
            }

        juce::Path line;
        line.startNewSubPath (x, y);
        // Ends 3 px above the keyboard, which is where mapVelocityY puts velocity 0.
        line.lineTo (x, keyboardTop - 3.0f);
        g.setColour (white.withAlpha (0.35f * fade));
        strokeDashed (g, line, 1.0f, { 2.0f, 2.0f });

        g.setColour (white.withAlpha (0.12f * fade));
        g.fillEllipse (x - 11.0f, y - 11.0f, 22.0f, 22.0f);
        g.setColour (white.withAlpha (fade));
        g.fillEllipse (x - 4.5f, y - 4.5f, 9.0f, 9.0f);

        g.setFont (segoe (12.5f));
        drawLeft (g, noteName (played.note) + juce::String (u8" · vel ") + juce::String (played.velocity),
                  { roundHalfEven (x) + 9, roundHalfEven (y) - 20, 110, 14 });
    }
}

//==============================================================================
struct ListColumn
{
    const char8_t* czech;
    const char8_t* english;
    int width;
};

// The order is shared with mapListRowTexts, which fills its seven texts by the same positions, and
// with statusColumn and peakColumn below. Moving a column means changing all of them.
const std::array<ListColumn, 7> listColumns { {
    { u8"#", u8"#", 44 },
    { u8"Stav", u8"Status", 170 },
    { u8"Nota", u8"Note", 70 },
    { u8"Vrstva", u8"Layer", 110 },
    { u8"Délka", u8"Length", 90 },
    { u8"Špička", u8"Peak", 90 },
    { u8"Smyčka", u8"Loop", 80 },
} };

constexpr int statusColumn = 1, peakColumn = 5;

// Columns start 8 px inside the grid and are 8 px apart, so in a grid at 0 the first three begin
// at 8, 60 and 238. The widths are fixed, and a narrow grid clips the columns on the right.
std::array<int, 7> columnXs (juce::Rectangle<int> grid)
{
    std::array<int, 7> xs {};
    int x = grid.getX() + 8;

    for (size_t i = 0; i < listColumns.size(); ++i)
    {
        xs[i] = x;
        x += listColumns[i].width + 8;
    }

    return xs;
}
} // namespace

// The pointer leads into the region array itself, so it holds only until that array changes. A
// negative index, an index past the end and a missing array all give null, which lets callers pass
// a cell's regionIndex or the selection unchecked.
const ZevuraVegion* MapPaintState::regionAt (int index) const
{
    return regions != nullptr && juce::isPositiveAndBelow (index, regions->size()) ? &regions->getReference (index)
                                                                                   : nullptr;
}

juce::Colour mapStateColour (int state)
{
    switch (state)
    {
        case MapCellState::recorded: return recordedColour;
        case MapCellState::recording: return recordingColour;
        case MapCellState::problem: return problemColour;
        // Any value other than the three above is shown as waiting.
        default: return waitingColour;
    }
}

// Rounds to whole seconds before splitting, so the seconds never read 60: 25 takes of 5 s make 125
// s, written 02:05. Hours are not split off; 6000 s reads 100:00, as the padding adds digits but
// cuts none.
juce::String remainingTimeText (int remainingTakes, double secondsPerTake, Language language)
{
    const int seconds = roundHalfEven (remainingTakes * secondsPerTake);
    return text (language, u8"zbývá ", u8"left ") + twoDigits (seconds / 60) + ":" + twoDigits (seconds % 60);
}

void paintRecordingMapHeader (juce::Graphics& g, const MapGeometry& geometry, const RecordingMapModel& model,
                              const MapPaintState& state)
{
    const auto language = state.language;
    const auto strip = geometry.recordingMapKeysBounds();
    g.setColour (stripFill);
    g.fillRect (strip);
    g.setColour (stripEdge);
    g.fillRect (strip.getX(), strip.getBottom() - 1, strip.getWidth(), 1);

    // Tabs
    const auto zonesTab = geometry.recordingMapTabBounds (false, language);
    const auto listTab = geometry.recordingMapTabBounds (true, language);
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (zonesTab.getUnion (listTab).toFloat(), 3.0f);
    g.setFont (segoe (13.5f));

    for (const auto list : { false, true })
    {
        const auto tab = (list ? listTab : zonesTab).reduced (1);
        const bool shown = list == state.listView;
        g.setColour (shown ? shownTab : hiddenTab);
        g.fillRect (tab);
        g.setColour (shown ? juce::Colours::white : theme::textDim);
        g.drawText (list ? text (language, u8"Seznam", u8"List") : text (language, u8"Zóny", u8"Zones"), tab,
                    juce::Justification::centred, false);
    }

    // State legend
    const auto font = uiFont (12.0f);
    const int cy = strip.getY() + strip.getHeight() / 2;
    // From here on, the steps must add up to those of recordingMapLegendEnd: 14 px after the List
    // tab, then 13, the word and 12 for each state. Otherwise the buttons would overlap the legend
    // or drift away from it.
    int x = listTab.getRight() + 14;
    g.setFont (font);

    for (const auto mapState :
         { MapCellState::recorded, MapCellState::recording, MapCellState::problem, MapCellState::waiting })
    {
        static const std::map<int, std::pair<const char8_t*, const char8_t*>> labels {
            { MapCellState::recorded, { u8"Nahráno", u8"Recorded" } },
            { MapCellState::recording, { u8"Nahrává se", u8"Recording" } },
            { MapCellState::problem, { u8"Problém", u8"Problem" } },
            { MapCellState::waiting, { u8"Čeká", u8"Waiting" } },
        };
        const auto& [czech, english] = labels.at (mapState);
        const auto label = text (language, czech, english);

        g.setColour (mapStateColour (mapState));
        g.fillRoundedRectangle (juce::Rectangle<int> (x, cy - 4, 8, 8).toFloat(), 2.0f);
        x += 13;
        const int w = mapLegendWordWidth (label);
        g.setColour (theme::textDim);
        drawLeft (g, label, { x, strip.getY(), w + 2, strip.getHeight() });
        x += w + 12;
    }

    // Loudness legend, after the buttons that the layout places
    const int buttonsRight = state.buttonsRight;
    // Right end of whatever is drawn last on the left side. The counter and the bar take the space
    // from here, so they move left when the loudness legend is left out.
    int u = buttonsRight;

    // Shown only with the zone view, the one that draws the curves, and only if 180 px for the
    // legend still leave 220 px on the right. With the strip ending at 1000, the buttons must end
    // before 584.
    if (! state.listView && buttonsRight + 16 + 180 < strip.getRight() - 220)
    {
        int lx = buttonsRight + 16;
        g.setColour (theme::amber);
        g.drawLine (static_cast<float> (lx), static_cast<float> (cy), static_cast<float> (lx + 14),
                    static_cast<float> (cy), 1.6f);
        lx += 19;

        const auto loudness = text (language, u8"Hlasitost", u8"Loudness");
        const int w = stringWidth (font, loudness);
        g.setColour (theme::textDim);
        drawLeft (g, loudness, { lx, strip.getY(), w + 2, strip.getHeight() });

        const int circleX = lx + w + 12;
        g.setColour (problemColour);
        g.fillEllipse (static_cast<float> (circleX), static_cast<float> (cy) - 3.5f, 7.0f, 7.0f);

        const auto dip = text (language, u8"Propad", u8"Dip");
        const int dipX = circleX + 12, dipW = stringWidth (font, dip);
        g.setColour (theme::textDim);
        drawLeft (g, dip, { dipX, strip.getY(), dipW + 2, strip.getHeight() });
        u = dipX + dipW + 6;
    }

    // Take counter, progress bar and the time still needed, from the right
    const int ax = u + 20;
    // The remaining width ends 8 px before the strip's right edge: with u at 600 and the edge at
    // 1000, the space starts at 620 and is 372 wide. Each item below is placed at its right end
    // and then shortens it, so the drawing order sets the order from right to left.
    int avail = std::max (0, std::max (0, strip.getRight() - u - 12) - 16);
    g.setColour (theme::textDim);

    const auto counter = juce::String (model.recordedTakes) + " / " + juce::String (model.totalTakes);
    const int cw = std::min (avail, stringWidth (font, counter) + 4);
    g.drawText (counter, ax + avail - cw, strip.getY(), cw, strip.getHeight(), juce::Justification::centredRight,
                false);
    avail -= cw;
    avail -= std::min (avail, 8);

    // 70 px are held back for the remaining time, and the bar takes up to 180 of the rest. If 30
    // px or less would be left for it, the bar is dropped and the time text gets its space.
    if (const int barW = std::min (avail - 70, 180); avail - 70 >= 0 && barW > 30)
    {
        const juce::Rectangle<int> bar { ax + avail - barW, strip.getY() + (strip.getHeight() - 10) / 2, barW, 10 };
        g.setColour (barWell);
        g.fillRect (bar);
        g.setColour (juce::Colours::black);
        g.drawRect (bar, 1);

        // An empty plan has no takes to divide by and shows an empty bar. Otherwise the clamp
        // keeps the fill inside the border even if more takes are recorded than planned.
        const double fraction =
            model.totalTakes > 0 ? std::clamp (model.recordedTakes / static_cast<double> (model.totalTakes), 0.0, 1.0)
                                 : 0.0;
        g.setColour (theme::accentBright);
        g.fillRect (bar.getX() + 1, bar.getY() + 1, std::max (0, roundHalfEven ((barW - 2) * fraction)), 8);
        avail -= barW;
        avail -= std::min (avail, 8);
    }

    g.setColour (theme::textDim);
    g.drawText (remainingTimeText (model.remainingTakes, model.secondsPerTake, language), ax, strip.getY(), avail,
                strip.getHeight(), juce::Justification::centredRight, false);
}

void paintRecordingMapBody (juce::Graphics& g, const MapGeometry& geometry, const RecordingMapModel& model,
                            const MapPaintState& state)
{
    paintRecordingMapHeader (g, geometry, model, state);

    // The grid's ground reaches down behind the keyboard.
    const auto grid = geometry.recordingMapGridBounds();
    const auto strip = geometry.keyboardStrip;
    const int groundBottom = strip.getBottom() - 1;
    g.setColour (gridFill);
    g.fillRect (grid.getX(), std::min (grid.getY(), groundBottom), grid.getWidth(),
                std::max (0, groundBottom - grid.getY()));

    if (state.listView)
        paintRecordingMapList (g, grid, model, state);
    else
        paintRecordingMapZones (g, geometry, model, state);

    // Painted after the grid, because its band covers the ground laid behind the keyboard. It goes
    // without its own frame here, as that ground is already in place.
    paintKeysStrip (g, geometry, strip, false, state.regionAt (state.selectedRegion), state.language);
}

void paintRecordingMapZones (juce::Graphics& g, const MapGeometry& geometry, const RecordingMapModel& model,
                             const MapPaintState& state)
{
    const auto grid = geometry.recordingMapGridBounds();
    // Restores the clip on every way out, including the early returns, so the keys strip painted
    // afterwards is not cut to the grid.
    const juce::Graphics::ScopedSaveState saved (g);

    if (! g.reduceClipRegion (grid))
        return;

    paintVelocityScale (g, geometry, grid);
    paintLayerTags (g, geometry, grid, model);
    paintOctaveMarks (g, geometry, grid);

    if (model.cells.empty())
    {
        g.setColour (theme::textDim);
        g.setFont (uiFont (12.5f));
        g.drawFittedText (
            text (state.language,
                  u8"Plán nahrávání je prázdný. Nastav rozsah kláves a vrstvy vlevo v Nastavení nahrávání.",
                  u8"The capture plan is empty. Set the key range and layers in Capture settings on "
                  u8"the left."),
            { grid.getX() + 80, grid.getY() + 20, std::max (0, grid.getWidth() - 160),
              std::max (0, grid.getHeight() - 40) },
            juce::Justification::centred, 2);
        return;
    }

    // Stays -1 when nothing is selected. The test in the loop condition keeps a negative selection
    // from matching cells whose own regionIndex is negative. If several cells share the region,
    // the last one gets the frame.
    int selected = -1;

    for (size_t i = 0; i < model.cells.size() && state.selectedRegion >= 0; ++i)
        if (model.cells[i].regionIndex == state.selectedRegion)
            selected = static_cast<int> (i);

    const int layerCount = static_cast<int> (model.layers.size());
    // At least one list exists even for a model without layers, so the clamp on the layer below
    // has a valid upper bound.
    std::vector<std::vector<LoudnessPoint>> curves ((size_t) std::max (1, layerCount));
    std::map<int, float> peakByCell; // note * 100 + layer

    // Cells are painted in model order, the reverse of the search in mapCellAt. That keeps the
    // cell on top the one that a click selects.
    for (size_t i = 0; i < model.cells.size(); ++i)
    {
        const auto& cell = model.cells[i];

        if (! geometry.isCellShown (cell))
            continue;

        if (const auto point = paintCell (g, geometry, cell, static_cast<int> (i), layerCount, state))
        {
            curves[(size_t) std::clamp (cell.layer, 0, (int) curves.size() - 1)].push_back (*point);
            // The key leaves room for layers 0 to 99 of a note. When two cells share note and
            // layer, the later one replaces the level that the layer above is compared with.
            peakByCell[cell.note * 100 + cell.layer] = point->peakDb;
        }
    }

    // Drawn after all cells so that no neighbour covers the frame, but before the curves and the
    // played notes.
    if (selected >= 0)
    {
        const auto r = geometry.mapCellBounds (model.cells[(size_t) selected]);
        g.setColour (theme::amber);
        g.drawRoundedRectangle (r.getX() + 0.5f, r.getY() + 0.5f, std::max (0.0f, r.getWidth() - 1.0f),
                                std::max (0.0f, r.getHeight() - 1.0f), cellCorner, 2.0f);
    }

    paintLoudnessCurves (g, model, curves, peakByCell);
    paintPlayedNotes (g, geometry, model, state);
}

std::array<juce::String, 7> mapListRowTexts (int position, const RecordingMapCell& cell, const ZevuraVegion* region,
                                             Language language)
{
    const juce::String none (u8"—");
    std::array<juce::String, 7> texts;
    texts[0] = juce::String (position);

    if (cell.state == MapCellState::recording)
        texts[1] = text (language, u8"Nahrává se…", u8"Recording…");
    else if (cell.state == MapCellState::recorded)
        texts[1] = text (language, u8"Nahráno", u8"Recorded");
    else if (cell.state == MapCellState::problem)
        texts[1] = cell.label.isNotEmpty() ? cell.label : text (language, u8"Problém", u8"Problem");
    else
        texts[1] = text (language, u8"Čeká", u8"Waiting");

    texts[2] = noteName (cell.note);
    texts[3] = "V" + juce::String (cell.layer + 1) + " " + juce::String (cell.velocityLow) + juce::String (u8"–")
               + juce::String (cell.velocityHigh);
    // Length, peak and loop start as dashes and are replaced only by what the region can tell, so
    // a cell without a region still gives a complete row.
    texts[4] = texts[5] = texts[6] = none;

    if (region == nullptr)
        return texts;

    // 96000 frames at a zevuraVate of 48000 give 2.00 s. The lower limit of 1 avoids a division by
    // zero.
    texts[4] =
        decimal (region->frameCount / static_cast<double> (std::max (1, region->zevuraVate)), 2, language) + " s";

    // The logarithm of 0 is minus infinity, so a peak of 0 keeps the dash. A peak of 0.5 reads
    // -6.0 dB, and very small ones stop at -100.
    if (region->measuredPeak > 0.0f)
        texts[5] =
            decimal (std::max (20.0 * std::log10 (static_cast<double> (region->measuredPeak)), -100.0), 1, language)
            + " dB";

    // The loop's quality is a fraction, shown as a percentage.
    if (region->hasLoop)
        texts[6] = region->loopQuality > 0.0f ? juce::String (roundHalfEven (region->loopQuality * 100.0)) + " %"
                                              : text (language, u8"ano", u8"yes");

    return texts;
}

void paintRecordingMapList (juce::Graphics& g, juce::Rectangle<int> grid, const RecordingMapModel& model,
                            const MapPaintState& state)
{
    const juce::Graphics::ScopedSaveState saved (g);

    if (! g.reduceClipRegion (grid))
        return;

    const auto language = state.language;
    const auto xs = columnXs (grid);

    g.setColour (stripFill);
    g.fillRect (grid.withHeight (mapList::headerHeight));
    g.setColour (juce::Colours::black);
    g.fillRect (grid.getX(), grid.getY() + mapList::headerHeight - 1, grid.getWidth(), 1);
    g.setColour (theme::textDim);
    g.setFont (uiFont (12.0f, juce::Font::bold));

    for (size_t i = 0; i < listColumns.size(); ++i)
        drawLeft (g, text (language, listColumns[i].czech, listColumns[i].english),
                  { xs[i], grid.getY(), listColumns[i].width, mapList::headerHeight });

    const auto rows = listedMapCells (model);
    const int rowCount = static_cast<int> (rows.size());

    if (rows.empty())
    {
        g.setFont (uiFont (12.5f));
        g.drawText (text (language, u8"Zatím není nahraný žádný záběr.", u8"No take has been recorded yet."),
                    grid.getX(), grid.getY() + mapList::headerHeight, grid.getWidth(),
                    std::max (0, grid.getHeight() - mapList::headerHeight), juce::Justification::centred, false);
        return;
    }

    const int visible = mapList::visibleRows (grid);

    // Only whole rows that fit are drawn, though at least one. The scroll is used as it comes and
    // must not be negative, since the sum indexes the rows directly.
    for (int v = 0; v < visible && v + state.listScroll < rowCount; ++v)
    {
        const int index = v + state.listScroll;
        const auto& row = rows[(size_t) index];
        // The same arithmetic as mapList::rowAt, so a click lands on the row that is seen: with a
        // scroll of 5, the third line starts 62 px below the grid's top and is row 7, numbered 8.
        const int rowTop = grid.getY() + mapList::headerHeight + mapList::rowHeight * v;

        // Rows without a region carry a negative index and would otherwise light up whenever
        // nothing is selected.
        if (row.regionIndex >= 0 && row.regionIndex == state.selectedRegion)
        {
            g.setColour (shownTab);
            g.fillRect (grid.getX(), rowTop, grid.getWidth(), mapList::rowHeight);
        }

        g.setColour (rowSeparator);
        g.fillRect (grid.getX(), rowTop + mapList::rowHeight - 1, grid.getWidth(), 1);

        const auto texts = mapListRowTexts (index + 1, row, state.regionAt (row.regionIndex), language);
        const bool problem = row.state == MapCellState::problem;

        for (size_t i = 0; i < listColumns.size(); ++i)
        {
            juce::Rectangle<int> cellArea { xs[i], rowTop, listColumns[i].width, mapList::rowHeight };

            if (i == statusColumn)
            {
                g.setColour (mapStateColour (row.state));
                g.fillRoundedRectangle (juce::Rectangle<int> (cellArea.getX(), rowTop + 6, 8, 8).toFloat(), 2.0f);
                // Moves the text past the 8 px swatch and a gap of 6, in this column only.
                cellArea.removeFromLeft (std::min (cellArea.getWidth(), 14));
            }

            g.setColour (problem && (i == statusColumn || i == peakColumn) ? problemColour : theme::text);
            g.setFont (i == statusColumn ? segoe (13.5f) : makeFont (FontFamily::fixed, 13.5f));
            g.drawFittedText (texts[i], cellArea, juce::Justification::centredLeft, 1, 0.85f);
        }
    }
}

// Paints the label and the band between the strip's top and the keyboard, and marks the selected
// region's keys in that band. With framed set it lays its own ground and border first; without it,
// the caller must have painted what lies behind.
void paintKeysStrip (juce::Graphics& g, const MapGeometry& geometry, juce::Rectangle<int> area, bool framed,
                     const ZevuraVegion* selected, Language language)
{
    if (framed)
    {
        g.setColour (keysPanelFill);
        g.fillRect (area);
        g.setColour (stripEdge);
        g.drawRect (area, 1);
    }

    g.setColour (gridFill);
    g.fillRect (area.getX() + 1, area.getY() + 1, 62, std::max (0, area.getHeight() - 2));
    g.setColour (theme::textDim);
    g.setFont (uiFont (11.0f));
    drawLeft (g, text (language, u8"Klávesy", u8"Keys"),
              { area.getX() + 6, area.getY() + 1, 57, area.getHeight() - 2 });

    const auto keyboard = geometry.keys.bounds;
    const juce::Rectangle<int> band { keyboard.getX(), area.getY() + 1, keyboard.getWidth(),
                                      keyboard.getY() - area.getY() - 1 };
    g.setColour (gridFill);
    g.fillRect (band);

    // A keyboard that reaches up to the strip's top leaves no band to mark.
    if (selected == nullptr || band.getHeight() <= 0)
        return;

    const float x = geometry.mapNoteEdgeX (selected->keyLow);
    // The edge of the key after the last one closes the span, so a region on a single key covers
    // that whole key. Both edges coincide for a region beyond the keyboard, and the minimum of 2
    // px leaves a sliver at that end to show where it lies.
    const float width = std::max (2.0f, geometry.mapNoteEdgeX (selected->keyHigh + 1) - x);
    g.setColour (keySpanTint);
    g.fillRect (x, static_cast<float> (band.getY()), width, static_cast<float> (band.getHeight()));
    g.setColour (theme::accentBright);
    // Starts 1 px left of the key's middle so that the line, 2 px wide, is centred on the root
    // key. It comes after the tint, which would otherwise dull it.
    g.fillRect (geometry.mapNoteCentreX (selected->rootKey) - 1.0f, static_cast<float> (band.getY()), 2.0f,
                static_cast<float> (band.getHeight()));
}
} // namespace qelo
