#pragma once

#include "samples/edit/BasicEdit.h"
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
    };

    Hooks hooks;

    void applyWaveEdit (const SampleProcessor::BasicEdit& edit, const juce::String& label);
    void autoStartAll();
    void applyLoopMarkers();
    void autoLoopSelected();

    /** Also run when a capture ends with its auto-loop option on. */
    void autoLoopAll();
    void copyLoopToAll();
};

/** The folder under which the sample operations write their new files: the project's, or
    Documents/QELO ZERORAV/WaveLab while it has none. */
juce::File waveLabBaseFolder (const WorkstationContext& context);
} // namespace qelo
