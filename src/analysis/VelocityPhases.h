#pragma once

#include "analysis/VelocityLayers.h"
#include "analysis/VelocityProbes.h"
#include "project/CaptureController.h"

namespace qelo
{
/** The course of one velocity verification: which takes each phase strikes, what its analysis found, and
    when the measurement ends, within a time budget. The verification dialog is a window over this; it
    records each phase with a capture engine of its own and hands the regions back here.

    Message thread, except `runAnalysis`, which runs on one worker at a time; the message thread touches
    nothing of this until that worker has finished and been joined.
*/
class VelocityPhases
{
public:
    VelocityPhases (const CapturePlan& givenPlan, bool czech);

    /** The probe plan, with the seed settings of the current phase. */
    const CapturePlan& getPlan() const { return plan; }
    const juce::Array<CaptureTake>& getTakeList() const { return takeList; }
    const VelocityProposal& getResult() const { return result; }

    /** Records one phase; false when the capture engine refused it. */
    using PhaseStarter = std::function<bool (const CapturePlan&, const juce::Array<CaptureTake>&)>;

    /** Chooses the method and the initial scan. The seeded profile needs a plug-in source. */
    void planMeasurement (bool deep, bool seededProfile);

    /** The initial scan has started; no budget check applies to it. */
    void measurementStarted (double nowMs, double budgetSeconds);

    struct AnalysisJob
    {
        juce::Array<ZevuraVegion> regions;
        bool independentSeed = false;
        int seedVelocity = -1; ///< -1 without seed resets.
    };

    /** The phase's capture has ended with these regions. Nothing when the phase failed and already has its
        result; otherwise the job for `runAnalysis`. */
    std::optional<AnalysisJob> phaseCaptured (const juce::Array<ZevuraVegion>& regions, int phaseCompletedTakes,
                                              const juce::String& captureMessage);

    /** Appends the phase to the manifest, measures every take and analyses them. Returns early, publishing
        nothing, once `abortFlag` is set. Worker thread. */
    void runAnalysis (const AnalysisJob& job, const juce::File& manifest, const std::atomic<bool>& abortFlag);

    enum class Step
    {
        measuring, ///< Another phase was started.
        finished   ///< Call `finishReport`.
    };

    /** After an analysis: starts the next phase that still fits the budget, or ends the measurement. */
    Step decide (double nowMs, const PhaseStarter& startPhase);

    bool hasDeadlinePassed (double nowMs) const { return deadlineMs > 0.0 && nowMs >= deadlineMs; }

    /** The deadline has passed. True when one more decision ends a keyboard check with its report; false
        when the measurement is over without a proposal. */
    bool timeOut();

    /** Ends the measurement: the final proposal and the text that the dialog shows and report.txt keeps. */
    juce::String finishReport (const juce::File& probeFolder);

    /** Whether Apply may hand the result on, to the measured roots or (`nextPlan`) to the next capture plan. */
    bool canApply (bool nextPlan) const;

    juce::String progressText (const CaptureController::Snapshot& snapshot) const;
    juce::String analysingText() const;
    juce::String timeOutText() const;

    /** The Czech summary that comes before the protocol; empty in English. */
    juce::String resultText() const;

    bool isSeeded() const { return plan.seedResetNote >= 0; }
    int getPassCount() const { return passCount; }

private:
    juce::String pickText (const char8_t* czechText, const char* englishText) const;
    bool startPhase (const PhaseStarter& start, const juce::Array<CaptureTake>& takes);
    void restorePrimary();
    void failPhase (const juce::String& report);
    void disableApply (const juce::String& prefix);
    bool isApplicable() const { return result.planApplicable || result.mappingApplicable; }
    int lowestSoundingVelocity (int note, const juce::Array<ZevuraVegion>& regions) const;

    const bool czech;
    CapturePlan plan;
    juce::Array<CaptureTake> takeList;
    double deadlineMs = 0.0;

    int deepMode = 0;
    bool refinementStarted = false, keyboardChecksStarted = false;
    VelocityProposal result, primaryBackup;
    size_t primaryFeatureCount = 0;
    bool keyboardPhase = false, seedPhase = false, seedVerified = false;
    bool phaseFailed = false; ///< A bad take or missing takes: the measurement cannot go on from this phase.
    VelocityProposal seedPrimary, seedSavedResult;
    std::set<int> verifiedSeedRoots;
    std::set<ProbePosition> silentFloor; ///< Soft strikes below everything that sounded, left out.
    juce::String notes;
    std::vector<TakeFeatures> features;
    int passCount = 0;
    int completedTakes = 0;
};

/** Where a verification keeps its probe WAVs, manifest and report: a new Probe-<id> folder under the
    program's folder, or under Documents when the program's folder cannot be written. */
juce::File makeVelocityProbeFolder (const juce::File& programFolder, const juce::File& documentsFolder);

/** Appends one line per region to capture-manifest.tsv, with the header when the file is new. */
bool appendCaptureManifest (const juce::File& manifest, const juce::Array<ZevuraVegion>& regions, bool independentSeed,
                            int seedVelocity);

/** Writes the report with Windows line ends, replacing the old one only when the new one is whole. */
juce::Result writeVelocityReport (const juce::File& report, const juce::String& text);
} // namespace qelo
