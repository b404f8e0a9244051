#pragma once

#include "samples/SampleHealth.h"
#include "workstation/WorkstationContext.h"
#include "workstation/capture/PlayModeControl.h"
#include "workstation/capture/ResumeCapture.h"
#include "workstation/editing/SamplePreview.h"
#include "workstation/frame/ProblemSamples.h"

#include <map>
#include <set>

namespace qelo
{
/** What the quality check says of one sample: "clipping", "silent" and "low level", in that order, joined
    by ", "; for a sample that could not be measured the reason, or "could not be analyzed". Empty when
    the sample is fine. */
juce::String auditProblemText (const SampleHealth& health);

/** A take is recorded again when it could not be measured, or is clipped, silent or low in level. */
bool needsRecapture (const SampleHealth& health);

/** The health of every region of the copy, in order, with the takes that sound far below their neighbours
    marked low in level (`SampleProcessor::markQuietAmongNeighbours`). Once `stop` is set the regions not
    yet measured keep an empty health. Any thread but the audio thread. */
std::vector<SampleHealth> checkProjectHealth (const juce::Array<ZevuraVegion>& regions, bool keysAreSeparateSounds,
                                              const std::atomic<bool>* stop = nullptr);

/** A take that fails the check on its level alone, was recorded again, and came back alike: the source
    itself is that quiet at that velocity, and recording it once more would give the same take. */
struct QuietInSource
{
    int index = 0;        ///< Into the copy that was checked.
    int velocity = 0;     ///< As played; 0 when not known.
    float levelDb = 0.0f; ///< Its sounding level (`SampleHealth::soundingDb`).
};

/** How near a retake must come to the take that it replaced, in both its levels, to count as alike. */
inline constexpr float alikeLevelDb = 1.0f;

/** How far the lengths of two alike takes may differ, as a share of the longer one. */
inline constexpr double alikeLengthShare = 0.01;

/** A take that was measured and is silent or low in level, but not clipped. */
bool failsOnLevelAlone (const SampleHealth& health);

/** Whether a retake came back as the take that it was recorded in place of: both measured, their sounding
    and whole levels within `alikeLevelDb`, their lengths within `alikeLengthShare`. */
bool cameBackAlike (const SampleHealth& retake, const SampleHealth& earlier);

/** The takes that `health` (one entry per region) fails on their level alone, whose retake came back alike
    with the sample of its `retakeOf`. Reads those samples: any thread but the audio thread. */
juce::Array<QuietInSource> findQuietInSource (const juce::Array<ZevuraVegion>& regions,
                                              const std::vector<SampleHealth>& health,
                                              const std::atomic<bool>* stop = nullptr);

/** Why those takes are not recorded again, velocity by velocity, in the language of the user interface.
    Empty for none. */
juce::String quietInSourceReport (const juce::Array<ZevuraVegion>& regions, const juce::Array<QuietInSource>& takes,
                                  Language language);

/** What the quality check found over a copy of the regions. */
struct QualityAuditResult
{
    int analysed = 0;
    int needReview = 0;
    juce::StringArray reportLines;            ///< "file.wav: problem", for the first sixteen flagged samples.
    juce::Array<int> flagged;                 ///< Indices into the copy that was checked.
    juce::Array<QuietInSource> quietInSource; ///< Among the flagged.
};

/** Which takes of a copy of the regions to record again, and which not although they fail the check. */
struct RecaptureFindings
{
    juce::Array<int> retakes; ///< Indices into the copy, ascending.
    juce::Array<QuietInSource> quietInSource;
};

/** At most this many report lines; the samples beyond them are still counted and flagged. */
inline constexpr int maximumAuditReportLines = 16;

/** Measures every region of the copy, in order (`checkProjectHealth`). Reads only the regions' files: any
    thread but the audio thread. Stops early, with what it has, once `stop` is set. */
QualityAuditResult qualityAuditJob (const juce::Array<ZevuraVegion>& regions, const std::atomic<bool>* stop = nullptr,
                                    bool keysAreSeparateSounds = false);

/** The regions of the copy whose takes should be recorded again: each that fails the check, except those
    that are quiet in the source itself. */
RecaptureFindings findRecaptureProblemsJob (const juce::Array<ZevuraVegion>& regions,
                                            const std::atomic<bool>* stop = nullptr,
                                            bool keysAreSeparateSounds = false);

/** The text of the quality check's report: the counts, then the report lines after a blank line. */
juce::String qualityAuditMessage (const QualityAuditResult& result);

/** What the status says once takes are queued for a new recording: how many, and that the next resume records
    them. */
juce::String retakesQueuedStatus (int count, Language language);

/** What the status says of samples whose files are missing and that no retake records. */
juce::String samplesMissingStatus (int count, Language language);

/** The indices in `regions` of the takes named by `identities` (`regionIdentity`), ascending. */
juce::Array<int> indicesOfTakes (const juce::Array<ZevuraVegion>& regions, const std::set<juce::String>& identities);

/** The quality check of every mapped sample and the recapture of the takes that fail it: CHECK WAVS,
    RETAKE and "Retake problems". The checks run on the wave lab pool over a copy of the regions, one at a
    time (`OperationState::auditRunning`); their marks name takes, not positions, so that they stay on
    their takes whatever the project does meanwhile, and a retake is queued only for a take that is still
    the one that was checked.

    Takes over the actions of those three commands. Message thread only. */
class QualityAudit
{
public:
    QualityAudit (WorkstationContext& context, SamplePreview& preview, PlayModeControl& playMode,
                  ResumeCapture& resume);

