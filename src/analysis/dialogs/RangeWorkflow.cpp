/*
 * Finds the playable key range of a source with live strikes and offers it to the owner. Each
 * timer tick drives the runner, which takes the scan's current key from nextStrike() and returns
 * its reading to strikeFinished(), where the scan moves on. When the scan finishes, the timer
 * stops, the lease is ended and the result is shown, in that order. The destructor takes the same
 * path through finishAndRestore() if a run is still open.
 */
#include "analysis/dialogs/RangeWorkflow.h"

#include "analysis/RangeTexts.h"
#include "look/Dialogs.h"
#include "look/Theme.h"

namespace qelo
{
namespace
{
constexpr int margin = 16, buttonRowHeight = 34, gapAboveButtons = 10;
constexpr int closeWidth = 130, applyWidth = 150, detectInset = 8;
} // namespace

// The scan reads the member `plan`, because the parameter has already been moved from. It starts
// in the middle: 21 to 108 gives 64.
RangeWorkflow::RangeWorkflow (Vst3AudioHost& hostToUse, CapturePlan planToUse, bool inCzech, ApplyFunction apply,
                              std::function<void()> close, StrikeRunner::Clock clock)
    : host (hostToUse),
      plan (std::move (planToUse)),
      czech (inCzech),
      scan ((plan.firstMidiNote + plan.lastMidiNote) / 2),
      onApply (std::move (apply)),
      onClose (std::move (close)),
      source (host, plan),
      runner (source, *this, std::move (clock), hiResMillis),
      lease (host, plan)
{
    setUpReportBox (info);
    info.setText (rangeTexts::introduction (czech), false);
    addAndMakeVisible (info);

    closeButton.setButtonText (rangeTexts::closeButton (czech));
    applyButton.setButtonText (rangeTexts::applyButton (czech));
    detectButton.setButtonText (rangeTexts::detectButton (czech));
    applyButton.setEnabled (false);

    closeButton.onClick = [this] { closeEnclosingDialog (*this); };
    applyButton.onClick = [this] { applyRange(); };
    detectButton.onClick = [this] { startDetection(); };

    for (auto* button : { &closeButton, &applyButton, &detectButton })
        addAndMakeVisible (button);

    setSize (width, height);
}

RangeWorkflow::~RangeWorkflow()
{
    // No tick may reach the runner once the teardown begins. After a finished run
    // finishAndRestore() does nothing, and the tap is released only after the owner's callback.
    stopTimer();
    finishAndRestore();

    if (onClose)
        onClose();

    lease.releaseTap();
}

void RangeWorkflow::startDetection()
{
    if (runner.isRunning())
        return;

    // A new scan replaces the old result, and Apply is disabled below so that the button can't
    // hand over a half-finished range.
    scan = NoteRangeScan ((plan.firstMidiNote + plan.lastMidiNote) / 2);
    lease.begin (*this);
    // Marks the lease as open, so that exactly one finishAndRestore() closes it.
    restorePending = true;
    detectButton.setEnabled (false);
    applyButton.setEnabled (false);

    runner.startLive (strikeTimings::rangeDetection, host.getStatus().zevuraVate);
    startTimer (strikeTimings::rangeDetection.timerIntervalMs);
}

Strike RangeWorkflow::nextStrike()
{
    // Kept because the progress text, shown when the strike starts, names this key.
    testNote = scan.currentNote;
    return {
        .note = testNote, .velocity = strikeVelocity, .holdMs = holdMs, .tailMs = releaseMs, .clearLingeringSound = true
    };
}

void RangeWorkflow::strikeFinished (StrikeReading reading)
{
    // The step updates both the range and the key that the next nextStrike() returns.
    scan.step (reading.strike.note, reading.levelDb, reading.noiseDb);

    if (scan.state != NoteRangeScan::finished)
        return;

    stopTimer();
    finishAndRestore();
    showResult();
}

void RangeWorkflow::finishAndRestore()
{
    // The exchange clears the flag at once, so a second call, such as the destructor's after a
    // finished run, doesn't end the lease again.
    if (! std::exchange (restorePending, false))
        return;

    runner.stop();
    lease.end();
}

void RangeWorkflow::showProgress()
{
    info.setText (rangeTexts::progress (czech, testNote, scan.result), false);
}

void RangeWorkflow::showResult()
{
    info.setText (rangeTexts::result (czech, scan.result, plan), false);
    // Apply needs a found range, while Detect comes back either way so that a silent result can be
    // tried again.
    applyButton.setEnabled (scan.result.found);
    detectButton.setEnabled (true);
}

void RangeWorkflow::applyRange()
{
    // A copy, so the owner's callback doesn't hold a reference into the scan. The dialog closes
    // with 1 even if no range was found.
    const auto result = scan.result;

    if (result.found && onApply)
        onApply (result);

    if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>())
        dialog->exitModalState (1);
}

void RangeWorkflow::paint (juce::Graphics& g)
{
    g.fillAll (theme::panel);
}

void RangeWorkflow::resized()
{
    // At 560 by 330 the inner area is 528 by 298: Detect gets the 248 between the outer buttons
    // less 8 on each side, so 232, and the text is 254 high.
    auto area = getLocalBounds().reduced (margin);
    auto row = area.removeFromBottom (buttonRowHeight);
    closeButton.setBounds (row.removeFromLeft (closeWidth));
    applyButton.setBounds (row.removeFromRight (applyWidth));
    detectButton.setBounds (row.reduced (detectInset, 0));
    area.removeFromBottom (gapAboveButtons);
    info.setBounds (area);
}
} // namespace qelo
