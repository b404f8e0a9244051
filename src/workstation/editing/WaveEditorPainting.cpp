/*
 * Lays out and paints the wave editor panel: a strip of tool buttons, an inspector whose rows
 * follow the current tool, and below them the ruler, waveform and markers. The inspector is worked
 * out as one list of items, used both to place the live controls and to paint the labels and value
 * boxes, so the two agree on positions. The waveform itself is drawn into an image kept under a
 * text key and drawn again when that key changes. For deep zooms a background job reads finer
 * peaks, then clears the key and asks for a repaint, so the next paint picks them up.
 */
#include "workstation/editing/WaveEditor.h"

#include "look/Fonts.h"
#include "look/Icons.h"
#include "look/Theme.h"
#include "samples/WaveformPeaks.h"
#include "workstation/UiTexts.h"
#include "workstation/frame/DockPanels.h"

#include <cmath>

namespace qelo
{
namespace
{
constexpr int itemHeight = 22;
constexpr int rulerHeight = 18;
// The ruler is cut into 20 parts, which gives 21 tick marks. Even ones are long, and all of those
// but the last carry a time.
constexpr int rulerTicks = 20;
// A tight strip takes at most 35 percent off a row's control, so a width of 100 never goes below
// 65 by shrinking.
constexpr double largestShrink = 0.35;
// Floor applied after shrinking: a control 60 wide would come to 39 at full shrink and is kept at
// 44.
constexpr int narrowestControl = 44;

const juce::Colour toolBarColour { 0xff2e3034 };
const juce::Colour toolBarEdge { 0xff101113 };
const juce::Colour separatorDark { 0xff18191b };
const juce::Colour separatorLight { 0xff3b3d42 };
const juce::Colour buttonFace { 0xff3a3d42 };
const juce::Colour buttonEdge { 0xff4a4d54 };
const juce::Colour activeIcon { 0xff4aa3ff };
const juce::Colour idleIcon { 0xffc9ccd2 };
const juce::Colour valueBoxColour { 0xff18191b };
const juce::Colour waveBackground { 0xff141517 };
const juce::Colour rulerColour { 0xff202226 };
const juce::Colour rulerText { 0xff8d9199 };
const juce::Colour loopColour { 0xffffb340 };
const juce::Colour centreLine { 0xff26282c };
const juce::Colour laneDivider { 0xff16171a };
const juce::Colour waveOuter = theme::accentBright;
const juce::Colour waveCore = theme::accentPale;
const juce::Colour badgeFill { 0xff1c2a1f };
const juce::Colour trimLabelText { 0xff17140f };

// Indexed by button position and cast to Icon when painted, so the order must follow the buttons
// and the numbers must follow the Icon enum. If waveToolButtonCount grows and this list does not,
// it still compiles and the new places hold 0.
constexpr std::array<int, waveToolButtonCount> toolIcons { 30, 31, 32, 33, 21, 34, 22, 35, 36, 37, 40, 13, 38, 51 };

// Measures by laying the glyphs out on one line. The -1 takes in all glyphs and the true counts
// white space too, so leading or trailing spaces add to the width.
int textWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return juce::roundToInt (glyphs.getBoundingBox (0, -1, true).getWidth());
}

// Used both to measure labels in the layout and to draw them. Drawing with another font would make
// the reserved widths wrong.
juce::Font labelFont()
{
    return uiFont (12.0f);
}

// Shared by measuring and drawing, as with labelFont.
juce::Font valueFont()
{
    return monoFont (12.5f);
}

// Serves here to measure button captions; this code does not draw them. It has to match the font
// the buttons use for the widths to fit.
juce::Font buttonFont()
{
    return uiFont (14.0f);
}
} // namespace

