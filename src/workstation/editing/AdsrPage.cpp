#include "workstation/editing/AdsrPage.h"

#include "look/Theme.h"
#include "workstation/editing/SamplePanels.h"

#include <cmath>

namespace qelo
{
namespace
{
using enum CommandId;

constexpr int designWidth = 1672, designHeight = 941; ///< The workstation's size, until it says otherwise.
constexpr double knobTravelPixels = 220.0;
constexpr float handleGrabRadius = 14.0f;
constexpr double minimumSpanMs = 1500.0, spanMarginMs = 600.0;
constexpr int sideColumnWidth = 230, columnGap = 16;
constexpr int knobWidth = 96, knobHeight = 76, knobTop = 34;
constexpr int knobRowHeight = 176; ///< A knob's title, knob, value and level, and a gap.
constexpr int labelRow = 18, controlRow = 26, scopeGap = 10, buttonGap = 6;
const juce::String undoLabel { "ADSR" };

struct KnobRange
{
    double minimum, maximum, midPoint, defaultValue;
    const char* name;
};

// clang-format off
constexpr std::array<KnobRange, 6> knobRanges { {
    { 0.0, AdsrValues::maximumMs, 100.0, AdsrValues::defaultAttackMs, "ADSR attack" },
    { 0.0, AdsrValues::maximumMs, 400.0, AdsrValues::defaultDecayMs, "ADSR decay" },
    { 0.0, 100.0, 50.0, AdsrValues::defaultSustainPercent, "ADSR sustain" },
    { AdsrValues::minimumReleaseMs, AdsrValues::maximumMs, 500.0, AdsrValues::defaultReleaseMs, "ADSR release" },
    { 0.0, AdsrValues::maximumMs, 100.0, 0.0, "ADSR delay" },
    { 0.0, AdsrValues::maximumMs, 400.0, 0.0, "ADSR hold" },
} };
// clang-format on

double finiteOr (double value, double fallback)
{
    return std::isfinite (value) ? value : fallback;
}

bool sameEnvelope (const ZevuraVegion& a, const ZevuraVegion& b)
{
    const auto envelope = [] (const ZevuraVegion& r)
    {
        return std::tie (r.ampEnvelopeEnabled, r.ampDelayMs, r.ampAttackMs, r.ampHoldMs, r.ampDecayMs,
                         r.ampSustainPercent, r.ampReleaseMs);
    };
    return envelope (a) == envelope (b);
}

juce::Rectangle<int> nonNegative (int x, int y, int w, int h)
{
    return { x, y, std::max (0, w), std::max (0, h) };
}
} // namespace

//==============================================================================
AdsrValues AdsrValues::sanitised() const
{
    AdsrValues clean;
    clean.enabled = enabled;
    clean.attackMs = juce::jlimit (0.0, maximumMs, finiteOr (attackMs, defaultAttackMs));
    clean.decayMs = juce::jlimit (0.0, maximumMs, finiteOr (decayMs, defaultDecayMs));
    clean.sustainPercent = juce::jlimit (0.0, 100.0, finiteOr (sustainPercent, defaultSustainPercent));
    clean.releaseMs = juce::jlimit (minimumReleaseMs, maximumMs, finiteOr (releaseMs, defaultReleaseMs));
    clean.delayMs = juce::jlimit (0.0, maximumMs, finiteOr (delayMs, 0.0));
    clean.holdMs = juce::jlimit (0.0, maximumMs, finiteOr (holdMs, 0.0));
    return clean;
}

AdsrValues AdsrValues::of (const ZevuraVegion& region)
{
    return { region.ampEnvelopeEnabled, region.ampAttackMs, region.ampDecayMs, region.ampSustainPercent,
             region.ampReleaseMs,       region.ampDelayMs,  region.ampHoldMs };
}

void AdsrValues::writeTo (ZevuraVegion& region) const
{
    const auto clean = sanitised();
    region.ampEnvelopeEnabled = clean.enabled;
    region.ampAttackMs = (float) clean.attackMs;
    region.ampDecayMs = (float) clean.decayMs;
    region.ampSustainPercent = (float) clean.sustainPercent;
    region.ampReleaseMs = (float) clean.releaseMs;
    region.ampDelayMs = (float) clean.delayMs;
    region.ampHoldMs = (float) clean.holdMs;
}

//==============================================================================
AdsrPage::AdsrPage (WorkstationContext& shared) : context (shared)
{
    setupAdsrControls();

    context.commands.setAction (adsrToLayer, [this] { applyAdsrToScope (wholeLayer); });
    context.commands.setAction (adsrToAll, [this] { applyAdsrToScope (allZones); });
    context.commands.setAction (adsrDefault,
                                [this]
                                {
                                    beginAdsrDrag();
                                    setKnobs ({ adsrEnabled });
                                    commitAdsr (true);
                                });
    context.commands.setAction (adsrTryNote,
                                [this]
                                {
                                    // The note is the PLAY button's, and only when that may play.
                                    if (context.commands.isEnabled (playSample))
                                        context.commands.invoke (playSample);
                                });
}

void AdsrPage::setupAdsrControls()
{
    const std::array knobs { &adsrAttackKnob,  &adsrDecayKnob, &adsrSustainKnob,
                             &adsrReleaseKnob, &adsrDelayKnob, &adsrHoldKnob };

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        auto& knob = *knobs[i];
        const auto& range = knobRanges[i];
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        knob.setRange (range.minimum, range.maximum, 0.0);
        knob.setSkewFactorFromMidPoint (range.midPoint);
        knob.setValue (range.defaultValue, juce::dontSendNotification);
        knob.setDoubleClickReturnValue (true, range.defaultValue);
        knob.setMouseDragSensitivity ((int) knobTravelPixels);
        knob.setName (range.name);
        knob.onDragStart = [this] { beginAdsrDrag(); };
        knob.onValueChange = [this] { commitAdsr (! adsrDragging); };
        knob.onDragEnd = [this] { commitAdsr (true); };
    }

