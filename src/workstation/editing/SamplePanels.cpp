/*
 * Turns the selected region and its measured preview into text and colours, then draws them as a
 * property table and a tuner strip. The work is split in two: propertiesRows and tunerReading
 * decide what to show without drawing, and the static paint functions draw what they are handed
 * without looking at the project. The two panel methods join the halves on each paint, taking a
 * copy of the region from the controller's shared snapshot and the measurements from the preview's
 * selectedView. Nothing is kept between paints, so a change in either source shows at the next
 * repaint.
 */
#include "workstation/editing/SamplePanels.h"

#include "look/Fonts.h"
#include "look/Theme.h"
#include "model/NoteNames.h"

#include <iomanip>
#include <sstream>

namespace qelo
{
namespace
{
const juce::String dash { juce::CharPointer_UTF8 ("\xe2\x80\x94") };
const juce::String rangeDash { juce::CharPointer_UTF8 (" \xe2\x80\x93 ") };

const juce::Colour rowSeparator { 0xff26272a };
const juce::Colour tunerWell { 0xff141517 };
const juce::Colour tickColour { 0xff5d6168 };
const juce::Colour needleOff { 0xffffb340 };

constexpr int rowHeight = 21;
// In cents, where 100 make a semitone: up to 150 either side, the tuner measures from the root
// instead of from the nearest note. Both this limit and inTuneCents are inclusive.
constexpr double nearRootCents = 150.0;
constexpr double inTuneCents = 10.0;
constexpr float uncertainConfidence = 0.65f;

juce::String channelsText (int channels)
{
    if (channels == 2)
        return "Stereo";

    if (channels == 1)
        return "Mono";

    return juce::String (channels) + " ch";
}

// A pan of -0.25 becomes "L25" and 1.0 becomes "R100". Below half a percent the number would round
// to 0, so "C" takes the place of "L0" or "R0".
juce::String panText (float pan)
{
    if (std::abs (pan) < 0.005f)
        return "C";

    return juce::String (pan < 0.0f ? "L" : "R") + juce::String (juce::roundToInt (std::abs (pan) * 100.0f));
}
} // namespace

juce::String formatPanelNumber (bool czech, double value, int decimals)
{
    std::ostringstream text;
    // The classic locale gives a decimal point and no digit grouping whatever the global locale
    // is. The Czech replacement below relies on that: it turns the point of "44.1" into a comma
    // and has no other separator to confuse it with.
    text.imbue (std::locale::classic());

    if (decimals > 0)
        text << std::fixed << std::setprecision (decimals) << value;
    else
        text << std::setprecision (6) << value;

    const auto formatted = juce::String (text.str());
    return czech ? formatted.replaceCharacter ('.', ',') : formatted;
}

std::vector<PropertyRow> propertiesRows (const ZevuraVegion* region, const PreviewEntry& view, Language language)
{
    const auto pick = [language] (const char8_t* cs, const char8_t* en)
    { return pickLanguageText (language, juce::String (cs), juce::String (en)); };
    const auto czech = language == Language::czech;

    // The values below are filled in by position, so a row added, removed or moved here must be
    // matched in the rows[n] assignments.
    std::vector<PropertyRow> rows {
        { pick (u8"Soubor", u8"File"), {}, theme::text },
        { pick (u8"Formát", u8"Format"), {}, theme::text },
        { pick (u8"Kanály", u8"Channels"), {}, theme::text },
        { pick (u8"Délka", u8"Length"), {}, theme::text },
        { "Root", {}, theme::text },
        { pick (u8"Rozsah", u8"Range"), {}, theme::text },
        { "Velocity", {}, theme::text },
        { pick (u8"Smyčka", u8"Loop"), {}, theme::text },
        { pick (u8"Ladění", u8"Tuning"), {}, theme::text },
        { "Gain", {}, theme::text },
        { "Pan", {}, theme::text },
        { pick (u8"Kontrola", u8"Check"), {}, theme::text },
    };

    // The labels stay and the values become dashes, so the table keeps its shape without a
    // selection.
    if (region == nullptr)
    {
        for (auto& row : rows)
            row.value = dash;

        return rows;
    }

    const auto& r = *region;
    // Whole rates drop the decimal: 48000 reads "48 kHz" and 44100 reads "44.1 kHz".
    const auto wholeKilohertz = r.zevuraVate % 1000 == 0;

    rows[0].value = r.wav.getFileName();
    // The bit depth comes from the preview, not from the region, and is 0 until a preview has read
    // the file's header; a dash stands in for it until then.
    rows[1].value = formatPanelNumber (czech, r.zevuraVate / 1000.0, wholeKilohertz ? 0 : 1) + " kHz / "
                    + (view.bitsPerSample > 0 ? juce::String (view.bitsPerSample) + " bit" : dash);
    rows[2].value = channelsText (r.channels);
    // 66150 frames at 44100 read "1.500 s". The lower limit of 1 on the rate keeps a region with a
    // zero rate from dividing by zero.
    rows[3].value = formatPanelNumber (czech, (double) r.frameCount / std::max (r.zevuraVate, 1), 3) + " s";
    rows[4].value = noteName (r.rootKey) + " (" + juce::String (r.rootKey) + ")";
    rows[5].value = noteName (r.keyLow) + rangeDash + noteName (r.keyHigh);
    rows[6].value = juce::String (r.velocityLow) + rangeDash + juce::String (r.velocityHigh);

    // Both conditions must hold: a region may carry loop points while its mode is noLoop, and that
    // counts as no loop here.
    if (r.hasLoop && r.loopMode != LoopMode::noLoop)
        rows[7].value = r.loopMode == LoopMode::pingPong ? juce::String ("Ping-pong") : pick (u8"Vpřed", u8"Forward");
    else
        rows[7].value = pick (u8"Ne", u8"No");

    // A negative number brings its own minus and zero takes no sign. With no fixed decimals a
    // fraction still shows, so 12.5 reads "+12.5 ct".
    rows[8].value = (r.tuneCents > 0.0f ? "+" : "") + formatPanelNumber (czech, r.tuneCents, 0) + " ct";
    rows[9].value = formatPanelNumber (czech, r.gainDb, 1) + " dB";
    rows[10].value = panText (r.pan);

    auto& check = rows[11];
    const auto& health = view.health;

    // The first match wins, so a clipped sample is reported as clipped whatever the other flags
    // say. A sample that has not been analysed gets a dash, because its unset flags would
    // otherwise fall through to "OK".
    if (! health.analysed)
        check = { check.label, dash, theme::text };
    else if (health.clipped)
        check = { check.label, pick (u8"Přebuzeno", u8"Clipped"), theme::error };
    else if (health.silent)
        check = { check.label, pick (u8"Bez signálu", u8"Silent"), theme::error };
    else if (health.lowLevel)
        check = { check.label, pick (u8"Příliš tiché", u8"Too quiet"), theme::warning };
    else
        check = { check.label, "OK", theme::success };

    return rows;
}

// Chooses the reference for the deviation first, then derives the needle colour, the cents text
// and the comment from it. An invalid reading returns early with just its note, root, comment and
// two text colours set, which is what paintTuner draws in that case.
TunerReading tunerReading (const ZevuraVegion* region, const SampleHealth& health, Language language)
{
    const auto pick = [language] (const char8_t* cs, const char8_t* en)
    { return pickLanguageText (language, juce::String (cs), juce::String (en)); };

    TunerReading reading;
    // The 60 does not reach the result: without a region the root text stays empty and the reading
    // is invalid, so the function returns before the deviation is computed.
    const auto root = region != nullptr ? region->rootKey : 60;
    // A negative pitchMidi means that the analysis found no pitch.
    reading.valid = region != nullptr && health.analysed && health.pitchMidi >= 0.0f;
    reading.noteText = reading.valid ? health.noteName : dash;
    reading.rootText = region != nullptr ? "Root " + noteName (root) : juce::String();
    reading.rootColour = theme::textDim;
    reading.commentColour = theme::textDim;

    if (! reading.valid)
    {
        // Goes from the most basic reason to the least: no region, then a finished analysis
        // without signal, then one without a clear pitch. What remains is an analysis that has not
        // delivered yet.
        if (region == nullptr)
            reading.comment = pick (u8"vyber sample", u8"select a sample");
        else if (health.analysed && health.silent)
            reading.comment = pick (u8"bez signálu", u8"silent");
        else if (health.analysed)
            reading.comment = pick (u8"tón nezjištěn", u8"no clear pitch");
        else
            reading.comment = pick (u8"měřím...", u8"measuring...");

        return reading;
    }

    // With root 60, a pitch of 61.2 lies 120 cents away and is measured from the root. A pitch of
    // 64.1 lies 410 cents away, so the deviation falls back to pitchCents and the root's name
    // turns amber.
    const auto fromRoot = ((double) health.pitchMidi - root) * 100.0;
    reading.nearRoot = std::abs (fromRoot) <= nearRootCents;
    reading.deviation = reading.nearRoot ? fromRoot : (double) health.pitchCents;
    // Judged as shown, to a tenth of a cent, so that "+10.0 ct" is never called out of tune.
    const auto shownCents = std::round (reading.deviation * 10.0) / 10.0;
    // A deviation of 10.04 rounds to 10.0 and counts as in tune, while 10.06 rounds to 10.1 and
    // does not.
    reading.needleColour = std::abs (shownCents) <= inTuneCents ? theme::success : needleOff;
    reading.rootColour = reading.nearRoot ? theme::textDim : theme::amber;
    // The plus starts above 0.05 because smaller positive values print as "0.0", which should
    // carry no sign.
    reading.centsText = (reading.deviation > 0.05 ? "+" : "")
                        + formatPanelNumber (language == Language::czech, reading.deviation, 1) + " ct";

    // Low confidence takes precedence over the remark about the root, since the comparison is
    // worth no more than the pitch behind it. The needle and the cents are still shown.
    if (health.pitchConfidence < uncertainConfidence)
    {
        reading.commentColour = theme::amber;
        reading.comment = health.lowLevel ? pick (u8"tichý a nejistý odhad", u8"quiet, uncertain reading")
                                          : pick (u8"nejistý odhad výšky", u8"uncertain pitch reading");
    }
    else if (reading.nearRoot)
    {
        reading.comment = pick (u8"od root", u8"from root");
    }
    else
    {
        reading.commentColour = theme::amber;
        reading.comment = pick (u8"jiná nota než root", u8"not the root note");
    }

    return reading;
}

//==============================================================================
SamplePanels::SamplePanels (WorkstationContext& shared, const SamplePreview& selectedSample)
    : context (shared), preview (selectedSample)
{
}

// Returns a copy, so the caller's region stays whole even if the project replaces its list during
// the paint. The index is checked because the state and the region list change separately.
std::optional<ZevuraVegion> SamplePanels::selectedRegion() const
{
    // The shared snapshot: painting copies no region list.
    const auto regions = context.engines.controller.shareRegions();
    const auto selected = context.state.selectedRegion;

    if (regions == nullptr || ! juce::isPositiveAndBelow (selected, regions->size()))
        return std::nullopt;

    return regions->getReference (selected);
}

void SamplePanels::paintPropertiesPanel (juce::Graphics& g, juce::Rectangle<int> panel) const
{
    // Tested before the region is fetched, so a collapsed panel costs no copy.
    if (context.state.dock.isCollapsed (static_cast<int> (DockPanel::properties)))
        return;

    const auto region = selectedRegion();
    // The pointer refers to the local optional and is good for this call; the rows hold strings of
    // their own.
    paintPropertyRows (g, panel,
                       propertiesRows (region ? &*region : nullptr, preview.selectedView, context.state.language));
}

void SamplePanels::paintTunerPanel (juce::Graphics& g, juce::Rectangle<int> panel) const
{
    if (context.state.dock.isCollapsed (static_cast<int> (DockPanel::tuner)))
        return;

    const auto region = selectedRegion();
    paintTuner (g, panel,
                tunerReading (region ? &*region : nullptr, preview.selectedView.health, context.state.language));
}

void SamplePanels::paintPropertyRows (juce::Graphics& g, juce::Rectangle<int> panel,
                                      const std::vector<PropertyRow>& rows)
{
    // Leaves 26 pixels above for the panel's header and 5 below, which together make the 31 taken
    // off the height. The limits at 0 keep a very small panel from giving a negative size.
    const juce::Rectangle<int> content { panel.getX() + 7, panel.getY() + 26, std::max (0, panel.getWidth() - 14),
                                         std::max (0, panel.getHeight() - 31) };
    const auto labelFont = makeFont (FontFamily::text, 13.5f);
    const auto valueFont = makeFont (FontFamily::fixed, 13.5f);
    auto top = content.getY();

    for (const auto& row : rows)
    {
        // The last row is cut to the space that is left. A panel 100 high has 69 for content:
        // three full rows take 63 and the fourth gets 6.
        const auto height = std::min (rowHeight, content.getBottom() - top);

        if (height <= 0 || top + height > panel.getBottom())
            break;

        const juce::Rectangle<int> line { content.getX(), top, content.getWidth(), height };
        g.setColour (rowSeparator);
        g.fillRect (line.getX(), line.getBottom() - 1, line.getWidth(), 1);

        g.setColour (theme::textDim);
        g.setFont (labelFont);
        g.drawText (row.label, line.withTrimmedLeft (2).withWidth (std::max (0, line.getWidth() - 4)),
                    juce::Justification::centredLeft, true);

        g.setColour (row.colour);
        g.setFont (valueFont);
        // The value box starts 80 pixels in, clear of the labels, and ends 2 before the edge. Long
        // file names are squeezed to 80 percent of their width before they are shortened.
        g.drawFittedText (row.value, line.withTrimmedLeft (80).withWidth (std::max (0, line.getWidth() - 82)),
                          juce::Justification::centredRight, 1, 0.8f);
        top += height;
    }
}

// Draws the scale and the note and root names for any reading, then either the comment alone or
// the needle with its cents and comment.
void SamplePanels::paintTuner (juce::Graphics& g, juce::Rectangle<int> panel, const TunerReading& reading)
{
    const juce::Rectangle<int> c { panel.getX() + 7, panel.getY() + 28, std::max (0, panel.getWidth() - 14),
                                   std::max (0, panel.getHeight() - 35) };
    const auto w = c.getWidth();
    const auto h = c.getHeight();

    g.setColour (tunerWell);
    g.fillRect (c);
    g.setColour (juce::Colours::black);
    g.drawRect (c, 1);

    const auto centre = c.getX() + w / 2;
    // Fourteen pixels stay free at either end of the scale. In a well 228 wide, half the scale is
    // 100 pixels, so 50 cents land 100 right of the centre and -25 cents land 50 left of it.
    const auto halfWidth = w * 0.5 - 14.0;
    const auto xOf = [centre, halfWidth] (double cents)
    { return juce::roundToInt (cents / 50.0 * halfWidth + centre); };

    for (int cents = -50; cents <= 50; cents += 5)
    {
        // Long ticks fall on -50, -25, 0, 25 and 50. Both lengths end 12 pixels above the bottom,
        // since 26 - 14 equals 18 - 6.
        const auto major = cents % 25 == 0;
        g.setColour (cents == 0 ? theme::success : tickColour);
        g.fillRect (xOf (cents), c.getBottom() - (major ? 26 : 18), 1, major ? 14 : 6);
    }

    g.setColour (theme::text);
    g.setFont (uiFont (16.0f, juce::Font::bold));
    g.drawText (reading.noteText, c.getX() + 8, c.getY() + 4, 70, 20, juce::Justification::centredLeft, true);

    g.setColour (reading.rootColour);
    g.setFont (uiFont (10.5f));
    g.drawText (reading.rootText, c.getX() + 8, c.getY() + 24, 70, 12, juce::Justification::centredLeft, true);

    if (! reading.valid)
    {
        g.setColour (theme::textDim);
        g.setFont (uiFont (11.0f));
        g.drawText (reading.comment, c.getX() + w - 118, c.getY() + 4, 110, 18, juce::Justification::centredRight,
                    true);
        return;
    }

    // Near the root the deviation can reach 150 cents, beyond the scale. The needle then stops at
    // the end mark while the text keeps the full figure, such as "+120.0 ct".
    const auto needle = xOf (juce::jlimit (-50.0, 50.0, reading.deviation));
    g.setColour (reading.needleColour);
    g.fillRect (needle - 1, c.getY() + 6, 3, std::max (0, h - 14));

    // The colour set for the needle is still in force, so the cents are drawn in it too.
    g.setFont (monoFont (12.0f));
    g.drawText (reading.centsText, c.getX() + w - 78, c.getY() + 4, 70, 18, juce::Justification::centredRight, true);

    g.setColour (reading.commentColour);
    g.setFont (uiFont (10.5f));
    g.drawFittedText (reading.comment, { c.getX() + w - 128, c.getY() + 22, 120, 12 },
                      juce::Justification::centredRight, 1, 0.8f);
}
} // namespace qelo