//==============================================================================
std::vector<WaveInspectorItem> layoutWaveInspector (juce::Rectangle<int> panel,
                                                    const std::vector<WaveInspectorRow>& rows,
                                                    const std::vector<WaveInspectorButton>& buttons)
{
    // Buttons are served first, from the right end, and the rows then fill what is left from the
    // left. The result holds the buttons in their given order, followed by the rows that fitted.
    std::vector<WaveInspectorItem> items;
    const auto strip = waveToolBarBounds (panel);

    if (strip.isEmpty())
        return items;

    const auto y = strip.getY() + 4;
    const auto rightLimit = strip.getRight() - 38;
    // Rows start 12 pixels after button 12. The cap at rightLimit keeps the available width from
    // going below zero on a narrow strip.
    const auto startX = std::min (waveToolButtonBounds (panel, 12).getRight() + 12, rightLimit);
    auto available = rightLimit - startX;

    auto buttonsTotal = 0;

    for (const auto& button : buttons)
        buttonsTotal += button.width + 4;

    std::vector<int> labelWidths, widths;
    auto rowsTotal = 0;

    for (const auto& row : rows)
    {
        labelWidths.push_back (textWidth (labelFont(), row.label));
        // A positive row width is taken as it is. Otherwise the box follows its text plus 14
        // pixels, of which the painter uses 4 on each side as a margin.
        widths.push_back (row.width > 0 ? row.width : textWidth (valueFont(), row.valueText) + 14);
        // The 18 stands for the 6 pixels added to the label and the 12 pixel gap after the control
        // in the loop below. Change these together.
        rowsTotal += labelWidths.back() + widths.back() + 18;
    }

    // Shrink is the missing width as a share of all rows. With rowsTotal 400 and slack -100 it is
    // 0.25; with slack -200 it would be 0.5 and stops at 0.35. The max with 1 avoids dividing by
    // zero when there are no rows. Labels do not shrink, so rows may still overflow, which the row
    // loop handles.
    const auto slack = available - rowsTotal - buttonsTotal - 8;
    const auto shrink = slack < 0 ? std::min (largestShrink, (double) -slack / std::max (1, rowsTotal)) : 0.0;

    // The buttons keep the right end; what is left of the strip goes to the rows.
    const auto block = std::max (0, std::min (available, buttonsTotal));
    auto right = rightLimit;
    auto remaining = block;

    // Runs from the last button leftwards, each taking its width from what remains. Buttons of 60
    // and 80 in a block of 100: the last gets 80, the gap 4 and the first 16. A button with
    // nothing left still gets an item of width 0, so placeInspector also reaches it.
    for (auto button = buttons.rbegin(); button != buttons.rend(); ++button)
    {
        const auto width = std::min (remaining, button->width);
        items.push_back (
            { WaveInspectorItem::control, { right - width, y, width, itemHeight }, {}, {}, button->button });
        right -= width;
        remaining -= width;
        const auto gap = std::min (4, remaining);
        right -= gap;
        remaining -= gap;
    }

    // The buttons were gathered from right to left. Turning them round has to happen before any
    // row is added, or the rows would be reversed as well.
    std::reverse (items.begin(), items.end());
    available -= block;
    auto x = startX;

    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        const auto labelWidth = labelWidths[i] + 6;
        const auto controlWidth = std::max (narrowestControl, juce::roundToInt (widths[i] * (1.0 - shrink)));

        // A row is shown whole or not at all. The first one that does not fit ends the list, even
        // if a later one is narrower, and the control of a dropped row gets no item, so
        // placeInspector passes it over.
        if (available < labelWidth + controlWidth)
            break;

        const auto shownLabel = std::min (labelWidth, available);
        items.push_back ({ WaveInspectorItem::label, { x, y, shownLabel, itemHeight }, row.label, theme::textDim });
        x += shownLabel;
        available -= shownLabel;

        const auto shownControl = std::min (controlWidth, available);
        const juce::Rectangle<int> bounds { x, y, shownControl, itemHeight };

        // Rows with a component become controls, which draw themselves; the others become value
        // boxes, painted from their text and colour.
        if (row.control != nullptr)
            items.push_back ({ WaveInspectorItem::control, bounds, {}, {}, row.control });
        else
            items.push_back ({ WaveInspectorItem::valueBox, bounds, row.valueText, row.colour });

        x += shownControl;
        available -= shownControl;
        const auto gap = std::min (12, available);
        x += gap;
        available -= gap;
    }

    return items;
}

