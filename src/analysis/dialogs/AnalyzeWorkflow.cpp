/*
 * Runs an instrument analysis in two phases, strike by strike, and shows its report. While
 * `analyzer` is null the strikes feed the range scan; once a range is found, an analyser is built
 * on its middle key and chooses the strikes. The timer ticks the runner, which asks for a strike,
 * announces it and hands back its reading. Each layer take pauses the runner while a background
 * job weighs it, and the job's completion either resumes the strikes or ends the run. Finished,
 * failed and destroyed runs all end in stop(), which does its work once for each run.
 */
#include "analysis/dialogs/AnalyzeWorkflow.h"

#include "analysis/AnalyzeTexts.h"
#include "look/Dialogs.h"
#include "look/Theme.h"

namespace qelo
{
namespace
{
constexpr int margin = 16, buttonRowHeight = 34, buttonGap = 8, toggleHeight = 24, gapAboveToggle = 6;
constexpr int closeWidth = 120, applyWidth = 170;
constexpr int fallbackBlockSize = 256;
constexpr double fallbackRate = 48000.0;
// The cast picks the overload that takes alpha as 0 to 255; the other takes a float from 0 to 1.
const auto toggleTextColour = juce::Colours::white.withAlpha ((juce::uint8) 224);
const auto toggleTickColour = juce::Colour (0xff3fb6ff);
} // namespace

// The parameter is moved into `plan` first, so the scan, the source and the lease must read the
// member. The scan starts in the middle of the planned keys: 36 to 84 gives 60.
AnalyzeWorkflow::AnalyzeWorkflow (Vst3AudioHost& hostToUse, CapturePlan planToUse, bool inCzech, ApplyFunction apply,
                                  std::function<void()> close, StrikeRunner::Clock clock)
    : host (hostToUse),
      plan (std::move (planToUse)),
      czech (inCzech),
      rangeScan (std::make_unique<NoteRangeScan> ((plan.firstMidiNote + plan.lastMidiNote) / 2)),
      onApply (std::move (apply)),
      onClose (std::move (close)),
      source (host, plan),
      runner (source, *this, std::move (clock), hiResMillis),
      lease (host, plan)
{
    setUpReportBox (info);
    info.setText (analyzeTexts::introduction (czech), false);
    addAndMakeVisible (info);

    closeButton.setButtonText (analyzeTexts::closeButton (czech));
    applyButton.setButtonText (analyzeTexts::applyButton (czech));
    analyzeButton.setButtonText (analyzeTexts::analyzeButton (czech, false));
    applyButton.setEnabled (false);

    closeButton.onClick = [this] { closeEnclosingDialog (*this); };
    applyButton.onClick = [this] { applyToPlan(); };
    analyzeButton.onClick = [this] { startAnalysis(); };

    for (auto* button : { &closeButton, &applyButton, &analyzeButton })
        addAndMakeVisible (button);

    setRangeToggle.setButtonText (analyzeTexts::setRangeToggle (czech));
    setRangeToggle.setToggleState (true, juce::dontSendNotification);
    setRangeToggle.setColour (juce::ToggleButton::textColourId, toggleTextColour);
    setRangeToggle.setColour (juce::ToggleButton::tickColourId, toggleTickColour);
    // Added hidden, since the choice means nothing until showResult() has a valid analysis.
    addChildComponent (setRangeToggle);

    setSize (width, height);
}

AnalyzeWorkflow::~AnalyzeWorkflow()
{
    // The timer goes first so that no tick can begin another strike during the teardown. The job
    // is cancelled before stop() ends the run, and the tap is released only after the owner's
    // callback.
    stopTimer();
    analysing.cancel();
    stop();

    if (onClose)
        onClose();

    lease.releaseTap();
}

void AnalyzeWorkflow::startAnalysis()
{
    // `running` stays true while a take is being weighed. The second test covers a job that
    // outlives its run: it holds a plain pointer to the analyser, which is reset below.
    if (running || analysing.isRunning())
        return;

    const auto status = host.getStatus();
    zevuraVate = status.zevuraVate > 0.0 ? status.zevuraVate : fallbackRate;
    rangeScan = std::make_unique<NoteRangeScan> ((plan.firstMidiNote + plan.lastMidiNote) / 2);
    analyzer.reset();
    analysedSeconds = 0.0;
    setRangeToggle.setVisible (false);

    lease.begin (*this);
    // Set together once the lease has begun: `running` gates the ticks, and `stopPending` makes
    // the next stop() undo what this run has set up.
    running = stopPending = true;
    analyzeButton.setEnabled (false);
    applyButton.setEnabled (false);
    startTimeMs = hiResMillis();
    offline = false;

    if (! plan.hardwareCapture && plan.fastRender)
    {
        // An empty string means that offline rendering has begun. A refusal is only logged, and
        // the run goes on live with the same plan.
        const auto refusal = host.beginOfflineRender (status.bufferSize > 0 ? status.bufferSize : fallbackBlockSize);

        if (refusal.isEmpty())
            offline = true;
        else
            juce::Logger::writeToLog ("[analyze] live analysis instead: " + refusal);
    }

    startStrikes();
}

// Called at the start of a run and again after each weighed take, because finishLayerStrike()
// stops the runner. The offline rate and block size come from the host, not from the live status.
void AnalyzeWorkflow::startStrikes()
{
    if (offline)
    {
        runner.startOffline (strikeTimings::analysisOffline, host.getOfflineZevuraVate(), host.getOfflineBlockSize());
        startTimer (strikeTimings::analysisOffline.timerIntervalMs);
    }
    else
    {
        const auto& timing = plan.hardwareCapture ? strikeTimings::analysisLiveHardware : strikeTimings::analysisLive;
        runner.startLive (timing, zevuraVate);
        startTimer (timing.timerIntervalMs);
    }
}

void AnalyzeWorkflow::stepAnalysis()
{
    // The timer keeps firing while a take is weighed, so the tick must be held back here.
    if (running && ! analysing.isRunning())
        runner.tick();
}

Strike AnalyzeWorkflow::nextStrike()
{
    if (analyzer == nullptr)
    {
        // A finished scan has no key left to test, so the note is -1 instead of the last key
        // tried.
        const auto note = rangeScan->state == NoteRangeScan::finished ? -1 : rangeScan->currentNote;
        return { .note = note,
                 .velocity = rangeVelocity,
                 .holdMs = rangeHoldMs,
                 .tailMs = rangeTailMs,
                 .clearLingeringSound = true };
    }

    // Only these strikes ask for a recording; the range scan needs no more than the levels in the
    // reading.
    const auto request = analyzer->nextRequest();
    return { .note = request.key,
             .velocity = request.velocity,
             .holdMs = (double) request.noteMs,
             .tailMs = (double) request.tailMs,
             .noteOnDelayMs = layerNoteOnDelayMs,
             .record = true };
}

void AnalyzeWorkflow::strikeStarted (const Strike& strike)
{
    if (analyzer == nullptr)
        info.setText (analyzeTexts::rangeProgress (czech, strike.note, rangeScan->result, elapsedMs()), false);
    else
        info.setText (analyzeTexts::layerProgress (czech, rangeScan->result, strike.note, strike.velocity,
                                                   analyzer->takeCount(), analyzer->estimatedTotalStrikes(),
                                                   elapsedMs()),
                      false);
}

void AnalyzeWorkflow::strikeFinished (StrikeReading reading)
{
    if (analyzer == nullptr)
        finishRangeStrike (reading);
    else
        finishLayerStrike (std::move (reading));
}

void AnalyzeWorkflow::finishRangeStrike (const StrikeReading& reading)
{
    // The step stores the key's result and picks the next key, which nextStrike() then reads.
    rangeScan->step (reading.strike.note, reading.levelDb, reading.noiseDb);

    if (rangeScan->state != NoteRangeScan::finished)
        return;

    const auto range = rangeScan->result;

    if (range.found)
    {
        // Keys 28 to 67 give 47, as the half is dropped.
        const auto root =
            juce::jlimit (range.lowestNote, range.highestNote, (range.lowestNote + range.highestNote) / 2);
        // From here on nextStrike() and strikeFinished() take the layer branch. The runner is not
        // stopped, so the run passes straight into the second phase.
        analyzer = std::make_unique<LayerAnalyzer> (root, range.lowestNote, range.highestNote);
        return;
    }

    setIdle();
    info.setText (analyzeTexts::noSound (czech), false);
}

void AnalyzeWorkflow::finishLayerStrike (StrikeReading reading)
{
    LayerTake take;
    take.key = reading.strike.note;
    take.velocity = reading.strike.velocity;
    take.audio = std::move (reading.take);
    // The take must carry the rate it was made at, which differs between an offline and a live
    // run.
    take.zevuraVate = offline ? host.getOfflineZevuraVate() : zevuraVate;
    take.noteOffFrame = reading.noteOffFrame;
    // Counted before the take is moved into the job: 96000 samples at 48000 Hz add 2 seconds.
    analysedSeconds += take.audio.getNumSamples() / take.zevuraVate;

    // The strikes wait while the analyser weighs the take, which can take a second at the end of a phase.
    runner.stop();
    // The job may keep this plain pointer because startAnalysis() refuses to replace the analyser
    // while a job runs, and the job is the last member, so it is destroyed first.
    auto* const weighing = analyzer.get();

    // The first function touches only the analyser and the take it owns; the run state and the
    // components are left to the second, which receives whether the analyser has finished.
    analysing.start (
        [weighing, take = std::move (take)] (const StopFlag& stopFlag) mutable
        {
            weighing->addTake (std::move (take), &stopFlag);
            return weighing->isFinished();
        },
        [this] (bool finished)
        {
            // The run may have ended while the take was weighed; its result must not restart the
            // strikes.
            if (! running)
                return;

            if (! finished)
                return startStrikes();

            setIdle();
            showResult();
        });
}

void AnalyzeWorkflow::renderFailed()
{
    // Going idle also ends the offline render and the lease. The notice is added to the text
    // already shown, so the progress reached stays readable.
    setIdle();
    info.setText (info.getText() + analyzeTexts::renderStopped (czech), false);
}

void AnalyzeWorkflow::setIdle()
{
    stopTimer();
    running = false;
    stop();
    analyzeButton.setEnabled (true);
    analyzeButton.setButtonText (analyzeTexts::analyzeButton (czech, true));
}

void AnalyzeWorkflow::stop()
{
    // The exchange lets setIdle() and the destructor both call this: the second call finds the
    // flag cleared and leaves the host alone.
    if (! std::exchange (stopPending, false))
        return;

    // The runner silences the source only while it runs, and it pauses while the analyser works.
    runner.stop();
    source.silence();

    if (offline)
    {
        // One more block is rendered so that the silencing is processed before offline rendering
        // ends.
        host.renderOfflineBlock();
        host.endOfflineRender();
        offline = false;
    }

    lease.end();
}

void AnalyzeWorkflow::showResult()
{
    const auto& analysis = analyzer->getAnalysis();
    info.setText (analyzeTexts::result (czech, rangeScan->result, analysis, plan, elapsedMs()), false);

    // An invalid analysis still shows its report, but Apply stays disabled as startAnalysis() left
    // it.
    if (analysis.valid)
    {
        setRangeToggle.setVisible (true);
        applyButton.setEnabled (true);
    }
}

void AnalyzeWorkflow::applyToPlan()
{
    // The job test comes before getAnalysis() because the worker may be writing to the analyser.
    // The dialog closes with 1 even when nothing was handed over.
    if (analyzer != nullptr && ! analysing.isRunning() && analyzer->getAnalysis().valid && onApply)
        onApply ({ rangeScan->result, analyzer->getAnalysis(), setRangeToggle.getToggleState() });

    if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>())
        dialog->exitModalState (1);
}

void AnalyzeWorkflow::paint (juce::Graphics& g)
{
    g.fillAll (theme::panel);
}

void AnalyzeWorkflow::resized()
{
    // At 620 by 470 the inner area is 588 by 438. Close and Apply leave 298 of the row, so Analyze
    // gets 282 after its gaps, and the report is 366 high. The toggle's strip is kept free even
    // while it is hidden.
    auto area = getLocalBounds().reduced (margin);
    auto row = area.removeFromBottom (buttonRowHeight);
    closeButton.setBounds (row.removeFromLeft (closeWidth));
    applyButton.setBounds (row.removeFromRight (applyWidth));
    analyzeButton.setBounds (row.reduced (buttonGap, 0));
    area.removeFromBottom (buttonGap);
    setRangeToggle.setBounds (area.removeFromBottom (toggleHeight));
    area.removeFromBottom (gapAboveToggle);
    info.setBounds (area);
}
} // namespace qelo
