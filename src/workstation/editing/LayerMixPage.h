#pragma once

#include "workstation/editing/LayerMix.h"
#include "workstation/editing/SamplePreview.h"

namespace qelo
{
/** The layer mix page: a fader, a meter and mute, solo and normalise buttons per velocity layer and one
    fader for all of them, the loudness curve with auto balance and reset, a listening panel that plays the
    layers one after another, and the two insert effect slots. Faders change the regions' gains, which
    playback and export apply; no WAV is touched. Mute and solo are listening aids: they reach only the
    player's copy of the regions and never the project. Also owns the velocity-range solo of SOLO LAYER.

    A fader drag is worked out from the regions as they were when it began, heard live, and committed once
    when it ends, only if the project still holds those regions. Message thread only. */
class LayerMixPage
{
public:
    /** Builds the controls and takes over the action of SOLO LAYER. */
    LayerMixPage (WorkstationContext& context, PlayModeControl& playModeControl, SamplePreview& samplePreview);
    ~LayerMixPage();

    struct Hooks
    {
        std::function<void (int slot)> selectEffectSlot; ///< The slot that the effect commands act on.
        std::function<double()> effectTail;              ///< Seconds rendered after each sample.
        std::function<void (double seconds)> setEffectTail;
        std::function<void (int scope, int velocityLow, int velocityHigh)> startNormalizeBatch;
        std::function<void()> repaint; ///< The whole workstation.
    };

    Hooks hooks;

    /** The page's child controls, for the workstation to add hidden. */
    std::vector<juce::Component*> controls();

    //==============================================================================
    // The mix

    std::vector<VelocityLayer> mixLayers() const;

    void beginLayerLevelDrag();

    /** A fader moved. Not final, during a drag, the player follows; final, the change is committed. */
    void setLayerLevel (int layer, bool final);

    /** Commits `after` over `before` under `label` when they differ and the project still holds `before`. */
    void commitLayerMix (const juce::Array<ZevuraVegion>& before, const juce::Array<ZevuraVegion>& after,
                         const juce::String& label);

    /** In PLAY MODE, gives the player the regions' gains with the muted and not soloed layers silenced. */
    void pushMixToPlayer (const juce::Array<ZevuraVegion>& regions);

    /** `which` 0 flips the layer's mute, 1 its solo. */
    void toggleLayerMuteSolo (int layer, int which);

    void autoBalanceLayers();
    void resetLayerLevels();

    LayerFlags layerMute {}, layerSolo {};
    bool mixDragActive = false;
    juce::Array<ZevuraVegion> mixDragSnapshot;

    //==============================================================================
    // The page

    /** Places the controls for `centre`, the centre content area; nothing while the project has no regions. */
    void layoutLayerMix (juce::Rectangle<int> centre,
                         const std::function<void (juce::Component&, juce::Rectangle<int>)>& place);

    /** Faders and the key list from the regions; nothing during a drag. */
    void refreshMixControls();

    void applyMixLanguage();

    /** Enabled states and the listening gains; `idle` as the workstation's refresh decided it. Nothing during
        a drag. Run by the workstation's refresh while the page shows. */
    void refreshMixPageState (bool idle);

    /** A press in the centre area `centre` that no dock panel took: a layer header selects its layer. */
    void layerMixMouseDown (const juce::MouseEvent& event, juce::Rectangle<int> centre);

    /** The workstation moved from one view to another: entering fills the page, leaving ends the listening. */
    void viewChanged (View previous, View current);

    void paintLayerMixPanel (juce::Graphics& g, juce::Rectangle<int> centre) const;

    //==============================================================================
    // Listening

    /** Plays every layer, softest first, or only the selected one, on the chosen key. */
    void startLayerAudition (bool allLayers);
    void onLayerAuditionPlayMode (bool ok);

    /** The timer's step: the next note of the audition once its time has come. */
    void stepLayerAudition();

    /** Stops the audition and releases its note. */
    void stopLayerAudition();

    /** SOLO LAYER: the player answers only from zones that overlap the range; the same range again turns it
        off. */
    void toggleVelocityLayerSolo (int velocityLow, int velocityHigh);

    /** Turns the velocity-range solo off, if it is on. */
    void releaseLayerSolo();

    int selectedMixLayer = 0;
    juce::String mixNoteList;
    std::vector<std::pair<int, int>> auditionQueue; ///< (key, velocity) per queued layer.
    int auditionPosition = 0;
    int auditionSoundingNote = -1;
    int auditionMarker = -1; ///< The column marked as sounding.
    double auditionNextMs = 0.0;
    bool auditionAllLayers = true;

    std::pair<int, int> soloVelocityRange { -1, -1 };

    /** The high-resolution clock in milliseconds; tests set their own. */
    std::function<double()> clock = [] { return juce::Time::getMillisecondCounterHiRes(); };

    static constexpr double auditionStepMs = 900.0;

    //==============================================================================
    std::array<juce::Slider, maximumMixLayers> layerSliders;
    juce::Slider masterLevelSlider;
    std::array<juce::TextButton, maximumMixLayers> layerMuteButtons, layerSoloButtons, layerNormaliseButtons;
    juce::TextButton autoBalanceButton, resetLevelsButton, playLayersButton, playSelectedLayerButton;
    juce::ComboBox layerNoteCombo;
    std::array<juce::TextButton, 2> fxLoadButtons, fxEditorButtons, fxBypassButtons;
    juce::TextButton applyEffectButton;
    juce::ComboBox fxTailCombo;

private:
    void setupMixControls();
    void setupFader (juce::Slider& slider, int layer);
    juce::Slider& faderOf (int layer);
    juce::Array<ZevuraVegion> projectRegions() const;
    MeasuredLevelLookup measuredLevels() const;
    bool hasRegions() const;
    void requestRepaint() const;
    void releaseAuditionNote();

    void paintColumn (juce::Graphics& g, const juce::Array<ZevuraVegion>& regions,
                      const std::vector<VelocityLayer>& layers, const LayerMixColumn& column, int layer) const;
    void paintCurvePanel (juce::Graphics& g, const juce::Array<ZevuraVegion>& regions, int layerCount,
                          juce::Rectangle<int> panel) const;
    void paintListeningPanel (juce::Graphics& g, juce::Rectangle<int> panel) const;
    void paintEffectsPanel (juce::Graphics& g, juce::Rectangle<int> panel) const;

    WorkstationContext& context;
    PlayModeControl& playModeControl;
    SamplePreview& samplePreview;
    double dragStartValue = 0.0; ///< Where the dragged fader stood when the drag began.
    CallGuard guard;
};
} // namespace qelo