// Builds the rows for the current tool. A row carries either a slider with a fixed width or a text
// with a colour; texts mostly leave the width unset so that the layout measures them.
std::vector<WaveInspectorRow> WaveEditor::inspectorRowsOf (const ZevuraVegion& region)
{
    const auto language = context.state.language;
    const auto pick = [this] (const char8_t* czech, const char8_t* english)
    { return context.texts.pickLanguageText (czech, english); };
    // The rate is a divisor below, so zero or a negative value is lifted to 1.
    const auto rate = std::max (1, region.zevuraVate);

    switch (waveTool)
    {
        case loopTool:
        {
            const auto& seam = preview.selectedView.loop;
            auto match = juce::String (u8"—");
            auto colour = theme::textDim;

            // Without a valid seam the row keeps the dash in the dim colour.
            if (seam.valid)
            {
                match = juce::String (seam.score, 1) + " %";

                // Czech writes a decimal comma, so 96.5 % becomes 96,5 %.
                if (language == Language::czech)
                    match = match.replaceCharacter ('.', ',');

                // The colour is chosen from the unrounded score: 95.96 reads 96.0 % but still gets
                // the warning colour, which runs from 88 up to 96.
                colour = seam.score >= 96.0f ? theme::success : seam.score >= 88.0f ? theme::warning : theme::error;
            }

            return { { "Start", (&loopInSlider), {}, {}, 84 },
                     { pick (u8"Konec", u8"End"), (&loopOutSlider), {}, {}, 84 },
                     { "X-fade", (&crossfadeSlider), {}, {}, 64 },
                     { pick (u8"Shoda", u8"Match"), nullptr, match, colour, 62 } };
        }
        case trimTool:
            // Length is the distance between the trim points over the rate: 24000 frames at 48000
            // give 0.5 s. The cast to double keeps this from being an integer division.
            return { { "IN", nullptr, formatThousands (trimIn), theme::amber },
                     { "OUT", nullptr, formatThousands (trimOut), theme::amber },
                     { pick (u8"Délka", u8"Length"), nullptr,
                       formatSeconds ((double) (trimOut - trimIn) / rate, 3, language), theme::text } };
        case fadeTool:
            return { { "Fade in", (&fadeInSlider), {}, {}, 90 }, { "Fade out", (&fadeOutSlider), {}, {}, 90 } };
        case gainTool: return { { "Gain", (&gainSlider), {}, {}, 86 } };
        case timePitchTool:
            return { { "Tempo", (&tempoSlider), {}, {}, 76 },
                     { pick (u8"Půltóny", u8"Semitones"), (&semitonesSlider), {}, {}, 60 },
                     { pick (u8"Centy", u8"Cents"), (&centsSlider), {}, {}, 60 } };
        case filterTool: return { { "HP", (&highPassSlider), {}, {}, 92 }, { "LP", (&lowPassSlider), {}, {}, 98 } };
        default:
        {
            auto& player = context.engines.host.getSamplePlayer();
            // With no voice sounding the position reads as zero, and a negative frame is lifted to
            // zero too.
            const auto position = player.anyVoiceActive.load() ? std::max (0, player.lastPlayedFrame.load()) : 0;
            return { { pick (u8"Délka", u8"Length"), nullptr,
                       formatSeconds ((double) region.frameCount / rate, 3, language), theme::text },
                     { pick (u8"Pozice", u8"Position"), nullptr, formatSeconds ((double) position / rate, 3, language),
                       theme::amber },
                     { "Start", nullptr, formatThousands (region.startOffset), theme::amber } };
        }
    }
}

// The common source for placeInspector and the painting. It is worked out anew on each call from
// the current panel, tool and region, and is empty when the strip has no room or no region is
// selected.
std::vector<WaveInspectorItem> WaveEditor::waveInspectorRows()
{
    const auto bounds = panel();
    const auto region = selectedRegion();

    if (waveToolBarBounds (bounds).isEmpty() || ! region.has_value())
        return {};

    std::vector<WaveInspectorButton> buttons;

    for (const auto id : waveInspectorCommands (waveTool))
    {
        auto& button = context.commands.button (id);
        // Measured from the caption the button has now, plus 20 pixels of padding, so a changed
        // caption changes the layout on the next call.
        buttons.push_back ({ &button, textWidth (buttonFont(), button.getButtonText()) + 20 });
    }

    return layoutWaveInspector (bounds, inspectorRowsOf (*region), buttons);
}

// Hands each live control and its bounds to the caller, who decides what placing means. Labels and
// value boxes are left to paintWaveEditorPanel.
void WaveEditor::placeInspector (const std::function<void (juce::Component&, juce::Rectangle<int>)>& place)
{
    for (const auto& item : waveInspectorRows())
        if (item.kind == WaveInspectorItem::control && item.component != nullptr)
            place (*item.component, item.bounds);
}

