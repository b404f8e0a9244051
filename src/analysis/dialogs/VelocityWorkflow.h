#pragma once

#include "analysis/VelocityPhases.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <thread>

namespace qelo
{
/** The "Verify layers" dialog: measures how many velocity layers a source has and where they switch, and
    offers the proposal for the measured roots or the next capture plan. Each phase records through a
    capture engine of its own, which holds the player's tap while it lives; the opener takes the tap back in
    `onClose`. The probe WAVs, capture-manifest.tsv and report.txt stay in the diagnostics folder. It changes
    nothing in the project: only `onApply` hands the proposal on.

    Message thread only, except the analysis worker, which touches only `phases` while it runs. Sits in a
    juce::DialogWindow that owns it; Apply and Cancel / Close end that window's modal state.
*/
class VelocityWorkflow final : public juce::Component, private juce::Timer
{
public:
    using ApplyHook = std::function<void (const VelocityProposal&, bool nextCapturePlan)>;
    using Clock = std::function<double()>;

    /** `probeFolder` empty: a new one beside the program, or under Documents. `clock` also times the
        captures that are not rendered offline. */
    VelocityWorkflow (Vst3AudioHost& host, CapturePlan plan, ApplyHook onApply, std::function<void()> onClose,
                      bool czech, juce::File probeFolder = {}, Clock clock = hiResClock());

    /** Stops audition, capture and analysis, silences the source and calls `onClose`. The probe folder stays. */
    ~VelocityWorkflow() override;

    void resized() override;
    void paint (juce::Graphics& g) override;

    void startMeasurement();
    void applyProposal();
    void listenToProposal();

    enum class State
    {
        ready,
        measuring,
        analysing,
        reported,
        timedOut
    };

    State getState() const { return state; }
    const VelocityProposal& getResult() const { return phases.getResult(); }
    const VelocityPhases& getPhases() const { return phases; }
    juce::String getText() const { return textBox.getText(); }
    bool isAuditioning() const { return previewIndex >= 0; }

    juce::TextEditor textBox;
    juce::TextButton cancelButton, applyButton, measureButton, listenButton;
    juce::ComboBox modeBox, profileBox;
    juce::Slider budgetSlider;
    juce::ToggleButton nextPlanToggle;

private:
    static Clock hiResClock();

    void timerCallback() override;
    void stepAudition();
    void watchCapture();
    void decidePhase();
    void timeOut();
    void writeReport();
    bool startCapture (const CapturePlan& probePlan, const juce::Array<CaptureTake>& takes);
    void stopCapture();
    void joinWorker();
    void sendToSource (const juce::MidiMessage& message);
    void endPreviewNote();
    void refreshApplyButton();
    juce::String pickText (const char8_t* czechText, const char* englishText) const;

    const bool czech;
    Vst3AudioHost& host;
    const Clock now;
    VelocityPhases phases;
    std::unique_ptr<CaptureController> capture;
    juce::File probeFolder;
    ApplyHook onApply;
    std::function<void()> onClose;

    State state = State::ready;
    std::thread analysisThread;
    std::atomic<bool> abortFlag { false };
    std::atomic<bool> analysisDone { false };
    bool analysisStarted = false;

    int previewIndex = -1;
    int previewNote = 60;
    double previewNextMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelocityWorkflow)
};
} // namespace qelo
