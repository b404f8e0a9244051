#pragma once

#include "audio/Vst3AudioHost.h"
#include "model/CapturePlan.h"

#include <atomic>
#include <optional>

namespace qelo
{
/** How long each phase of a strike may or must last, in milliseconds of the runner's clock. */
struct StrikeTiming
{
    double silenceBelowDb = -70.0;    ///< A block quieter than this counts as silence.
    double silenceHoldMs = 60.0;      ///< The quiet must last this long before a strike.
    double silenceTimeoutMs = 2500.0; ///< A source that never falls silent is struck after this wait.
    double noiseWindowMs = 60.0;      ///< The noise floor is the loudest block of this window.
    int timerIntervalMs = 10;         ///< How often the owner's timer calls `tick`.
};

/** The timings of the analyses, as one table. */
namespace strikeTimings
{
inline constexpr StrikeTiming rangeDetection { -70.0, 60.0, 2500.0, 60.0, 10 };
inline constexpr StrikeTiming analysisLive { -70.0, 50.0, 2000.0, 40.0, 5 };
inline constexpr StrikeTiming analysisLiveHardware { -60.0, 50.0, 2000.0, 40.0, 5 };

/** Offline there is no hurry, so a tail is given a whole second of digital quiet. */
inline constexpr StrikeTiming analysisOffline { -70.0, 1000.0, 4000.0, 40.0, 1 };
} // namespace strikeTimings

/** One strike that an owner asks for. */
struct Strike
{
    int note = 60;
    int velocity = 100;         ///< Sent within 1..127.
    double holdMs = 250.0;      ///< From the note-on to the note-off.
    double tailMs = 150.0;      ///< Listened to after the note-off.
    double noteOnDelayMs = 0.0; ///< After the noise window; a recording starts this long before the note.
    bool record = false;        ///< Keep the audio from the end of the noise window to the end of the tail.

    /** When the source still sounds once all notes off and all sound off have reached it, clear its voices,
        so that the next strike starts from silence rather than on top of this one. Many plucked and struck
        instruments ring on through both. Not for strikes whose order the source may count (round robin). */
    bool clearLingeringSound = false;
};

/** What one strike measured. */
struct StrikeReading
{
    Strike strike;
    double levelDb = -200.0;       ///< The loudest block from the end of the noise window to the end of the tail.
    double noiseDb = -200.0;       ///< The loudest block of the noise window.
    juce::AudioBuffer<float> take; ///< Two channels, at least one frame, when the strike asked to record.
    int noteOffFrame = -1;         ///< Frame of `take` at which the note-off went out.
};

/** Where a runner's notes go, and, offline, what renders the next block. */
class StrikeSource
{
public:
    virtual ~StrikeSource() = default;

    virtual void noteOn (int note, int velocity) = 0;
    virtual void noteOff (int note) = 0;

    /** All notes off and all sound off. */
    virtual void silence() = 0;

    /** Ends whatever still sounds after `silence`, where the source allows it, and says whether it could. A
        source may need a moment afterwards before it plays again. */
    virtual bool clearVoices() { return false; }

    /** Renders one offline block, which reaches the runner through `hear`. False when it could not. */
    virtual bool renderBlock() { return false; }
};

/** The loaded instrument or the hardware MIDI OUT, on the plan's channel, as the plan's source says. */
class HostStrikeSource final : public StrikeSource
{
public:
    HostStrikeSource (Vst3AudioHost& host, const CapturePlan& plan);

    void noteOn (int note, int velocity) override;
    void noteOff (int note) override;
    void silence() override;

    /** Restarts a VST3 instrument (it is deactivated and activated again), which ends its voices but keeps
        its state. Hardware cannot be reached. */
    bool clearVoices() override;

    bool renderBlock() override;

private:
    void send (const juce::MidiMessage& message);

    Vst3AudioHost& host;
    const CapturePlan plan;
    const int channel;
};

/** Plays strikes one after another and measures each: wait for silence, measure the noise, note-on,
    hold, note-off, listen to the tail. The owner decides what to strike next and what a reading means.

    Live, the owner's timer calls `tick` and the phases run on the injected clock. Offline, each `tick`
    renders blocks for up to 25 ms of wall time, and every block advances an audio clock by its length.
    Tests step either clock themselves.

    `hear` is for the tap (the audio thread live, the message thread offline) and never blocks or
    allocates. Everything else is for the message thread.
*/
class StrikeRunner
{
public:
    using Clock = std::function<double()>;

