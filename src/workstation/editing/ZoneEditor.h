#pragma once

#include "workstation/ControlRefresh.h"
#include "workstation/WorkstationContext.h"
#include "workstation/capture/PlayModeControl.h"
#include "workstation/editing/SamplePreview.h"

namespace qelo
{
/** The keys that the zone editor shows, from its left edge to its right edge. */
struct ZoneKeyRange
{
    int first = 0, last = 127;

    bool operator== (const ZoneKeyRange&) const = default;
};

/** The zone editor's key/velocity grid in pixels. Painting and the mouse both go through it, so that a
    press lands on the key and velocity that are drawn under it. Any thread. */
class ZoneGrid
{
public:
    ZoneGrid() = default;
    ZoneGrid (juce::Rectangle<int> bounds, ZoneKeyRange keys);

    juce::Rectangle<int> bounds;
    ZoneKeyRange range;

    int keyCount() const { return std::max (1, range.last - range.first + 1); }

    /** The left edge of key k's column, which runs to the left edge of k + 1. Keys outside the range
        extend the same scale. */
    int keyX (int key) const;

    /** The visible key whose column holds x; the end keys beyond the grid's edges. */
    int keyAt (int x) const;

    /** Velocity 127 is the top edge, 1 the bottom edge. */
    int velocityY (int velocity) const;

    /** The velocity 1..127 at y, the top edge for anything above it and the bottom for anything below. */
    int velocityAt (int y) const;
};

/** What a zone drag moves: 0 the whole zone, 1 the low key edge, 2 the high key edge, 3 the low velocity
    edge, 4 the high velocity edge. */
enum class ZoneDragMode
{
    move = 0,
    lowKey = 1,
    highKey = 2,
    lowVelocity = 3,
    highVelocity = 4
};

/** A zone's key and velocity ranges. */
struct ZoneSpan
{
    int keyLow = 60, keyHigh = 60, velocityLow = 1, velocityHigh = 127;

    static ZoneSpan of (const ZevuraVegion& region)
    {
        return { region.keyLow, region.keyHigh, region.velocityLow, region.velocityHigh };
    }

    bool operator== (const ZoneSpan&) const = default;
};

/** The last region, in list order, whose zone holds the point; none when no zone does. */
std::optional<int> zoneAt (const ZoneGrid& grid, const juce::Array<ZevuraVegion>& regions, juce::Point<int> point);

/** Which part of the zone a press at the point grabs. The key edges take a band as wide as a key (at least
    7 px), but never more than a quarter of the zone, so that a narrow zone can still be moved. */
ZoneDragMode zoneDragModeAt (const ZoneGrid& grid, const ZoneSpan& zone, juce::Point<int> point);

/** The zone after a drag from (startNote, startVelocity) to (note, velocity): every range stays ordered and
    inside 0..127 keys and 1..127 velocities, and a moved zone keeps its size. */
ZoneSpan draggedZone (ZoneDragMode mode, const ZoneSpan& start, int startNote, int startVelocity, int note,
                      int velocity);

/** Where the page's controls sit in the centre area: the five zone sliders (root, low key, high key, low
    velocity, high velocity), whose labels are painted above them, and the row of two layer buttons. */
struct ZonePageLayout
{
    std::array<juce::Rectangle<int>, 5> sliders;
    juce::Rectangle<int> soloLayer, normalizeLayer;
};

ZonePageLayout zonePageLayout (juce::Rectangle<int> centre);

/** The mapping page: the project's zones on a key/velocity grid, a strip that counts them, the five
    sliders of the selected zone, and dragging a zone or its edges with the mouse. A drag works on a copy
    of the zone taken at the press and is committed once, as one undo step, when the mouse is released.
    Message thread only. */
class ZoneEditor
{
public:
    ZoneEditor (WorkstationContext& context, SamplePreview& samplePreview, PlayModeControl& playModeControl);

    struct Hooks
    {
        std::function<void()> repaint;
    };

    Hooks hooks;

    /** The grid inside the centre area. */
    static juce::Rectangle<int> zoneEditorBounds (juce::Rectangle<int> centre);

    /** The keys around the regions' root keys, at least 13 of them; all keys without regions. */
    static ZoneKeyRange zoneEditorKeyRange (const juce::Array<ZevuraVegion>& regions);

    /** The sliders, for the workstation to add as its children. */
    std::vector<juce::Component*> controls();

    /** Places the sliders and the layer buttons of the page. */
    void placeZoneEditorPage (juce::Rectangle<int> centre,
                              const std::function<void (juce::Component&, juce::Rectangle<int>)>& place);

    /** Shows the region's zone in the sliders without applying them back; null leaves them as they are. */
    void showZoneSliders (const ZevuraVegion* region);

    void refreshEnabledStates (const ControlFacts& facts);

    /** Paints the page into the centre area. */
    void paintZoneEditorPanel (juce::Graphics& g, juce::Rectangle<int> area) const;

    static void paintEmptyStateCard (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title,
                                     const juce::String& text);

    /** A press in the page: selects the zone under it and starts dragging it. False when it hit no zone. */
    bool zoneEditorMouseDown (juce::Point<int> point, juce::Rectangle<int> centre);

    /** Moves the dragged copy; points outside the grid are ignored. */
    void zoneEditorMouseDrag (juce::Point<int> point);

    /** Ends a drag and commits it. False when no drag ran. */
    bool zoneEditorMouseUp();

    juce::Slider rootSlider, loKeySlider, hiKeySlider, loVelSlider, hiVelSlider;

    bool zoneDragActive = false;
    ZoneDragMode zoneDragMode = ZoneDragMode::move;
    std::array<int, 6> zoneDragStart {}; ///< Note, velocity, key low, key high, velocity low, velocity high.

private:
    std::array<juce::Slider*, 5> sliders()
    {
        return { &rootSlider, &loKeySlider, &hiKeySlider, &loVelSlider, &hiVelSlider };
    }
    void applySliders();
    void startSliderDrag();
    void showSliderDrag();
    void endSliderDrag();
    void showDraggedZone (const ZoneSpan& zone);
    void commitDrag();
    void requestRepaint() const;

    WorkstationContext& context;
    SamplePreview& samplePreview;
    PlayModeControl& playModeControl;

    // The drag: the grid at the press, the zone's region as it was then, and where the copy is now.
    ZoneGrid dragGrid;
    ZevuraVegion dragSource;
    std::optional<ZoneSpan> draggedSpan;
    bool sliderDragActive = false; ///< A zone slider is held: its changes wait for the release.
};
} // namespace qelo
