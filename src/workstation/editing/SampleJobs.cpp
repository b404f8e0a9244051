/*
 * Turns the wave editor's commands into sample edits and loops and commits the results to the
 * project's regions. The longer operations copy what they need on the message thread, run as a job
 * on the wave lab pool and post their result back to a finish method. That method commits only if
 * the regions still match those the job started from, and otherwise deletes the copies the job
 * made. Applying the loop markers and copying a loop to all regions run directly inside the
 * command instead. A background operation sets analysisOpen before its job is queued, and its
 * finish method clears it on every path.
 */
#include "workstation/editing/SampleJobs.h"

#include "core/Files.h"
#include "core/Utf8.h"
#include "look/Theme.h"
#include "samples/loops/ManualLoop.h"

#include <cmath>

namespace qelo
{
namespace
{
// Ignoring case makes "Kick.wav" and "KICK.WAV" one file. When copies are being discarded this
// errs towards keeping a file.
bool sameFile (const juce::File& a, const juce::File& b)
{
    return a.getFullPathName().equalsIgnoreCase (b.getFullPathName());
}

// The original counts as well as the current WAV, so a file that a region only keeps as its
// original is still in use and is not deleted.
bool usesFile (const juce::Array<ZevuraVegion>& regions, const juce::File& file)
{
    return std::any_of (regions.begin(), regions.end(),
                        [&] (const ZevuraVegion& region)
                        { return sameFile (region.wav, file) || sameFile (region.originalWav, file); });
}

// The jobs: each works on its own copies and touches nothing but the files that it reads and writes.

RegionEditResult waveEditJob (const ZevuraVegion& source, const juce::File& folder,
                              const SampleProcessor::BasicEdit& edit)
{
    return SampleProcessor::applyBasicEdit (source, folder, edit);
}

// The stop flag is read before each region, so the one in progress is finished first. After a
// stop, the regions not reached are returned as they came in.
std::pair<juce::Array<ZevuraVegion>, int> autoStartAllJob (const juce::Array<ZevuraVegion>& regions,
                                                           const juce::File& folder, const std::atomic<bool>& stop)
{
    SampleProcessor::BasicEdit edit;
    edit.trimToOnset = true;

    // Starting from a full copy keeps every region at its index, which matters because the result
    // replaces the whole map.
    auto edited = regions;
    int count = 0;

    for (int i = 0; i < regions.size() && ! stop; ++i)
    {
        const auto result = SampleProcessor::applyBasicEdit (regions.getReference (i), folder, edit);

        // A region that cannot be aligned keeps what it had.
        if (result.ok)
        {
            edited.set (i, result.region);
            ++count;
        }
    }

    return { edited, count };
}

// The search gets the address of the stop flag, so the flag must outlive the call; the queued
// lambda sees to that by holding a shared pointer to it.
RegionEditResult autoLoopSelectedJob (const ZevuraVegion& source, const juce::File& folder, double crossfadeMs,
                                      const std::atomic<bool>& stop)
{
    return SampleProcessor::autoLoop (source, folder, crossfadeMs, 0.18, 1.8, false, &stop);
}

/** Called on the pool thread before each region; the workstation only repaints. */
void postAutoLoopProgress (const std::function<void()>& repaint)
{
    juce::MessageManager::callAsync (repaint);
}

// Keeps the outcome of writing the report apart from the loops themselves, so a report that cannot
// be written does not cost the user the loops that were found.
struct AllLoopsOutcome
{
    AutoLoopAllResult result;
    juce::File report;
    juce::Result reportWritten = juce::Result::ok();
};

/** Every region's loop, and the report of those that were skipped. */
AllLoopsOutcome autoLoopAllJob (const juce::Array<ZevuraVegion>& regions, const juce::File& folder, double crossfadeMs,
                                const std::function<void()>& repaint, const std::atomic<bool>& stop)
{
    AllLoopsOutcome outcome;
    outcome.result = SampleProcessor::autoLoopAll (
        regions, folder, crossfadeMs, [&] (int, int) { postAutoLoopProgress (repaint); }, &stop);
    // The report is written here on the pool thread, before it is known whether the project will
    // accept the loops. It therefore exists even when nothing was skipped or the commit is refused
    // later.
    outcome.report = autoLoopReportFile (folder);
    outcome.reportWritten = writeStore (outcome.report, autoLoopReportText (outcome.result));
    return outcome;
}
} // namespace

//==============================================================================
std::optional<WaveEditRequest> waveEditFor (CommandId command, const WaveControls& controls)
{
    using enum CommandId;
    // Each case sets only the fields of its own edit and leaves the others at their defaults, so
    // one button never applies another control's value.
    WaveEditRequest request;
    auto& edit = request.edit;

    switch (command)
    {
        case trim:
            edit.trimToRange = true;
            edit.rangeStart = controls.trimIn;
            edit.rangeEnd = controls.trimOut;
            request.label = "Trim Range";
            request.waveTool = 2;
            break;
        case gain:
            edit.gainDb = static_cast<float> (controls.gainDb);
            request.label = "Gain";
            request.waveTool = 0;
            break;
        case filter:
            edit.bandFilter = true;
            edit.highPassHz = static_cast<float> (controls.highPassHz);
            edit.lowPassHz = static_cast<float> (controls.lowPassHz);
            request.label = "Filter";
            request.waveTool = 6;
            break;
        case reverse:
            edit.reverse = true;
            request.label = "Reverse";
            request.waveTool = 0;
            break;
        case removeDc:
            edit.removeDc = true;
            request.label = "DC Remove";
            request.waveTool = 6;
            break;
        case fade:
            edit.fadeInMs = controls.fadeInMs;
            edit.fadeOutMs = controls.fadeOutMs;
            request.label = "Fade";
            request.waveTool = 3;
            break;
        case timePitch:
            edit.timePitch = true;
            edit.tempoPercent = controls.tempoPercent;
            edit.semitones = controls.semitones;
            edit.cents = controls.cents;
            request.label = "Time Pitch";
            request.waveTool = 5;
            break;
        case autoStart:
            edit.trimToOnset = true;
            request.label = "Auto Start";
            break;
        // Loop commands and the edits of all regions end here, because they have their own methods
        // and no single-region edit.
        default: return std::nullopt;
    }

    return request;
}

int findSourceRegion (const juce::Array<ZevuraVegion>& regions, const ZevuraVegion& source)
{
    // The index may have moved while a job ran, hence the search. Id and file must both match: a
    // region that has been given another file since then is no longer the source, even under the
    // same id.
    for (int i = 0; i < regions.size(); ++i)
        if (regions.getReference (i).id == source.id && sameFile (regions.getReference (i).wav, source.wav))
            return i;

    return -1;
}

// Frames are converted by time. A loop of 44100 to 88200 at 44100 Hz becomes 48000 to 96000 at
// 48000 Hz; in a target of 96000 frames the end is then pulled back to 95997.
std::optional<std::pair<int, int>> copiedLoop (int loopStart, int loopEnd, int sourceRate, const ZevuraVegion& target)
{
    const auto rate = target.zevuraVate;
    const auto frames = target.frameCount;

    // The source rate is a divisor and must not be 0. At least 32 frames also keep the upper limit
    // of the start, frames - 5, well above its lower limit of 2.
    if (sourceRate <= 0 || rate <= 0 || frames < 32)
        return std::nullopt;

    // The cast makes the division a floating-point one; whole numbers would drop the fraction
    // before the target rate is applied.
    const auto scaled = [&] (int frame) { return juce::roundToInt ((double) frame / sourceRate * rate); };

    auto start = scaled (loopStart);
    start = start <= 1 ? 2 : std::min (frames - 5, start);

    // An end raised to start + 3 always fails the length test below, so a loop that collapses in
    // the target is dropped and not stretched.
    auto end = scaled (loopEnd);
    end = end < start + 3 ? start + 3 : std::min (frames - 3, end);

    // A start of 100 needs an end of at least 109; 108 is refused.
    if (start + 8 < end)
        return std::pair { start, end };

    return std::nullopt;
}

// A quality of exactly 0.9 counts as ready. finishAutoLoopSelected picks the status colour by the
// same limit, so the two have to change together.
juce::String foundLoopStatus (float loopQuality)
{
    return loopQuality >= 0.9f ? "LOOP READY" : "LOOP: CHECK SEAM";
}

juce::String autoLoopReportText (const AutoLoopAllResult& result)
{
    juce::StringArray lines;
    lines.add ("AUTO LOOP ALL");
    lines.add ("Ready: " + juce::String (result.loopedCount));
    lines.add ("Skipped: " + juce::String (result.failedCount));
    // An empty line separates the counts from the reasons.
    lines.add ({});
    lines.addArray (result.failures);
    return lines.joinIntoString ("\r\n") + "\r\n";
}

juce::File autoLoopReportFile (const juce::File& baseFolder)
{
    return freeFileName (baseFolder, "AUTO_LOOP_REPORT", ".txt");
}

// The operations call this once at their start and pass the folder on to their finish method, so
// that unused copies are looked for where they were written even if the project folder changes
// meanwhile.
juce::File waveLabBaseFolder (const WorkstationContext& context)
{
    const auto projectFolder = context.engines.controller.getProjectFolder();

    // A default-constructed File has an empty path and stands for a project without a folder.
    if (projectFolder != juce::File())
        return projectFolder;

    return productDocumentsFolder().getChildFile ("WaveLab");
}

//==============================================================================
/** One job of this collaborator on the shared pool, so that its destructor can find its own. */
struct SampleJobs::Job final : juce::ThreadPoolJob
{
    Job (const juce::String& name, const SampleJobs& jobOwner, std::function<void()> toRun)
        : juce::ThreadPoolJob (name), owner (&jobOwner), work (std::move (toRun))
    {
    }