//==============================================================================
void WaveEditor::paintWaveEditorPanel (juce::Graphics& g, juce::Rectangle<int> bounds)
{
    // The collapse hook is optional; when it is not set the panel counts as open.
    if (bounds.isEmpty() || (hooks.panelCollapsed && hooks.panelCollapsed()))
        return;

    // The strip is filled here, so it must come before the inspector texts, which it would
    // otherwise cover.
    paintToolBar (g, bounds);

    // The items are laid out from panel() while the rest is painted from bounds, so both must
    // describe the same rectangle. Control items are passed over, since components paint
    // themselves.
    for (const auto& item : waveInspectorRows())
    {
        if (item.kind == WaveInspectorItem::label)
        {
            g.setColour (item.colour);
            g.setFont (labelFont());
            g.drawText (item.text, item.bounds, juce::Justification::centredLeft, true);
        }
        else if (item.kind == WaveInspectorItem::valueBox)
        {
            g.setColour (valueBoxColour);
            g.fillRect (item.bounds);
            g.setColour (juce::Colours::black);
            g.drawRect (item.bounds, 1);
            g.setColour (item.colour);
            g.setFont (valueFont());
            // A text too wide for its box may be squeezed to 80 percent of its width before it is
            // cut short.
            g.drawFittedText (item.text, item.bounds.reduced (4, 0), juce::Justification::centred, 1, 0.8f);
        }
    }

    paintWaveform (g, bounds);
}

void WaveEditor::paintToolBar (juce::Graphics& g, juce::Rectangle<int> bounds)
{
    const auto strip = waveToolBarBounds (bounds);
    g.setColour (toolBarColour);
    g.fillRect (strip);
    g.setColour (toolBarEdge);
    g.fillRect (strip.getX(), strip.getY() + 29, strip.getWidth(), 1);

    // Separators stand in the gap before buttons 4 and 11. A dark line beside a light one gives an
    // engraved look.
    for (const auto before : { 4, 11 })
    {
        const auto button = waveToolButtonBounds (bounds, before);
        g.setColour (separatorDark);
        g.fillRect (button.getX() - 6, button.getY() + 2, 1, 18);
        g.setColour (separatorLight);
        g.fillRect (button.getX() - 5, button.getY() + 2, 1, 18);
    }

    auto& player = context.engines.host.getSamplePlayer();
    // Button 12 lights up while an audition is sounding with id 1 chosen in the mode list. An
    // unset hook counts as no audition.
    const auto auditionLoops = (hooks.auditionSounding && hooks.auditionSounding()) && player.anyVoiceActive.load()
                               && auditionModeCombo.getSelectedId() == 1;

    for (int i = 0; i < waveToolButtonCount; ++i)
    {
        const auto button = waveToolButtonBounds (bounds, i);
        const auto enabled = isWaveToolEnabled (i);
        const auto tool = toolOfWaveButton (i);
        // A negative tool means the button selects none, so the check for zero or more keeps it
        // from matching waveTool. Button 12 is lit by its own state instead.
        const auto active = (tool >= 0 && tool == waveTool) || (i == 12 && auditionLoops);

        if (active || (enabled && hoveredWaveTool == i))
        {
            g.setColour (buttonFace);
            g.fillRoundedRectangle (button.toFloat(), 2.0f);
            g.setColour (buttonEdge);
            // The half pixel shift puts the one pixel stroke on pixel centres, and the fixed 23 by
            // 21 size keeps it within the button's face.
            g.drawRoundedRectangle (button.toFloat().translated (0.5f, 0.5f).withSize (23.0f, 21.0f), 2.0f, 1.0f);
        }

        // Disabled wins over active: a button that is both gets the lit face but a faded icon.
        const auto colour = ! enabled ? theme::textDim.withAlpha ((juce::uint8) 0x66) : active ? activeIcon : idleIcon;
        drawIcon (g, static_cast<Icon> (toolIcons[(size_t) i]),
                  { (float) button.getX() + 4.5f, (float) button.getY() + 3.5f, 15.0f, 15.0f }, colour);
    }
}

