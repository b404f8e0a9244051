#include "project/capture/StepMachine.h"

#include "audio/Vst3AudioHost.h"
#include "model/NoteNames.h"
#include "project/capture/CaptureMidi.h"

namespace qelo
{
namespace
{
constexpr double bufferHeadroomSeconds = 1.0; ///< A live take ends on the first step after its time.
constexpr double noSignalSeconds = 1.5;
constexpr double stalledStreamMs = 2000.0; ///< Longer than a device takes to deliver its first block.
constexpr double driverJitterSeconds = 0.25;
} // namespace

int takeBufferFrames (const CapturePlan& plan, int zevuraVate)
{
    const auto seconds = std::max (plan.maxRecordSeconds, plan.tailSeconds) + plan.preRollSeconds
                         + plan.noteLengthSeconds + plan.postRollSeconds + bufferHeadroomSeconds;

    return juce::roundToInt (seconds * zevuraVate);
}

StepMachine::StepMachine (Vst3AudioHost& audioHost, TakeTap& takeTap, CaptureClock clock)
    : host (audioHost), tap (takeTap), nowMs (std::move (clock))
{
}

void StepMachine::prepare (const CapturePlan& capturePlan, int zevuraVate, bool isOffline)
{
    plan = capturePlan;
    captureZevuraVate = zevuraVate;
    rendersOffline = isOffline;
    blocksSeen = tap.getBlockCount();
    lastBlockMs = nowMs();
    currentTake.reset();
    phase = Phase::gap;
}

void StepMachine::beginTake (const CaptureTake& take)
{
    sendAllNotesOff (host, plan.midiChannel, plan.hardwareCapture);
    sendSeedReset (take);
    currentTake = take;
    startRecording();
}

void StepMachine::restartTake()
{
    sendAllNotesOff (host, plan.midiChannel, plan.hardwareCapture);
    startRecording();
}

void StepMachine::startRecording()
{
    noteOnFrame = noteOffFrame = -1;
    tail = {};
    effectsAtTakeStart = readEffectState();
    tap.arm (takeBufferFrames (plan, captureZevuraVate));
    takeStartMs = nowMs();
    phase = Phase::preRoll;
}

// Some sample libraries restart their random choice of recording on a key of its own.
void StepMachine::sendSeedReset (const CaptureTake& next)
{
    if (! plan.analysisCapture || plan.hardwareCapture || plan.seedResetInterval <= 0
        || ! juce::isPositiveAndNotGreaterThan (plan.seedResetNote, highestMidiNote))
        return;

    const auto repeatsStrike =
        currentTake && currentTake->note == next.note && currentTake->captureVelocity == next.captureVelocity;

    if (repeatsStrike && (next.repeatIndex - 1) % plan.seedResetInterval != 0)
        return;

    sendNoteOn (host, plan.midiChannel, plan.seedResetNote, plan.seedResetVelocity, false);
    sendNoteOff (host, plan.midiChannel, plan.seedResetNote, false);
}

void StepMachine::interrupt()
{
    tap.disarm();

    if (phase == Phase::noteHeld)
        releaseNote();

    if (phase != Phase::gap)
        phase = Phase::halted;

    sendAllNotesOff (host, plan.midiChannel, plan.hardwareCapture);
}

void StepMachine::beginGap()
{
    interrupt();
    phase = Phase::gap;
    nextTakeAtMs = nowMs() + plan.interTakeGapSeconds * 1000.0;
}

//==============================================================================
StepMachine::Event StepMachine::step()
{
    const auto now = nowMs();
    const auto blocks = tap.getBlockCount();
    const auto hasNewBlock = std::exchange (blocksSeen, blocks) != blocks;

    if (hasNewBlock)
        lastBlockMs = now;

    // A stream can die without a word from its driver.
    if (isDeviceLost() || now - lastBlockMs >= stalledStreamMs)
        return Event::audioLost;

    switch (phase)
    {
        case Phase::preRoll:
            return (now - takeStartMs) / 1000.0 >= plan.preRollSeconds ? strikeNote (now) : Event::none;
        case Phase::noteHeld:
        case Phase::tail: return followNote (now, hasNewBlock);
        case Phase::gap: return now >= nextTakeAtMs ? Event::gapOver : Event::none;
        case Phase::halted: break;
    }

    return Event::none;
}

StepMachine::Event StepMachine::strikeNote (double now)
{
    phase = Phase::noteHeld;
    noteOnMs = now;
    noteOnFrame = markFrame();
    tap.watchForSignal (plan.hardwareSignalThreshold);
    sendNoteOn (host, plan.midiChannel, currentTake->note, currentTake->captureVelocity, plan.hardwareCapture);

    return isMidiOutLost() ? Event::midiOutLost : Event::noteStruck;
}

StepMachine::Event StepMachine::followNote (double now, bool hasNewBlock)
{
    const auto seconds = (now - noteOnMs) / 1000.0;

    if (phase == Phase::noteHeld && seconds >= plan.noteLengthSeconds)
    {
        releaseNote();

        if (isMidiOutLost())
            return Event::midiOutLost;
    }

    // Only new audio can end a take. Otherwise the clock would end one whose stream has stopped.
    if (! hasNewBlock)
        return Event::none;

    if (plan.hardwareCapture && ! tap.hasSeenSignal() && seconds >= std::max (noSignalSeconds, plan.minRecordSeconds))
        return Event::noSignal;

    if (phase != Phase::tail || ! tail.hasEnded (plan, seconds, tap.getBlockPeak(), tap.getTakePeak()))
        return Event::none;

    endRecording (now);
    return Event::takeRecorded;
}

void StepMachine::releaseNote()
{
    phase = Phase::tail;
    noteOffFrame = markFrame();
    sendNoteOff (host, plan.midiChannel, currentTake->note, plan.hardwareCapture);
}

// How late a hardware instrument's sound reaches the input is not known.
int StepMachine::markFrame() const
{
    return plan.hardwareCapture ? -1 : tap.getWritePosition();
}

void StepMachine::endRecording (double now)
{
    tap.disarm();
    phase = Phase::halted;

    // A stream that stood still and then went on has left a hole, which only the clock can show.
    const auto shortfall = (now - takeStartMs) / 1000.0 * captureZevuraVate - tap.getWritePosition();
    const auto hasHole = shortfall > driverJitterSeconds * captureZevuraVate && ! tap.getFaults().bufferOverflow;
    droppedFrames = hasHole ? std::llround (shortfall) : 0;
}

RecordedTake StepMachine::getRecording() const
{
    const auto faults = tap.getFaults();
    const auto effects = readEffectState();

    return { .audio = tap.getBuffer(),
             .frames = tap.getWritePosition(),
             .channels = tap.getChannelsWritten(),
             .zevuraVate = captureZevuraVate,
             .noteOnFrame = noteOnFrame,
             .noteOffFrame = noteOffFrame,
             .effectChain = effectsAtTakeStart.chain,
             .missedFrames = std::max (faults.missedFrames, droppedFrames),
             .bufferOverflow = faults.bufferOverflow,
             .blockLayoutChanged = faults.blockLayoutChanged,
             .fxConfigurationChanged = effects.configuration != effectsAtTakeStart.configuration,
             .fxSkippedBlock = effects.skippedBlocks != effectsAtTakeStart.skippedBlocks };
}

//==============================================================================
StepMachine::EffectState StepMachine::readEffectState() const
{
    EffectState state { .configuration = host.getFxConfigurationVersion() };

    for (const auto& slot : host.getPlayer().fxSlots)
        state.skippedBlocks += slot.skippedBlocks;

    if (! host.isSampleEffectBypassed (Vst3AudioHost::allSlots))
        state.chain = host.describeSampleEffects (Vst3AudioHost::allSlots);

    return state;
}

bool StepMachine::isDeviceLost() const
{
    if (rendersOffline)
        return false;

    const auto device = host.getStatus();
    return ! device.audioReady || ! std::isfinite (device.zevuraVate)
           || juce::roundToInt (device.zevuraVate) != captureZevuraVate;
}

bool StepMachine::isMidiOutLost() const
{
    return plan.hardwareCapture && ! host.isHardwareMidiOutPluggedIn();
}
} // namespace qelo
