#include "look/Fonts.h"
#include "look/Theme.h"
#include "workstation/editing/LayerMixPage.h"
#include "workstation/frame/DockPainter.h"

#include <cmath>

namespace qelo
{
namespace
{
constexpr int pageIcon = 39;
constexpr std::array scaleValues { 24, 12, 6, 0, -6, -12, -24, -36 };
constexpr double meterFloorDb = -60.0;

const juce::Colour darkOutline { 0xff101113 };
const juce::Colour meterWell { 0xff0b0c0d };
const juce::Colour valueWell { 0xff141517 };
const juce::Colour gridLine { 0xff26282d };
const juce::Colour scaleText { 0xff5d6168 };
const juce::Colour meterHot { 0xffe04848 };
const juce::Colour meterWarm { 0xffe7c43a };
const juce::Colour meterCool { 0xff2fa84f };

juce::Font textFont (float height, int style = juce::Font::plain)
{
    return makeFont (FontFamily::text, height, style);
}

void fillPanel (juce::Graphics& g, juce::Rectangle<int> panel, juce::Colour fill, juce::Colour outline)
{
    g.setColour (fill);
    g.fillRect (panel);
    g.setColour (outline);
    g.drawRect (panel, 1);
}

/** A panel's face, outline and bold title; returns the area inside its margin, below the title. */
juce::Rectangle<int> paintSidePanel (juce::Graphics& g, juce::Rectangle<int> panel, const juce::String& title)
{
    fillPanel (g, panel, theme::panel, darkOutline);
    auto inner = panel.reduced (10);
    g.setColour (theme::text);
    g.setFont (uiFont (12.0f, juce::Font::bold));
    g.drawText (title, inner.removeFromTop (std::min (18, inner.getHeight())), juce::Justification::centredLeft, true);
    return inner;
}

/** One line in `area`, squeezed down to `narrowest` and then made smaller, so that it is never cut. */
void drawWholeLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Font font,
                    juce::Justification justification, float narrowest)
{
    const auto width = juce::GlyphArrangement::getStringWidth (font, text) * narrowest;

    if (width > (float) area.getWidth() && width > 0.0f)
        font = font.withHeight (font.getHeight() * (float) area.getWidth() / width);

    g.setFont (font);
    g.drawFittedText (text, area, justification, 1, narrowest);
}

juce::String samplesText (int count, const WorkstationState& state)
{
    return juce::String (count) + state.pick (u8" samplů", " samples");
}
} // namespace

void LayerMixPage::paintLayerMixPanel (juce::Graphics& g, juce::Rectangle<int> area) const
{
    const auto& state = context.state;
    DockPainter::paintPageFrame (g, area, state, pageIcon);

    g.setColour (theme::textDim);
    g.setFont (uiFont (11.0f));
    g.drawFittedText (
        state.pick (u8"hlasitost velocity vrstev · nedestruktivní (WAV se nemění) · platí pro přehrávání i export",
                    juce::String (u8"velocity layer levels · non-destructive (WAVs unchanged) · used by playback "
                                  u8"and export")),
        { area.getX() + 120, area.getY(), std::max (0, area.getWidth() - 160), 22 }, juce::Justification::centredLeft,
        1, 0.9f);

    const auto shared = context.engines.controller.shareRegions();
    const auto layers = shared != nullptr ? mixLayersOf (*shared) : std::vector<VelocityLayer> {};
    const auto layout = layerMixLayout (area, (int) layers.size());

    if (shared == nullptr || shared->isEmpty())
    {
        g.setColour (theme::textDim);
        g.setFont (uiFont (14.0f));
        g.drawText (state.pick (u8"Projekt zatím nemá žádné samply.", "The project has no samples yet."),
                    layout.mixerArea, juce::Justification::centred, true);
        return;
    }

    const auto& regions = *shared;
    g.setColour (theme::border);
    g.drawVerticalLine (layout.sidePanel.getX() - 14, (float) area.getY() + 22.0f, (float) area.getBottom() - 1.0f);

    for (size_t i = 0; i < layout.columns.size(); ++i)
    {
        const auto layer = i + 1 == layout.columns.size() ? masterLayer : (int) i;

        if (g.clipRegionIntersects (layout.columns[i].columnArea))
            paintColumn (g, regions, layers, layout.columns[i], layer);
    }

    paintCurvePanel (g, regions, (int) layers.size(), layout.curvePanel);
    paintListeningPanel (g, layout.listeningPanel);
    paintEffectsPanel (g, layout.effectsPanel);
}

