/*
 * Turns presses, drags, wheel steps, slider moves and menu choices on the wave panel into a view
 * range, loop markers and trim markers for the selected sample. The free functions hold the
 * geometry and the marker limits without any state; the class feeds them its current values,
 * stores what they return and asks its hooks to repaint. The markers are changed both by the mouse
 * and by the loop sliders, and syncLoopSliders() brings the sliders back in line. A seam
 * measurement answers later, so `awaited` remembers what the answer is for until loopInspected()
 * takes it.
 */
#include "workstation/editing/WaveEditor.h"

#include "look/QeloLookAndFeel.h"
#include "look/Theme.h"
#include "samples/RegionUpdates.h"
#include "workstation/UiTexts.h"
#include "workstation/capture/CaptureForm.h"
#include "workstation/frame/DockPanels.h"

#include <cmath>

namespace qelo
{
namespace
{
using enum CommandId;

// The bar starts 22 pixels down the panel and so ends at 52, the offset where waveAreaBounds()
// begins; the two must change together.
constexpr int toolBarHeight = 30;
constexpr int rulerHeight = 18;
constexpr int shortestDraggable = 8; ///< Frames; a shorter sample takes no marker presses.
// A fraction of the sample: clampedWaveView() shows no less than 2 % of it.
constexpr double narrowestView = 0.02;
// A fraction of the visible span, so that scrolling covers fewer frames the closer the view is
// zoomed in.
constexpr double wheelScrollPerStep = 0.08;
constexpr int moreToolsButton = 13;

// Ids start at 1, since 0 is what a menu reports when it is closed without a choice.
enum MoreItem
{
    autoLoopItem = 1,
    allAutoLoopItem,
    copyLoopItem,
    removeLoopItem,
    snapZeroItem,
    sustainLoopItem,
    forwardLoopItem,
    loopedAuditionItem,
    oneShotAuditionItem,
    allAutoStartItem,
    qualityCheckItem,
    retakeSelectedItem,
    previousItem,
    nextItem,
    undoItem
};

struct ToolText
{
    const char8_t* english;
    const char8_t* czech;
};

// Indexed by button number, so the order must match the case numbers in waveToolEnabled(),
// toolOfWaveButton() and runWaveToolButton().
constexpr std::array<ToolText, waveToolButtonCount> toolTexts { {
    { u8"Select and markers", u8"Výběr a značky" },
    { u8"Zoom in (Ctrl + wheel)", u8"Přiblížit (Ctrl + kolečko)" },
    { u8"Zoom out", u8"Oddálit" },
    { u8"Whole sample", u8"Celý sample" },
    { u8"Loop", u8"Smyčka" },
    { u8"Fade in / out", u8"Náběh a doznění (fade)" },
    { u8"Trim", u8"Ořez" },
    { u8"Reverse (creates a copy)", u8"Obrátit (vytvoří kopii)" },
    { u8"Time / pitch", u8"Čas a ladění" },
    { u8"Filter and DC", u8"Filtr a DC" },
    { u8"Gain and normalize", u8"Hlasitost a normalizace" },
    { u8"Play sample (space)", u8"Přehrát sample (mezerník)" },
    { u8"Loop audition", u8"Poslech smyčky" },
    { u8"More tools", u8"Další nástroje" },
} };
} // namespace

//==============================================================================
juce::Rectangle<int> waveToolBarBounds (juce::Rectangle<int> panel)
{
    // One pixel stays free on either side; a panel narrower than that gives width 0 and not a
    // negative one.
    return { panel.getX() + 1, panel.getY() + 22, std::max (0, panel.getWidth() - 2), toolBarHeight };
}

juce::Rectangle<int> waveAreaBounds (juce::Rectangle<int> panel)
{
    // The 53 is the 52 pixels above the area and one below it: a panel 200 high leaves an area of
    // 147.
    return { panel.getX() + 1, panel.getY() + 52, std::max (0, panel.getWidth() - 2),
             std::max (0, panel.getHeight() - 53) };
}

juce::Rectangle<int> waveLaneBounds (juce::Rectangle<int> panel)
{
    const auto area = waveAreaBounds (panel);
    return { area.getX(), area.getY() + rulerHeight, area.getWidth(), std::max (0, area.getHeight() - rulerHeight) };
}

// A pointer outside the area counts as being on its edge, so a drag that leaves the panel stops at
// the edge of the view. With an area 1000 wide at x 0, a view of 0.2 to 0.6 and 10001 frames, x
// 500 is halfway, at 0.4 of the sample, and gives frame 4000.
int waveXToFrame (int x, juce::Rectangle<int> area, WaveViewRange view, int frameCount)
{
    const auto f = juce::jlimit (0.0, 1.0, (double) (x - area.getX()) / (double) std::max (1, area.getWidth()));
    return juce::roundToInt ((view.start + view.span() * f) * (double) std::max (1, frameCount - 1));
}

// The inverse of waveXToFrame(), but without its limits: a frame outside the view gives an x
// outside the area. In the example there, frame 4000 lands on x 500 again. The small floor keeps
// an empty view from dividing by zero.
float waveFrameToX (int frame, juce::Rectangle<int> area, WaveViewRange view, int frameCount)
{
    const auto fraction = (double) frame / (double) std::max (1, frameCount - 1);
    return (float) (area.getX() + (fraction - view.start) / std::max (1.0e-9, view.span()) * area.getWidth());
}

juce::String formatThousands (int value)
{
    const auto digits = juce::String (std::max (0, value));
    juce::String grouped;

    for (int i = 0; i < digits.length(); ++i)
    {
        // A space goes in wherever the digits still to come are a multiple of three: 12345 breaks
        // at index 2 and gives "12 345". The test for i > 0 keeps 123456 from starting with a
        // space.
        if (i > 0 && (digits.length() - i) % 3 == 0)
            grouped << " ";

        grouped << digits[i];
    }

    return grouped;
}

juce::String formatSeconds (double seconds, int decimals, Language language)
{
    auto text = juce::String (seconds, decimals);

    // Czech writes a decimal comma, so 1.5 with two decimals reads "1,50 s".
    if (language == Language::czech)
        text = text.replaceCharacter ('.', ',');

    return text + " s";
}

//==============================================================================
WaveViewRange clampedWaveView (double start, double end)
{
    // The width is settled first and the start is then moved to fit, so a view pushed against an
    // edge keeps its width. A request for 0.9 to 1.2 has span 0.3 and becomes 0.7 to 1.0.
    const auto span = juce::jlimit (narrowestView, 1.0, end - start);
    start = start < 0.0 ? 0.0 : std::min (start, 1.0 - span);
    return { start, start + span };
}

// Scales the distance to the anchor along with the span, so the anchor keeps its place on screen.
// A view of 0.2 to 0.6 with factor 0.5 and anchor 0.3 becomes 0.25 to 0.45, and 0.3 is a quarter
// of the way in both times. Only the clamping at the edges can shift it.
WaveViewRange zoomedWaveView (WaveViewRange view, double factor, double anchor)
{
    const auto start = anchor - (anchor - view.start) * factor;
    return clampedWaveView (start, start + view.span() * factor);
}

WaveViewRange zoomedInWaveView (WaveViewRange view, std::optional<double> loopMiddle)
{
    auto anchor = (view.start + view.end) * 0.5;

    // A loop middle outside the view is brought to the nearer edge, so the zoom heads towards the
    // loop but starts from what is visible.
    if (loopMiddle.has_value())
        anchor = juce::jlimit (view.start, view.end, *loopMiddle);

    return zoomedWaveView (view, 0.5, anchor);
}

WaveViewRange zoomedOutWaveView (WaveViewRange view)
{
    // The middle holds only as far as the edges allow: 0.0 to 0.3 becomes 0.0 to 0.6.
    return zoomedWaveView (view, 2.0, (view.start + view.end) * 0.5);
}

// Marker 1 is the start and 2 the end; any other number returns the pair unchanged. The marker
// that is not dragged never moves, it only limits the other.
std::pair<int, int> draggedLoopMarkers (int dragged, int frame, int frameCount, int zevuraVate,
                                        std::pair<int, int> markers)
{
    auto [start, end] = markers;
    // Keeps the dragged marker off the outermost frames: not before frame 2 and not after
    // frameCount - 3.
    const auto d = frame > 1 ? std::min (frameCount - 3, frame) : 2;
    // A hundredth of a second, but at least 64 frames: 441 at a rate of 44100.
    const auto minLength = std::max (64, zevuraVate / 100);

    if (dragged == 1)
    {
        // With the end at 1000 and a rate of 44100 the start stops at 559, however far right it is
        // dragged.
        auto limit = end - minLength;

        // When the end lies too near the beginning for the minimum length, the start is held at
        // frame 2 and the loop may be shorter than that length.
        if (limit < 3)
            limit = 2;

        start = std::min (limit, d);
    }
    else if (dragged == 2)
    {
        // Near the end of the sample the minimum length gives way: with 10000 frames and the start
        // at 9800, a minimum of 441 would ask for 10241, so the end is held at 9997.
        const auto lower = std::min (start + minLength, frameCount - 3);
        end = std::max (lower, d);
    }

    return { start, end };
}

// Like draggedLoopMarkers(), but these markers may reach the first and the last frame, and the gap
// between them is only a thousandth of a second or 32 frames. At 48000 the gap is 48, so with
// `out` at 1000 a drag of `in` to 990 stops at 952.
std::pair<int, int> draggedTrimMarkers (int dragged, int frame, int frameCount, int zevuraVate,
                                        std::pair<int, int> markers)
{
    auto [in, out] = markers;
    const auto c = std::max (0, std::min (frameCount - 1, frame));
    const auto gap = std::max (32, zevuraVate / 1000);

    if (dragged == 1)
        in = std::min (std::max (0, out - gap), c);
    else if (dragged == 2)
        out = std::max (std::min (in + gap, frameCount - 1), c);

    return { in, out };
}

// Takes back what formatThousands() writes: "12 345" gives 12345. An empty text, a sign or a
// decimal point gives no value. The number is not checked against the sample here.
std::optional<int> typedFrame (const juce::String& text)
{
    // The fields group digits with spaces; a pasted number may bring other blanks along.
    const auto digits = text.removeCharacters (juce::String (u8" \t\u00a0\u202f"));
    constexpr int longestFrameNumber = 9; ///< Digits; more than any sample has frames, and still an int.

    if (digits.isEmpty() || digits.length() > longestFrameNumber || ! digits.containsOnly ("0123456789"))
        return std::nullopt;

    return digits.getIntValue();
}

double suggestedCrossfadeMs (const LoopSeamReport& report, int loopFrames, int zevuraVate)
{
    const auto score = report.score;
    auto ms = score >= 97.0f ? 6.0 : score >= 92.0f ? 10.0 : score >= 85.0f ? 18.0 : score >= 75.0f ? 32.0 : 55.0;

    if (report.levelDiffDb > 2.5f)
        ms *= 1.35;

    // A rate of zero leaves the length unknown, and the limit that depends on it is skipped.
    const auto loopSeconds = zevuraVate > 0 ? (double) loopFrames / zevuraVate : 0.0;

    if (loopSeconds > 0.0)
        ms = std::min (ms, loopSeconds * 1000.0 * 0.12);

    // The lower bound has the last word: a loop of 10 ms allows 1.2 ms by its length but still
    // gets 2.
    return juce::jlimit (2.0, 120.0, ms);
}

bool waveToolEnabled (int button, const WaveToolFacts& facts)
{
    switch (button)
    {
        // Zooming in is offered down to a span of 0.03, a little above the narrowest view, and
        // zooming out up to 0.999, so that rounding in the span of a full view cannot leave the
        // button enabled.
        case 1: return facts.selected && facts.span > 0.03;
        case 2:
        case 3: return facts.selected && facts.span < 0.999;
        case 7: return facts.reverseEnabled;
        case 11: return facts.playEnabled;
        case 12: return facts.loopAuditionEnabled;
        case moreToolsButton: return true;
        // The buttons that choose a tool need only a selected sample; a number outside the bar is
        // disabled.
        default: return facts.selected && juce::isPositiveAndBelow (button, waveToolButtonCount);
    }
}

juce::String waveToolTooltip (int button, Language language)
{
    if (! juce::isPositiveAndBelow (button, waveToolButtonCount))
        return {};

    const auto& text = toolTexts[(size_t) button];
    return juce::String (language == Language::czech ? text.czech : text.english);
}

// Gives -1 for the buttons that act at once and choose no tool: zoom, whole sample, reverse, play,
// loop audition and the menu.
int toolOfWaveButton (int button)
{
    switch (button)
    {
        case 0: return selectTool;
        case 4: return loopTool;
        case 5: return fadeTool;
        case 6: return trimTool;
        case 8: return timePitchTool;
        case 9: return filterTool;
        case 10: return gainTool;
        default: return -1;
    }
}

std::vector<CommandId> waveInspectorCommands (int tool)
{
    switch (tool)
    {
        case loopTool: return { analyzeLoop, autoCrossfade, applyLoop };
        case trimTool: return { autoStart, trim };
        case fadeTool: return { fade };
        case gainTool: return { gain, normalize };
        case timePitchTool: return { timePitch };
        case filterTool: return { removeDc, filter };
        // Reached by the select tool and by any number that names no tool.
        default: return { autoStart, allAutoStart };
    }
}

//==============================================================================
WaveEditor::WaveEditor (WorkstationContext& shared, SamplePreview& samplePreview, PlayModeControl& playModeControl,
                        NormaliseBatch& normalise)
    : context (shared), preview (samplePreview), playMode (playModeControl), normaliseBatch (normalise)
{
    setUpControls();

    auto& commands = context.commands;
    commands.setAction (previousSample, [this] { moveSelection (-1); });
    commands.setAction (nextSample, [this] { moveSelection (1); });
    // The on or off state lives in the command, where snapToZero() reads it; the action only
    // measures the seam again and repaints.
    commands.setAction (snapZero,
                        [this]
                        {
                            requestLoopInspection (AwaitedInspection::none);
                            repaintPanel();
                        });
    // Analysis and automatic crossfade start the same measurement and differ only in what
    // loopInspected() does with the answer.
    commands.setAction (analyzeLoop, [this] { requestLoopInspection (AwaitedInspection::analyse); });
    commands.setAction (autoCrossfade, [this] { requestLoopInspection (AwaitedInspection::crossfade); });
    commands.setAction (removeLoop, [this] { removeSelectedLoop(); });
    commands.setAction (normalize, [this] { normalizeSample(); });
}

void WaveEditor::setUpControls()
{
    setupSlider (crossfadeSlider, 1.0, 250.0, 1.0, 120.0, "CROSSFADE", {});
    setupSlider (loopInSlider, 0.0, 1.0, 0.001, 0.0, "LOOP IN", {});
    setupSlider (loopOutSlider, 0.0, 1.0, 0.001, 1.0, "LOOP OUT", {});
    setupSlider (gainSlider, -24.0, 24.0, 0.1, 0.0, "GAIN", " dB");
    setupSlider (normalizeTargetSlider, -12.0, 0.0, 0.1, -1.0, "TARGET", " dB");
    setupSlider (fadeInSlider, 0.0, 500.0, 1.0, 5.0, "FADE IN", " ms");
    setupSlider (fadeOutSlider, 0.0, 500.0, 1.0, 5.0, "FADE OUT", " ms");
    setupSlider (tempoSlider, 50.0, 200.0, 1.0, 100.0, "TEMPO", "%");
    setupSlider (semitonesSlider, -24.0, 24.0, 1.0, 0.0, "SEMITONES", {});
    setupSlider (centsSlider, -100.0, 100.0, 1.0, 0.0, "CENTS", {});
    setupSlider (highPassSlider, 20.0, 1000.0, 1.0, 20.0, "HIGH PASS", " Hz");
    setupSlider (lowPassSlider, 1000.0, 22000.0, 10.0, 20000.0, "LOW PASS", " Hz");

    crossfadeSlider.textFromValueFunction = [] (double value)
    { return juce::String (juce::roundToInt (value)) + " ms"; };

    for (juce::Slider* amber : std::initializer_list<juce::Slider*> { &loopInSlider, &loopOutSlider, &crossfadeSlider })
    {
        // Must be set before allowTyping() below, whose lookAndFeelChanged() chooses the colour of
        // typed text by this property.
        amber->getProperties().set (QeloLookAndFeel::amberValueProperty, true);
        amber->updateText();
    }

    // The loop fields hold frames, so that a marker is shown, typed and kept to the frame.
    for (auto* loopSlider : { &loopInSlider, &loopOutSlider })
    {
        loopSlider->textFromValueFunction = [] (double value) { return formatThousands (juce::roundToInt (value)); };
        // Text that is no frame number gives back the slider's present value, so the marker stays
        // where it is.
        loopSlider->valueFromTextFunction = [this, loopSlider] (const juce::String& text)
        {
            if (const auto frame = typedFrame (text))
                return (double) *frame;

            context.state.setStatus ("LOOP POSITION: TYPE A FRAME NUMBER", theme::warning);
            return loopSlider->getValue();
        };
        loopSlider->allowTyping();
    }

    gainSlider.setDoubleClickReturnValue (true, 0.0);
    normalizeTargetSlider.setDoubleClickReturnValue (true, -1.0);
    fadeInSlider.setDoubleClickReturnValue (true, 5.0);
    fadeOutSlider.setDoubleClickReturnValue (true, 5.0);

    tempoSlider.setTooltip ("Offline WSOLA time stretch. 100% keeps the original tempo.");
    semitonesSlider.setTooltip ("Offline pitch shift in semitones. Press APPLY TIME/PITCH to commit.");
    centsSlider.setTooltip ("Fine pitch shift in cents. Press APPLY TIME/PITCH to commit.");
    highPassSlider.setTooltip ("High-pass cutoff used by the FILTER edit button.");
    lowPassSlider.setTooltip ("Low-pass cutoff used by the FILTER edit button.");

    loopInSlider.onValueChange = [this] { onLoopSliderMoved (1); };
    loopOutSlider.onValueChange = [this] { onLoopSliderMoved (2); };

    // Moving a value shows the tool that it belongs to, so that its strip stays under the mouse.
    const std::initializer_list<std::pair<juce::Slider*, int>> toolOfSlider {
        { &crossfadeSlider, loopTool },      { &gainSlider, gainTool },       { &normalizeTargetSlider, gainTool },
        { &fadeInSlider, fadeTool },         { &fadeOutSlider, fadeTool },    { &tempoSlider, timePitchTool },
        { &semitonesSlider, timePitchTool }, { &centsSlider, timePitchTool }, { &highPassSlider, filterTool },
        { &lowPassSlider, filterTool },
    };

    // std::exchange hands back the previous tool, so the control states are refreshed only when
    // the tool changes, while the panel is repainted on each move. Values that the program writes
    // with dontSendNotification do not come through here.
    for (const auto& [slider, tool] : toolOfSlider)
        slider->onValueChange = [this, tool = tool]
        {
            if (std::exchange (waveTool, tool) != tool)
                juce::NullCheckedInvocation::invoke (hooks.refreshControlState);

            repaintPanel();
        };

    // Ids 1 and 2 of both boxes are compared and set by number in showWaveMoreMenu() and
    // runWaveMoreMenuItem().
    loopTypeCombo.addItem ("Sustain Loop", 1);
    loopTypeCombo.addItem ("Forward Loop", 2);
    auditionModeCombo.addItem ("Loop", 1);
    auditionModeCombo.addItem ("One Shot", 2);

    for (auto* combo : { &loopTypeCombo, &auditionModeCombo })
    {
        combo->setSelectedId (1, juce::dontSendNotification);
        combo->onChange = [this] { repaintPanel(); };
    }
}

// refreshEnabledStates() walks this list, so a control missing from it would not follow the
// selection.
std::vector<juce::Component*> WaveEditor::components()
{
    return { &crossfadeSlider, &loopInSlider,  &loopOutSlider, &gainSlider,       &normalizeTargetSlider,
             &fadeInSlider,    &fadeOutSlider, &tempoSlider,   &semitonesSlider,  &centsSlider,
             &highPassSlider,  &lowPassSlider, &loopTypeCombo, &auditionModeCombo };
}

// Returns a copy, which stays valid when the controller's list changes later. A missing list or an
// index outside it gives none, and callers rely on that as their test for a selection.
std::optional<ZevuraVegion> WaveEditor::selectedRegion() const
{
    const auto regions = context.engines.controller.shareRegions();
    const auto selected = context.state.selectedRegion;

    if (regions == nullptr || ! juce::isPositiveAndBelow (selected, regions->size()))
        return std::nullopt;

    return regions->getReference (selected);
}

// Without the hook the panel is empty, so it contains no point and mouseDown() takes no presses.
juce::Rectangle<int> WaveEditor::panel() const
{
    return hooks.panelBounds ? hooks.panelBounds() : juce::Rectangle<int>();
}

bool WaveEditor::snapToZero() const
{
    return context.commands.isOn (snapZero);
}

void WaveEditor::repaintPanel() const
{
    if (hooks.repaintArea)
        hooks.repaintArea (panel());
}

void WaveEditor::refreshAndRepaint()
{
    juce::NullCheckedInvocation::invoke (hooks.refreshControlState);

    if (hooks.repaint)
        hooks.repaint();
    else
        repaintPanel();
}

//==============================================================================
void WaveEditor::setWaveView (double start, double end)
{
    // The limits are applied here, so callers may pass a range that runs over either end.
    const auto shown = clampedWaveView (start, end);
    waveViewStart = shown.start;
    waveViewEnd = shown.end;
    repaintPanel();
}

// The same arithmetic as zoomedWaveView(), with the limits left to setWaveView().
void WaveEditor::zoomWaveView (double factor, double anchor)
{
    const auto start = anchor - (anchor - waveViewStart) * factor;
    setWaveView (start, start + (waveViewEnd - waveViewStart) * factor);
}

// Choosing the trim tool shows the trim markers; choosing any other hides them and ends a trim
// drag.
void WaveEditor::setWaveTool (int tool)
{
    waveTool = juce::jlimit (0, 6, tool);
    const auto region = selectedRegion();

    if (waveTool == trimTool && region.has_value())
    {
        trimMarkersActive = true;

        // Markers at most 16 frames apart, or past the end of the sample, are of no use and start
        // over at its first and last frame. Otherwise they return where they were left.
        if (trimIn + 16 >= trimOut || trimOut >= region->frameCount)
        {
            trimIn = 0;
            trimOut = std::max (0, region->frameCount - 1);
        }
    }
    else
    {
        trimMarkersActive = false;
        draggedTrimMarker = 0;
    }

    refreshAndRepaint();
}

// Serves the press itself and each step of the drag. The sliders follow without notification, so
// moving a marker here does not start an inspection; mouseUp() does that.
void WaveEditor::dragLoopMarker (int x)
{
    const auto region = selectedRegion();

    if ((draggedLoopMarker != 1 && draggedLoopMarker != 2) || ! region.has_value()
        || region->frameCount <= shortestDraggable)
        return;

    const auto frame = waveXToFrame (x, waveAreaBounds (panel()), view(), region->frameCount);
    std::tie (loopMarkerStart, loopMarkerEnd) = draggedLoopMarkers (
        draggedLoopMarker, frame, region->frameCount, region->zevuraVate, { loopMarkerStart, loopMarkerEnd });
    syncLoopSliders();
    juce::NullCheckedInvocation::invoke (hooks.refreshControlState);
}

// The counterpart of dragLoopMarker(); trim markers have no sliders to bring in line and nothing
// to measure on release.
void WaveEditor::dragTrimMarker (int x)
{
    const auto region = selectedRegion();

    if ((draggedTrimMarker != 1 && draggedTrimMarker != 2) || ! region.has_value()
        || region->frameCount <= shortestDraggable)
        return;

    const auto frame = waveXToFrame (x, waveAreaBounds (panel()), view(), region->frameCount);
    std::tie (trimIn, trimOut) =
        draggedTrimMarkers (draggedTrimMarker, frame, region->frameCount, region->zevuraVate, { trimIn, trimOut });
    juce::NullCheckedInvocation::invoke (hooks.refreshControlState);
}

void WaveEditor::syncLoopSliders()
{
    // While this is raised onLoopSliderMoved() returns at once, so writing the sliders cannot pass
    // for a move by the user and start another inspection. The setter restores the flag on
    // leaving.
    const juce::ScopedValueSetter<bool> syncing (syncingLoopSliders, true);

    if (const auto region = selectedRegion())
    {
        const auto rate = std::max (1, region->zevuraVate);
        const auto frames = (double) std::max (1, region->frameCount);
        loopInSlider.setRange (0.0, frames, 1.0);
        loopOutSlider.setRange (0.0, frames, 1.0);
        loopInSlider.setValue (loopMarkerStart, juce::dontSendNotification);
        loopOutSlider.setValue (loopMarkerEnd, juce::dontSendNotification);

        // Half the loop in milliseconds, the longest crossfade allowed up to 500: 22050 frames at
        // 44100 last 500 ms and give 250.
        const auto half = std::max (0.0, (double) (loopMarkerEnd - loopMarkerStart) * 500.0 / rate);
        const auto current = crossfadeSlider.getValue();
        crossfadeSlider.setRange (0.0, std::max (1.0, std::min (500.0, half)), 1.0);
        // Rounded down, so that a whole number of milliseconds does not exceed half the loop. A
        // loop of 50 frames at 44100 has a half of about 0.57 ms and leaves the crossfade at 0.
        crossfadeSlider.setValue (std::min (std::floor (half), current), juce::dontSendNotification);
    }
    else
    {
        loopInSlider.setRange (0.0, 1.0, 1.0);
        loopOutSlider.setRange (0.0, 1.0, 1.0);
        loopInSlider.setValue (0.0, juce::dontSendNotification);
        loopOutSlider.setValue (1.0, juce::dontSendNotification);
    }

    // Setting a slider to the value it already has does not rewrite its text, so the texts are
    // rebuilt here.
    loopInSlider.updateText();
    loopOutSlider.updateText();
}

// The slider's value passes the same limits as a drag, and the inspection request then writes the
// limited value back. With the end at 1000 and a rate of 44100, a typed start of 900 comes back as
// 559.
void WaveEditor::onLoopSliderMoved (int marker)
{
    if (syncingLoopSliders)
        return;

    const auto region = selectedRegion();

    if (! region.has_value())
        return;

    const auto& moved = marker == 1 ? loopInSlider : loopOutSlider;
    std::tie (loopMarkerStart, loopMarkerEnd) =
        draggedLoopMarkers (marker, juce::roundToInt (moved.getValue()), region->frameCount, region->zevuraVate,
                            { loopMarkerStart, loopMarkerEnd });
    waveTool = loopTool;
    requestLoopInspection (AwaitedInspection::none);
    refreshAndRepaint();
}

//==============================================================================
WaveControls WaveEditor::controls() const
{
    WaveControls values;
    values.waveTool = waveTool;
    values.trimMarkersActive = trimMarkersActive;
    values.trimIn = trimIn;
    values.trimOut = trimOut;
    values.loopMarkerStart = loopMarkerStart;
    values.loopMarkerEnd = loopMarkerEnd;
    values.crossfadeMs = crossfadeSlider.getValue();
    values.snapToZero = snapToZero();
    values.gainDb = gainSlider.getValue();
    values.fadeInMs = fadeInSlider.getValue();
    values.fadeOutMs = fadeOutSlider.getValue();
    values.tempoPercent = tempoSlider.getValue();
    values.semitones = semitonesSlider.getValue();
    values.cents = centsSlider.getValue();
    values.highPassHz = highPassSlider.getValue();
    values.lowPassHz = lowPassSlider.getValue();
    return values;
}

// Takes the range as given and leaves the chosen tool alone; an unfinished drag is dropped so that
// it cannot move the new markers.
void WaveEditor::armTrimMarkers (int in, int out)
{
    trimMarkersActive = true;
    trimIn = in;
    trimOut = out;
    draggedTrimMarker = 0;
    repaintPanel();
}

// Hides the markers and goes back to the select tool. Their positions stay until the selection or
// setWaveTool() resets them.
void WaveEditor::trimRangeApplied()
{
    trimMarkersActive = false;
    draggedTrimMarker = 0;
    waveTool = selectTool;
    repaintPanel();
}

void WaveEditor::showBadge (const juce::String& text)
{
    // Shown for `badgeTicks` ticks; timerTick() counts them down and repaints when they run out. A
    // new badge starts the count over.
    waveBadgeText = text;
    waveBadgeTicks = badgeTicks;
    repaintPanel();
}

void WaveEditor::selectionShown (const SelectionShown& shown)
{
    // A measurement asked for on the sample shown before is no answer for this one.
    awaited = AwaitedInspection::none;

    if (shown.region == nullptr)
    {
        loopMarkerStart = loopMarkerEnd = trimIn = trimOut = 0;
        draggedTrimMarker = draggedLoopMarker = 0;
        trimMarkersActive = false;
        waveViewStart = 0.0;
        waveViewEnd = 1.0;
        syncLoopSliders();
        return;
    }

    // Refreshing the same sample keeps the zoom, and markers the user has moved survive as long as
    // they are not reported stale.
    if (shown.otherSample)
    {
        waveViewStart = 0.0;
        waveViewEnd = 1.0;
    }

    if (shown.markersStale)
    {
        const auto& region = *shown.region;
        std::tie (loopMarkerStart, loopMarkerEnd) = defaultLoopMarkers (region, { loopMarkerStart, loopMarkerEnd });
        trimIn = 0;
        trimOut = std::max (0, region.frameCount - 1);
        draggedTrimMarker = draggedLoopMarker = 0;
        trimMarkersActive = false;
    }

    syncLoopSliders();
}

//==============================================================================
void WaveEditor::requestLoopInspection (AwaitedInspection wanted)
{
    // A newer request replaces the purpose of the one before, so an unanswered analysis is not
    // reported once a drag has asked again.
    awaited = wanted;
    // The call takes the markers by reference and may clamp them, which is why the sliders are
    // brought in line right after.
    const auto started = preview.refreshLoopInspection (loopMarkerStart, loopMarkerEnd);
    syncLoopSliders();

    // No measurement is running, so no answer will come to clear `awaited`. Only an analysis the
    // user asked for reports this; the other purposes end quietly.
    if (! started)
    {
        awaited = AwaitedInspection::none;

        if (wanted == AwaitedInspection::analyse)
            context.state.setStatus ("LOOP ANALYSIS ERROR", theme::warning);
    }

    repaintPanel();
}

void WaveEditor::loopInspected (const LoopSeamReport& report)
{
    // Taken and cleared in one step, so one answer acts once. A measurement made after a drag
    // finds `none` here and only repaints.
    const auto answered = std::exchange (awaited, AwaitedInspection::none);

    if (answered == AwaitedInspection::analyse)
    {
        if (! report.valid)
            context.state.setStatus ("LOOP ANALYSIS ERROR", theme::warning);
        else if (report.score >= 90.0f)
            context.state.setStatus ("LOOP ANALYSIS GOOD", theme::success);
        else
            context.state.setStatus ("LOOP NEEDS REVIEW", theme::warning);
    }
    else if (answered == AwaitedInspection::crossfade && report.valid)
    {
        const auto region = selectedRegion();

        if (! region.has_value())
            return;

        // Set without notification, so the tool does not switch as it does when the user moves
        // this slider. The range set by syncLoopSliders() still applies.
        crossfadeSlider.setValue (suggestedCrossfadeMs (report, loopMarkerEnd - loopMarkerStart, region->zevuraVate),
                                  juce::dontSendNotification);
        context.state.setStatus ("AUTO XFADE READY", theme::accent);
    }

    repaintPanel();
}

void WaveEditor::moveSelection (int delta)
{
    context.state.selectedRegion += delta;
    context.signals.selectionChanged.emit();
    repaintPanel();
}

void WaveEditor::removeSelectedLoop()
{
    const auto region = selectedRegion();

    if (! region.has_value())
        return;

    auto& controller = context.engines.controller;

    // When the controller refuses the update, the method stops before the preview, play mode or
    // tool is touched.
    if (! controller.updateRegion (context.state.selectedRegion, SampleProcessor::withoutLoop (*region)))
    {
        context.state.setStatus ("LOOP NOT REMOVED", theme::error);
        return;
    }

    // The preview and play mode are both given the region as it now stands, without its loop.
    preview.refreshSelectedRegion();
    playMode.reload (controller.getRegions());
    waveTool = loopTool;
    showBadge ("LOOP REMOVED");
    context.state.setStatus ("LOOP REMOVED", theme::success);
}

void WaveEditor::normalizeSample()
{
    // The normalise target belongs to the gain tool, so its controls come into view with the
    // batch.
    waveTool = gainTool;
    normaliseBatch.startNormalizeBatch (1, -1, -1);
}

//==============================================================================
juce::String WaveEditor::waveToolTooltip (int button) const
{
    // The qualifier is needed: the member of the same name hides the free function.
    return qelo::waveToolTooltip (button, context.state.language);
}

bool WaveEditor::isWaveToolEnabled (int button) const
{
    const auto& commands = context.commands;
    // Reverse, play and loop audition follow their commands; the remaining buttons depend on the
    // selection and the visible span.
    return waveToolEnabled (button, { .selected = selectedRegion().has_value(),
                                      .span = waveViewEnd - waveViewStart,
                                      .reverseEnabled = commands.isEnabled (reverse),
                                      .playEnabled = commands.isEnabled (playSample),
                                      .loopAuditionEnabled = commands.isEnabled (loopSample) });
}

void WaveEditor::runWaveToolButton (int button)
{
    // The buttons are areas of the panel and not components, so a press on a disabled one arrives
    // here and has to be refused.
    if (! isWaveToolEnabled (button))
        return;

    auto& commands = context.commands;

    switch (button)
    {
        case 1:
        {
            std::optional<double> loopMiddle;

            // Only the loop tool zooms towards the loop; other tools zoom on the middle of the
            // view. Markers at 2000 and 6000 in 10001 frames give 0.4.
            if (const auto region = selectedRegion(); region.has_value() && waveTool == loopTool)
                loopMiddle = (loopMarkerStart + loopMarkerEnd) / 2.0 / std::max (1, region->frameCount - 1);

            const auto zoomed = zoomedInWaveView (view(), loopMiddle);
            setWaveView (zoomed.start, zoomed.end);
            break;
        }
        case 2:
        {
            const auto zoomed = zoomedOutWaveView (view());
            setWaveView (zoomed.start, zoomed.end);
            break;
        }
        case 3: setWaveView (0.0, 1.0); break;
        case 7: commands.trigger (reverse); break;
        case 11: commands.trigger (playSample); break;
        case 12: commands.trigger (loopSample); break;
        case moreToolsButton: showWaveMoreMenu(); break;
        // Only buttons that choose a tool get this far, so toolOfWaveButton() does not answer -1
        // here.
        default: setWaveTool (toolOfWaveButton (button)); break;
    }

    juce::NullCheckedInvocation::invoke (hooks.repaint);
}

void WaveEditor::showWaveMoreMenu()
{
    const auto& commands = context.commands;
    const auto pick = [this] (const char8_t* czech, const char8_t* english)
    { return context.texts.pickLanguageText (czech, english); };

    juce::PopupMenu menu;
    menu.addItem (autoLoopItem, pick (u8"Automatická smyčka (vybraný sample)", u8"Auto loop (selected sample)"),
                  commands.isEnabled (autoLoop));
    menu.addItem (allAutoLoopItem, pick (u8"Automatická smyčka (všechny samply)", u8"Auto loop (all samples)"),
                  commands.isEnabled (autoLoopAll));
    menu.addItem (copyLoopItem, pick (u8"Kopírovat smyčku do všech samplů", u8"Copy loop to all samples"),
                  commands.isEnabled (copyLoopToAll));
    menu.addItem (removeLoopItem, pick (u8"Odstranit smyčku", u8"Remove loop"), commands.isEnabled (removeLoop));
    menu.addItem (snapZeroItem, pick (u8"Přichytit k průchodu nulou", u8"Snap to zero crossing"),
                  commands.isEnabled (snapZero), snapToZero());

    juce::PopupMenu loopType;
    loopType.addItem (sustainLoopItem, "Sustain loop", loopTypeCombo.isEnabled(), loopTypeCombo.getSelectedId() == 1);
    loopType.addItem (forwardLoopItem, "Forward loop", loopTypeCombo.isEnabled(), loopTypeCombo.getSelectedId() == 2);
    menu.addSubMenu (pick (u8"Typ smyčky", u8"Loop type"), loopType);

    juce::PopupMenu audition;
    audition.addItem (loopedAuditionItem, pick (u8"Se smyčkou", u8"Looped"), true,
                      auditionModeCombo.getSelectedId() == 1);
    audition.addItem (oneShotAuditionItem, "One shot", true, auditionModeCombo.getSelectedId() == 2);
    menu.addSubMenu (pick (u8"Poslech samplu", u8"Sample audition"), audition);
    menu.addSeparator();

    menu.addItem (allAutoStartItem, pick (u8"Automatický start (všechny samply)", u8"Auto start (all samples)"),
                  commands.isEnabled (allAutoStart));
    menu.addItem (qualityCheckItem, pick (u8"Kontrola kvality všech samplů", u8"Quality check of all samples"),
                  commands.isEnabled (checkAll));
    // Both hooks are tested before the question is asked, so a missing one greys the item out
    // instead of being called.
    menu.addItem (retakeSelectedItem, pick (u8"Znovu nahrát vybraný sample", u8"Retake selected sample"),
                  hooks.canRetakeSelectedSample && hooks.recaptureSelectedSample && hooks.canRetakeSelectedSample());
    menu.addSeparator();

    // The key text is only displayed beside the item; it binds no key.
    const auto withShortcut = [] (int id, const juce::String& text, const juce::String& keys, bool enabled)
    {
        juce::PopupMenu::Item item (text);
        item.itemID = id;
        item.isEnabled = enabled;
        item.shortcutKeyDescription = keys;
        return item;
    };

    menu.addItem (withShortcut (previousItem, pick (u8"Předchozí sample", u8"Previous sample"),
                                pick (u8"Šipka nahoru", u8"Up arrow"), commands.isEnabled (previousSample)));
    menu.addItem (withShortcut (nextItem, pick (u8"Další sample", u8"Next sample"),
                                pick (u8"Šipka dolů", u8"Down arrow"), commands.isEnabled (nextSample)));
    menu.addItem (withShortcut (undoItem, pick (u8"Zpět", u8"Undo"), "Ctrl+Z", commands.isEnabled (undo)));

    auto options = juce::PopupMenu::Options();

    // Opens the menu at its tool button. Without the hook the default options place it at the
    // mouse.
    if (hooks.toScreen)
        options = options.withTargetScreenArea (hooks.toScreen (waveToolButtonBounds (panel(), moreToolsButton)));

    context.prompts.showMenu (menu, options,
                              guard.wrap (
                                  [this] (int id)
                                  {
                                      if (id != 0)
                                          runWaveMoreMenuItem (id);
                                  }));
}

void WaveEditor::runWaveMoreMenuItem (int id)
{
    auto& commands = context.commands;

    switch (id)
    {
        case autoLoopItem: commands.trigger (autoLoop); break;
        case allAutoLoopItem: commands.trigger (autoLoopAll); break;
        case copyLoopItem: commands.trigger (copyLoopToAll); break;
        case removeLoopItem: commands.trigger (removeLoop); break;
        case snapZeroItem:
            // Tested again because the command may have become disabled while the menu was open.
            // The switch is flipped before the trigger, so the action already finds the new state;
            // flipping it for a disabled command would change the state without running the
            // action.
            if (commands.isEnabled (snapZero))
            {
                commands.setOn (snapZero, ! snapToZero());
                commands.trigger (snapZero);
            }
            break;
        case sustainLoopItem:
        case forwardLoopItem:
            // Notified synchronously, so the box's onChange runs just as it does for a choice made
            // in the box itself.
            if (loopTypeCombo.isEnabled())
                loopTypeCombo.setSelectedId (id == sustainLoopItem ? 1 : 2, juce::sendNotificationSync);
            break;
        case loopedAuditionItem: auditionModeCombo.setSelectedId (1, juce::sendNotificationSync); break;
        case oneShotAuditionItem: auditionModeCombo.setSelectedId (2, juce::sendNotificationSync); break;
        case allAutoStartItem: commands.trigger (allAutoStart); break;
        case qualityCheckItem: commands.trigger (checkAll); break;
        case retakeSelectedItem:
            if (hooks.canRetakeSelectedSample && hooks.canRetakeSelectedSample() && hooks.recaptureSelectedSample)
                hooks.recaptureSelectedSample();
            break;
        case previousItem: commands.trigger (previousSample); break;
        case nextItem: commands.trigger (nextSample); break;
        case undoItem: commands.trigger (undo); break;
        // An unknown id changes nothing, so it skips the refresh as well.
        default: return;
    }

    refreshAndRepaint();
}

void WaveEditor::refreshEnabledStates (const ControlFacts& facts)
{
    const auto enabled = facts.idle() && facts.hasSelection();

    for (auto* control : components())
        control->setEnabled (enabled);
}

// Fills in only what this editor holds; the other facts stay as the caller set them.
void WaveEditor::describe (ControlFacts& facts) const
{
    facts.loopInMarker = loopMarkerStart;
    facts.loopOutMarker = loopMarkerEnd;
    facts.trimMode = trimMarkersActive;
    facts.trimStartMarker = trimIn;
    facts.trimEndMarker = trimOut;
    facts.waveTool = waveTool;
}

//==============================================================================
bool WaveEditor::mouseDown (juce::Point<int> point)
{
    const auto bounds = panel();

    // From here on the press is taken even when it does nothing, as on the ruler or with no sample
    // selected.
    if (! bounds.contains (point))
        return false;

    for (int button = 0; button < waveToolButtonCount; ++button)
        if (waveToolButtonBounds (bounds, button).contains (point))
        {
            runWaveToolButton (button);
            return true;
        }

    const auto area = waveAreaBounds (bounds);
    const auto region = selectedRegion();

    if (point.x < area.getX() || point.x >= area.getRight() || point.y < area.getY() + rulerHeight
        || point.y >= area.getBottom() || ! region.has_value() || region->frameCount <= shortestDraggable)
        return true;

    const auto x = point.x;
    const auto distanceTo = [&] (int frame)
    { return std::abs ((float) x - waveFrameToX (frame, area, view(), region->frameCount)); };

    if (trimMarkersActive)
    {
        // The nearer marker is taken, the first one on a tie, and it jumps to the pointer at once.
        // With markers at x 100 and 300, a press at 180 is 80 from one and 120 from the other and
        // moves the first.
        draggedTrimMarker = distanceTo (trimIn) <= distanceTo (trimOut) ? 1 : 2;
        dragTrimMarker (x);
    }
    else
    {
        // The press is about to move a loop marker, so a tool that does not deal with loops gives
        // way to the loop tool.
        if (waveTool != selectTool && waveTool != loopTool)
            setWaveTool (loopTool);

        draggedLoopMarker = distanceTo (loopMarkerStart) <= distanceTo (loopMarkerEnd) ? 1 : 2;
        dragLoopMarker (x);
    }

    repaintPanel();
    return true;
}

// The marker chosen on the press stays the dragged one even when the pointer crosses the other.
// Without such a press the drag is left to others.
bool WaveEditor::mouseDrag (juce::Point<int> point)
{
    if (draggedTrimMarker != 0)
        dragTrimMarker (point.x);
    else if (draggedLoopMarker != 0)
        dragLoopMarker (point.x);
    else
        return false;

    repaintPanel();
    return true;
}

bool WaveEditor::mouseUp()
{
    if (draggedTrimMarker != 0)
    {
        draggedTrimMarker = 0;
    }
    else if (draggedLoopMarker != 0)
    {
        draggedLoopMarker = 0;
        // The seam is measured once, where the marker came to rest.
        requestLoopInspection (AwaitedInspection::none);
    }
    else
    {
        return false;
    }

    refreshAndRepaint();
    return true;
}

void WaveEditor::mouseMove (juce::Point<int> point)
{
    const auto bounds = panel();
    const auto strip = waveToolBarBounds (bounds);
    auto hovered = -1;

    if (! bounds.isEmpty() && strip.contains (point))
        for (int button = 0; button < waveToolButtonCount; ++button)
            if (waveToolButtonBounds (bounds, button).contains (point))
                hovered = button;

    // Repaints only when the pointer reaches another button, and then only the tool bar.
    if (std::exchange (hoveredWaveTool, hovered) != hovered && hooks.repaintArea)
        hooks.repaintArea (strip);
}

void WaveEditor::mouseExit()
{
    if (std::exchange (hoveredWaveTool, -1) != -1)
        repaintPanel();
}

bool WaveEditor::mouseWheel (juce::Point<int> point, const juce::MouseWheelDetails& wheel, bool ctrl)
{
    const auto bounds = panel();
    const auto area = waveAreaBounds (bounds);

    if (! area.contains (point) || (hooks.panelCollapsed && hooks.panelCollapsed()))
        return false;

    // Undoes the system's reversed scrolling, so that a positive value means the same on each
    // setting.
    const auto d = wheel.isReversed ? -wheel.deltaY : wheel.deltaY;

    // A sideways swipe has no vertical part, and moves nothing.
    if (d == 0.0f)
        return true;

    if (ctrl)
    {
        // The pointer's place in the area becomes the anchor, so the frame under it stays there.
        // The factors 0.8 and 1.25 are inverses: one step in and one out restore the span.
        const auto f = juce::jlimit (0.0, 1.0, (double) (point.x - area.getX()) / std::max (1, area.getWidth()));
        zoomWaveView (d > 0.0f ? 0.8 : 1.25, waveViewStart + (waveViewEnd - waveViewStart) * f);
        return true;
    }

    // Even the slightest movement counts as one step. A delta of 0.5 gives three steps towards the
    // start, each 8 % of the span: a view of 0.4 to 0.6 moves by 0.048 to 0.352 to 0.552.
    const auto steps =
        d > 0.0f ? -std::max (1, juce::roundToInt (d * 6.0f)) : std::max (1, juce::roundToInt (-d * 6.0f));
    const auto span = waveViewEnd - waveViewStart;
    const auto start = waveViewStart + steps * span * wheelScrollPerStep;
    setWaveView (start, start + span);
    return true;
}

void WaveEditor::timerTick()
{
    // Counts in any view, so a badge also runs out while the workspace is hidden; the repaint
    // comes once, on the tick that reaches zero.
    if (waveBadgeTicks > 0 && --waveBadgeTicks == 0)
        repaintPanel();

    auto& host = context.engines.host;

    if (context.state.view != View::workspace || ! host.isPlayModeActive())
        return;

    const auto playing = host.getSamplePlayer().anyVoiceActive.load();

    // Repaints on each tick while a voice sounds and once more after the last has stopped, so that
    // the picture drawn during playback does not linger.
    if ((playing || playerWasPlaying) && hooks.repaintArea)
        hooks.repaintArea (waveAreaBounds (panel()));

    playerWasPlaying = playing;
}
} // namespace qelo