    adsrScopeBox.addItem ("Selected zone", selectedZone);
    adsrScopeBox.addItem ("Whole layer", wholeLayer);
    adsrScopeBox.addItem ("All zones", allZones);
    adsrScopeBox.setSelectedId (allZones, juce::dontSendNotification);
    adsrScopeBox.onChange = [this] { repaintEnvelope(); };
}

std::vector<juce::Component*> AdsrPage::controls()
{
    return { &adsrAttackKnob, &adsrDecayKnob, &adsrSustainKnob, &adsrReleaseKnob,
             &adsrDelayKnob,  &adsrHoldKnob,  &adsrScopeBox };
}

void AdsrPage::applyAdsrLanguage()
{
    const auto& state = context.state;
    // The box counts an item as selected only while its text shows, so the id is taken before re-texting.
    const auto scope = adsrScopeBox.getSelectedId();
    adsrScopeBox.changeItemText (selectedZone, state.pick (u8"Vybraná zóna", "Selected zone"));
    adsrScopeBox.changeItemText (wholeLayer,
                                 state.pick (u8"Celá vrstva vybrané zóny", "Whole layer of the selected zone"));
    adsrScopeBox.changeItemText (allZones, state.pick (u8"Všechny zóny", "All zones"));
    adsrScopeBox.setTooltip (
        state.pick (u8"Kam se zapisují změny knobů a grafu.", "Where knob and graph edits are written."));

    auto& commands = context.commands;
    commands.setCaption (adsrToLayer, state.pick (u8"Na celou vrstvu", "To the whole layer"));
    commands.setCaption (adsrToAll, state.pick (u8"Na všechny zóny", "To all zones"));
    commands.setCaption (adsrDefault, state.pick (u8"Výchozí", "Default"));
    commands.setCaption (adsrTryNote, state.pick (u8"Zkusit notu", "Try note"));
    commands.setTooltip (adsrTryNote, state.pick (u8"Zahraje vybraný sample přes QELO přehrávač s obálkou.",
                                                  "Plays the selected sample through the QELO player with the "
                                                  "envelope."));

    if (scope != 0)
        adsrScopeBox.setSelectedId (scope, juce::dontSendNotification);
    else
        adsrScopeBox.setText (adsrScopeBox.getItemText (0), juce::dontSendNotification);
}