void LayerMixPage::paintColumn (juce::Graphics& g, const juce::Array<ZevuraVegion>& regions,
                                const std::vector<VelocityLayer>& layers, const LayerMixColumn& column, int layer) const
{
    const auto& state = context.state;
    const auto total = layer == masterLayer;
    const auto area = column.columnArea;

    fillPanel (g, area, total ? theme::widget : theme::panel,
               ! total && layer == selectedMixLayer ? theme::accentBright : darkOutline);

    if (! total && ! auditionQueue.empty() && layer == auditionMarker)
    {
        g.setColour (theme::amber);
        g.fillRect (area.getX() + 1, area.getY() + 1, area.getWidth() - 2, 3);
    }

    // The header's three lines: name, velocity range, number of samples.
    auto header = column.headerArea;
    g.setColour (theme::text);
    g.setFont (textFont (15.0f, juce::Font::bold));
    g.drawText (total ? state.pick (u8"Celkem", "Total") : "V" + juce::String (layer + 1),
                header.removeFromTop (std::min (20, header.getHeight())), juce::Justification::centred, true);

    auto count = 0;

    for (const auto& region : regions)
        count += isInMixLayer (region, layers, layer) ? 1 : 0;

    g.setColour (theme::textDim);
    const auto range = total ? state.pick (u8"všechny vrstvy", "all layers")
                             : juce::String (layers[(size_t) layer].first) + juce::String (u8"–")
                                   + juce::String (layers[(size_t) layer].second);
    drawWholeLine (g, range, header.removeFromTop (std::min (15, header.getHeight())), textFont (12.5f),
                   juce::Justification::centred, 0.8f);
    drawWholeLine (g, samplesText (count, state), header.removeFromTop (std::min (15, header.getHeight())),
                   textFont (12.5f), juce::Justification::centred, 0.8f);

    const auto& fader = total ? masterLevelSlider : layerSliders[(size_t) layer];

    if (fader.isVisible())
    {
        const auto bounds = fader.getBounds();
        g.setColour (scaleText);

        g.setFont (textFont (12.5f));

        // A column too narrow for the scale beside its fader shows none; the value box says the level.
        for (const auto value : scaleValues)
        {
            const juce::Rectangle<int> label { bounds.getX() - 24,
                                               bounds.getY() + juce::roundToInt (fader.getPositionOfValue (value)) - 6,
                                               22, 12 };

            if (area.contains (label))
                g.drawText ((value >= 1 ? "+" : "") + juce::String (value), label, juce::Justification::centredRight,
                            false);
        }
    }

    const auto meter = column.meterArea;
    g.setColour (meterWell);
    g.fillRect (meter);
    g.setColour (juce::Colours::black);
    g.drawRect (meter, 1);

    const auto level = total ? std::nan ("") : effectiveLayerLevel (regions, layer, measuredLevels());

    if (std::isfinite (level))
    {
        const auto share = juce::jlimit (0.0, 1.0, (level - meterFloorDb) / -meterFloorDb);
        const auto height = (float) share * (float) (meter.getHeight() - 2);
        juce::ColourGradient gradient (meterHot, 0.0f, (float) meter.getY(), meterCool, 0.0f, (float) meter.getBottom(),
                                       false);
        gradient.addColour (0.12, meterWarm);
        gradient.addColour (0.3, meterCool);
        g.setGradientFill (gradient);
        g.fillRect (juce::Rectangle<float> ((float) meter.getX() + 1.0f, (float) meter.getBottom() - 1.0f - height,
                                            (float) meter.getWidth() - 2.0f, height));
    }

    const auto box = column.valueBoxArea;
    g.setColour (valueWell);
    g.fillRect (box);
    g.setColour (juce::Colours::black);
    g.drawRect (box, 1);
    g.setColour (theme::amber);
    g.setFont (makeFont (FontFamily::fixed, 14.5f));
    g.drawText (faderValueText (fader.getValue(), state.language), box, juce::Justification::centred, false);

    g.setColour (theme::textDim);
    auto footer = column.footerArea;

    if (total)
    {
        const auto lines =
            juce::StringArray::fromLines (state.pick (u8"posune všechny\nzóny najednou", "moves every\nzone at once"));
        const auto lineHeight = footer.getHeight() / std::max (1, lines.size());

        for (const auto& line : lines)
            drawWholeLine (g, line, footer.removeFromTop (lineHeight), textFont (12.5f),
                           juce::Justification::centredTop, 0.9f);
    }
    else
    {
        drawWholeLine (g, layerRmsText (level, state.language), footer.withHeight (std::min (16, footer.getHeight())),
                       textFont (12.5f), juce::Justification::centred, 0.8f);
    }
}

