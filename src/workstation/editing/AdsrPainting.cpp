// How the envelope page and the ADSR dock panel are drawn. The page draws what the controls hold, so that
// it follows a drag; the dock panel draws what the selected region stores.

#include "look/Fonts.h"
#include "look/Theme.h"
#include "workstation/editing/AdsrPage.h"
#include "workstation/frame/DockPainter.h"

#include <cmath>

namespace qelo
{
namespace
{
const juce::Colour boxFill { 0xff141517 };
const juce::Colour gridLine { 0xff26282d };
const juce::Colour switchTrackOn { 0xff1f4673 };
constexpr int envelopeIcon = 34;
constexpr float fillOpacity = 0.2f;
constexpr double dockSustainMs = 200.0, dockSpanMarginMs = 300.0, dockMinimumSpanMs = 600.0;
constexpr std::array levelGridDecibels { 0, -6, -12, -24 };
constexpr int knobRowPaintedHeight = 140; ///< Title, knob and value of a knob of the lower row.

using Area = juce::Rectangle<int>;

Area atLeastZero (int x, int y, int w, int h)
{
    return { x, y, std::max (0, w), std::max (0, h) };
}

/** Takes a row of up to `height` px off the top of `area`. */
Area takeRow (Area& area, int height)
{
    return area.removeFromTop (std::min (height, area.getHeight()));
}

void fillAndFrame (juce::Graphics& g, Area box)
{
    g.setColour (boxFill);
    g.fillRect (box);
    g.setColour (juce::Colours::black);
    g.drawRect (box, 1);
}

double gridStepMs (double spanMs)
{
    if (spanMs > 6000.0)
        return 2000.0;

    if (spanMs > 3000.0)
        return 1000.0;

    return spanMs > 1500.0 ? 500.0 : 250.0;
}

struct Counts
{
    int enabled = 0, total = 0;
};

Counts envelopeCounts (const juce::Array<ZevuraVegion>& regions, const juce::Array<int>& indices)
{
    Counts counts;

    for (const auto index : indices)
    {
        ++counts.total;
        counts.enabled += regions.getReference (index).ampEnvelopeEnabled ? 1 : 0;
    }

    return counts;
}

juce::Array<int> everyIndex (int count)
{
    juce::Array<int> all;

    for (int i = 0; i < count; ++i)
        all.add (i);

    return all;
}

void paintSwitch (juce::Graphics& g, Area area, bool on, bool czech)
{
    const auto labelWidth = std::min (area.getWidth(), 70);
    g.setColour (theme::text);
    g.setFont (uiFont (11.5f, juce::Font::bold));
    g.drawText (czech ? "ZAPNUTO" : "ON", area.withWidth (labelWidth), juce::Justification::centredRight, true);

    const auto slot = std::min (area.getWidth() - labelWidth, 36);
    const juce::Rectangle<float> track ((float) (area.getRight() - slot + (slot - 34) / 2),
                                        (float) (area.getY() + (area.getHeight() - 18) / 2), 34.0f, 18.0f);
    g.setColour (on ? switchTrackOn : boxFill);
    g.fillRoundedRectangle (track, 9.0f);
    g.setColour (on ? theme::accent : juce::Colours::black);
    g.drawRoundedRectangle (track, 9.0f, 1.0f);
    g.setColour (on ? theme::text : theme::textDim);
    g.fillEllipse (track.getX() + (on ? 18.0f : 2.0f), track.getY() + 2.0f, 14.0f, 14.0f);
}

void paintLevelGrid (juce::Graphics& g, Area graph, juce::Rectangle<float> plot)
{
    g.setFont (uiFont (10.5f));

    for (const auto decibels : levelGridDecibels)
    {
        const auto y = roundHalfEven (plot.getY() + plot.getHeight()
                                      - std::pow (10.0, decibels / 20.0) * (double) plot.getHeight());

        if (plot.getWidth() > 0.0f)
        {
            g.setColour (gridLine);
            g.fillRect (juce::Rectangle<float> (plot.getX(), (float) y, plot.getWidth(), 1.0f));
        }

        g.setColour (theme::textDim);
        g.drawText (juce::String (decibels), Area (graph.getX() + 4, y - 6, 28, 12), juce::Justification::centredRight,
                    true);
    }
}

void paintTimeGrid (juce::Graphics& g, juce::Rectangle<float> plot, double spanMs, bool czech)
{
    const auto step = gridStepMs (spanMs);
    const auto labelY = roundHalfEven (plot.getBottom()) + 3;
    g.setFont (uiFont (10.5f));

    for (auto t = 0.0; t <= spanMs; t += step)
    {
        const auto x = roundHalfEven (t / spanMs * plot.getWidth() + plot.getX());

        if (plot.getHeight() > 0.0f)
        {
            g.setColour (gridLine);
            g.fillRect (juce::Rectangle<float> ((float) x, plot.getY(), 1.0f, plot.getHeight()));
        }

        g.setColour (theme::textDim);
        g.drawText (AdsrPage::adsrTimeText (t, czech), Area (x - 4, labelY, 60, 12), juce::Justification::centredLeft,
                    true);
    }
}

void paintCurve (juce::Graphics& g, juce::Rectangle<float> plot, const AdsrValues& values, double spanMs)
{
    const auto colour = values.enabled ? theme::accent : theme::textDim;
    const auto path = [&] (bool closed)
    {
        return AdsrPage::adsrCurvePath (plot, values.attackMs, values.decayMs, values.sustainPercent, values.releaseMs,
                                        spanMs, AdsrPage::graphSustainMs, closed, values.delayMs, values.holdMs);
    };

    g.setColour (colour.withMultipliedAlpha (fillOpacity));
    g.fillPath (path (true));
    g.setColour (colour);
    g.strokePath (path (false), juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

/** The label stands right of the line, or left of it where a long envelope leaves no room in the graph. */
void paintNoteOff (juce::Graphics& g, Area graph, juce::Rectangle<float> plot, float x)
{
    g.setColour (theme::amber);

    for (auto y = plot.getY(); y < plot.getBottom(); y += 6.0f)
        g.fillRect (juce::Rectangle<float> (x, y, 1.0f, 3.0f));

    constexpr auto text = "NOTE OFF";
    const auto font = uiFont (10.0f, juce::Font::bold);
    const auto right = Area (roundHalfEven (x) + 4, roundHalfEven (plot.getY()), 70, 12);
    const bool fitsRight = right.getX() + juce::GlyphArrangement::getStringWidth (font, text) <= graph.getRight() - 2;

    g.setFont (font);
    g.drawText (text, fitsRight ? right : right.withX (roundHalfEven (x) - 4 - right.getWidth()),
                fitsRight ? juce::Justification::centredLeft : juce::Justification::centredRight, true);
}

void paintPhaseLetters (juce::Graphics& g, juce::Rectangle<float> plot, const AdsrValues& values, double spanMs)
{
    const auto xAt = [&] (double t) { return t / spanMs * plot.getWidth() + plot.getX(); };
    const auto attackEnd = values.delayMs + values.attackMs;
    const auto decayStart = AdsrPage::adsrDecayStartMs (values);
    const auto decayEnd = decayStart + values.decayMs;
    const auto noteOff = AdsrPage::adsrNoteOffMs (values);
    const std::array<std::tuple<const char*, double, double>, 5> phases { {
        { "A", values.delayMs, attackEnd },
        { values.holdMs > 0.0 ? "H" : "", attackEnd, decayStart },
        { "D", decayStart, decayEnd },
        { "S", decayEnd, noteOff },
        { "R", noteOff, noteOff + values.releaseMs },
    } };

    g.setColour (theme::textDim);
    g.setFont (uiFont (11.0f, juce::Font::bold));
    const auto top = roundHalfEven (plot.getBottom()) - 16;

    for (const auto& [letter, from, to] : phases)
    {
        const auto centre = roundHalfEven (xAt ((from + to) / 2.0));
        g.drawText (letter, Area (centre - 8, top, 16, 14), juce::Justification::centred, true);
    }
}

void paintHandles (juce::Graphics& g, juce::Rectangle<float> plot, const AdsrValues& values, double spanMs)
{
    for (int handle = 0; handle < 3; ++handle)
    {
        const auto point = AdsrPage::adsrHandlePosition (handle, plot, values, spanMs);
        const auto dot = juce::Rectangle<float> (10.0f, 10.0f).withCentre (point);
        g.setColour (theme::text);
        g.fillEllipse (dot);
        g.setColour (juce::Colours::black);
        g.drawEllipse (dot, 1.5f);
    }
}

/** One knob's column: its title, subtitle, the knob's place, its value box and, for the sustain, its level. */
void paintKnobColumn (juce::Graphics& g, Area column, const char* title, const juce::String& subtitle,
                      const juce::String& valueText, const juce::String& levelText)
{
    g.setColour (theme::text);
    g.setFont (makeFont (FontFamily::text, 14.0f, juce::Font::bold));
    g.drawText (title, takeRow (column, 18), juce::Justification::centred, true);

    g.setColour (theme::textDim);
    g.setFont (makeFont (FontFamily::text, 13.0f));
    g.drawText (subtitle, takeRow (column, 16), juce::Justification::centred, true);

    takeRow (column, 82); // The knob's place.

    const auto valueRow = takeRow (column, 24);
    const auto boxWidth = std::max (0, std::min (valueRow.getWidth() - 8, 96));
    const auto shortfall = 24 - valueRow.getHeight();
    const Area box (valueRow.getX() + (valueRow.getWidth() - boxWidth) / 2, valueRow.getY() - shortfall / 2, boxWidth,
                    24);
    fillAndFrame (g, box);
    g.setColour (theme::text);
    g.setFont (makeFont (FontFamily::fixed, 14.5f));
    g.drawText (valueText, box, juce::Justification::centred, true);

    if (levelText.isNotEmpty())
    {
        g.setColour (theme::textDim);
        g.setFont (makeFont (FontFamily::text, 12.5f));
        g.drawText (levelText, takeRow (column, 18), juce::Justification::centred, true);
    }
}

void paintKnobColumns (juce::Graphics& g, const AdsrPageLayout& layout, const AdsrValues& values,
                       const WorkstationState& state)
{
    const std::array<const char*, 6> titles { "ATTACK", "DECAY", "SUSTAIN", "RELEASE", "DELAY", "HOLD" };
    const std::array<juce::String, 6> subtitles {
        state.pick (u8"Náběh", "Attack"),    state.pick (u8"Pokles", "Decay"),   state.pick (u8"Držení", "Sustain"),
        state.pick (u8"Doznění", "Release"), state.pick (u8"Prodleva", "Delay"), state.pick (u8"Výdrž", "Hold")
    };
    const auto czech = state.isCzech();
    const std::array<juce::String, 6> valueTexts { AdsrPage::adsrTimeText (values.attackMs, czech),
                                                   AdsrPage::adsrTimeText (values.decayMs, czech),
                                                   AdsrPage::adsrLevelText (values.sustainPercent, false, czech),
                                                   AdsrPage::adsrTimeText (values.releaseMs, czech),
                                                   AdsrPage::adsrTimeText (values.delayMs, czech),
                                                   AdsrPage::adsrTimeText (values.holdMs, czech) };
    constexpr size_t sustain = 2, firstOfLowerRow = 4;

    for (size_t k = 0; k < titles.size(); ++k)
    {
        const auto column = k < firstOfLowerRow ? layout.knobColumns[k] : layout.stageColumns[k - firstOfLowerRow];

        // A lower row that the page has no room for is left out.
        if (k >= firstOfLowerRow && column.getHeight() < knobRowPaintedHeight)
            continue;

        paintKnobColumn (g, column, titles[k], subtitles[k], valueTexts[k],
                         k == sustain ? AdsrPage::adsrLevelText (values.sustainPercent, true, czech) : juce::String());
    }
}

void paintSideColumn (juce::Graphics& g, Area side, const WorkstationState& state)
{
    g.setColour (theme::textDim);
    g.setFont (uiFont (12.0f));
    g.drawText (state.pick (u8"Upravuješ", "Editing"), takeRow (side, 18), juce::Justification::centredLeft, true);
    takeRow (side, 106); // The scope box and the buttons.

    g.setFont (uiFont (11.5f));
    g.drawFittedText (
        state.pick (u8"Vypnuto = jako dosud: nahraný dozvuk ze snímku.\nZapnuto = obálka řídí prodlevu, náběh, výdrž, "
                    u8"pokles, držení a doznění. Sustain pedál drží fázi S.\nPlatí pro přehrávání, náhled i export "
                    u8"SFZ / SF2.",
                    "Off = as before: the recorded release of the take.\nOn = the envelope shapes delay, attack, hold, "
                    "decay, sustain and release. The sustain pedal holds S.\nUsed by playback, preview and SFZ / SF2 "
                    "export."),
        side, juce::Justification::topLeft, 8, 1.0f);
}

void paintInfoLines (juce::Graphics& g, Area area, const juce::Array<ZevuraVegion>& regions,
                     const juce::Array<int>& scope, bool switchOn, const WorkstationState& state)
{
    // Squeezed rather than cut, however narrow the page.
    constexpr float anySqueeze = 0.01f;
    const auto project = envelopeCounts (regions, everyIndex (regions.size()));
    const auto line = [&] (juce::Colour colour, const juce::Font& font, int height, const juce::String& text)
    {
        g.setColour (colour);
        g.setFont (font);
        g.drawFittedText (text, takeRow (area, height), juce::Justification::centredLeft, 1, anySqueeze);
    };

    if (project.enabled > 0 && project.enabled < project.total)
    {
        const auto counted = juce::String (project.enabled) + " / " + juce::String (project.total);
        line (theme::amber, uiFont (12.5f, juce::Font::bold), 22,
              state.pick (juce::String (u8"Pozor: obálku má zapnutou jen ") + counted
                              + juce::String (u8" zón, proto se některé tóny chovají jinak. Nastav „Všechny zóny“ "
                                              u8"nebo dej Na všechny zóny."),
                          "Note: the envelope is on in only " + counted
                              + " zones, so some notes behave differently. Set \"All zones\" or press To all zones."));
    }

    if (! switchOn)
        line (theme::amber, uiFont (12.5f, juce::Font::bold), 22,
              state.pick (u8"Obálka je vypnutá: hraje se původní nahraný dozvuk ze snímku. Zapneš ji přepínačem "
                          u8"ZAPNUTO vpravo nahoře.",
                          "The envelope is off: the original recorded release plays. Turn it on with the ON switch "
                          "at the top right."));

    const auto inScope = envelopeCounts (regions, scope);
    const auto n = juce::String (inScope.total), m = juce::String (inScope.enabled);
    line (theme::textDim, uiFont (12.0f), 20,
          state.pick (juce::String (u8"Úprava se zapíše do ") + n + juce::String (u8" zón(y); obálku má zapnutou ") + m
                          + ".  " + juce::String (u8"Změny jdou vrátit Ctrl+Z."),
                      "The edit is written to " + n + " zone(s); the envelope is on in " + m + ".  "
                          + "Undo with Ctrl+Z."));
}
} // namespace

//==============================================================================
void AdsrPage::paintAdsrPage (juce::Graphics& g, juce::Rectangle<int> area) const
{
    const auto& state = context.state;
    DockPainter::paintPageFrame (g, area, state, envelopeIcon);

    const auto layout = adsrPageLayout (area);
    const auto regions = context.engines.controller.shareRegions();
    const auto values = controlValues();
    paintSwitch (g, layout.onSwitch, values.enabled, state.isCzech());

    const auto selected = state.selectedRegion;

    if (regions == nullptr || ! juce::isPositiveAndBelow (selected, regions->size()))
    {
        g.setColour (theme::textDim);
        g.setFont (uiFont (14.0f));
        g.drawText (state.pick (u8"Vyber sample ve stromu projektu nebo v mapě nahrávání.",
                                "Select a sample in the project tree or the recording map."),
                    layout.content, juce::Justification::centred, true);
        return;
    }

    fillAndFrame (g, layout.graph);

    const auto plot = adsrGraphBounds (layout);
    const auto span = adsrGraphSpanMs (values, adsrDragSpanMs);
    paintLevelGrid (g, layout.graph, plot);
    paintTimeGrid (g, plot, span, state.isCzech());
    paintCurve (g, plot, values, span);
    paintNoteOff (g, layout.graph, plot, (float) (adsrNoteOffMs (values) / span * plot.getWidth() + plot.getX()));
    paintPhaseLetters (g, plot, values, span);
    paintHandles (g, plot, values, span);
    paintKnobColumns (g, layout, values, state);
    paintSideColumn (g, layout.side, state);

    const auto& content = layout.content;
    const auto graphHeight = layout.graph.getHeight();
    paintInfoLines (g,
                    atLeastZero (content.getX(), content.getY() + graphHeight + 18, content.getWidth(),
                                 content.getHeight() - graphHeight - 18),
                    *regions, adsrScopeIndices (*regions, selected, adsrScopeBox.getSelectedId()), values.enabled,
                    state);
}

void AdsrPage::paintAdsrDockPanel (juce::Graphics& g, juce::Rectangle<int> bounds) const
{
    const auto& state = context.state;

    if (state.dock.isCollapsed (indexOf (DockPanel::adsrEnvelope)))
        return;

    const auto box =
        atLeastZero (bounds.getX() + 7, bounds.getY() + 28, bounds.getWidth() - 14, bounds.getHeight() - 35);
    fillAndFrame (g, box);

    const auto regions = context.engines.controller.shareRegions();

    if (regions == nullptr || ! juce::isPositiveAndBelow (state.selectedRegion, regions->size()))
    {
        g.setColour (theme::textDim);
        g.setFont (uiFont (11.5f));
        g.drawText (state.pick (u8"Vyber sample", "Select a sample"), box, juce::Justification::centred, true);
        return;
    }

    const auto stored = AdsrValues::of (regions->getReference (state.selectedRegion));
    const juce::Rectangle<float> graph ((float) box.getX() + 6.0f, (float) box.getY() + 6.0f,
                                        (float) std::max (box.getWidth() - 12, 0),
                                        (float) std::max (std::max (box.getHeight() - 12, 0) - 14, 0));
    const auto decayStart = adsrDecayStartMs (stored);
    const auto span = std::max (decayStart + stored.decayMs + stored.releaseMs + dockSpanMarginMs, dockMinimumSpanMs);
    const auto curve = adsrCurvePath (graph, stored.attackMs, stored.decayMs, stored.sustainPercent, stored.releaseMs,
                                      span, dockSustainMs, false, stored.delayMs, stored.holdMs);

    if (! curve.isEmpty())
    {
        g.setColour (stored.enabled ? theme::accentBright : theme::textDim.withAlpha ((juce::uint8) 115));
        g.strokePath (curve, juce::PathStrokeType (1.5f));
    }

    if (stored.enabled)
    {
        const auto xAt = [&] (double t) { return (float) (t / span) * graph.getWidth() + graph.getX(); };
        const auto sustainY = graph.getBottom() - (float) (stored.sustainPercent / 100.0) * graph.getHeight();
        const auto decayEnd = decayStart + stored.decayMs;
        g.setColour (juce::Colours::white);

        for (const auto corner : { juce::Point<float> (xAt (stored.delayMs + stored.attackMs), graph.getY()),
                                   juce::Point<float> (xAt (decayEnd), sustainY),
                                   juce::Point<float> (xAt (decayEnd + dockSustainMs), sustainY) })
            g.fillRect (juce::Rectangle<float> (6.0f, 6.0f).withCentre (corner));
    }

    const auto czech = state.isCzech();
    const auto h = std::max (box.getHeight() - 4, 0);
    const Area readout (box.getX() + 6, box.getY() + h - std::min (h, 14) + 2, std::max (box.getWidth() - 12, 0),
                        std::min (h, 14));
    g.setFont (uiFont (10.5f));

    if (stored.enabled)
    {
        g.setColour (theme::textDim);
        // The delay and the hold only when they are set, so that the usual four keep their room.
        juce::String text;

        if (stored.delayMs > 0.0)
            text << "DL " << adsrTimeText (stored.delayMs, czech) << "  ";

        text << "A " << adsrTimeText (stored.attackMs, czech) << "  ";

        if (stored.holdMs > 0.0)
            text << "H " << adsrTimeText (stored.holdMs, czech) << "  ";

        text << "D " << adsrTimeText (stored.decayMs, czech) << "  S "
             << adsrLevelText (stored.sustainPercent, true, czech) << "  R " << adsrTimeText (stored.releaseMs, czech);
        g.drawFittedText (text, readout, juce::Justification::centredLeft, 1, 0.8f);
    }
    else
    {
        g.setColour (theme::amber);
        g.drawFittedText (
            state.pick (u8"Vypnuto – nahraný dozvuk (klikni pro úpravu)", u8"Off – recorded release (click to edit)"),
            readout, juce::Justification::centredLeft, 1, 0.8f);
    }
}
} // namespace qelo
