/*
 * Plays strikes against a source as a timed state machine and measures each from the audio the tap
 * hears. `tick` runs `step` once per call live, or once after each rendered block offline, and
 * `step` moves from the wait for silence through noise, delay, hold and tail, then back to the
 * wait. The tap calls `hear`, which leaves peaks, a block count and samples for the phase methods
 * to pick up through atomics. `takeBuffer` itself has no lock, so it is resized or copied from
 * only after `stopRecording` has shut the tap out.
 */
#include "analysis/StrikeRunner.h"

#include "analysis/AnalysisCommon.h"

#include <thread>

namespace qelo
{
namespace
{
/** A take buffer of at least this many seconds is kept between strikes, so that most need no new one. */
constexpr double initialTakeSeconds = 1.5;

float peakOf (const juce::AudioBuffer<float>& block)
{
    if (block.hasBeenCleared())
        return 0.0f;

    float peak = 0.0f;

    for (int channel = 0; channel < block.getNumChannels(); ++channel)
        peak = std::max (peak, block.getMagnitude (channel, 0, block.getNumSamples()));

    return peak;
}

// Atomic maximum. A failed exchange reloads `current`, so the loop ends once the candidate is
// stored or something at least as high is there. If `takePeak` resets the value to 0 meanwhile,
// the candidate is compared with that 0 and counts for the new window.
void raise (std::atomic<float>& value, float candidate)
{
    for (auto current = value.load(); candidate > current;)
        if (value.compare_exchange_weak (current, candidate))
            break;
}
} // namespace

//==============================================================================
HostStrikeSource::HostStrikeSource (Vst3AudioHost& hostToUse, const CapturePlan& planToUse)
    : host (hostToUse), plan (planToUse), channel (juce::jlimit (1, 16, planToUse.midiChannel))
{
}

void HostStrikeSource::noteOn (int note, int velocity)
{
    // The mask keeps the note within 0..127, so 128 would become 0. Velocity starts at 1 because
    // MIDI reads a note-on of velocity 0 as a note-off.
    send (juce::MidiMessage::noteOn (channel, note & 0x7f, (juce::uint8) juce::jlimit (1, 127, velocity)));
}

void HostStrikeSource::noteOff (int note)
{
    send (juce::MidiMessage::noteOff (channel, note & 0x7f, (juce::uint8) 0));
}

void HostStrikeSource::silence()
{
    sendAllNotesAndSoundOff (host, plan);
}

bool HostStrikeSource::clearVoices()
{
    auto* instrument = plan.hardwareCapture ? nullptr : host.getInstrument();

    if (instrument == nullptr)
        return false;

    // Keeps the reset from running in the middle of a block that is processed under the same lock.
    const juce::ScopedLock betweenBlocks (instrument->getCallbackLock());
    instrument->reset();
    return true;
}

bool HostStrikeSource::renderBlock()
{
    return host.renderOfflineBlock();
}

void HostStrikeSource::send (const juce::MidiMessage& message)
{
    if (plan.hardwareCapture)
        host.sendToHardwareMidiOut (message);
    else
        host.sendMidi (message);
}

//==============================================================================
StrikeRunner::StrikeRunner (StrikeSource& sourceToUse, Owner& ownerToUse, Clock live, Clock wall)
    : source (sourceToUse), owner (ownerToUse), liveClock (std::move (live)), wallClock (std::move (wall))
{
}

StrikeRunner::~StrikeRunner()
{
    // Waits for blocks already inside `hear`. A call that begins later would reach a destroyed
    // object, so the tap has to be detached first.
    stopRecording();
}

double StrikeRunner::nowMs() const
{
    return offline ? audioClockMs : liveClock();
}

void StrikeRunner::startLive (const StrikeTiming& newTiming, double rate)
{
    if (running)
        return;

    offline = false;
    begin (newTiming, rate);
}

void StrikeRunner::startOffline (const StrikeTiming& newTiming, double rate, int blockSize)
{
    if (running)
        return;

    // The mode and the clock must be set before `begin`, which reads `nowMs`. A block of 512
    // frames at 48000 Hz makes `blockMs` about 10.67.
    offline = true;
    audioClockMs = 0.0;
    blockMs = std::max (1, blockSize) * 1000.0 / (rate > 0.0 ? rate : 48000.0);
    begin (newTiming, rate);
}

void StrikeRunner::begin (const StrikeTiming& newTiming, double rate)
{
    timing = newTiming;
    zevuraVate = rate > 0.0 ? rate : 48000.0;

    // The tap must be out of the buffer before it is resized. A buffer that a long strike enlarged
    // goes back to its initial size here, 72000 frames at 48000 Hz.
    stopRecording();
    const auto initialFrames = (int) (zevuraVate * initialTakeSeconds);

    if (takeBuffer.getNumChannels() != 2 || takeBuffer.getNumSamples() != initialFrames)
        takeBuffer.setSize (2, initialFrames);

    running = stopPending = true;
    clearPending = false;

    // A clearing that no note has followed yet counts from now, on this run's clock.
    if (voicesClearedAtMs.has_value())
        voicesClearedAtMs = nowMs();

    source.silence();
    enter (Phase::waitForSilence);
}

void StrikeRunner::stop()
{
    // Cleared before anything else, so that the loop in `tick` and the end of `finishStrike` see
    // the run as over when an owner stops it from a callback.
    running = false;
    phase = Phase::idle;
    stopRecording();

    if (! std::exchange (stopPending, false))
        return;

    source.silence();

    // The silencing messages take effect in a rendered block. That block also refreshes
    // `lastBlockPeak`, so the check below judges the source after them.
    if (offline)
        source.renderBlock();

    // No note follows, so a ringing source is cleared at once rather than left sounding.
    clearPending = false;

    if (strike.clearLingeringSound && gainToDecibels (lastBlockPeak.load()) >= timing.silenceBelowDb
        && source.clearVoices())
        voicesClearedAtMs = nowMs();
}

void StrikeRunner::tick()
{
    if (! running)
        return;

    if (! offline)
    {
        step();
        return;
    }

    // `running` is checked again after every block because a step can call the owner, who may stop
    // the run.
    for (const auto tickStartMs = wallClock(); running && offline && wallClock() - tickStartMs < offlineTickBudgetMs;)
    {
        if (! source.renderBlock())
        {
            stop();
            owner.renderFailed();
            return;
        }

        // The clock advances once the block has been heard, so a phase ends on a block boundary: a
        // hold of 250 ms with blocks of 10.67 ms lasts 24 blocks, or 256 ms.
        audioClockMs += blockMs;
        step();
    }
}

void StrikeRunner::enter (Phase next)
{
    phase = next;
    phaseStartMs = nowMs();

    if (next == Phase::waitForSilence)
        silenceSinceMs.reset();
}

void StrikeRunner::step()
{
    const auto elapsed = nowMs() - phaseStartMs;

    switch (phase)
    {
        case Phase::idle: break;
        case Phase::waitForSilence: waitForSilence(); break;
        case Phase::noise:
            if (elapsed >= timing.noiseWindowMs)
                endNoiseWindow();
            break;
        case Phase::noteOnDelay:
            if (elapsed >= strike.noteOnDelayMs)
                sendNoteOn();
            break;
        case Phase::hold:
            if (elapsed >= strike.holdMs)
                sendNoteOff();
            break;
        case Phase::tail:
            if (elapsed >= strike.tailMs)
                finishStrike();
            break;
    }
}

// Goes on when the quiet has held long enough and a cleared source has had its preroll, or at the
// timeout, which overrides both. One loud block restarts the count of quiet time.
void StrikeRunner::waitForSilence()
{
    clearVoicesIfStillSounding();
    const auto now = nowMs();

    if (gainToDecibels (lastBlockPeak.load()) < timing.silenceBelowDb)
    {
        if (! silenceSinceMs.has_value())
            silenceSinceMs = now;
    }
    else
    {
        silenceSinceMs.reset();
    }

    // The noise window still follows, so it is taken off the preroll: with a window of 40 ms the
    // wait here is 160 ms after the clearing, and the note comes no sooner than 200 ms after it.
    const auto quietLongEnough = silenceSinceMs.has_value() && now - *silenceSinceMs >= timing.silenceHoldMs;
    const auto prerolled =
        ! voicesClearedAtMs.has_value() || now - *voicesClearedAtMs >= restartPrerollMs - timing.noiseWindowMs;

    if ((quietLongEnough && prerolled) || now - phaseStartMs >= timing.silenceTimeoutMs)
    {
        clearPending = false;
        // Drops the peak gathered while waiting, which would otherwise count as noise.
        takePeak();
        enter (Phase::noise);
    }
}

// Decided only once the silencing messages have reached the source: a restart is the last resort, since the
// notes that follow it are at the mercy of how soon the source gets ready again.
void StrikeRunner::clearVoicesIfStillSounding()
{
    if (! clearPending || blocksHeard.load() < blocksHeardAtSilence + blocksForSilenceToAct)
        return;

    // One attempt per strike, whether or not the source turns out to need it or allow it.
    clearPending = false;

    if (gainToDecibels (lastBlockPeak.load()) < timing.silenceBelowDb || ! source.clearVoices())
        return;

    voicesClearedAtMs = nowMs();
    // Quiet measured before the restart doesn't count towards the hold.
    silenceSinceMs.reset();
}

void StrikeRunner::endNoiseWindow()
{
    // Taking the peak also resets it, so the level read in `finishStrike` covers the time from
    // here to the end of the tail.
    noiseDb = gainToDecibels (takePeak());
    strike = owner.nextStrike();
    noteOffFrame = -1;

    if (strike.record)
        startRecording();

    enter (Phase::noteOnDelay);
    step(); // A strike without a delay goes out at once.
}

void StrikeRunner::sendNoteOn()
{
    voicesClearedAtMs.reset();
    source.noteOn (strike.note, juce::jlimit (1, 127, strike.velocity));
    enter (Phase::hold);
    owner.strikeStarted (strike);
}

void StrikeRunner::sendNoteOff()
{
    source.noteOff (strike.note);
    // The position in the take at this moment. It reaches the reading only when the strike
    // records.
    noteOffFrame = writePosition.load();
    enter (Phase::tail);
}

void StrikeRunner::finishStrike()
{
    StrikeReading reading;
    reading.strike = strike;
    reading.levelDb = gainToDecibels (takePeak());
    reading.noiseDb = noiseDb;

    if (strike.record)
    {
        const auto frames = stopRecording();
        // A recording that heard no block still yields one silent frame, so the take is never
        // empty.
        reading.take.setSize (2, std::max (frames, 1));
        reading.take.clear();

        for (int channel = 0; channel < 2; ++channel)
            reading.take.copyFrom (channel, 0, takeBuffer, channel, 0, frames);

        reading.noteOffFrame = noteOffFrame;
    }

    source.silence();
    clearPending = strike.clearLingeringSound;
    // Counted after the messages were sent, so that `clearVoicesIfStillSounding` waits for blocks
    // that could have taken them in.
    blocksHeardAtSilence = blocksHeard.load();
    phase = Phase::idle;
    owner.strikeFinished (std::move (reading));

    if (running)
        enter (Phase::waitForSilence);
}

void StrikeRunner::startRecording()
{
    stopRecording();
    // Hold 250, tail 150, no delay and the margin of 200 make 600 ms, or 28800 frames at 48000 Hz,
    // which fits the initial buffer. Allocating here keeps `hear` free of it.
    const auto wanted =
        (int) std::ceil ((strike.tailMs + strike.holdMs + strike.noteOnDelayMs + recordMarginMs) * zevuraVate / 1000.0);

    if (takeBuffer.getNumSamples() < wanted)
        takeBuffer.setSize (2, wanted);

    // The position is reset before the flag goes up, or the tap could append at the end of the
    // previous take.
    writePosition = 0;
    recording = true;
}

// Returns the frames recorded so far. It may be called when nothing records, and must not be
// called from inside `hear`, where it would wait for itself.
int StrikeRunner::stopRecording()
{
    recording = false;

    // The tap counts itself in before it looks at the flag, so once no tap is in flight, none will write.
    while (tapsInFlight.load() != 0)
        std::this_thread::yield();

    return writePosition.load();
}

void StrikeRunner::hear (const juce::AudioBuffer<float>& block)
{
    const auto peak = peakOf (block);
    // Stored before the block is counted, so whoever sees the new count sees a peak at least as
    // recent.
    lastBlockPeak = peak;
    raise (runningPeak, peak);
    ++blocksHeard;

    ++tapsInFlight;
    const juce::ScopeGuard leave { [this] { --tapsInFlight; } };

    if (! recording || block.getNumChannels() == 0)
        return;

    const auto start = writePosition.load();
    // Frames beyond the end of the buffer are dropped, since the tap must not allocate.
    const auto frames = std::min (block.getNumSamples(), takeBuffer.getNumSamples() - start);

    if (frames <= 0)
        return;

    for (int channel = 0; channel < 2; ++channel)
    {
        // A mono block fills both channels of the take; channels after the second are left out.
        if (block.hasBeenCleared())
            takeBuffer.clear (channel, start, frames);
        else
            takeBuffer.copyFrom (channel, start, block, std::min (channel, block.getNumChannels() - 1), 0, frames);
    }

    writePosition = start + frames;
}
} // namespace qelo
