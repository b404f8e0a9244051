#pragma once

#include "workstation/ControlRefresh.h"
#include "workstation/WorkstationContext.h"
#include "workstation/capture/PlayModeControl.h"
#include "workstation/editing/NormaliseBatch.h"
#include "workstation/editing/SampleJobs.h"
#include "workstation/editing/SamplePreview.h"
#include "workstation/editing/TypedValueBar.h"

namespace qelo
{
/** The wave editor's tools. */
enum WaveTool
{
    selectTool = 0,
    loopTool = 1,
    trimTool = 2,
    fadeTool = 3,
    gainTool = 4,
    timePitchTool = 5,
    filterTool = 6
};

/** The visible part of a sample, as fractions 0..1 of it. */
struct WaveViewRange
{
    double start = 0.0, end = 1.0;

    double span() const { return end - start; }
    bool operator== (const WaveViewRange&) const = default;
};

//==============================================================================
// Geometry. The panel is the Wave editor's dock rectangle, its top 22 pixels the dock header.

/** The strip of tool buttons and the inspector below the header. */
juce::Rectangle<int> waveToolBarBounds (juce::Rectangle<int> panel);

/** The waveform area under the tool bar; its top 18 pixels are the time ruler. */
juce::Rectangle<int> waveAreaBounds (juce::Rectangle<int> panel);

/** The waveform itself: the area below its ruler. */
juce::Rectangle<int> waveLaneBounds (juce::Rectangle<int> panel);

/** The frame under x, in a view of a sample of `frameCount` frames drawn across `area`. */
int waveXToFrame (int x, juce::Rectangle<int> area, WaveViewRange view, int frameCount);

/** Where a frame is drawn; outside the area when the view does not show it. */
float waveFrameToX (int frame, juce::Rectangle<int> area, WaveViewRange view, int frameCount);

/** The number with a space before every group of three digits from the right; negative numbers as 0. */
juce::String formatThousands (int value);

/** Seconds with `decimals` decimals and " s", a decimal comma in Czech. */
juce::String formatSeconds (double seconds, int decimals, Language language);

//==============================================================================
// Decisions

/** A view of at least 2 % of the sample, inside it. */
WaveViewRange clampedWaveView (double start, double end);

/** The view scaled by `factor` around the fraction `anchor`; below 1 zooms in. */
WaveViewRange zoomedWaveView (WaveViewRange view, double factor, double anchor);

/** The view after the zoom-in tool: around the middle of the view, or in the loop tool around the loop's
    middle, held inside the view. */
WaveViewRange zoomedInWaveView (WaveViewRange view, std::optional<double> loopMiddle);
WaveViewRange zoomedOutWaveView (WaveViewRange view);

/** The loop markers after the marker `dragged` (1 LOOP IN, 2 LOOP OUT) moved to `frame`, by the mouse or by
    its field: LOOP IN from frame 2, LOOP OUT up to frameCount - 3, and a hundredth of a second, at least 64
    frames, between them. The other marker stays where it is. */
std::pair<int, int> draggedLoopMarkers (int dragged, int frame, int frameCount, int zevuraVate,
                                        std::pair<int, int> markers);

/** The trim markers after the marker `dragged` (1 IN, 2 OUT) moved to `frame`: inside the sample, a
    millisecond, at least 32 frames, apart. */
std::pair<int, int> draggedTrimMarkers (int dragged, int frame, int frameCount, int zevuraVate,
                                        std::pair<int, int> markers);

/** A frame typed into a loop field, written as the field shows it: digits, with spaces between the groups or
    not. Nothing for any other text, seconds and signs included. */
std::optional<int> typedFrame (const juce::String& text);

/** A crossfade length in milliseconds that suits the measured seam: short for a clean seam, longer for a rough
    one or a level jump, never more than an eighth of the loop, within 2..120 ms. */
double suggestedCrossfadeMs (const LoopSeamReport& report, int loopFrames, int zevuraVate);

/** What decides whether a tool button is enabled. */
struct WaveToolFacts
{
    bool selected = false;
    double span = 1.0;
    bool reverseEnabled = false, playEnabled = false, loopAuditionEnabled = false;
};

bool waveToolEnabled (int button, const WaveToolFacts& facts);

/** The tooltip of tool button 0..13; empty for another index. */
juce::String waveToolTooltip (int button, Language language);

/** The tool that a tool button shows as current, or -1 for the buttons that are no tool. */
int toolOfWaveButton (int button);

//==============================================================================
// The inspector strip

/** One row of the strip before layout: a label, then its control, or a value box when there is none. */
struct WaveInspectorRow
{
    juce::String label;
    juce::Component* control = nullptr;
    juce::String valueText;
    juce::Colour colour;
    int width = 0; ///< 0: as wide as the value text.
};

/** One placed item of the strip. */
struct WaveInspectorItem
{
    enum Kind
    {
        label = 0,
        valueBox = 1,
        control = 2
    };