void LayerMixPage::paintCurvePanel (juce::Graphics& g, const juce::Array<ZevuraVegion>& regions, int layerCount,
                                    juce::Rectangle<int> panel) const
{
    if (panel.isEmpty() || ! g.clipRegionIntersects (panel))
        return;

    const auto& state = context.state;
    auto inner = paintSidePanel (g, panel, state.pick (u8"Křivka hlasitosti vrstev", "Layer loudness curve"));
    inner.removeFromBottom (std::min (30, inner.getHeight())); // The Auto balance and All to 0 dB buttons.
    const auto hint = inner.removeFromBottom (std::min (30, inner.getHeight()));

    g.setColour (theme::textDim);
    g.setFont (uiFont (11.0f));
    g.drawFittedText (state.pick (u8"Body = průměrná hlasitost vrstvy po faderu. Plynulý nárůst V1 → poslední = "
                                  u8"vyrovnaná dynamika.",
                                  "Points = average layer loudness after the fader. An even rise from V1 = balanced "
                                  "dynamics."),
                      hint, juce::Justification::centredLeft, 2, 0.9f);

    const auto plot = inner.withTrimmedTop (std::min (4, inner.getHeight()))
                          .withTrimmedBottom (std::min (4, std::max (0, inner.getHeight() - 4)));
    g.setColour (valueWell);
    g.fillRect (plot);

    std::vector<double> levels;
    auto ready = layerCount > 0;

    for (int i = 0; i < layerCount; ++i)
    {
        const auto level = effectiveLayerLevel (regions, i, measuredLevels());
        ready = ready && std::isfinite (level);
        levels.push_back (std::isfinite (level) ? level : meterFloorDb);
    }

    if (! ready)
    {
        g.setColour (theme::textDim);
        g.setFont (uiFont (11.0f));
        g.drawText (state.pick (u8"Měřím hlasitost samplů...", "Measuring sample loudness..."), plot,
                    juce::Justification::centred, true);
        return;
    }

    const auto axis = curveAxis (levels);
    const auto span = (double) std::max (1, axis.top - axis.bottom);
    const auto yOf = [&] (double value)
    { return (float) ((double) plot.getY() + 6.0 + (axis.top - value) / span * (double) (plot.getHeight() - 22)); };
    const auto xOf = [&] (int i)
    {
        const auto share = layerCount > 1 ? (double) i / (double) (layerCount - 1) : 0.5;
        return (float) ((double) plot.getX() + 34.0 + (double) (plot.getWidth() - 50) * share);
    };

    g.setFont (uiFont (10.0f));

    for (auto value = axis.top; value >= axis.bottom; value -= 6)
    {
        const auto y = juce::roundToInt (yOf (value));

        if (plot.getWidth() - 36 > 0)
        {
            g.setColour (gridLine);
            g.fillRect (plot.getX() + 30, y, plot.getWidth() - 36, 1);
        }

        g.setColour (scaleText);
        g.drawText (juce::String (value), plot.getX() + 2, y - 6, 26, 12, juce::Justification::centredRight, false);
    }

    if (layerCount >= 2)
    {
        juce::Path target;

        for (int i = 0; i < layerCount; ++i)
        {
            const auto value = levels.front() + (levels.back() - levels.front()) * i / (layerCount - 1);
            const juce::Point point { xOf (i), yOf (value) };
            i == 0 ? target.startNewSubPath (point) : target.lineTo (point);
        }

        juce::Path dashed;
        const float dashes[] { 4.0f, 4.0f };
        juce::PathStrokeType (1.0f).createDashedStroke (dashed, target, dashes, 2);
        g.setColour (theme::amber.withAlpha (0.5f));
        g.fillPath (dashed);
    }

    juce::Path curve;

    for (int i = 0; i < layerCount; ++i)
    {
        const juce::Point point { xOf (i), yOf (levels[(size_t) i]) };
        i == 0 ? curve.startNewSubPath (point) : curve.lineTo (point);
    }

    g.setColour (theme::accentBright);
    g.strokePath (curve, juce::PathStrokeType (2.0f));

    for (int i = 0; i < layerCount; ++i)
    {
        g.setColour (juce::Colours::white);
        g.fillEllipse (xOf (i) - 4.0f, yOf (levels[(size_t) i]) - 4.0f, 8.0f, 8.0f);
        g.setColour (theme::textDim);
        g.drawText ("V" + juce::String (i + 1), juce::roundToInt (xOf (i)) - 10, plot.getBottom() - 14, 20, 12,
                    juce::Justification::centred, false);
    }
}

