/*
 * Converts between pixels and a key/velocity grid, finds the zone under a press, and turns mouse
 * and slider drags into edits of a region's ranges. A grid drag runs from zoneEditorMouseDown,
 * which fixes the grid and copies the region, through zoneEditorMouseDrag, which derives a span
 * from that copy, to zoneEditorMouseUp, which hands a changed span to commitDrag. A slider drag
 * shares dragSource and draggedSpan with it but ends in SamplePreview::applyZoneSliders. During
 * either drag the moving ranges are held in draggedSpan, where painting picks them up. The free
 * functions do the geometry and the limits without touching editor state.
 */
#include "workstation/editing/ZoneEditor.h"

#include "look/Theme.h"
#include "model/NoteNames.h"
#include "model/VelocityBands.h"
#include "workstation/capture/CaptureForm.h"

#include <cmath>

namespace qelo
{
namespace
{
constexpr int lowestVelocity = 1;
constexpr int velocitySteps = highestVelocity - lowestVelocity;
constexpr int narrowestKeyRange = 12; ///< A range of fewer keys is widened around its middle.
constexpr int smallestEdgeBand = 7;   ///< px either side of a key edge that grab it.
constexpr int velocityEdgeBand = 9;   ///< px either side of a velocity edge that grab it.

/** To the nearest integer, halves to the even neighbour. */
int roundHalfEven (double value)
{
    // std::nearbyint follows the current rounding mode, by default to nearest even: 2.5 gives 2
    // and 3.5 gives 4.
    return static_cast<int> (std::nearbyint (value));
}

// Both the id and the wav path must match, so a region that kept the id but points at another
// sample is not taken for the dragged one.
bool sameRegion (const ZevuraVegion& a, const ZevuraVegion& b)
{
    return a.id == b.id && ZevuraVegion::CaselessPath { a.wav } == ZevuraVegion::CaselessPath { b.wav };
}
} // namespace

//==============================================================================
ZoneGrid::ZoneGrid (juce::Rectangle<int> gridBounds, ZoneKeyRange keys) : bounds (gridBounds), range (keys) {}

int ZoneGrid::keyX (int key) const
{
    // Scaling each edge from the grid's left side keeps rounding errors from adding up. With 13
    // keys on 100 px the first edges fall at 0, 8, 15 and 23: columns differ by a pixel but meet
    // without gaps.
    return bounds.getX() + roundHalfEven ((double) (key - range.first) * bounds.getWidth() / keyCount());
}

int ZoneGrid::keyAt (int x) const
{
    // An estimate from the scale, then the column whose drawn edges hold x.
    const auto width = std::max (1, bounds.getWidth());
    // The floor here and the rounding in keyX can disagree near an edge. With 13 keys on 100 px,
    // 15 px from the left estimates 1.95, so the second column, but the third is already drawn
    // from 15 and the second loop steps on to it.
    auto key = range.first + (int) std::floor ((double) (x - bounds.getX()) * keyCount() / width);
    // Clamping before the loops makes them start on a visible key, however far outside the grid x
    // lies.
    key = juce::jlimit (range.first, std::max (range.first, range.last), key);

    while (key > range.first && keyX (key) > x)
        --key;

    while (key < range.last && keyX (key + 1) <= x)
        ++key;

    return key;
}

int ZoneGrid::velocityY (int velocity) const
{
    // The steps from 127 down to 1 span the full height, so velocity 1 lands on the bottom
    // coordinate itself. At a height of 252, velocity 100 lies 27 * 252 / 126 = 54 px below the
    // top.
    return bounds.getY() + roundHalfEven ((double) (highestVelocity - velocity) * bounds.getHeight() / velocitySteps);
}

int ZoneGrid::velocityAt (int y) const
{
    // Inverse of velocityY: at a height of 252, 54 px below the top is 27 steps, so velocity 100.
    // The divisor of at least 1 covers a grid without height.
    const auto fraction = juce::jlimit (0.0, 1.0, (double) (y - bounds.getY()) / std::max (1, bounds.getHeight()));
    return juce::jlimit (lowestVelocity, highestVelocity, highestVelocity - roundHalfEven (fraction * velocitySteps));
}

//==============================================================================
std::optional<int> zoneAt (const ZoneGrid& grid, const juce::Array<ZevuraVegion>& regions, juce::Point<int> point)
{
    const auto note = grid.keyAt (point.x);
    const auto velocity = grid.velocityAt (point.y);

    // Runs backwards because painting goes forwards through the list: where zones overlap, the
    // press takes the one drawn on top.
    for (int i = regions.size(); --i >= 0;)
    {
        const auto& region = regions.getReference (i);

        if (region.keyLow <= note && note <= region.keyHigh && region.velocityLow <= velocity
            && velocity <= region.velocityHigh)
            return i;
    }

    return std::nullopt;
}

ZoneDragMode zoneDragModeAt (const ZoneGrid& grid, const ZoneSpan& zone, juce::Point<int> point)
{
    // keyHigh is inclusive, so the zone's right edge is where the next key's column starts.
    const auto left = grid.keyX (zone.keyLow), right = grid.keyX (zone.keyHigh + 1);
    const auto top = grid.velocityY (zone.velocityHigh), bottom = grid.velocityY (zone.velocityLow);
    const auto keyBand = std::max (smallestEdgeBand, grid.bounds.getWidth() / grid.keyCount());
    // With 40 px keys the band is 40 px, but a zone one key wide gets 40 / 4 = 10 px at each side,
    // which leaves its middle for moving. A zone of twelve keys keeps the full 40.
    const auto tolerance = std::min (keyBand, std::max (1, (right - left) / 4));

    // The order of the tests settles the corners: a press near both a key edge and a velocity edge
    // grabs the key edge.
    if (std::abs (point.x - left) <= tolerance)
        return ZoneDragMode::lowKey;

    if (std::abs (point.x - right) <= tolerance)
        return ZoneDragMode::highKey;

    if (std::abs (point.y - top) <= velocityEdgeBand)
        return ZoneDragMode::highVelocity;

    if (std::abs (point.y - bottom) <= velocityEdgeBand)
        return ZoneDragMode::lowVelocity;

    return ZoneDragMode::move;
}

ZoneSpan draggedZone (ZoneDragMode mode, const ZoneSpan& start, int startNote, int startVelocity, int note,
                      int velocity)
{
    auto zone = start;

    switch (mode)
    {
        // An edge takes the key under the mouse itself, not the distance dragged, and stops at the
        // opposite edge, so a range can shrink to one key but not turn over.
        case ZoneDragMode::lowKey: zone.keyLow = juce::jlimit (0, start.keyHigh, note); break;
        case ZoneDragMode::highKey: zone.keyHigh = juce::jlimit (start.keyLow, highestMidiNote, note); break;
        // Limited on one side only: the outer limit relies on the caller passing a velocity within
        // 1..127, as velocityAt returns.
        case ZoneDragMode::highVelocity: zone.velocityHigh = std::max (start.velocityLow, velocity); break;
        case ZoneDragMode::lowVelocity: zone.velocityLow = std::min (start.velocityHigh, velocity); break;
        case ZoneDragMode::move:
        {
            const auto span = start.keyHigh - start.keyLow;
            // The low key is limited by the span so that the zone stops at the border with its
            // size intact. Keys 60 to 64 dragged up by 64 would start at 124, are held at 123 and
            // end at 127.
            zone.keyLow = juce::jlimit (0, highestMidiNote - span, start.keyLow + note - startNote);
            zone.keyHigh = zone.keyLow + span;

            const auto velocitySpan = start.velocityHigh - start.velocityLow;
            // A zone over all velocities has a span of 126, which leaves 1 as its sole start, so a
            // vertical drag does not move it.
            zone.velocityLow = juce::jlimit (lowestVelocity, highestVelocity - velocitySpan,
                                             start.velocityLow + velocity - startVelocity);
            zone.velocityHigh = zone.velocityLow + velocitySpan;
            break;
        }
    }

    return zone;
}

ZonePageLayout zonePageLayout (juce::Rectangle<int> centre)
{
    const auto x = centre.getX() + 18, y = centre.getY() + 18;
    const auto width = std::max (0, centre.getWidth() - 36), height = std::max (0, centre.getHeight() - 36);
    const auto free = std::min (55, height);
    // The top 55 px are kept free before the control band gets up to 132 px. In a centre 600 px
    // high, 564 remain inside the margins and the band takes its full 132; in a low window the
    // band shrinks first.
    const auto band = std::min (132, height - free);
    const auto reducedTop = y + height - band + 17;
    const auto reduced = std::max (0, band - 34);

    ZonePageLayout layout;
    const auto rowHeight = std::min (38, reduced);
    const auto rowY = reducedTop + reduced - rowHeight;
    // Half the width less 3 px on each side of a 6 px gap: a width of 764 gives 379 for each
    // button. Very small widths end at 0 rather than below.
    const auto soloWidth = std::max (0, std::min (width, width / 2 - 3));
    layout.soloLayer = { x, rowY + 2, soloWidth, std::max (0, rowHeight - 4) };
    const auto normalizeX = x + soloWidth + std::min (6, width - soloWidth);
    layout.normalizeLayer = { normalizeX, rowY + 2, std::max (0, x + width - normalizeX), std::max (0, rowHeight - 4) };

    // The 32 px are the four gaps of 8 between five sliders: (764 - 32) / 5 gives 146 px each, and
    // the 2 px left over stay at the right.
    const auto sliderWidth = std::max (0, (width - 32) / 5);
    const auto sliderHeight = std::max (0, reduced - 64);
    auto left = x;

    for (auto& slider : layout.sliders)
    {
        const auto rest = std::max (0, x + width - left);
        // The 18 px above each slider hold its painted label, so this offset has to agree with
        // labelHeight in the painting code.
        slider = { left, reducedTop + 18, std::min (rest, sliderWidth), sliderHeight };
        left += slider.getWidth();
        left += std::min (8, std::max (0, x + width - left));
    }

    return layout;
}

//==============================================================================
ZoneEditor::ZoneEditor (WorkstationContext& workstationContext, SamplePreview& preview, PlayModeControl& playMode)
    : context (workstationContext), samplePreview (preview), playModeControl (playMode)
{
    setupMidiNote (rootSlider, 60, "ROOT");
    setupMidiNote (loKeySlider, 36, "LO KEY");
    setupMidiNote (hiKeySlider, 84, "HI KEY");
    setupSlider (loVelSlider, lowestVelocity, highestVelocity, 1.0, lowestVelocity, "LO VEL", "");
    setupSlider (hiVelSlider, lowestVelocity, highestVelocity, 1.0, highestVelocity, "HI VEL", "");

    // A slider drag, like a drag on the grid, is one edit: it shows on the grid as it goes and is committed
    // once at the release, so that it neither fills the undo history nor reloads the player at every step.
    for (auto* slider : sliders())
    {
        // The flag set here decides what a value change does. It stays false when no region is
        // selected, and changes then go straight to applySliders.
        slider->onDragStart = [this] { startSliderDrag(); };
        slider->onValueChange = [this]
        {
            if (sliderDragActive)
                showSliderDrag();
            else
                applySliders();
        };
        slider->onDragEnd = [this] { endSliderDrag(); };
    }
}

juce::Rectangle<int> ZoneEditor::zoneEditorBounds (juce::Rectangle<int> centre)
{
    const auto height = std::max (0, centre.getHeight() - 36);
    const auto top = std::min (44, height);
    const auto rest = height - top;
    const auto bottom = std::min (104, rest);
    const auto width = std::max (0, std::max (0, centre.getWidth() - 36) - 8);
    const auto left = std::min (84, width);

    // The margins keep room for the strip above, the velocity labels at the left and the sliders
    // below. For a centre of 800 x 600 at the origin this gives x 106, y 74, 672 x 392, ending at
    // 466, just above the slider labels at 467.
    return { centre.getX() + 22 + left, centre.getY() + 30 + top, width - left, std::max (0, rest - bottom - 24) };
}

ZoneKeyRange ZoneEditor::zoneEditorKeyRange (const juce::Array<ZevuraVegion>& regions)
{
    if (regions.isEmpty())
        return {};

    // The limits start crossed over so that the first region's root replaces both.
    auto lowest = highestMidiNote, highest = 0;

    for (const auto& region : regions)
    {
        lowest = std::min (lowest, region.rootKey);
        highest = std::max (highest, region.rootKey);
    }

    // A single root gets an octave on both sides, so root 60 shows 48 to 72; several roots get 6
    // keys beyond the outermost ones. Zones may reach past this range, as key ranges play no part
    // in it.
    const auto margin = lowest == highest ? 12 : 6;
    const auto first = juce::jlimit (0, highestMidiNote, lowest - margin);
    const auto last = juce::jlimit (0, highestMidiNote, highest + margin);

    if (last - first >= narrowestKeyRange)
        return { first, last };

    const auto middle = (first + last) / 2;
    // Near the bottom the range starts at 0 instead of going negative. Roots 0 and 1 first give 0
    // to 7, with middle 3, and end up as 0 to 12.
    const auto start = middle < 7 ? 0 : middle - 6;
    return { start, std::min (highestMidiNote, start + narrowestKeyRange) };
}

std::vector<juce::Component*> ZoneEditor::controls()
{
    const auto all = sliders();
    return { all.begin(), all.end() };
}

void ZoneEditor::placeZoneEditorPage (juce::Rectangle<int> centre,
                                      const std::function<void (juce::Component&, juce::Rectangle<int>)>& place)
{
    const auto layout = zonePageLayout (centre);
    const auto all = sliders();

    // Pairs by index: sliders(), the layout's rectangles and the painted labels must keep the same
    // order.
    for (size_t i = 0; i < all.size(); ++i)
        place (*all[i], layout.sliders[i]);

    place (context.commands.button (CommandId::soloLayer), layout.soloLayer);
    place (context.commands.button (CommandId::normalizeLayer), layout.normalizeLayer);
}

void ZoneEditor::showZoneSliders (const ZevuraVegion* region)
{
    if (region == nullptr)
        return;

    // The flag returns to its former value on leaving the scope. Without dontSendNotification the
    // first setValue would run onValueChange and apply a mix of this region's values and the
    // previous ones.
    const juce::ScopedValueSetter<bool> writing (samplePreview.settingZoneSliders, true);
    rootSlider.setValue (region->rootKey, juce::dontSendNotification);
    loKeySlider.setValue (region->keyLow, juce::dontSendNotification);
    hiKeySlider.setValue (region->keyHigh, juce::dontSendNotification);
    loVelSlider.setValue (region->velocityLow, juce::dontSendNotification);
    hiVelSlider.setValue (region->velocityHigh, juce::dontSendNotification);
}

void ZoneEditor::refreshEnabledStates (const ControlFacts& facts)
{
    const auto enabled = zoneSlidersEnabled (facts);

    for (auto* slider : sliders())
        slider->setEnabled (enabled);
}

void ZoneEditor::startSliderDrag()
{
    const auto regions = context.engines.controller.getRegions();
    const auto selected = context.state.selectedRegion;

    // Rejects a negative index as well as one past the end of the list.
    if (! juce::isPositiveAndBelow (selected, regions.size()))
        return;

    sliderDragActive = true;
    dragSource = regions.getReference (selected);
    draggedSpan.reset();
}

void ZoneEditor::showSliderDrag()
{
    const auto loKey = juce::roundToInt (loKeySlider.getValue()), hiKey = juce::roundToInt (hiKeySlider.getValue());
    const auto loVel = juce::roundToInt (loVelSlider.getValue()), hiVel = juce::roundToInt (hiVelSlider.getValue());
    // Sorted because the two sliders can pass each other: low 70 with high 60 shows as 60 to 70.
    // The root has no place in a span, so dragging it leaves the drawn zone as it was.
    draggedSpan =
        ZoneSpan { std::min (loKey, hiKey), std::max (loKey, hiKey), std::min (loVel, hiVel), std::max (loVel, hiVel) };
    requestRepaint();
}

void ZoneEditor::endSliderDrag()
{
    // Reads and clears the flag in one step. A release whose start found no selection returns
    // here, its changes having been applied as they came.
    if (! std::exchange (sliderDragActive, false))
        return;

    draggedSpan.reset();
    applySliders();
    requestRepaint();
}

void ZoneEditor::applySliders()
{
    // The values go out as they stand, not sorted as in showSliderDrag.
    samplePreview.applyZoneSliders ({ .root = rootSlider.getValue(),
                                      .loKey = loKeySlider.getValue(),
                                      .hiKey = hiKeySlider.getValue(),
                                      .loVel = loVelSlider.getValue(),
                                      .hiVel = hiVelSlider.getValue() });
}

//==============================================================================
bool ZoneEditor::zoneEditorMouseDown (juce::Point<int> point, juce::Rectangle<int> centre)
{
    const auto bounds = zoneEditorBounds (centre);
    const auto regions = context.engines.controller.shareRegions();

    if (! bounds.contains (point) || regions == nullptr || regions->isEmpty())
        return false;

    // Built from the same two functions as the painted grid, so hit testing and drawing agree.
    const ZoneGrid grid (bounds, zoneEditorKeyRange (*regions));
    const auto hit = zoneAt (grid, *regions, point);

    if (! hit.has_value())
        return false;

    const auto& region = regions->getReference (*hit);
    const auto note = grid.keyAt (point.x), velocity = grid.velocityAt (point.y);

    zoneDragMode = zoneDragModeAt (grid, ZoneSpan::of (region), point);
    zoneDragActive = true;
    zoneDragStart = { note, velocity, region.keyLow, region.keyHigh, region.velocityLow, region.velocityHigh };
    // The drag keeps this grid to its end, so a change to the regions or the layout meanwhile
    // cannot shift the keys under the mouse.
    dragGrid = grid;
    dragSource = region;
    // With no span yet, a press released without moving commits nothing.
    draggedSpan.reset();

    // Set before the signal, so that listeners already read the new selection.
    context.state.selectedRegion = *hit;
    context.signals.selectionChanged.emit();
    context.state.setStatus ("DRAG EDGES TO SET NOTE / VELOCITY RANGE", theme::amber);
    requestRepaint();
    return true;
}

void ZoneEditor::zoneEditorMouseDrag (juce::Point<int> point)
{
    if (! zoneDragActive || ! dragGrid.bounds.contains (point))
        return;

    // Computed from the copy taken at the press, not from the last span, so clamping at a border
    // does not build up and moving back restores the zone.
    draggedSpan = draggedZone (zoneDragMode, ZoneSpan::of (dragSource), zoneDragStart[0], zoneDragStart[1],
                               dragGrid.keyAt (point.x), dragGrid.velocityAt (point.y));
    showDraggedZone (*draggedSpan);
    requestRepaint();
}

bool ZoneEditor::zoneEditorMouseUp()
{
    if (! zoneDragActive)
        return false;

    // Cleared before the commit, whose signals may lead to a repaint that should show the stored
    // regions.
    zoneDragActive = false;

    if (draggedSpan.has_value() && *draggedSpan != ZoneSpan::of (dragSource))
        commitDrag();
    else
        context.state.setStatus ("VELOCITY ZONE SAVED", theme::success);

    // Must follow commitDrag, which dereferences the span.
    draggedSpan.reset();
    context.signals.refreshWanted.request();
    requestRepaint();
    return true;
}

void ZoneEditor::showDraggedZone (const ZoneSpan& zone)
{
    const juce::ScopedValueSetter<bool> writing (samplePreview.settingZoneSliders, true);
    loKeySlider.setValue (zone.keyLow, juce::dontSendNotification);
    hiKeySlider.setValue (zone.keyHigh, juce::dontSendNotification);
    loVelSlider.setValue (zone.velocityLow, juce::dontSendNotification);
    hiVelSlider.setValue (zone.velocityHigh, juce::dontSendNotification);
}

void ZoneEditor::commitDrag()
{
    auto& controller = context.engines.controller;
    const auto& operations = context.operations;
    const auto regions = controller.getRegions();
    const auto zone = *draggedSpan;

    // The region that the drag started on, wherever it is now: the list may have changed during the drag.
    int index = -1;

    for (int i = 0; i < regions.size() && index < 0; ++i)
        if (sameRegion (regions.getReference (i), dragSource))
            index = i;

    if (index >= 0 && ! operations.captureRunning && ! operations.analysisOpen)
    {
        // Starts from the region as it is now and replaces four fields, so other changes made to
        // it during the drag survive.
        auto region = regions.getReference (index);
        region.keyLow = zone.keyLow;
        region.keyHigh = zone.keyHigh;
        region.velocityLow = zone.velocityLow;
        region.velocityHigh = zone.velocityHigh;

        if (controller.updateRegion (index, region))
        {
            playModeControl.reload (controller.getRegions());
            context.state.setStatus ("VELOCITY ZONE SAVED", theme::success);
            context.signals.regionsChanged.emit();
            return;
        }
    }

    context.state.setStatus (index < 0 ? "VELOCITY ZONE NOT SAVED - PROJECT CHANGED"
                                       : "VELOCITY ZONE NOT SAVED - AN OPERATION IS RUNNING",
                             theme::error);

    // The sliders showed the dragged copy: they go back to what the project holds.
    context.signals.selectionChanged.emit();
}

void ZoneEditor::requestRepaint() const
{
    // Calling an empty std::function would throw, so an unset hook is skipped.
    if (hooks.repaint)
        hooks.repaint();
}
} // namespace qelo
