#pragma once

#include "analysis/AnalysisCommon.h"
#include "analysis/LayerAnalyzer.h"
#include "analysis/NoteRangeScan.h"
#include "analysis/SourceLease.h"
#include "analysis/StrikeRunner.h"
#include "core/Background.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qelo
{
/** The "Analyze instrument" dialog: strikes the source by itself, first to find its key range, then, on the
    middle key, to find its velocity layers, round robin and release, and shows the progress and the
    report. A VST3 source with fast render on is rendered offline, in seconds and unheard; otherwise the
    strikes are live. The result reaches the owner only through `onApply`, when the user presses Apply to
    plan; the dialog never changes the plan.

    A VST3 instrument's state is kept before a run and given back after it. The dialog is the player's tap
    from its first run until it dies; the owner takes the tap back in `onClose`, which the destructor calls
    after it has ended the run and silenced the source. The null tests of a finished phase run on a thread
    of their own while the strikes wait, so the window never stalls on them. Message thread only, but for
    the tap.
*/
class AnalyzeWorkflow final : public juce::Component,
                              public AudioTapListener,
                              private juce::Timer,
                              private StrikeRunner::Owner
{
public:
    struct Outcome
    {
        NoteRangeScan::Result range;
        LayerAnalysis analysis;
        bool setKeyRange = true;
    };

    using ApplyFunction = std::function<void (const Outcome&)>;

    /** `clock` times live strikes; a test runs it on the sound card's time. */
    AnalyzeWorkflow (Vst3AudioHost& host, CapturePlan plan, bool czech, ApplyFunction onApply,
                     std::function<void()> onClose, StrikeRunner::Clock clock = hiResMillis);
    ~AnalyzeWorkflow() override;

    static constexpr int width = 620, height = 470;
    static constexpr int rangeVelocity = 100;
    static constexpr double rangeHoldMs = 250.0, rangeTailMs = 150.0, layerNoteOnDelayMs = 20.0;

    /** The Analyze button: a fresh run with a new range scan and a new analyser. Nothing while one runs. */
    void startAnalysis();

    /** The Apply to plan button: hands a valid result to `onApply`, then ends the dialog with 1. */
    void applyToPlan();

    /** Advances a run; the timer does this. */
    void stepAnalysis();

    bool isRunning() const { return running; }
    bool isOffline() const { return offline; }
    bool isWaitingForAnalysis() const { return analysing.isRunning(); }
    const NoteRangeScan& getScan() const { return *rangeScan; }
    const LayerAnalyzer* getAnalyzer() const { return analysing.isRunning() ? nullptr : analyzer.get(); }
    juce::String getInfoText() const { return info.getText(); }
    bool canApply() const { return applyButton.isEnabled(); }
    bool canAnalyze() const { return analyzeButton.isEnabled(); }
    bool isRangeToggleShown() const { return setRangeToggle.isVisible(); }
    juce::ToggleButton& getRangeToggle() { return setRangeToggle; }

    /** Seconds of recorded strikes handed to the analyser in the last run. */
    double getAnalysedSeconds() const { return analysedSeconds; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    void audioBlockTapped (const juce::AudioBuffer<float>& block) override { runner.hear (block); }

private:
    void timerCallback() override { stepAnalysis(); }

    Strike nextStrike() override;
    void strikeStarted (const Strike& strike) override;
    void strikeFinished (StrikeReading reading) override;
    void renderFailed() override;

    void startStrikes();
    void finishRangeStrike (const StrikeReading& reading);
    void finishLayerStrike (StrikeReading reading);
    void setIdle();
    void stop();
    void showResult();
    double elapsedMs() const { return hiResMillis() - startTimeMs; }

    Vst3AudioHost& host;
    const CapturePlan plan;
    const bool czech;
    std::unique_ptr<NoteRangeScan> rangeScan;
    std::unique_ptr<LayerAnalyzer> analyzer;
    ApplyFunction onApply;
    std::function<void()> onClose;

    juce::TextEditor info;
    juce::TextButton closeButton, applyButton, analyzeButton;
    juce::ToggleButton setRangeToggle;

    HostStrikeSource source;
    StrikeRunner runner;
    SourceLease lease;
    double zevuraVate = 48000.0;
    double startTimeMs = 0.0, analysedSeconds = 0.0;
    bool running = false, stopPending = false, offline = false;

    BackgroundJob analysing { "QELO layer analysis" }; ///< Last, so that it stops before the analyser dies.

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalyzeWorkflow)
};
} // namespace qelo