void LayerMixPage::paintListeningPanel (juce::Graphics& g, juce::Rectangle<int> panel) const
{
    if (panel.isEmpty() || ! g.clipRegionIntersects (panel))
        return;

    const auto& state = context.state;
    auto inner = paintSidePanel (g, panel, state.pick (u8"Poslech", "Listening"));
    const auto row = inner.removeFromTop (std::min (26, inner.getHeight()));
    g.setColour (theme::textDim);
    g.setFont (uiFont (12.0f));
    g.drawText (state.pick (u8"Nota", "Note"), row.withWidth (std::min (40, row.getWidth())),
                juce::Justification::centredLeft, true);

    inner.removeFromTop (std::min (6, inner.getHeight()));
    g.setFont (uiFont (11.0f));
    g.drawFittedText (state.pick (u8"M / S vrstvy hned slyšíš bez ostatních (Play mode). Klik na hlavičku vybere "
                                  u8"vrstvu.",
                                  "M / S lets you hear a layer without the others (Play mode). Click a header to "
                                  "select a layer."),
                      inner, juce::Justification::topLeft, 2, 0.9f);
}

void LayerMixPage::paintEffectsPanel (juce::Graphics& g, juce::Rectangle<int> panel) const
{
    if (panel.isEmpty() || ! g.clipRegionIntersects (panel))
        return;

    const auto& state = context.state;
    const auto& host = context.engines.host;
    auto inner = paintSidePanel (g, panel, state.pick (u8"Efekty (Mix)", "Effects (Mix)"));
    g.setFont (uiFont (12.0f));

    for (int slot = 0; slot < 2; ++slot)
    {
        auto row = inner.removeFromTop (std::min (26, inner.getHeight()));
        inner.removeFromTop (std::min (4, inner.getHeight()));

        g.setColour (theme::textDim);
        g.drawText ("FX" + juce::String (slot + 1), row.removeFromLeft (std::min (34, row.getWidth())),
                    juce::Justification::centredLeft, true);

        const auto name = row.removeFromLeft (std::min (150, row.getWidth()));

        if (! host.hasSampleEffect (slot))
        {
            g.setColour (theme::text);
            g.drawFittedText (state.pick (u8"prázdný", "empty"), name, juce::Justification::centredLeft, 1, 0.85f);
            continue;
        }

        const auto bypassed = host.isSampleEffectBypassed (slot);
        g.setColour (bypassed ? theme::text : theme::success);
        g.drawFittedText (host.describeSampleEffects (slot)
                              + (bypassed ? state.pick (u8" (vypnuto)", " (off)") : juce::String()),
                          name, juce::Justification::centredLeft, 1, 0.85f);
    }
}
} // namespace qelo