// Paints in layers from back to front: background, ruler, cached waveform, loop, start offset,
// trim shading, playhead and badge. The order matters, as later layers are meant to lie over
// earlier ones.
void WaveEditor::paintWaveform (juce::Graphics& g, juce::Rectangle<int> bounds)
{
    const auto area = waveAreaBounds (bounds);

    if (area.isEmpty())
        return;

    g.setColour (waveBackground);
    g.fillRect (area);

    const auto selected = selectedRegion();

    if (! selected.has_value())
    {
        g.setColour (theme::textDim);
        g.setFont (uiFont (14.0f));
        g.drawFittedText (context.texts.pickLanguageText (
                              u8"Vyber sample ve stromu projektu nebo v mapě nahrávání.\nNový nástroj nahraješ "
                              u8"tlačítkem Nahrát, soubory WAV / SFZ / SF2 sem můžeš přetáhnout.",
                              u8"Select a sample in the project tree or the recording map.\nRecord a new instrument "
                              u8"with Record, or drop WAV / SFZ / SF2 files here."),
                          area.reduced (40), juce::Justification::centred, 3);
        return;
    }

    const auto& region = *selected;
    // Both values are lifted to a minimum so that the ruler and zoom sums stay usable for an empty
    // region or a missing rate.
    const auto frames = std::max (2, region.frameCount);
    const auto rate = std::max (1, region.zevuraVate);
    const auto lanes = waveLaneBounds (bounds);
    const auto shown = view();

    {
        // Ruler texts near the right edge could run out of the area. The clip holds them in, and
        // it ends with this block.
        const juce::Graphics::ScopedSaveState kept (g);
        g.reduceClipRegion (area);
        g.setColour (rulerColour);
        g.fillRect (area.getX(), area.getY(), area.getWidth(), rulerHeight);

        const auto visibleSeconds = shown.span() * frames / rate;
        g.setFont (uiFont (10.5f));

        for (int u = 0; u <= rulerTicks; ++u)
        {
            const auto x = area.getX() + juce::roundToInt ((double) u * area.getWidth() / rulerTicks);
            const auto tick = u % 2 == 0 ? 8 : 4;
            g.setColour (rulerText);
            g.fillRect (x, area.getY() + rulerHeight - tick, 1, tick);

            if (u % 2 == 0 && u < rulerTicks)
            {
                // Time at the tick is its share of the visible span plus the time at the left
                // edge. For 96000 frames at 48000 seen from 0.25 to 0.75, the span is 1 s and tick
                // 10 reads 0.5 + 0.5 = 1.00 s.
                const auto seconds = u * visibleSeconds / rulerTicks + shown.start * frames / rate;
                // Labels are a tenth of the visible span apart, so below 0.2 s two decimals could
                // show the same time twice; a third is added.
                g.drawText (juce::String (seconds, visibleSeconds < 0.2 ? 3 : 2) + " s", x + 3, area.getY(), 70, 12,
                            juce::Justification::centredLeft, false);
            }
        }
    }

    if (lanes.isEmpty())
        return;

    const auto& overview = preview.selectedView;
    // Names what the cached image depends on: region, preview generation, array sizes, view and
    // lane size. Anything new that changes the drawing in renderWaveformImage must join this key
    // or clear waveImageKey, or an old picture stays on screen.
    const auto key = regionIdentity (region) + "|" + juce::String (preview.previewGeneration.load()) + "|"
                     + juce::String ((int) overview.overviewMin.size()) + "|"
                     + juce::String ((int) overview.minL.size()) + "|" + juce::String (shown.start, 6) + "|"
                     + juce::String (shown.end, 6) + "|" + juce::String (lanes.getWidth()) + "x"
                     + juce::String (lanes.getHeight());

    if (! waveImage.isValid() || key != waveImageKey)
    {
        zoomPeaksValid = false;
        // The test below compares frames per pixel with half the frames per overview point. With
        // 2000 points over 2000000 frames a point covers 1000 frames, so on a lane 1000 wide a
        // view of 0.2 gives 400 per pixel, under 500, and finer peaks are wanted.
        const auto points = (int) overview.minL.size();

        // Zoomed in further than the overview can show, the view's own peaks are read in the background; the
        // overview stands in until they arrive.
        if (points >= 2 && overview.minR.size() >= 2 && lanes.getWidth() > 1
            && shown.span() * frames / lanes.getWidth() < 0.5 * frames / points)
        {
            zoomPeaksValid = zoomPeaksKey == key;

            // Repaints may come while the job is still reading. Comparing with the wanted key
            // keeps them from starting the same read again. The range is rounded outwards to cover
            // the partly visible frames at both ends.
            if (! zoomPeaksValid && zoomPeaksWanted != key)
                requestZoomPeaks (region, key, (juce::int64) std::floor (shown.start * frames),
                                  (juce::int64) std::ceil (shown.end * frames), lanes.getWidth());
        }

        waveImage =
            juce::Image (juce::Image::ARGB, std::max (1, lanes.getWidth()), std::max (1, lanes.getHeight()), true);
        juce::Graphics image (waveImage);
        // Moves the origin so that renderWaveformImage can draw in panel coordinates although the
        // image begins at zero. The image starts out transparent, which lets the background show
        // through.
        image.setOrigin (-lanes.getPosition());
        renderWaveformImage (image, lanes);
        waveImageKey = key;
    }

    // Images are drawn with the opacity of the context, which an earlier translucent colour may
    // have lowered.
    g.setOpacity (1.0f);
    g.drawImageAt (waveImage, lanes.getX(), lanes.getY());

    const auto xOf = [&] (int frame) { return waveFrameToX (frame, area, shown, region.frameCount); };

    // An empty or reversed loop is not drawn, and the loop gives way to the trim markers while the
    // trim tool is in use.
    if (loopMarkerStart < loopMarkerEnd && waveTool != trimTool)
    {
        const auto x1 = xOf (loopMarkerStart), x2 = xOf (loopMarkerEnd);
        g.setColour (loopColour.withAlpha (0.07f));
        g.fillRect (x1, (float) lanes.getY(), x2 - x1, (float) lanes.getHeight());

        // The slider is in milliseconds: 20 at a rate of 48000 gives 960 frames. The fade is
        // shaded back from the loop end, held at the loop start if longer than the loop, and at
        // least one pixel wide.
        const auto crossfadeFrames = juce::roundToInt (crossfadeSlider.getValue() * rate / 1000.0);
        const auto xf = xOf (std::max (loopMarkerStart, loopMarkerEnd - crossfadeFrames));
        g.setColour (loopColour.withAlpha (0.18f));
        g.fillRect (xf, (float) lanes.getY(), std::max (1.0f, x2 - xf), (float) lanes.getHeight());

        const auto hasLoop = region.hasLoop;
        paintLoopMarker (g, lanes, x1, true, hasLoop);
        paintLoopMarker (g, lanes, x2, false, hasLoop);
    }

    g.setColour (theme::success);
    // Thin lines sit on whole pixels, so that they stay sharp.
    const auto startX = juce::roundToInt (xOf (region.startOffset));

    // Dashes of 3 pixels every 6, with the last one cut at the lane's bottom.
    for (auto y = lanes.getY(); y < lanes.getBottom(); y += 6)
        g.fillRect (startX, y, 1, std::min (3, lanes.getBottom() - y));

    if (trimMarkersActive)
    {
        // Darkens what lies outside the trim range. The checks against the lane edges avoid
        // negative widths when a trim point is scrolled out of view.
        const auto xi = xOf (trimIn), xo = xOf (trimOut);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x73));

        if (xi > (float) lanes.getX())
            g.fillRect ((float) lanes.getX(), (float) lanes.getY(), xi - (float) lanes.getX(),
                        (float) lanes.getHeight());

        if (xo < (float) lanes.getRight())
            g.fillRect (xo, (float) lanes.getY(), (float) lanes.getRight() - xo, (float) lanes.getHeight());

        paintTrimMarker (g, lanes, xi, "IN", theme::success);
        paintTrimMarker (g, lanes, xo, "OUT", theme::error);
    }

    auto& host = context.engines.host;
    auto& player = host.getSamplePlayer();

    // The playhead needs play mode, a sounding voice and a last played zone equal to the selected
    // region; otherwise it would show a position from another sample.
    if (host.isPlayModeActive() && player.anyVoiceActive.load()
        && player.lastPlayedZone.load() == context.state.selectedRegion && player.lastPlayedFrame.load() >= 0)
    {
        g.setColour (juce::Colours::white.withAlpha (0.9f));
        g.fillRect (juce::roundToInt (xOf (player.lastPlayedFrame.load())), lanes.getY(), 1, lanes.getHeight());
    }

    if (waveBadgeTicks > 0 && waveBadgeText.isNotEmpty())
    {
        const auto text = juce::String (u8"✓ ") + waveBadgeText;
        const auto font = uiFont (11.5f, juce::Font::bold);
        const auto width = textWidth (font, text) + 20;
        const juce::Rectangle<float> badge ((float) (lanes.getRight() - width - 8), (float) lanes.getY() + 6.0f,
                                            (float) width, 20.0f);
        g.setColour (badgeFill);
        g.fillRoundedRectangle (badge, 3.0f);
        g.setColour (theme::success);
        g.drawRoundedRectangle (badge, 3.0f, 1.0f);
        g.setFont (font);
        g.drawText (text, badge, juce::Justification::centred, false);
    }
}

