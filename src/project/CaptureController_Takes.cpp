#include "project/CaptureController.h"

#include "audio/Vst3AudioHost.h"
#include "model/NoteNames.h"
#include "project/capture/TakeCommit.h"

namespace qelo
{
namespace
{
constexpr float nearFullScalePeak = 0.999f;

constexpr auto noSignalText = "No signal from the hardware input - check the MIDI OUT cable and line-in.";
constexpr auto midiOutLostText = "MIDI OUT device was lost - capture stopped. Reconnect it, then use RESUME.";
constexpr auto audioLostText =
    "Audio device stopped or its sample rate changed. Completed WAVs were preserved; reconnect and RESUME.";

juce::String preRollText (const CapturePlan& plan)
{
    if (plan.preRollSeconds <= 0.0)
        return "Preparing MIDI trigger...";

    return "Pre-roll " + juce::String (plan.preRollSeconds, 2) + " s...";
}

juce::String capturingText (const CaptureTake& take)
{
    auto text = "Capturing " + noteName (take.note);

    if (take.repeatCount > 1)
        text << "  take " << take.repeatIndex << "/" << take.repeatCount;

    return text + "...";
}

/** The takes that went over full scale, the first few by name, and what to do about them. Empty for none. */
juce::String overFullScaleSummary (const juce::Array<TakeRecord>& records, const juce::String& advice)
{
    constexpr int namedTakes = 8;
    juce::StringArray named;
    int count = 0;

    for (const auto& record : records)
        if (record.status == TakeStatus::failed && record.overFullScaleDb > 0.0f && ++count <= namedTakes)
            named.add (noteName (record.take.note) + " v" + juce::String (record.take.captureVelocity) + " by "
                       + juce::String (std::max (record.overFullScaleDb, 0.1f), 1) + " dB");

    if (count == 0)
        return {};

    if (count > named.size())
        named.add ("and " + juce::String (count - named.size()) + " more");

    return " " + juce::String (count) + " went over 0 dBFS: " + named.joinIntoString (", ") + ". " + advice;
}
} // namespace

void CaptureController::stop()
{
    bool takesRemain = false;

    {
        const juce::ScopedLock held (stateLock);

        if (! running)
            return;

        wasStopped = true;
        takesRemain = takes.countOf (TakeStatus::waiting) + takes.countOf (TakeStatus::recording)
                          + takes.countOf (TakeStatus::failed)
                      > 0;
    }

    // A stop is a pause that outlives the program: RESUME records what is left.
    endCapture ("Capture stopped. Completed takes are preserved.", takesRemain);
}

void CaptureController::pause()
{
    {
        const juce::ScopedLock held (stateLock);

        if (! running || std::exchange (paused, true))
            return;
    }

    driver.pause();
    machine.interrupt();
    announce ("Capture paused. RESUME restarts the current take.");
}

void CaptureController::resume()
{
    {
        const juce::ScopedLock held (stateLock);

        if (! std::exchange (paused, false))
            return;
    }

    driver.resume();

    if (machine.isBetweenTakes())
    {
        announce ("Capture resumed.");
        return;
    }

    machine.restartTake();
    announce ("Capture resumed - retaking " + noteName (machine.getTake().note) + ".");
}

void CaptureController::skipTake()
{
    if (! isRunning() || machine.isBetweenTakes())
        return;

    setCurrentTakeStatus (TakeStatus::skipped);
    machine.beginGap();
    announce ("Sample skipped.");
}

//==============================================================================
void CaptureController::stepCapture()
{
    if (! isRunning() || isPaused())
        return;

    switch (machine.step())
    {
        case StepMachine::Event::none: break;

        case StepMachine::Event::noteStruck: announce (capturingText (machine.getTake())); break;

        case StepMachine::Event::takeRecorded:
            finishTake (commitTake (machine.getRecording(), machine.getTake(), machine.getPlan(), getTakesFolder(),
                                    takenNames));
            break;

        case StepMachine::Event::noSignal: finishTake ({ .error = noSignalText }); break;

        case StepMachine::Event::gapOver: beginNextTake(); break;

        case StepMachine::Event::audioLost:
            host.checkAudioOutput(); // After a stall its status still says that all is well.
            abandonCapture (audioLostText);
            break;

        case StepMachine::Event::midiOutLost: abandonCapture (midiOutLostText); break;
    }
}

void CaptureController::beginNextTake()
{
    if (const auto next = getNextTake(); ! next)
    {
        completeCapture();
    }
    else if (machine.isMidiOutLost())
    {
        abandonCapture (midiOutLostText);
    }
    else
    {
        {
            const juce::ScopedLock held (stateLock);
            takes.setStatus (++currentTakeIndex, TakeStatus::recording);
        }

        machine.beginTake (*next);
        announce (preRollText (machine.getPlan()));
    }
}

void CaptureController::finishTake (const TakeCommitResult& result)
{
    machine.beginGap();

    if (result.region)
    {
        auto region = *result.region;
        const auto fileName = region.wav.getFileName();

        {
            const juce::ScopedLock held (stateLock);

            if (auto retaken = retakesAwaited.extract (takeKeyOf (region)))
                region.retakeOf = retaken.mapped();

            replaceMissingRegionOf (region);

            document.addRegion (std::move (region));
            takes.markSaved (currentTakeIndex, fileName, tap.getTakePeak() >= nearFullScalePeak);
            lastSavedFile = fileName;
        }

        saveCheckpoint (Checkpoint::takeSaved);
        announce ("Saved " + fileName);
        return;
    }

    const auto note = machine.getTake().note;
    const auto reason =
        result.error.isNotEmpty() ? result.error : "No usable audio was captured for " + noteName (note) + ".";

    juce::Logger::writeToLog ("[capture] take FAILED: note " + juce::String (note) + " (" + noteName (note) + "), peak "
                              + juce::String (tap.getTakePeak(), 5) + " - " + reason);

    {
        const juce::ScopedLock held (stateLock);
        takes.markFailed (currentTakeIndex, result.overFullScaleDb);
    }

    if (stopForDiskSpace (result, reason))
        return;

    // A take over full scale fails again until the level is lowered, and its text says so.
    announce (result.overFullScaleDb > 0.0f ? reason + " " + overFullScaleAdviceFor (machine.getPlan().hardwareCapture)
                                            : reason + " Press RESUME to retry it.");
}

void CaptureController::replaceMissingRegionOf (ZevuraVegion& region)
{
    // A take recorded in place of one whose file went missing: a relink would bring the old one back beside it.
    const auto& missing = document.getMissingRegions();
    const auto isItsTake = [key = takeKeyOf (region)] (const ZevuraVegion& old)
    { return ! old.imported && takeKeyOf (old) == key; };
    const auto found = std::ranges::find_if (missing, isItsTake);

    if (found == missing.end())
        return;

    if (region.retakeOf == juce::File())
        region.retakeOf = found->wav;

    auto rest = missing;
    rest.remove ((int) std::distance (missing.begin(), found));
    document.setMissingRegions (std::move (rest));
}

juce::String CaptureController::overFullScaleAdviceFor (bool hardware) const
{
    // Idle, no control reads RESUME: the command that resumes the capture is what there is to press.
    return overFullScaleAdvice (nameResumeCommand ? nameResumeCommand (hardware) : juce::String());
}

void CaptureController::completeCapture()
{
    int failed = 0, saved = 0;
    juce::String overFullScale;

    {
        const juce::ScopedLock held (stateLock);
        failed = takes.countOf (TakeStatus::failed);
        saved = document.getRegions().size();
        overFullScale =
            overFullScaleSummary (takes.getRecords(), overFullScaleAdviceFor (machine.getPlan().hardwareCapture));
    }

    if (failed > 0)
        endCapture ("Capture finished with " + juce::String (failed) + " failed take(s). RESUME retries them."
                        + overFullScale,
                    true);
    else
        endCapture ("Capture plan complete - " + juce::String (saved) + " WAV takes saved.", false);
}

void CaptureController::abandonCapture (const juce::String& reason)
{
    if (! machine.isBetweenTakes())
        setCurrentTakeStatus (TakeStatus::failed);

    endCapture (reason, true);
}

/** The next take would fail the same way: the capture stops, and says how much room it lacks. */
bool CaptureController::stopForDiskSpace (const TakeCommitResult& result, const juce::String& reason)
{
    const auto freeBytes = freeBytesShortOf (getTakesFolder(), result.bytesNeeded);

    if (! freeBytes)
        return false;

    bytesAwaited = result.bytesNeeded;
    juce::Logger::writeToLog ("[capture] the disk is full: " + juce::String (static_cast<juce::int64> (*freeBytes))
                              + " bytes free, " + juce::String (result.bytesNeeded) + " needed");
    endCapture (diskFullText (reason, *freeBytes, result.bytesNeeded), true);
    return true;
}

void CaptureController::endCapture (const juce::String& status, bool isResumable)
{
    {
        const juce::ScopedLock held (stateLock);
        running = paused = false;
        captureStartedMs = 0;
        captureZevuraVate = 0;
        takenNames = {};
        document.setCaptureActive (isResumable);
        statusText = status;
    }

    // Every take of this capture that is on the disk is in the project now.
    saveCheckpoint (Checkpoint::captureEnds);

    // In this order, for what is sent into a render that is about to end never reaches the instrument.
    driver.endFastRender();
    machine.interrupt();
    host.getPlayer().hardwareInputMode = false;
    publishSnapshot();
}

//==============================================================================
std::optional<CaptureTake> CaptureController::getNextTake() const
{
    const juce::ScopedLock held (stateLock);

    if (currentTakeIndex + 1 >= takes.getRecords().size())
        return {};

    return takes.getRecords().getReference (currentTakeIndex + 1).take;
}

void CaptureController::setCurrentTakeStatus (TakeStatus status)
{
    const juce::ScopedLock held (stateLock);
    takes.setStatus (currentTakeIndex, status);
}

void CaptureController::announce (const juce::String& status)
{
    {
        const juce::ScopedLock held (stateLock);
        statusText = status;
    }

    publishSnapshot();
}
} // namespace qelo