    int kind = label;
    juce::Rectangle<int> bounds;
    juce::String text;
    juce::Colour colour;
    juce::Component* component = nullptr; ///< Controls only.
};

/** A command button of the strip and its width, from its caption. */
struct WaveInspectorButton
{
    juce::Component* button = nullptr;
    int width = 0;
};

/** Lays the rows out from the right of tool button 12 and the buttons from the right end of the tool bar.
    Rows shrink by at most 35 % (never below 44 px for a control) before those at the end are dropped. */
std::vector<WaveInspectorItem> layoutWaveInspector (juce::Rectangle<int> panel,
                                                    const std::vector<WaveInspectorRow>& rows,
                                                    const std::vector<WaveInspectorButton>& buttons);

/** The commands whose buttons the strip of a tool shows, left to right. */
std::vector<CommandId> waveInspectorCommands (int tool);

//==============================================================================
/** The wave editor: the selected sample's waveform with its view range, the tool bar of fourteen painted tool
    buttons and the inspector strip of the current tool, the loop and trim markers, the edit controls and
    the confirmation badge. It runs the commands that choose, move, measure or remove; the edits themselves
    are `SampleJobs`', which read this panel through `controls()`. Message thread only. */
class WaveEditor
{
public:
    WaveEditor (WorkstationContext& context, SamplePreview& preview, PlayModeControl& playMode,
                NormaliseBatch& normaliseBatch);

    struct Hooks
    {
        std::function<juce::Rectangle<int>()> panelBounds; ///< The Wave editor's dock panel; empty when hidden.
        std::function<bool()> panelCollapsed;
        std::function<void()> refreshControlState; ///< Enabled states, then the layout.
        std::function<void (juce::Rectangle<int>)> repaintArea;
        std::function<void()> repaint; ///< The whole workstation: a tool shows in the toolbar and the menus too.
        std::function<juce::Rectangle<int> (juce::Rectangle<int>)> toScreen;
        std::function<bool()> auditionSounding; ///< An audition note of the selected sample sounds.
        std::function<bool()> canRetakeSelectedSample;
        std::function<void()> recaptureSelectedSample;
    };

    Hooks hooks;

    /** Every slider and combo box, for the owner to add as hidden children. */
    std::vector<juce::Component*> components();

    //==============================================================================
    // Panel state
    int waveTool = selectTool;
    double waveViewStart = 0.0, waveViewEnd = 1.0;
    int hoveredWaveTool = -1;
    int loopMarkerStart = 0, loopMarkerEnd = 0; ///< Frames; the end is exclusive.
    int draggedLoopMarker = 0;                  ///< 0 none, 1 LOOP IN, 2 LOOP OUT.
    int trimIn = 0, trimOut = 0;                ///< Inclusive frames.
    bool trimMarkersActive = false;
    int draggedTrimMarker = 0; ///< 0 none, 1 IN, 2 OUT.
    bool syncingLoopSliders = false;
    juce::String waveBadgeText;
    int waveBadgeTicks = 0;

    static constexpr int badgeTicks = 120;

    juce::Slider crossfadeSlider;
    TypedValueBar loopInSlider, loopOutSlider; ///< The markers' frames, exactly; typed or dragged.
    juce::Slider gainSlider, normalizeTargetSlider, fadeInSlider, fadeOutSlider, tempoSlider, semitonesSlider,
        centsSlider, highPassSlider, lowPassSlider;
    juce::ComboBox loopTypeCombo, auditionModeCombo;

    WaveViewRange view() const { return { waveViewStart, waveViewEnd }; }