// Starts a background read of one low and one high value per pixel for each channel. Results are
// matched to the view by key, since the view can change before they arrive.
void WaveEditor::requestZoomPeaks (const ZevuraVegion& region, const juce::String& key, juce::int64 from,
                                   juce::int64 to, int points)
{
    struct Peaks
    {
        bool read = false;
        std::vector<float> minL, maxL, minR, maxR;
    };

    // Set before the job starts, because the completion below compares against it and
    // paintWaveform uses it to hold back repeated requests.
    zoomPeaksWanted = key;
    zoomPeaksJob.start (
        [region, from, to, points] (const StopFlag&)
        {
            Peaks peaks;
            peaks.read =
                SampleProcessor::rangePeaks (region, from, to, points, peaks.minL, peaks.maxL, peaks.minR, peaks.maxR);
            return peaks;
        },
        [this, key] (Peaks peaks)
        {
            // The view has moved on and another key is wanted, so this late result is dropped.
            if (key != zoomPeaksWanted)
                return;

            // A file that cannot be read keeps the overview; the wish stays, so it is not asked again.
            zoomPeaksKey = peaks.read ? key : juce::String();
            zoomMinL = std::move (peaks.minL);
            zoomMaxL = std::move (peaks.maxL);
            zoomMinR = std::move (peaks.minR);
            zoomMaxR = std::move (peaks.maxR);
            // The next paint then sees a key mismatch, finds zoomPeaksKey equal to its key and
            // redraws from the new peaks.
            waveImageKey.clear();

            if (hooks.repaintArea)
                hooks.repaintArea (waveAreaBounds (panel()));
        });
}

