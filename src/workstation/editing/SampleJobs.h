#pragma once

#include "samples/edit/BasicEdit.h"
#include "samples/loops/AutoLoop.h"
#include "workstation/WorkstationContext.h"
#include "workstation/capture/PlayModeControl.h"
#include "workstation/editing/SamplePreview.h"

namespace qelo
{
/** What the wave editor's controls held when one of its edit or loop commands was pressed. */
struct WaveControls
{
    int waveTool = 0;
    bool trimMarkersActive = false;
    int trimIn = 0, trimOut = 0; ///< Inclusive frames.
    int loopMarkerStart = 0, loopMarkerEnd = 0;
    double crossfadeMs = 120.0;
    bool snapToZero = true;
    double gainDb = 0.0;
    double fadeInMs = 5.0, fadeOutMs = 5.0;
    double tempoPercent = 100.0, semitones = 0.0, cents = 0.0;
    double highPassHz = 20.0, lowPassHz = 20000.0;
};

/** One of the wave editor's edits as its button asks for it: the engine's settings, the name under which it
    is reported, and the tool that the button selects before the edit starts (none: the tool stays). */
struct WaveEditRequest
{
    SampleProcessor::BasicEdit edit;
    juce::String label;
    std::optional<int> waveTool;
};

/** The edit of TRIM (once its markers are armed), GAIN, FILTER, REVERSE, DC, FADE, TIME/PITCH or AUTO START
    with the controls' values; none for any other command. */
std::optional<WaveEditRequest> waveEditFor (CommandId command, const WaveControls& controls);

/** Where `source` is now among `regions`: the first region with its id and its file (paths compared without
    regard to case); -1 when it is gone. */
int findSourceRegion (const juce::Array<ZevuraVegion>& regions, const ZevuraVegion& source);

/** A loop of a sample at `sourceRate` moved to the same time in `target`, kept inside it; none when `target`
    is too short or has no rate, or the moved loop would be 8 frames long or shorter. */
std::optional<std::pair<int, int>> copiedLoop (int loopStart, int loopEnd, int sourceRate, const ZevuraVegion& target);

/** The status word of a loop that the search found, by the loop's quality 0..1. */
juce::String foundLoopStatus (float loopQuality);

/** The text of the auto-loop report, with CR LF line ends. */
juce::String autoLoopReportText (const AutoLoopAllResult& result);

/** AUTO_LOOP_REPORT.txt in the folder, or the first of AUTO_LOOP_REPORT2.txt, 3, ... that is free. */
juce::File autoLoopReportFile (const juce::File& baseFolder);

/** The wave editor's edits and loops (TRIM, GAIN, FILTER, REVERSE, DC, FADE, TIME/PITCH, AUTO START, ALL AUTO
    START, APPLY LOOP, FIND LOOP, ALL AUTO LOOP, COPY TO ALL). Each writes new WAV copies through the sample
    engine, never changing a sample in place, and commits to the project in one undo step, only over the
    regions that it started from; a refused result says so and changes nothing. Background work runs one job
    at a time on the wave lab pool.

    Takes over the actions of those commands. Message thread only. */
class SampleJobs
{
public:
    SampleJobs (WorkstationContext& context, SamplePreview& preview, PlayModeControl& playMode);

    /** Waits for its own jobs; a result that arrives after this does nothing. */
    ~SampleJobs();

    /** What the wave editor provides. Each may be empty. */
    struct Hooks
    {
        std::function<WaveControls()> controls;                       ///< The panel's values now.
        std::function<void (int tool)> setWaveTool;                   ///< Sets the tool directly, without a refresh.
        std::function<void (int trimIn, int trimOut)> armTrimMarkers; ///< Shows the trim markers at these frames.
        std::function<void()> trimRangeApplied;                       ///< Trim markers off, back to the select tool.
        std::function<void (const juce::String& text)> showBadge;     ///< The confirmation over the waveform.
        std::function<void()> refreshControls;                        ///< Every command's enabled state again.
        std::function<void()> repaint;
        std::function<juce::Component*()> questionOwner; ///< The workstation, which the boxes belong to.
    };

    Hooks hooks;

    void applyWaveEdit (const SampleProcessor::BasicEdit& edit, const juce::String& label);
    void autoStartAll();
    void applyLoopMarkers();
    void autoLoopSelected();

    /** Also run when a capture ends with its auto-loop option on. */
    void autoLoopAll();
    void copyLoopToAll();

    /** The message-thread ends of the background jobs: each commits only over what its job started from, and
        otherwise deletes the new copies that the job wrote under `folder`. */
    void finishWaveEdit (const ZevuraVegion& source, const RegionEditResult& result, const juce::String& label,
                         const juce::File& folder);
    void finishAutoStartAll (const juce::Array<ZevuraVegion>& startedFrom, const juce::Array<ZevuraVegion>& edited,
                             int editedCount, const juce::File& folder);
    void finishAutoLoopSelected (const ZevuraVegion& source, const RegionEditResult& result, const juce::File& folder);
    void finishAutoLoopAll (const juce::Array<ZevuraVegion>& startedFrom, const AutoLoopAllResult& result,
                            const juce::File& report, const juce::Result& reportWritten, const juce::File& folder);

private:
    struct Job;

    void runWaveEditButton (CommandId command);
    void trimButtonPressed();
    bool canStart() const;
    std::optional<ZevuraVegion> selectedSample() const;
    WaveControls controlsNow() const;
    void setWaveTool (int tool);
    void showBadge (const juce::String& text);
    void refreshControls();
    void repaint();
    void regionsCommitted();
    void queue (const juce::String& name, std::function<void()> work);

    /** Deletes the copies that a refused result made, where each is a new file under `folder` that neither
        the job's regions nor the project's use. */
    void discardNewCopies (const juce::Array<ZevuraVegion>& made, const juce::Array<ZevuraVegion>& startedFrom,
                           const juce::File& folder) const;

    WorkstationContext& context;
    SamplePreview& preview;
    PlayModeControl& playMode;
    std::shared_ptr<std::atomic<bool>> stopping = std::make_shared<std::atomic<bool>> (false);
    CallGuard guard;
};

/** The folder under which the sample operations write their new files: the project's, or
    Documents/QELO ZERORAV/WaveLab while it has none. */
juce::File waveLabBaseFolder (const WorkstationContext& context);
} // namespace qelo
