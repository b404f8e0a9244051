#pragma once

#include "analysis/AnalysisCommon.h"
#include "analysis/NoteRangeScan.h"
#include "analysis/SourceLease.h"
#include "analysis/StrikeRunner.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qelo
{
/** The "Detect range" dialog: strikes single keys of the source at velocity 100, live, lets the key-range
    scan choose the next one, and shows the progress and the range. The range reaches the owner only
    through `onApply`, when the user presses Apply range; the dialog never changes the plan.

    A VST3 instrument's state is kept before the first strike and given back after the last, since low
    keys can switch its articulations. Each strike starts from silence: a VST3 that rings on through all
    notes off and all sound off has its voices cleared, and a moment to get ready before the next key. A
    key that reads silent inside the search is struck again before it counts. A finished run can be
    repeated, with a new scan.
    The dialog is the player's tap from the start of its first run until it dies; the owner takes the tap back in
   `onClose`, which the destructor calls after it has silenced the source. Message thread only, but for the tap.
*/
class RangeWorkflow final : public juce::Component,
                            public AudioTapListener,
                            private juce::Timer,
                            private StrikeRunner::Owner
{
public:
    using ApplyFunction = std::function<void (const NoteRangeScan::Result&)>;

    /** `clock` times the strikes; a test runs it on the sound card's time. */
    RangeWorkflow (Vst3AudioHost& host, CapturePlan plan, bool czech, ApplyFunction onApply,
                   std::function<void()> onClose, StrikeRunner::Clock clock = hiResMillis);
    ~RangeWorkflow() override;

    static constexpr int width = 560, height = 330;
    static constexpr int strikeVelocity = 100;
    static constexpr double holdMs = 250.0, releaseMs = 150.0;

    /** The Detect range button: a new scan. Nothing happens while one runs. */
    void startDetection();

    /** The Apply range button: hands a found range to `onApply`, then ends the dialog with 1. */
    void applyRange();

    /** Advances a run to the clock's time. The timer does this; a clock that runs on audio time wants it
        after every block. */
    void stepDetection() { runner.tick(); }

    bool isRunning() const { return runner.isRunning(); }
    StrikeRunner::Phase getPhase() const { return runner.getPhase(); }
    const NoteRangeScan& getScan() const { return scan; }
    juce::String getInfoText() const { return info.getText(); }
    bool canApply() const { return applyButton.isEnabled(); }
    bool canDetect() const { return detectButton.isEnabled(); }

    void paint (juce::Graphics& g) override;
    void resized() override;

    void audioBlockTapped (const juce::AudioBuffer<float>& block) override { runner.hear (block); }

private:
    void timerCallback() override { stepDetection(); }

    Strike nextStrike() override;
    void strikeStarted (const Strike&) override { showProgress(); }
    void strikeFinished (StrikeReading reading) override;

    void showProgress();
    void showResult();
    void finishAndRestore();

    Vst3AudioHost& host;
    const CapturePlan plan;
    const bool czech;
    NoteRangeScan scan;
    ApplyFunction onApply;
    std::function<void()> onClose;

    juce::TextEditor info;
    juce::TextButton closeButton, applyButton, detectButton;

    HostStrikeSource source;
    StrikeRunner runner;
    int testNote = 60;
    bool restorePending = false;
    SourceLease lease;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RangeWorkflow)
};
} // namespace qelo