    // The work runs once; jobHasFinished tells the pool not to schedule it again.
    JobStatus runJob() override
    {
        work();
        return jobHasFinished;
    }

    // Only compared with another pointer by the destructor's selector, never dereferenced.
    const SampleJobs* owner;
    std::function<void()> work;
};

SampleJobs::SampleJobs (WorkstationContext& workstationContext, SamplePreview& samplePreview,
                        PlayModeControl& playModeControl)
    : context (workstationContext), preview (samplePreview), playMode (playModeControl)
{
    using Id = CommandId;
    auto& commands = context.commands;

    // These edits share one handler, which looks up the settings by command. Trim is set apart
    // below because its first press only arms the markers.
    for (const auto command :
         { Id::gain, Id::filter, Id::reverse, Id::removeDc, Id::fade, Id::timePitch, Id::autoStart })
        commands.setAction (command, [this, command] { runWaveEditButton (command); });

    commands.setAction (Id::trim, [this] { trimButtonPressed(); });
    commands.setAction (Id::allAutoStart, [this] { autoStartAll(); });
    commands.setAction (Id::applyLoop, [this] { applyLoopMarkers(); });
    commands.setAction (Id::autoLoop, [this] { autoLoopSelected(); });
    commands.setAction (Id::autoLoopAll, [this] { autoLoopAll(); });
    commands.setAction (Id::copyLoopToAll, [this] { copyLoopToAll(); });
}

SampleJobs::~SampleJobs()
{
    // The flag is set before the wait, so that a running search or alignment can end at its next
    // check instead of using up the waiting time. Jobs hold the flag through their own shared
    // pointer and do not read it from this object.
    stopping->store (true);

    // The pool belongs to the preview and can hold other work, so the removal has to be limited to
    // the jobs of this object.
    struct OwnJobs final : juce::ThreadPool::JobSelector
    {
        explicit OwnJobs (const SampleJobs& jobsOwner) : owner (&jobsOwner) {}

        bool isJobSuitable (juce::ThreadPoolJob* job) override
        {
            // The cast filters out jobs of other types, and the owner test those of another
            // SampleJobs.
            const auto* own = dynamic_cast<Job*> (job);
            return own != nullptr && own->owner == owner;
        }

        const SampleJobs* owner;
    };

    OwnJobs own (*this);
    // Queued jobs are dropped, and a running one is asked to exit and given up to 4000 ms to
    // finish.
    preview.waveLabPool.removeAllJobs (true, 4000, &own);
}

//==============================================================================
bool SampleJobs::canStart() const
{
    return context.operations.canStartOperation (context.engines);
}

// Returns a copy, which a job can keep while the project's regions change. A selection of -1 or
// one past the end gives none.
std::optional<ZevuraVegion> SampleJobs::selectedSample() const
{
    const auto regions = context.engines.controller.getRegions();
    const auto selected = context.state.selectedRegion;

    if (juce::isPositiveAndBelow (selected, regions.size()))
        return regions.getReference (selected);

    return std::nullopt;
}

WaveControls SampleJobs::controlsNow() const
{
    // Without a hook the defaults of WaveControls apply, such as a gain of 0 dB and a crossfade of
    // 120 ms.
    return hooks.controls ? hooks.controls() : WaveControls {};
}

void SampleJobs::setWaveTool (int tool)
{
    juce::NullCheckedInvocation::invoke (hooks.setWaveTool, tool);
}

void SampleJobs::showBadge (const juce::String& text)
{
    juce::NullCheckedInvocation::invoke (hooks.showBadge, text);
}

void SampleJobs::refreshControls()
{
    // With no hook for a direct refresh, one is requested through the context's signal.
    if (hooks.refreshControls)
        hooks.refreshControls();
    else
        context.signals.refreshWanted.request();
}

void SampleJobs::repaint()
{
    juce::NullCheckedInvocation::invoke (hooks.repaint);
}

// To be called only after the controller has taken the new regions, because the player is reloaded
// from what getRegions returns at that moment.
void SampleJobs::regionsCommitted()
{
    preview.refreshSelectedRegion();
    playMode.reload (context.engines.controller.getRegions());
    context.signals.regionsChanged.emit();
}

void SampleJobs::queue (const juce::String& name, std::function<void()> work)
{
    // Passing true gives the pool ownership of the job, which it deletes when the job is done or
    // removed.
    preview.waveLabPool.addJob (new Job (name, *this, std::move (work)), true);
}

void SampleJobs::discardNewCopies (const juce::Array<ZevuraVegion>& made, const juce::Array<ZevuraVegion>& startedFrom,
                                   const juce::File& folder) const
{
    // The project is read once more because it may have changed since the job began, and may use
    // one of these files by now.
    const auto current = context.engines.controller.getRegions();

    for (const auto& region : made)
    {
        const auto& copy = region.wav;

        // The list can also hold regions that the job left alone, whose WAV is still the source
        // sample. The test against startedFrom keeps those, and the folder test keeps anything
        // stored elsewhere.
        if (copy.isAChildOf (folder) && ! usesFile (startedFrom, copy) && ! usesFile (current, copy))
            copy.deleteFile();
    }
}

//==============================================================================
void SampleJobs::runWaveEditButton (CommandId command)
{
    // Checked before the tool is changed, so that a press without a usable selection leaves the
    // editor as it is.
    if (! canStart() || ! selectedSample().has_value())
        return;

    const auto request = waveEditFor (command, controlsNow());

    if (! request.has_value())
        return;

    if (request->waveTool.has_value())
        setWaveTool (*request->waveTool);

    applyWaveEdit (request->edit, request->label);
}

// Works in two presses: the first arms the markers, and the next one, with trimMarkersActive set,
// cuts to the range they show.
void SampleJobs::trimButtonPressed()
{
    if (! canStart())
        return;

    setWaveTool (2);
    const auto source = selectedSample();
    const auto controls = controlsNow();

    // The markers are inclusive frames, so a sample of 48000 frames is armed from 0 to 47999. The
    // lower limit of 0 covers a sample with no frames.
    if (source.has_value() && ! controls.trimMarkersActive)
    {
        // The first press only shows the markers, over the whole sample.
        juce::NullCheckedInvocation::invoke (hooks.armTrimMarkers, 0, std::max (0, source->frameCount - 1));
    }
    else if (source.has_value())
    {
        // waveEditFor has a case for trim, so the request is there without a check. The method
        // returns here because applyWaveEdit does its own refresh and repaint.
        const auto request = waveEditFor (CommandId::trim, controls);
        applyWaveEdit (request->edit, request->label);
        return;
    }

    refreshControls();
    repaint();
}

void SampleJobs::applyWaveEdit (const SampleProcessor::BasicEdit& edit, const juce::String& label)
{
    // Repeated from the button handlers because this method is public and can be called without
    // them.
    if (! canStart())
        return;

    const auto source = selectedSample();

    if (! source.has_value())
        return;

    const auto folder = waveLabBaseFolder (context);
    // Set before refreshControls, so that the controls are refreshed with the operation already
    // marked as open.
    context.operations.analysisOpen = true;
    context.state.setStatus (label.toUpperCase() + " ...", theme::accent);
    refreshControls();
    repaint();

    // Wrapped on the message thread while this object exists; a result that arrives after its
    // destruction is then ignored.
    auto deliver =
        guard.wrap ([this, folder] (const ZevuraVegion& from, const RegionEditResult& result, const juce::String& name)
                    { finishWaveEdit (from, result, name, folder); });

    // The job captures values only and no pointer to this object, so nothing it uses depends on
    // the editor or on the project's live regions.
    queue ("QELO wave edit",
           [source = *source, folder, edit, label, deliver = std::move (deliver)]
           {
               auto result = waveEditJob (source, folder, edit);
               // Posts the result, since the project and the controls may only be touched on the
               // message thread.
               juce::MessageManager::callAsync ([deliver, source, result, label]() mutable
                                                { deliver (source, result, label); });
           });
}

void SampleJobs::finishWaveEdit (const ZevuraVegion& source, const RegionEditResult& result, const juce::String& label,
                                 const juce::File& folder)
{
    auto& state = context.state;
    auto& controller = context.engines.controller;
    // Cleared before any branch, so that a failed or refused edit ends the operation too.
    context.operations.analysisOpen = false;

    if (! result.ok)
    {
        state.setStatus ("RARO DIV ERROR", theme::warning);
        refreshControls();
        repaint();

        Prompts::Box box;
        box.icon = juce::MessageBoxIconType::WarningIcon;
        box.title = label;
        box.message = result.message;
        box.associated = hooks.questionOwner ? hooks.questionOwner() : nullptr;
        // The empty second argument means that nothing follows when the box is closed.
        context.prompts.showBox (box, {});
        return;
    }

    // Only over the region as the job found it: whatever the user changed meanwhile stays.
    const auto regions = controller.getRegions();
    const auto index = findSourceRegion (regions, source);
    // The order of the tests matters: the index must be valid before the region is read, and
    // updateRegion may run only after the comparison, which refuses a region whose data differs in
    // any compared field.
    const auto committed =
        index >= 0 && regions.getReference (index) == source && controller.updateRegion (index, result.region);

    if (committed)
    {
        regionsCommitted();

        // The label doubles as the mark of a trim, so it must stay the same text that waveEditFor
        // sets, or the trim markers would stay on after the cut.
        if (label.equalsIgnoreCase ("Trim Range"))
            juce::NullCheckedInvocation::invoke (hooks.trimRangeApplied);

        showBadge (label.toUpperCase() + " APPLIED");
        state.setStatus (label.toUpperCase() + " READY", theme::success);
    }
    else
    {
        // The result was made but not taken over, so its new file would otherwise be left behind
        // with no region using it.
        discardNewCopies ({ result.region }, { source }, folder);
        state.setStatus ("RARO DIV: NOT APPLIED", theme::warning);
    }

    refreshControls();
    repaint();
}

//==============================================================================
void SampleJobs::autoStartAll()
{
    if (! canStart())
        return;

    // This one snapshot is both the job's input and the state that the project must still have
    // when the result comes back.
    const auto regions = context.engines.controller.getRegions();

    if (regions.isEmpty())
        return;

    const auto folder = waveLabBaseFolder (context);
    context.operations.analysisOpen = true;
    refreshControls();
    context.state.setStatus ("ALL AUTO START", theme::warning);
    repaint();

    auto deliver =
        guard.wrap ([this, folder] (const juce::Array<ZevuraVegion>& from, const juce::Array<ZevuraVegion>& edited,
                                    int count) { finishAutoStartAll (from, edited, count, folder); });

    queue ("QELO auto start",
           [regions, folder, stop = stopping, deliver = std::move (deliver)]
           {
               // The flag is passed by reference into the shared atomic that this lambda keeps
               // alive.
               auto [edited, count] = autoStartAllJob (regions, folder, *stop);
               juce::MessageManager::callAsync ([deliver, regions, edited = edited, count = count]() mutable
                                                { deliver (regions, edited, count); });
           });
}

void SampleJobs::finishAutoStartAll (const juce::Array<ZevuraVegion>& startedFrom,
                                     const juce::Array<ZevuraVegion>& edited, int editedCount, const juce::File& folder)
{
    auto& state = context.state;
    context.operations.analysisOpen = false;

    // With no region aligned there is nothing to replace, so the project is not touched. If only 3
    // of 10 were aligned, all 10 are still committed, 7 of them unchanged.
    if (editedCount <= 0)
    {
        state.setStatus ("AUTO START FAILED", theme::warning);
    }
    else if (context.engines.controller.replaceRegionsIfUnchanged (startedFrom, edited, "All Auto Start"))
    {
        regionsCommitted();
        state.setStatus ("ALL AUTO START COMPLETE", theme::success);
    }
    else
    {
        // Regions that could not be aligned are in this list too; their files are those of
        // startedFrom and are kept.
        discardNewCopies (edited, startedFrom, folder);
        state.setStatus ("ALL AUTO START NOT SAVED - PROJECT CHANGED", theme::warning);
    }

    refreshControls();
    repaint();
}

//==============================================================================
void SampleJobs::applyLoopMarkers()
{
    if (! canStart())
        return;

    const auto source = selectedSample();

    if (! source.has_value())
        return;

    const auto controls = controlsNow();
    const auto folder = waveLabBaseFolder (context);
    auto& state = context.state;
    auto& controller = context.engines.controller;

    setWaveTool (1);
    state.setStatus ("APPLYING LOOP", theme::error);

    // Runs on the message thread within the command, so the selection used for the commit below is
    // still the one that the source was read from.
    const auto result = SampleProcessor::manualLoop (*source, folder, controls.loopMarkerStart, controls.loopMarkerEnd,
                                                     controls.crossfadeMs, controls.snapToZero);

    if (result.ok && controller.updateRegion (state.selectedRegion, result.region))
    {
        state.setStatus ("PRECISION LOOP SAVED", theme::success);
        showBadge ("LOOP APPLIED");
        regionsCommitted();
    }
    else
    {
        // Reached with a good result only when the project refused the update; the new copy is
        // then unused and is deleted.
        if (result.ok)
            discardNewCopies ({ result.region }, { *source }, folder);

        state.setStatus ("LOOP ERROR", theme::warning);
    }

    refreshControls();
    repaint();
}

void SampleJobs::autoLoopSelected()
{
    if (! canStart())
        return;

    const auto source = selectedSample();

    if (! source.has_value())
        return;

    // Read now, because the hook asks the panel for its values and must not be called from the
    // pool thread.
    const auto crossfadeMs = controlsNow().crossfadeMs;
    const auto folder = waveLabBaseFolder (context);

    setWaveTool (1);
    context.operations.analysisOpen = true;
    refreshControls();
    context.state.setStatus ("RARO DIV ANALYSING", theme::accent);
    repaint();

    auto deliver = guard.wrap ([this, folder] (const ZevuraVegion& from, const RegionEditResult& result)
                               { finishAutoLoopSelected (from, result, folder); });

    queue ("QELO find loop",
           [source = *source, folder, crossfadeMs, stop = stopping, deliver = std::move (deliver)]
           {
               auto result = autoLoopSelectedJob (source, folder, crossfadeMs, *stop);
               juce::MessageManager::callAsync ([deliver, source, result]() mutable { deliver (source, result); });
           });
}

void SampleJobs::finishAutoLoopSelected (const ZevuraVegion& source, const RegionEditResult& result,
                                         const juce::File& folder)
{
    auto& state = context.state;
    auto& controller = context.engines.controller;
    context.operations.analysisOpen = false;

    // The region keeps whatever loop it had, and no copy is looked for.
    if (! result.ok)
    {
        state.setStatus ("LOOP NOT FOUND", theme::warning);
        refreshControls();
        repaint();
        return;
    }

    // The region is found again where it is now, and only as the search found it.
    const auto regions = controller.getRegions();
    const auto index = findSourceRegion (regions, source);

    // The quality does not decide whether the loop is saved. A loop of quality 0.5 is committed as
    // well, but shown with a warning.
    if (index >= 0 && regions.getReference (index) == source && controller.updateRegion (index, result.region))
    {
        state.setStatus (foundLoopStatus (result.loopQuality),
                         result.loopQuality >= 0.9f ? theme::success : theme::warning);
        showBadge ("AUTO LOOP APPLIED");
        regionsCommitted();
    }
    else
    {
        discardNewCopies ({ result.region }, { source }, folder);
        state.setStatus ("AUTO LOOP NOT SAVED - PROJECT CHANGED", theme::warning);
    }

    refreshControls();
    repaint();
}

//==============================================================================
void SampleJobs::autoLoopAll()
{
    if (! canStart())
        return;

    const auto regions = context.engines.controller.getRegions();

    if (regions.isEmpty())
        return;

    // Uses at least 250 ms for the whole map: the default of 120 is raised to 250, while 400 stays
    // 400.
    const auto crossfadeMs = std::max (controlsNow().crossfadeMs, 250.0);
    const auto folder = waveLabBaseFolder (context);

    context.operations.analysisOpen = true;
    refreshControls();
    context.state.setStatus ("ALL AI LOOP", theme::warning);
    repaint();

    auto deliver = guard.wrap ([this, folder] (const juce::Array<ZevuraVegion>& from, const AutoLoopAllResult& result,
                                               const juce::File& report, const juce::Result& written)
                               { finishAutoLoopAll (from, result, report, written, folder); });
    // Called through the message queue during the run, so it needs the guard just as the final
    // result does.
    auto progressed = guard.wrap ([this] { repaint(); });

    queue ("QELO all auto loop",
           [regions, folder, crossfadeMs, stop = stopping, deliver = std::move (deliver),
            progressed = std::function<void()> (std::move (progressed))]
           {
               // The progress callback is only posted from the pool thread and never run there.
               auto outcome = autoLoopAllJob (regions, folder, crossfadeMs, progressed, *stop);
               juce::MessageManager::callAsync (
                   [deliver, regions, outcome]() mutable
                   { deliver (regions, outcome.result, outcome.report, outcome.reportWritten); });
           });
}

void SampleJobs::finishAutoLoopAll (const juce::Array<ZevuraVegion>& startedFrom, const AutoLoopAllResult& result,
                                    const juce::File& report, const juce::Result& reportWritten,
                                    const juce::File& folder)
{
    auto& state = context.state;
    context.operations.analysisOpen = false;

    // The whole map is replaced or none of it. Skipped regions are part of the result, so no count
    // is checked first.
    const auto committed =
        context.engines.controller.replaceRegionsIfUnchanged (startedFrom, result.regions, "All Auto Loop");

    if (committed)
    {
        // Skipped samples do not hold back the loops that were found; they only change the status.
        if (result.failedCount > 0)
            state.setStatus ("LOOPS: REVIEW SKIPPED", theme::warning);
        else
            state.setStatus ("AUTO LOOP ALL COMPLETE", theme::success);

        regionsCommitted();
    }
    else
    {
        discardNewCopies (result.regions, startedFrom, folder);
        state.setStatus ("ALL AUTO LOOP NOT SAVED - PROJECT CHANGED", theme::warning);
    }

    // Where the reasons for the skipped samples are, or that they could not be written down.
    juce::String message;

    // A report that could not be written is told first, whether or not the loops were saved, since
    // the other message would send the user to that file. Skipped samples are mentioned only after
    // a commit.
    if (reportWritten.failed())
        message = state.pick (u8"Protokol smyček se nepodařilo zapsat: ", u8"The loop report could not be written: ")
                  + reportWritten.getErrorMessage();
    else if (committed && result.failedCount > 0)
        message = state.pick (u8"Smyčka nebyla nalezena u ", u8"No loop was found for ")
                  + juce::String (result.failedCount) + state.pick (u8" z ", u8" of ")
                  + juce::String (result.regions.size())
                  + state.pick (u8" samplů; zůstaly beze změny. Důvody jsou v protokolu:\n",
                                u8" samples; they were left as they were. The reasons are in the report:\n")
                  + report.getFullPathName();

    // Stays empty when the report was written and either no sample was skipped or the commit was
    // refused; the status alone then tells the outcome.
    if (message.isNotEmpty())
    {
        Prompts::Box box;
        box.icon = reportWritten.failed() ? juce::MessageBoxIconType::WarningIcon : juce::MessageBoxIconType::InfoIcon;
        box.title = "All Auto Loop";
        box.message = message;
        box.associated = hooks.questionOwner ? hooks.questionOwner() : nullptr;
        context.prompts.showBox (box, {});
    }

    refreshControls();
    repaint();
}

//==============================================================================
void SampleJobs::copyLoopToAll()
{
    if (! canStart())
        return;

    const auto regions = context.engines.controller.getRegions();
    const auto selected = context.state.selectedRegion;

    if (! juce::isPositiveAndBelow (selected, regions.size()))
        return;

    const auto controls = controlsNow();
    const auto sourceRate = regions.getReference (selected).zevuraVate;

    // The same limit as in copiedLoop: the marked loop must be longer than 8 frames. The rate is
    // needed to convert the markers to time.
    if (controls.loopMarkerStart + 8 >= controls.loopMarkerEnd || sourceRate <= 0)
        return;

    const auto folder = waveLabBaseFolder (context);
    // Results are gathered in a copy, so the project changes once at the end and not once per
    // region.
    auto working = regions;
    int copied = 0;

    // The selected region is included; at its own rate the markers are converted to the same
    // frames, apart from the limits at the sample's ends.
    for (int i = 0; i < regions.size(); ++i)
    {
        const auto& region = regions.getReference (i);
        const auto loop = copiedLoop (controls.loopMarkerStart, controls.loopMarkerEnd, sourceRate, region);

        // A region that is too short or has no rate keeps its present loop, and the others go on.
        if (! loop.has_value())
            continue;

        // Each region gets its own new file, with the crossfade and zero snapping that the
        // controls held at the start.
        const auto result = SampleProcessor::manualLoop (region, folder, loop->first, loop->second,
                                                         controls.crossfadeMs, controls.snapToZero);

        if (result.ok)
        {
            working.set (i, result.region);
            ++copied;
        }
    }

    auto& state = context.state;

    // Without a single new loop the project is left alone, and the player is not reloaded.
    if (copied == 0)
    {
        state.setStatus ("COPY LOOP SKIPPED", theme::warning);
    }
    else
    {
        // The regions were read and edited within this one call on the message thread, so they are
        // replaced without a comparison with the starting state.
        context.engines.controller.replaceRegions (working);
        regionsCommitted();
        state.setStatus ("LOOP COPIED", theme::success);
    }

    repaint();
}
} // namespace qelo