void AdsrPage::placeAdsrControls (juce::Rectangle<int> centre,
                                  const std::function<void (juce::Component&, juce::Rectangle<int>)>& place)
{
    if (! hasSelection())
        return;

    const auto bounds = adsrControlBounds (adsrPageLayout (centre));
    const std::array knobs { &adsrAttackKnob, &adsrDecayKnob, &adsrSustainKnob, &adsrReleaseKnob };

    for (size_t i = 0; i < knobs.size(); ++i)
        place (*knobs[i], bounds.knobs[i]);

    place (adsrDelayKnob, bounds.stageKnobs[0]);
    place (adsrHoldKnob, bounds.stageKnobs[1]);

    auto& commands = context.commands;
    place (adsrScopeBox, bounds.scopeBox);
    place (commands.button (adsrToLayer), bounds.toLayer);
    place (commands.button (adsrToAll), bounds.toAll);
    place (commands.button (adsrDefault), bounds.defaults);
    place (commands.button (adsrTryNote), bounds.tryNote);
}

//==============================================================================
AdsrValues AdsrPage::controlValues() const
{
    return { adsrEnabled,
             adsrAttackKnob.getValue(),
             adsrDecayKnob.getValue(),
             adsrSustainKnob.getValue(),
             adsrReleaseKnob.getValue(),
             adsrDelayKnob.getValue(),
             adsrHoldKnob.getValue() };
}

void AdsrPage::setKnobs (const AdsrValues& values)
{
    adsrAttackKnob.setValue (values.attackMs, juce::dontSendNotification);
    adsrDecayKnob.setValue (values.decayMs, juce::dontSendNotification);
    adsrSustainKnob.setValue (values.sustainPercent, juce::dontSendNotification);
    adsrReleaseKnob.setValue (values.releaseMs, juce::dontSendNotification);
    adsrDelayKnob.setValue (values.delayMs, juce::dontSendNotification);
    adsrHoldKnob.setValue (values.holdMs, juce::dontSendNotification);
}

bool AdsrPage::hasSelection() const
{
    const auto regions = context.engines.controller.shareRegions();
    return regions != nullptr && juce::isPositiveAndBelow (context.state.selectedRegion, regions->size());
}

void AdsrPage::loadAdsrControls()
{
    if (adsrDragging)
        return;

    const auto regions = context.engines.controller.shareRegions();

    if (regions == nullptr || ! juce::isPositiveAndBelow (context.state.selectedRegion, regions->size()))
        return;

    const auto values = AdsrValues::of (regions->getReference (context.state.selectedRegion));
    adsrEnabled = values.enabled;
    setKnobs (values);
}

void AdsrPage::beginAdsrDrag()
{
    if (adsrDragging)
        return;

    adsrDragging = true;
    adsrDragStartRegions = context.engines.controller.getRegions();
}

