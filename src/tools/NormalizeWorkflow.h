#pragma once

#include "core/Background.h"
#include "tools/NormalizeMeters.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <mutex>

namespace qelo
{
/** What the dialog's layout depends on besides its size. */
struct NormalizeLayoutInput
{
    int width = 660, height = 650;
    int meterRows = 0;
    bool gainBox = false, allowButton = false, orderBox = false;
    int reviewRows = 0; ///< 0 hides the review list.
    bool progressBar = true;
};

/** Where the dialog's parts go. The meters give up rows, down to one, so that the status line and the first
    rows of the review list stay in sight. */
struct NormalizeLayout
{
    juce::Rectangle<int> whatLabel, howLabel, targetLabel, targetSlider;
    std::array<juce::Rectangle<int>, 3> scopeButtons, modeCards;
    juce::Rectangle<int> meters, gainBox, gainLabel, allowButton, orderBox, orderLabel;
    juce::Rectangle<int> reviewHeading, reviewViewport, progressBar, statusLabel;
    juce::Rectangle<int> undoNote, cancelButton, normalizeButton;
    int meterRowsShown = 1;
};

NormalizeLayout normalizeLayout (const NormalizeLayoutInput& input);

/** The normalisation dialog: the user picks what to level (the whole instrument, the layer of the selected
    sample or that sample), how (one gain, one per layer, one per sample) and the target peak. It measures
    every sample in the background, previews the gains per velocity layer, lists suspicious samples for
    review, renders new WAV copies on Normalize and hands the changed regions to `apply`, which commits
    them only if the project has not changed meanwhile. It knows nothing of its owner but the three hooks.
    A render that is not committed is deleted when the dialog closes; a committed one stays. Message thread
    only. */
class NormalizeWorkflow final : public juce::Component, private juce::Timer
{
public:
    /** All regions in project order, and true when they were committed under the undo label. */
    using ApplyFunction = std::function<bool (const juce::Array<ZevuraVegion>& regions, const juce::String& label)>;

    /** `initialScope` counts from 0: the instrument, the selected sample, its layer. `selectedRegion` is an
        index into `regions`; any other value means none. Starts measuring at once. */
    NormalizeWorkflow (juce::Array<ZevuraVegion> regions, juce::File projectFolder, ApplyFunction apply,
                       std::function<void()> onClose, std::function<void (int region)> onInspect, bool czech,
                       int initialScope, int selectedRegion);

    /** Stops and waits for the work, deletes an uncommitted render and calls `onClose`. */
    ~NormalizeWorkflow() override;

    enum class State
    {
        measuring,
        ready,
        processing,
        finished, ///< The render ended without a commit; only Cancel is left.
        closing   ///< The dialog asked its window to close.
    };

    State getState() const;
    NormalizeScope getScope() const { return scope; }
    NormalizeMode getMode() const { return mode; }
    juce::String getStatusText() const { return statusLabel.getText(); }

    /** The exclusion mask of a run now: true for every region it leaves alone. */
    std::vector<bool> selectedRegionIndices() const;

    void paint (juce::Graphics& g) override;
    void resized() override;

    using Meters = NormalizeMeters;
    using ModeCard = NormalizeModeCard;

private:
    struct Analysed
    {
        NormalizeAnalysis analysis;
        juce::String error;
    };

    struct Rendered
    {
        NormalizeResult result;
        juce::String error;
    };

    juce::String pick (const char8_t* czechText, const char* english) const;
    juce::String pick (const char8_t* czechText, const char8_t* english) const;

    void setSectionLabel (juce::Label& label, const juce::String& text);
    void scopeButton (juce::TextButton& button, NormalizeScope value, const juce::String& text, bool enabled);
    void updateScopeButtons();
    void updateModeCards();
    NormalizeSettings currentSettings (double maxGainDb) const;
    ProgressFunction progressCallback();

    void startAnalysis();
    void finishAnalysis (Analysed analysed);
    void buildWarnings();
    void showMeasuredSummary();
    void refreshPreview();
    void checkLayerOrder (const std::vector<bool>& mask);
    void startProcessing();
    void finishProcessing (Rendered rendered);
    void cancel();
    void closeDialog();
    void timerCallback() override;
    void drawBox (juce::Graphics& g, juce::Rectangle<int> box, bool amber) const;

    const juce::Array<ZevuraVegion> regions;
    const juce::File projectFolder;
    const ApplyFunction apply;
    const std::function<void()> onClose;
    const std::function<void (int)> onInspect;
    const bool czech;

    bool analysisDone = false;
    bool processing = false;
    bool processEnded = false;
    bool committed = false;
    bool cancelRequested = false;
    bool closeRequested = false;

    std::mutex progressLock; ///< Guards the four members below, which the work writes.
    juce::String statusText;
    int progressDone = 0, progressTotal = 1;
    juce::File renderedFolder; ///< Of a render that succeeded, until it is committed.

    double progress = 0.0;
    NormalizeAnalysis analysis;
    std::vector<bool> excluded;
    int selectedRegion = -1;
    int processCount = 0;
    NormalizeScope scope = NormalizeScope::wholeInstrument;
    NormalizeMode mode = NormalizeMode::keepDynamics;
    double gainLimitDb = 18.0;
    NormalizePreview preview;
    bool limitWarning = false;

    juce::Label whatLabel, howLabel, targetLabel, gainBoxLabel, orderBoxLabel, reviewHeading, statusLabel,
        undoNoteLabel;
    juce::TextButton wholeButton, layerButton, sampleButton, allowButton, cancelButton, normalizeButton;
    std::array<ModeCard, 3> modeCards;
    juce::Slider targetSlider;
    Meters meters;
    juce::Rectangle<int> gainBox, orderBox;
    juce::Viewport reviewViewport;
    juce::Component reviewList;
    juce::OwnedArray<juce::Label> reviewLabels;
    juce::OwnedArray<juce::ToggleButton> reviewToggles;
    juce::OwnedArray<juce::TextButton> reviewInspectButtons;
    juce::ProgressBar progressBar { progress };

    // Last, so that they stop before anything that their work and results use.
    std::optional<BackgroundJob> analysisJob, processingJob;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NormalizeWorkflow)
};
} // namespace qelo