// Draws two lanes when both channels have peaks, otherwise one lane from the combined overview. It
// relies on paintWaveform having settled zoomPeaksValid for the current view first.
void WaveEditor::renderWaveformImage (juce::Graphics& g, juce::Rectangle<int> lanes) const
{
    const auto& overview = preview.selectedView;
    const auto stereo = ! overview.minL.empty() && ! overview.minR.empty();
    const auto laneCount = stereo ? 2 : 1;
    const auto laneHeight = lanes.getHeight() / laneCount;

    // The peak comes from the whole overview, not the visible part, so the height does not jump
    // while zooming. A peak of 0.23 gives a gain of 4, 0.05 would give 18.4 and is held at 8, and
    // 0.95 stays at 1.
    auto peak = 0.0f;

    for (size_t i = 0; i < std::min (overview.overviewMin.size(), overview.overviewMax.size()); ++i)
        peak = std::max ({ peak, std::abs (overview.overviewMin[i]), std::abs (overview.overviewMax[i]) });

    // A quiet sample is drawn larger, up to eight times, so that its shape can still be seen.
    const auto gain = peak > 1.0e-6f && 0.92f / peak >= 1.0f ? std::min (8.0f, 0.92f / peak) : 1.0f;
    const auto span = waveViewEnd - waveViewStart;
    const auto width = lanes.getWidth();

    for (int lane = 0; lane < laneCount; ++lane)
    {
        const auto top = lanes.getY() + lane * laneHeight;
        const auto centre = top + laneHeight / 2;
        // Full scale reaches 44 percent of the lane to each side, which leaves a margin at the top
        // and bottom.
        const auto amplitude = (float) laneHeight * 0.44f;
        g.setColour (centreLine);
        g.fillRect (lanes.getX(), centre, width, 1);

        const auto zoomed = stereo && zoomPeaksValid;
        const auto& mins = ! stereo ? overview.overviewMin
                           : zoomed ? (lane == 0 ? zoomMinL : zoomMinR)
                                    : (lane == 0 ? overview.minL : overview.minR);
        const auto& maxs = ! stereo ? overview.overviewMax
                           : zoomed ? (lane == 0 ? zoomMaxL : zoomMaxR)
                                    : (lane == 0 ? overview.maxL : overview.maxR);

        // Arrays that differ in length or hold fewer than two points draw no wave; the centre line
        // and the channel letter still appear.
        if (mins.size() == maxs.size() && mins.size() >= 2)
        {
            const auto n = (int) mins.size();
            // Peaks read for this exact width match pixels one to one. Any other length goes
            // through the mapping below.
            const auto direct = zoomed && n == width;

            for (int px = 0; px < width; ++px)
            {
                auto low = 0.0f, high = 0.0f;

                if (direct)
                {
                    low = mins[(size_t) px];
                    high = maxs[(size_t) px];
                }
                else
                {
                    // Maps the pixel's left and right edges to points. With 800 pixels, 1001
                    // points and a view from 0.25 to 0.75, pixel 400 runs from 500 to 500.625, so
                    // points 500 and 501 are joined. Rounding outwards makes neighbouring columns
                    // overlap, which avoids gaps in the outline.
                    auto i0 = juce::jlimit (0, n - 1,
                                            (int) std::floor (((double) px / width * span + waveViewStart) * (n - 1)));
                    auto i1 = juce::jlimit (
                        0, n - 1, (int) std::ceil (((double) (px + 1) / width * span + waveViewStart) * (n - 1)));

                    // When both edges fall on one point the next is added, except at the last
                    // point, which then stands alone.
                    if (i0 >= i1)
                        i1 = std::min (i0 + 1, n - 1);

                    low = mins[(size_t) i0];
                    high = maxs[(size_t) i0];

                    for (auto i = i0 + 1; i <= i1; ++i)
                    {
                        low = std::min (low, mins[(size_t) i]);
                        high = std::max (high, maxs[(size_t) i]);
                    }
                }

                // Y grows downwards, so the high value is subtracted to give the upper edge.
                const auto yTop = (float) centre - high * gain * amplitude;
                const auto yBottom = (float) centre - low * gain * amplitude;
                const auto x = (float) (lanes.getX() + px);
                g.setColour (waveOuter);
                g.fillRect (x, yTop, 1.0f, yBottom - yTop);
                // The pale core covers 45 percent of the way from the centre line to each edge of
                // the outer column.
                const auto coreTop = (float) centre - 0.45f * ((float) centre - yTop);
                const auto coreBottom = (float) centre + 0.45f * (yBottom - (float) centre);
                g.setColour (waveCore);
                g.fillRect (x, coreTop, 1.0f, coreBottom - coreTop);
            }
        }

        if (lane + 1 < laneCount)
        {
            g.setColour (laneDivider);
            g.fillRect (lanes.getX(), top + laneHeight - 1, width, 2);
        }

        g.setColour (rulerText);
        g.setFont (makeFont (FontFamily::text, 12.5f));
        g.drawText (! stereo    ? "M"
                    : lane == 0 ? "L"
                                : "R",
                    lanes.getX() + 4, top + 3, 14, 12, juce::Justification::centredLeft, false);
    }
}