void AdsrPage::commitAdsr (bool final)
{
    // A final commit ends the drag whatever follows, so that the controls follow the selection again and the
    // next drag takes a fresh picture of the project.
    const auto wasDragging = adsrDragging;
    juce::Array<ZevuraVegion> endedDrag;

    if (final)
    {
        endedDrag = std::exchange (adsrDragStartRegions, {});
        adsrDragging = false;
        adsrDragSpanMs = 0.0;
    }

    if (context.operations.captureRunning)
        return;

    auto& controller = context.engines.controller;
    const auto shared = controller.shareRegions();

    if (shared == nullptr)
        return;

    const auto& current = *shared;
    const auto& base = ! wasDragging ? current : final ? endedDrag : adsrDragStartRegions;
    const auto selected = context.state.selectedRegion;

    if (! juce::isPositiveAndBelow (selected, base.size()))
        return;

    const auto scope = adsrScopeIndices (base, selected, adsrScopeBox.getSelectedId());
    const auto merged = mergeEnvelope (current, base, scope, controlValues());
    auto& host = context.engines.host;

    if (host.isPlayModeActive())
        host.getSamplePlayer().updateRegionParameters (merged.regions);

    if (final)
    {
        const auto refused = [&]
        {
            context.state.setStatus ("ADSR NOT SAVED - PROJECT CHANGED", theme::warning);
            loadAdsrControls();

            // What plays is what the project holds, not the preview that was not saved.
            if (host.isPlayModeActive())
                host.getSamplePlayer().updateRegionParameters (controller.getRegions());
        };

        if (! merged.canCommit())
            refused();
        else if (merged.regions != current)
        {
            if (controller.replaceRegionsIfUnchanged (current, merged.regions, undoLabel))
                context.state.setStatus ("ADSR UPDATED", theme::success);
            else
                refused();
        }

        context.signals.refreshWanted.request();
    }

    repaintEnvelope();
}

void AdsrPage::applyAdsrToScope (int scope)
{
    const auto shown = adsrScopeBox.getSelectedId();
    adsrScopeBox.setSelectedId (scope, juce::dontSendNotification);
    commitAdsr (true);
    adsrScopeBox.setSelectedId (shown, juce::dontSendNotification);
    repaintEnvelope();
}

//==============================================================================
void AdsrPage::adsrMouseDown (juce::Point<float> point)
{
    const auto layout = adsrPageLayout (centreArea());

    if (layout.onSwitch.toFloat().contains (point))
    {
        if (hasSelection() && ! context.operations.captureRunning)
        {
            adsrEnabled = ! adsrEnabled;
            commitAdsr (true);
        }

        return;
    }

    if (! adsrEnabled || ! layout.graph.toFloat().contains (point))
        return;

    const auto values = controlValues();
    const auto span = adsrGraphSpanMs (values, adsrDragSpanMs);
    const auto handle = adsrHandleAt (point, adsrGraphBounds (layout), values, span);

    if (handle < 0)
        return;

    adsrDragHandle = handle;
    adsrDragSpanMs = span;
    beginAdsrDrag();
}

bool AdsrPage::adsrMouseDrag (juce::Point<float> point)
{
    if (adsrDragHandle < 0)
        return false;

    const auto plot = adsrGraphBounds (adsrPageLayout (centreArea()));
    const auto values = controlValues();
    setKnobs (draggedAdsrHandle (adsrDragHandle, point, plot, adsrGraphSpanMs (values, adsrDragSpanMs), values));
    commitAdsr (false);
    return true;
}

bool AdsrPage::adsrMouseUp()
{
    if (adsrDragHandle < 0)
        return false;

    adsrDragHandle = -1;
    commitAdsr (true);
    return true;
}

//==============================================================================
FrameLayout AdsrPage::frame() const
{
    if (hooks.frameLayout)
        return hooks.frameLayout();

    return getFrameLayout (designWidth, designHeight);
}

juce::Rectangle<int> AdsrPage::centreArea() const
{
    return frame().centreContent;
}

void AdsrPage::repaintEnvelope() const
{
    if (! hooks.repaintArea)
        return;

    const auto layout = frame();
    hooks.repaintArea (layout.centreContent);
    hooks.repaintArea (computeDockLayout (layout, context.state.view, context.state.dock)[DockPanel::adsrEnvelope]);
}

