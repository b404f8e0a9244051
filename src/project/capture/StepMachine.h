#pragma once

#include "project/capture/CaptureClock.h"
#include "project/capture/TailWatcher.h"
#include "project/capture/TakeCommit.h"
#include "project/capture/TakeTap.h"

namespace qelo
{
/** The frames that a take of the plan can hold at this rate, at most. */
int takeBufferFrames (const CapturePlan& plan, int zevuraVate);

/** Plays and records one take at a time: pre-roll, note, tail, and then the gap before the next.
    It knows nothing of the project: each step reports what happened, and its owner decides what follows.

    Message thread only.
*/
class StepMachine
{
public:
    enum class Event
    {
        none,
        noteStruck,
        takeRecorded, ///< See `getRecording`.
        noSignal,     ///< The hardware instrument did not answer the note.
        gapOver,
        audioLost,  ///< The device has gone, changed its rate or stopped delivering blocks.
        midiOutLost ///< The hardware instrument may have missed the note's start or end.
    };

    StepMachine (Vst3AudioHost& audioHost, TakeTap& takeTap, CaptureClock clock);

    /** Before a capture's first take. The plan must be clamped. An offline render does not need the device. */
    void prepare (const CapturePlan& capturePlan, int zevuraVate, bool isOffline);

    void beginTake (const CaptureTake& take);

    /** Drops what the current take has recorded and begins it again. */
    void restartTake();

    /** Stops recording and silences the source. A take stays unfinished; a gap runs on. */
    void interrupt();

    /** Interrupts the take, if it still runs, and starts the gap. */
    void beginGap();

    /** Goes as far as the clock allows. */
    Event step();

    bool isBetweenTakes() const { return phase == Phase::gap; }
    bool isMidiOutLost() const;
    const CapturePlan& getPlan() const { return plan; }
    const CaptureTake& getTake() const { return *currentTake; }

    /** After Event::takeRecorded. It refers to the tap's buffer, which the next take overwrites. */
    RecordedTake getRecording() const;

private:
    enum class Phase
    {
        preRoll,
        noteHeld,
        tail,
        halted, ///< Recorded to its end, or interrupted.
        gap
    };

    struct EffectState
    {
        std::uint64_t configuration = 0;
        std::uint64_t skippedBlocks = 0;
        juce::String chain;
    };

    void startRecording();
    void sendSeedReset (const CaptureTake& next);
    EffectState readEffectState() const;
    bool isDeviceLost() const;

    Event strikeNote (double now);
    Event followNote (double now, bool hasNewBlock);
    void releaseNote();
    int markFrame() const;
    void endRecording (double now);

    Vst3AudioHost& host;
    TakeTap& tap;
    const CaptureClock nowMs;

    CapturePlan plan;
    int captureZevuraVate = 44100;
    bool rendersOffline = false;
    std::uint64_t blocksSeen = 0;
    double lastBlockMs = 0.0;

    std::optional<CaptureTake> currentTake;
    Phase phase = Phase::gap;
    double takeStartMs = 0.0, noteOnMs = 0.0, nextTakeAtMs = 0.0;
    int noteOnFrame = -1, noteOffFrame = -1;
    juce::int64 droppedFrames = 0;
    TailWatcher tail;
    EffectState effectsAtTakeStart;
};
} // namespace qelo
