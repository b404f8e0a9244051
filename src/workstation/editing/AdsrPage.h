#pragma once

#include "workstation/WorkstationContext.h"
#include "workstation/frame/FrameLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qelo
{
/** One amplitude envelope as the page edits it: the switch and the six knobs. */
struct AdsrValues
{
    static constexpr double defaultAttackMs = 2.0, defaultDecayMs = 300.0, defaultSustainPercent = 100.0,
                            defaultReleaseMs = 250.0;
    static constexpr double maximumMs = 10000.0, minimumReleaseMs = 1.0;

    bool enabled = false;
    double attackMs = defaultAttackMs;
    double decayMs = defaultDecayMs;
    double sustainPercent = defaultSustainPercent;
    double releaseMs = defaultReleaseMs;
    double delayMs = 0.0; ///< Silence before the attack.
    double holdMs = 0.0;  ///< Full level between the attack and the decay.

    /** Values that are not finite become their defaults; the rest are held to the knobs' ranges. */
    AdsrValues sanitised() const;

    /** The envelope that a region stores. */
    static AdsrValues of (const ZevuraVegion& region);

    /** Writes the envelope into a region, sanitised. */
    void writeTo (ZevuraVegion& region) const;
};

/** The cut of the envelope page inside the centre area. Never negative sizes. */
struct AdsrPageLayout
{
    juce::Rectangle<int> onSwitch, content, graph, knobArea, side;
    std::array<juce::Rectangle<int>, 4> knobColumns;  ///< Attack, decay, sustain, release.
    std::array<juce::Rectangle<int>, 2> stageColumns; ///< Delay and hold, below attack and decay.
};

/** Where the layout pass puts the page's child controls. */
struct AdsrControlBounds
{
    std::array<juce::Rectangle<int>, 4> knobs;
    std::array<juce::Rectangle<int>, 2> stageKnobs; ///< Delay and hold.
    juce::Rectangle<int> scopeBox, toLayer, toAll, defaults, tryNote;
};

/** An envelope merged into the project as it is now. */
struct EnvelopeMerge
{
    juce::Array<ZevuraVegion> regions;
    int matched = 0;   ///< Regions of the scope that the project still holds.
    int conflicts = 0; ///< Of those, regions whose envelope was changed by someone else meanwhile.

    /** Something to write, and nothing that it would overwrite. */
    bool canCommit() const { return matched > 0 && conflicts == 0; }
};

/** The envelope page (centre view 8): the ON switch, the graph with its three handles, six knobs, the edit
    scope and four buttons, and the compact ADSR dock panel. The controls always show the selected region's
    envelope; an edit is written into every region of the edit scope.

    A drag (a knob or a graph handle) is computed from the project as it was when the drag started, is
    heard at once through the PLAY MODE sample player and is written once, as one undo step, when it ends.
    The write merges the envelope into the project as it is by then, by region id, so that an edit made
    meanwhile (a wave edit, a background result) is kept; when the envelope of a region in the scope was
    itself changed meanwhile (an undo), nothing is written and the controls show the project again.

    The root adds `controls()` as children, places them with `placeAdsrControls`, registers the two
    painters and forwards the page's mouse presses, drags and releases. Message thread only. */
class AdsrPage
{
public:
    explicit AdsrPage (WorkstationContext& context);

    enum ScopeId
    {
        selectedZone = 1,
        wholeLayer = 2,
        allZones = 3
    };

    struct Hooks
    {
        /** The workstation's frame, for the centre area and the dock panel. */
        std::function<FrameLayout()> frameLayout;
        std::function<void (juce::Rectangle<int>)> repaintArea;
    };

    Hooks hooks;

    //==============================================================================
    // Controls

    juce::Slider adsrAttackKnob, adsrDecayKnob, adsrSustainKnob, adsrReleaseKnob, adsrDelayKnob, adsrHoldKnob;
    juce::ComboBox adsrScopeBox;

    /** The page's own child components; the four buttons are commands. */
    std::vector<juce::Component*> controls();

    /** Re-texts the scope box, the buttons and their tooltips for the workstation's language. */
    void applyAdsrLanguage();

    /** Places the knobs, the scope box and the buttons for `centre`, when a region is selected. */
    void placeAdsrControls (juce::Rectangle<int> centre,
                            const std::function<void (juce::Component&, juce::Rectangle<int>)>& place);

    //==============================================================================
    // Editing

    /** Shows the selected region's envelope, except during a drag. */
    void loadAdsrControls();

    /** Remembers the project as it is, unless a drag runs already. */
    void beginAdsrDrag();

    /** Writes the controls into the edit scope: heard at once in PLAY MODE, and when `final`, written into
        the project as one undo step. A final commit always ends the drag. */
    void commitAdsr (bool final);

    /** Writes the controls into a wider scope once, without changing the scope that the box shows. */
    void applyAdsrToScope (int scope);

    bool adsrEnabled = false;
    bool adsrDragging = false;
    juce::Array<ZevuraVegion> adsrDragStartRegions;
    int adsrDragHandle = -1;     ///< 0 attack peak, 1 end of decay, 2 end of release; -1 none.
    double adsrDragSpanMs = 0.0; ///< The graph's span, frozen while a handle is dragged; 0 for none.

    //==============================================================================
    // Mouse, in the workstation's coordinates

    /** A press on the page that no dock panel or header took. */
    void adsrMouseDown (juce::Point<float> point);

    /** True when a handle is being dragged, and moves it. */
    bool adsrMouseDrag (juce::Point<float> point);

    /** True when it ended a handle drag, which then commits. */
    bool adsrMouseUp();

    //==============================================================================
    // Painting

    void paintAdsrPage (juce::Graphics& g, juce::Rectangle<int> area) const;
    void paintAdsrDockPanel (juce::Graphics& g, juce::Rectangle<int> bounds) const;

    //==============================================================================
    // Values in, values out

    /** The knobs and the switch, as they are now. */
    AdsrValues controlValues() const;

    static AdsrPageLayout adsrPageLayout (juce::Rectangle<int> centre);
    static AdsrControlBounds adsrControlBounds (const AdsrPageLayout& layout);

    /** The plot inside the graph. */
    static juce::Rectangle<float> adsrGraphBounds (const AdsrPageLayout& layout);

    /** The frozen span while above 0, else room for the whole envelope and a little more. */
    static double adsrGraphSpanMs (const AdsrValues& values, double frozenSpanMs);

    static juce::Point<float> adsrHandlePosition (int handle, juce::Rectangle<float> plot, const AdsrValues& values,
                                                  double spanMs);

    /** The handle nearest to the point among those closer than 14 px; the lower one on a tie; -1 none. */
    static int adsrHandleAt (juce::Point<float> point, juce::Rectangle<float> plot, const AdsrValues& values,
                             double spanMs);

    /** The envelope after `handle` has been dragged to `point`. */
    static AdsrValues draggedAdsrHandle (int handle, juce::Point<float> point, juce::Rectangle<float> plot,
                                         double spanMs, AdsrValues values);

    /** Indices of the edit scope: all, the selected region's velocity layer, or the selected region alone.
        Empty when the selection lies outside the regions. */
    static juce::Array<int> adsrScopeIndices (const juce::Array<ZevuraVegion>& regions, int selected, int scopeId);

    /** `current` with the envelope written into the regions of `scope` (indices into `base`), found again by
        id, or by index and file when they have none. Regions that are gone are skipped; a region whose
        envelope differs from the one in `base` counts as a conflict. */
    static EnvelopeMerge mergeEnvelope (const juce::Array<ZevuraVegion>& current, const juce::Array<ZevuraVegion>& base,
                                        const juce::Array<int>& scope, const AdsrValues& values);

    static juce::String adsrTimeText (double ms, bool czech);
    static juce::String adsrLevelText (double percent, bool asDecibels, bool czech);

    /** The envelope's curve over `plot`: silence for `delayMs`, the attack to the top, held there for
        `holdMs`, the decay and the release falling fast first, and the sustain drawn for `sustainMs` between
        them. `closed` makes it a fill shape down to the bottom line. */
    static juce::Path adsrCurvePath (juce::Rectangle<float> plot, double attackMs, double decayMs,
                                     double sustainPercent, double releaseMs, double spanMs, double sustainMs,
                                     bool closed, double delayMs = 0.0, double holdMs = 0.0);

    /** When the decay starts: after the delay, the attack and the hold. */
    static double adsrDecayStartMs (const AdsrValues& values);

    /** The fixed stretch that the graph draws the sustain for before NOTE OFF. */
    static constexpr double graphSustainMs = 400.0;

    /** Where the graph puts NOTE OFF: the sustain's fixed stretch after the decay. */
    static double adsrNoteOffMs (const AdsrValues& values);

private:
    void setupAdsrControls();
    void setKnobs (const AdsrValues& values);
    void repaintEnvelope() const;
    FrameLayout frame() const;
    juce::Rectangle<int> centreArea() const;
    bool hasSelection() const;

    WorkstationContext& context;
};
} // namespace qelo