    /** Waits for its own check; a result that arrives after this does nothing. */
    ~QualityAudit();

    /** What the workstation fills in. Each may be empty. */
    struct Hooks
    {
        std::function<void()> refreshControlState; ///< Enabled states, then the layout.
        std::function<void()> repaint;             ///< The whole workstation.
    };

    Hooks hooks;

    /** CHECK WAVS; also run after a normalisation has been committed. Nothing while a capture or another
        check runs. */
    void runProjectQualityAudit();
    void showQualityAuditResult (const juce::Array<ZevuraVegion>& checked, const QualityAuditResult& result);

    /** RETAKE on the capture plan page, "Retake problems" and the toolbar's Retake: checks every sample and
        queues the failing takes, and those whose files are missing, but not those that a retake has shown to be
        quiet in the source; with nothing to fix it resumes the missing takes of the plan. Nothing while a
        capture or another check runs. */
    void recaptureProblemSamples();

    /** Queues the takes flagged among `checked`, each only where it is still in the project with the file
        that was checked; the others are named as changed. Says why `quietInSource` are not queued. */
    void queueProblemRetakes (const juce::Array<ZevuraVegion>& checked, const juce::Array<int>& flagged,
                              const juce::Array<QuietInSource>& quietInSource = {});

    /** RETAKE elsewhere, and the retake items of the menus and the project tree: queues the selected take
        and records it at once. */
    void recaptureSelectedSample();

    /** The offer for samples missing at an opening: the takes of the plan among them are recorded at once, or,
        when the source is not ready, at the next resume. */
    void recaptureMissingTakes();

    /** The indices of the regions that the last check flagged, as the project stands now. */
    juce::Array<int> problemRegions() const;

    /** What the project tree and the recording map mark red. */
    ProblemSamples problemSamples() const;

private:
    struct Job;

    bool mayStartCheck() const;
    void queue (const juce::String& name, std::function<void()> work);
    void setProblemTakes (const juce::Array<ZevuraVegion>& checked, const juce::Array<int>& flagged);

    /** The takes that the last capture refused over full scale and what to do; empty for none. */
    juce::String overFullScaleReport() const;
    void regionsCommitted (bool reloadPlayer);
    void refreshControlState();
    void repaint();

    WorkstationContext& context;
    SamplePreview& preview;
    PlayModeControl& playMode;
    ResumeCapture& resume;

    std::set<juce::String> problemTakes; ///< The `regionIdentity` of every flagged take.
    std::shared_ptr<std::atomic<bool>> stopping = std::make_shared<std::atomic<bool>> (false);
    CallGuard guard;
};
} // namespace qelo