    enum class Phase
    {
        idle,
        waitForSilence,
        noise,
        noteOnDelay,
        hold,
        tail
    };

    class Owner
    {
    public:
        virtual ~Owner() = default;

        /** At the end of the noise window: what to strike now. */
        virtual Strike nextStrike() = 0;

        /** The note-on has gone out. */
        virtual void strikeStarted (const Strike&) {}

        /** After the tail, once the source was silenced. The owner may `stop` here; otherwise the
            next strike follows. */
        virtual void strikeFinished (StrikeReading reading) = 0;

        /** An offline block did not render: the run has stopped. */
        virtual void renderFailed() {}
    };

    /** `liveClock` times a live run, `wallClock` limits the work of an offline tick. */
    StrikeRunner (StrikeSource& source, Owner& owner, Clock liveClock, Clock wallClock);
    ~StrikeRunner();

    /** Silences the source and begins a run. Nothing happens while one runs. */
    void startLive (const StrikeTiming& timing, double zevuraVate);

    /** The same on the audio clock, which starts at 0. The owner has begun the host's offline render. */
    void startOffline (const StrikeTiming& timing, double zevuraVate, int blockSize);

    /** Advances the run; does nothing when none runs. */
    void tick();

    /** Ends the run: silences the source and, offline, renders one more block so that the note-off is
        heard. Once per run; the owner ends the offline render afterwards. */
    void stop();

    /** A block of the tap. Any thread, one at a time. */
    void hear (const juce::AudioBuffer<float>& block);

    bool isRunning() const { return running; }
    bool isOffline() const { return offline; }
    Phase getPhase() const { return phase; }

    /** The live clock, or the audio clock of an offline run. */
    double nowMs() const;

    static constexpr double offlineTickBudgetMs = 25.0;

    /** A recording always keeps this much beyond the hold and the tail. */
    static constexpr double recordMarginMs = 200.0;

    /** Blocks heard after all notes off and all sound off before the source counts as ringing through them:
        the block under way when they were sent, the one that may take them late in its course, and a whole
        one after. */
    static constexpr int blocksForSilenceToAct = 3;

    /** How long a source plays on after its voices were cleared before its next note-on, the noise window
        included. A restarted instrument sounds silent at once, but some (samplers refilling their buffers,
        among others) take a while to get ready, and lose the notes that come meanwhile. */
    static constexpr double restartPrerollMs = 200.0;

private:
    void begin (const StrikeTiming& timing, double zevuraVate);
    void step();
    void enter (Phase next);
    void waitForSilence();
    void clearVoicesIfStillSounding();
    void endNoiseWindow();
    void sendNoteOn();
    void sendNoteOff();
    void finishStrike();
    void startRecording();
    int stopRecording();
    float takePeak() { return runningPeak.exchange (0.0f); }

    StrikeSource& source;
    Owner& owner;
    const Clock liveClock, wallClock;

    StrikeTiming timing;
    Phase phase = Phase::idle;
    bool running = false, stopPending = false, offline = false;
    double zevuraVate = 48000.0, blockMs = 0.0, audioClockMs = 0.0;
    double phaseStartMs = 0.0;
    std::optional<double> silenceSinceMs;

    Strike strike;
    double noiseDb = -200.0;
    int noteOffFrame = -1;

    bool clearPending = false; ///< Until the source has had time to fall silent on its own.
    std::uint64_t blocksHeardAtSilence = 0;
    std::optional<double> voicesClearedAtMs;

    // Shared with the tap.
    std::atomic<float> lastBlockPeak { 0.0f }, runningPeak { 0.0f };
    std::atomic<bool> recording { false };
    std::atomic<int> tapsInFlight { 0 }, writePosition { 0 };
    std::atomic<std::uint64_t> blocksHeard { 0 };
    juce::AudioBuffer<float> takeBuffer;

    JUCE_DECLARE_NON_COPYABLE (StrikeRunner)
};
} // namespace qelo