//==============================================================================
AdsrPageLayout AdsrPage::adsrPageLayout (juce::Rectangle<int> centre)
{
    AdsrPageLayout layout;
    layout.onSwitch = { centre.getRight() - 144, centre.getY() + 2, 112, 18 };
    layout.content =
        nonNegative (centre.getX() + 15, centre.getY() + 34, centre.getWidth() - 30, centre.getHeight() - 47);

    const auto& content = layout.content;
    layout.graph = nonNegative (content.getX(), content.getY(), content.getWidth() * 48 / 100,
                                juce::jlimit (240, 460, content.getHeight() - 70));

    const auto& graph = layout.graph;
    const auto right = content.getWidth() - graph.getWidth();
    const auto firstGap = std::min (columnGap, right);
    const auto rest = right - firstGap;
    const auto sideWidth = std::min (rest, sideColumnWidth);
    const auto between = rest - sideWidth;
    const auto knobAreaWidth = between - std::min (columnGap, between);

    layout.side = nonNegative (content.getRight() - sideWidth, graph.getY(), sideWidth, graph.getHeight());
    layout.knobArea = nonNegative (graph.getRight() + firstGap, graph.getY(), knobAreaWidth, graph.getHeight());

    const auto columnWidth = layout.knobArea.getWidth() / 4;

    for (int k = 0; k < 4; ++k)
        layout.knobColumns[(size_t) k] = { layout.knobArea.getX() + k * columnWidth, layout.knobArea.getY(),
                                           columnWidth, layout.knobArea.getHeight() };

    // The delay comes before the attack and the hold before the decay, so each stands below it.
    for (size_t k = 0; k < layout.stageColumns.size(); ++k)
    {
        auto column = layout.knobColumns[k];
        layout.stageColumns[k] = column.withTrimmedTop (std::min (knobRowHeight, column.getHeight()));
    }

    return layout;
}

AdsrControlBounds AdsrPage::adsrControlBounds (const AdsrPageLayout& layout)
{
    AdsrControlBounds bounds;

    const auto knobIn = [] (const juce::Rectangle<int>& column, int height)
    {
        const auto width = std::min (column.getWidth(), knobWidth);
        return juce::Rectangle<int> { column.getX() + (column.getWidth() - width) / 2, column.getY() + knobTop, width,
                                      height };
    };

    for (size_t k = 0; k < 4; ++k)
        bounds.knobs[k] = knobIn (layout.knobColumns[k], knobHeight);

    // A page too short for the lower row leaves its knobs without height rather than over other controls.
    for (size_t k = 0; k < bounds.stageKnobs.size(); ++k)
    {
        const auto& column = layout.stageColumns[k];
        bounds.stageKnobs[k] = knobIn (column, std::clamp (column.getHeight() - knobTop, 0, knobHeight));
    }

    const auto& side = layout.side;
    const auto x = side.getX(), w = side.getWidth(), bottom = side.getBottom();
    auto y = side.getY() + std::min (labelRow, side.getHeight());
    const auto left = [&] { return std::max (0, bottom - y); };
    const auto row = [&]
    {
        const auto height = std::min (controlRow, left());
        const juce::Rectangle<int> taken { x, y, w, height };
        y += height;
        return taken;
    };
    const auto gap = [&] (int pixels) { y += std::min (pixels, left()); };
    const auto split = [&] (juce::Rectangle<int> both, juce::Rectangle<int>& first, juce::Rectangle<int>& second)
    {
        const auto firstWidth = std::min (w, (w - buttonGap) / 2);
        first = both.withWidth (std::max (0, firstWidth));
        const auto secondX = first.getRight() + std::min (buttonGap, w - first.getWidth());
        second = both.withLeft (secondX).withWidth (std::max (0, both.getRight() - secondX));
    };

    bounds.scopeBox = row();
    gap (scopeGap);
    split (row(), bounds.toLayer, bounds.toAll);
    gap (buttonGap);
    split (row(), bounds.defaults, bounds.tryNote);
    return bounds;
}

juce::Rectangle<float> AdsrPage::adsrGraphBounds (const AdsrPageLayout& layout)
{
    const auto graph = layout.graph.toFloat();
    return { graph.getX() + 36.0f, graph.getY() + 14.0f, std::max (0.0f, graph.getWidth() - 72.0f),
             std::max (0.0f, graph.getHeight() - 42.0f) };
}