    //==============================================================================
    void setWaveView (double start, double end);
    void zoomWaveView (double factor, double anchor);
    void setWaveTool (int tool);
    void dragLoopMarker (int x);
    void dragTrimMarker (int x);
    void syncLoopSliders();

    /** What the edits read of the panel now. */
    WaveControls controls() const;
    void armTrimMarkers (int in, int out);
    void trimRangeApplied();
    void showBadge (const juce::String& text);

    /** Follows the selection: the view starts over for another sample, the markers when the take changed. */
    void selectionShown (const SelectionShown& shown);

    /** The loop inspection's result, for the commands that wait for it. */
    void loopInspected (const LoopSeamReport& report);

    //==============================================================================
    // Commands
    juce::String waveToolTooltip (int button) const;
    bool isWaveToolEnabled (int button) const;
    void runWaveToolButton (int button);
    void showWaveMoreMenu();
    void runWaveMoreMenuItem (int id);

    /** The enabled states of the sliders and combo boxes. */
    void refreshEnabledStates (const ControlFacts& facts);

    /** The panel's part of the facts. */
    void describe (ControlFacts& facts) const;

    //==============================================================================
    // Input, in the workspace view. Each returns true when the panel took the event.
    bool mouseDown (juce::Point<int> point);
    bool mouseDrag (juce::Point<int> point);
    bool mouseUp();
    void mouseMove (juce::Point<int> point);
    void mouseExit();
    bool mouseWheel (juce::Point<int> point, const juce::MouseWheelDetails& wheel, bool ctrl);

    /** The 33 ms tick: counts the badge down and follows the play cursor. */
    void timerTick();

    //==============================================================================
    // Painting
    void paintWaveEditorPanel (juce::Graphics& g, juce::Rectangle<int> panel);

    /** The strip of the current tool, placed; empty without a selected sample or room. */
    std::vector<WaveInspectorItem> waveInspectorRows();

    /** Places the strip's controls. The owner calls it in the workspace while the panel shows, unfolded. */
    void placeInspector (const std::function<void (juce::Component&, juce::Rectangle<int>)>& place);

private:
    enum class AwaitedInspection
    {
        none,
        analyse,
        crossfade
    };

    std::optional<ZevuraVegion> selectedRegion() const;
    juce::Rectangle<int> panel() const;
    bool snapToZero() const;
    void requestLoopInspection (AwaitedInspection awaited);
    void moveSelection (int delta);
    void removeSelectedLoop();
    void normalizeSample();
    void refreshAndRepaint();
    void repaintPanel() const;
    void setUpControls();
    void onLoopSliderMoved (int marker);
    std::vector<WaveInspectorRow> inspectorRowsOf (const ZevuraVegion& region);

    void paintToolBar (juce::Graphics& g, juce::Rectangle<int> panel);
    void paintWaveform (juce::Graphics& g, juce::Rectangle<int> panel);
    void renderWaveformImage (juce::Graphics& g, juce::Rectangle<int> lanes) const;
    void requestZoomPeaks (const ZevuraVegion& region, const juce::String& key, juce::int64 from, juce::int64 to,
                           int points);
    void paintLoopMarker (juce::Graphics& g, juce::Rectangle<int> lanes, float x, bool isStart, bool hasLoop) const;
    void paintTrimMarker (juce::Graphics& g, juce::Rectangle<int> lanes, float x, const juce::String& label,
                          juce::Colour colour) const;

    WorkstationContext& context;
    SamplePreview& preview;
    PlayModeControl& playMode;
    NormaliseBatch& normaliseBatch;

    AwaitedInspection awaited = AwaitedInspection::none;
    bool playerWasPlaying = false;

    juce::Image waveImage;
    juce::String waveImageKey;
    bool zoomPeaksValid = false;
    std::vector<float> zoomMinL, zoomMaxL, zoomMinR, zoomMaxR;
    juce::String zoomPeaksKey;    ///< The view that the zoomed arrays hold.
    juce::String zoomPeaksWanted; ///< The view last asked for; a result for another is dropped.

    CallGuard guard;

    /** Reads the zoomed peaks from the file, so that painting never waits for the disk. Last, so that it
        stops first. */
    BackgroundJob zoomPeaksJob { "QELO zoom peaks" };
};
} // namespace qelo