void WaveEditor::paintLoopMarker (juce::Graphics& g, juce::Rectangle<int> lanes, float x, bool isStart,
                                  bool hasLoop) const
{
    // Full strength when the region has a loop or the loop tool is in use, otherwise fainter.
    const auto colour = loopColour.withAlpha ((juce::uint8) (hasLoop || waveTool == loopTool ? 255 : 140));
    const auto top = (float) lanes.getY();
    g.setColour (colour);
    g.fillRect (x - 0.75f, top, 1.5f, (float) lanes.getHeight());

    juce::Path flag;
    // Both flags point into the loop: rightwards from the start, leftwards from the end. The
    // labels lie on the same sides, so the end label needs its measured width to stop 4 pixels
    // before the line.
    flag.addTriangle (x, top, isStart ? x + 9.0f : x - 9.0f, top, x, top + 9.0f);
    g.fillPath (flag);

    const auto font = uiFont (10.5f);
    const auto label = isStart ? juce::String ("Loop start") : juce::String ("Loop end");
    const auto width = textWidth (font, label) + 2;
    g.setFont (font);
    g.drawText (label, juce::roundToInt (isStart ? x + 4.0f : x - 4.0f - (float) width), lanes.getY() + 12, width, 12,
                juce::Justification::centredLeft, false);
}

void WaveEditor::paintTrimMarker (juce::Graphics& g, juce::Rectangle<int> lanes, float x, const juce::String& label,
                                  juce::Colour colour) const
{
    g.setColour (colour);
    g.fillRect (x - 0.75f, (float) lanes.getY(), 1.5f, (float) lanes.getHeight());

    // The 32 pixel box is centred on the line but held inside the lanes. At the left edge it
    // starts at the edge, while the line stays at its true place.
    const auto left = x - 16.0f < (float) lanes.getX() ? (float) lanes.getX()
                                                       : std::min ((float) lanes.getRight() - 32.0f, x - 16.0f);
    const juce::Rectangle<float> box (left, (float) lanes.getY() + 4.0f, 32.0f, 16.0f);
    g.fillRoundedRectangle (box, 2.0f);
    g.setColour (trimLabelText);
    g.setFont (uiFont (10.0f, juce::Font::bold));
    g.drawText (label, box, juce::Justification::centred, false);
}
} // namespace qelo