double AdsrPage::adsrGraphSpanMs (const AdsrValues& values, double frozenSpanMs)
{
    if (frozenSpanMs > 0.0)
        return frozenSpanMs;

    return std::max (adsrDecayStartMs (values) + values.decayMs + values.releaseMs + spanMarginMs, minimumSpanMs);
}

double AdsrPage::adsrDecayStartMs (const AdsrValues& values)
{
    return values.delayMs + values.attackMs + values.holdMs;
}

double AdsrPage::adsrNoteOffMs (const AdsrValues& values)
{
    return adsrDecayStartMs (values) + values.decayMs + graphSustainMs;
}

juce::Point<float> AdsrPage::adsrHandlePosition (int handle, juce::Rectangle<float> plot, const AdsrValues& values,
                                                 double spanMs)
{
    const auto xAt = [&] (double ms) { return plot.getX() + (float) (ms / spanMs) * plot.getWidth(); };
    const auto bottom = plot.getBottom();

    const auto decayEnd = adsrDecayStartMs (values) + values.decayMs;

    switch (handle)
    {
        case 0: return { xAt (values.delayMs + values.attackMs), plot.getY() };
        case 1: return { xAt (decayEnd), bottom - (float) (values.sustainPercent / 100.0) * plot.getHeight() };
        default: return { xAt (adsrNoteOffMs (values) + values.releaseMs), bottom };
    }
}

int AdsrPage::adsrHandleAt (juce::Point<float> point, juce::Rectangle<float> plot, const AdsrValues& values,
                            double spanMs)
{
    auto nearest = -1;
    auto nearestDistance = handleGrabRadius;

    for (int handle = 0; handle < 3; ++handle)
    {
        const auto distance = point.getDistanceFrom (adsrHandlePosition (handle, plot, values, spanMs));

        if (distance < nearestDistance)
        {
            nearest = handle;
            nearestDistance = distance;
        }
    }

    return nearest;
}

AdsrValues AdsrPage::draggedAdsrHandle (int handle, juce::Point<float> point, juce::Rectangle<float> plot,
                                        double spanMs, AdsrValues values)
{
    if (plot.getWidth() <= 0.0f || plot.getHeight() <= 0.0f)
        return values;

    const auto t = std::max (0.0, spanMs * (point.x - plot.getX()) / plot.getWidth());

    switch (handle)
    {
        case 0: values.attackMs = juce::jlimit (0.0, AdsrValues::maximumMs, t - values.delayMs); break;
        case 1:
            values.decayMs = juce::jlimit (0.0, AdsrValues::maximumMs, t - adsrDecayStartMs (values));
            values.sustainPercent =
                juce::jlimit (0.0, 100.0, (double) (plot.getBottom() - point.y) / plot.getHeight() * 100.0);
            break;
        case 2:
            values.releaseMs =
                juce::jlimit (AdsrValues::minimumReleaseMs, AdsrValues::maximumMs, t - adsrNoteOffMs (values));
            break;
        default: break;
    }

    return values;
}

juce::Array<int> AdsrPage::adsrScopeIndices (const juce::Array<ZevuraVegion>& regions, int selected, int scopeId)
{
    juce::Array<int> indices;

    if (! juce::isPositiveAndBelow (selected, regions.size()))
        return indices;

    const auto& chosen = regions.getReference (selected);

    for (int i = 0; i < regions.size(); ++i)
    {
        const auto& region = regions.getReference (i);
        const auto inScope = scopeId == allZones     ? true
                             : scopeId == wholeLayer ? region.velocityLow == chosen.velocityLow
                                                           && region.velocityHigh == chosen.velocityHigh
                                                     : i == selected;

        if (inScope)
            indices.add (i);
    }

    return indices;
}

EnvelopeMerge AdsrPage::mergeEnvelope (const juce::Array<ZevuraVegion>& current, const juce::Array<ZevuraVegion>& base,
                                       const juce::Array<int>& scope, const AdsrValues& values)
{
    EnvelopeMerge merge { current };

    for (const auto index : scope)
    {
        if (! juce::isPositiveAndBelow (index, base.size()))
            continue;

        const auto& wanted = base.getReference (index);
        auto found = -1;

        if (wanted.id.isNotEmpty())
        {
            for (int i = 0; i < merge.regions.size() && found < 0; ++i)
                if (merge.regions.getReference (i).id == wanted.id)
                    found = i;
        }
        else if (juce::isPositiveAndBelow (index, merge.regions.size()))
        {
            const auto& there = merge.regions.getReference (index);

            if (there.id.isEmpty() && there.wav == wanted.wav)
                found = index;
        }

        if (found < 0)
            continue;

        auto& region = merge.regions.getReference (found);
        ++merge.matched;

        if (! sameEnvelope (region, wanted))
            ++merge.conflicts;

        values.writeTo (region);
    }

    return merge;
}

//==============================================================================
juce::String AdsrPage::adsrTimeText (double ms, bool czech)
{
    if (ms >= 1000.0)
        return formatPanelNumber (czech, ms / 1000.0, 2) + " s";

    return juce::String (roundHalfEven (ms)) + " ms";
}

juce::String AdsrPage::adsrLevelText (double percent, bool asDecibels, bool czech)
{
    if (! asDecibels)
        return juce::String (roundHalfEven (percent)) + " %";

    if (percent <= 0.0)
        return juce::String (u8"-∞ dB");

    const auto decibels = std::max (-100.0, 20.0 * std::log10 (percent / 100.0));
    // Rounded first, so that a level a hair under full reads 0.0 dB and not -0.0 dB.
    const auto tenths = std::nearbyint (decibels * 10.0) / 10.0 + 0.0;
    return formatPanelNumber (czech, tenths == 0.0 ? 0.0 : tenths, 1) + " dB";
}

juce::Path AdsrPage::adsrCurvePath (juce::Rectangle<float> plot, double attackMs, double decayMs, double sustainPercent,
                                    double releaseMs, double spanMs, double sustainMs, bool closed, double delayMs,
                                    double holdMs)
{
    constexpr int steps = 24;
    constexpr double steepness = -9.21;
    const auto curve = [] (double u) { return (1.0 - std::exp (steepness * u)) / (1.0 - std::exp (steepness)); };

    const auto px = plot.getX(), py = plot.getY(), pw = plot.getWidth(), ph = plot.getHeight();
    const auto bottom = py + ph;
    const auto xAt = [&] (double t) { return (float) (t / spanMs) * pw + px; };
    const auto sustainY = bottom - (float) (sustainPercent / 100.0) * ph;

    juce::Path path;
    const auto decayStart = delayMs + attackMs + holdMs;
    path.startNewSubPath (px, bottom);

    if (delayMs > 0.0)
        path.lineTo (xAt (delayMs), bottom);

    path.lineTo (xAt (delayMs + attackMs), py);

    if (holdMs > 0.0)
        path.lineTo (xAt (decayStart), py);

    for (int i = 1; i <= steps; ++i)
    {
        const auto u = (double) i / steps;
        path.lineTo (xAt (decayStart + u * decayMs), py + (float) curve (u) * (sustainY - py));
    }

    const auto releaseStart = decayStart + decayMs + sustainMs;
    path.lineTo (xAt (releaseStart), sustainY);

    for (int i = 1; i <= steps; ++i)
    {
        const auto u = (double) i / steps;
        path.lineTo (xAt (releaseStart + u * releaseMs), sustainY + (float) curve (u) * (bottom - sustainY));
    }

    if (closed)
    {
        path.lineTo (px, bottom);
        path.closeSubPath();
    }

    return path;
}
} // namespace qelo
