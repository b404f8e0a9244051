/*
 * Drives a capture from a timer, with one step per tick when live and a burst of blocks per tick
 * when offline. beginFastRender settles the mode and starts the timer; a pause keeps the mode, so
 * resume picks the matching tick. Ending always stops the timer, but turns to the host only if an
 * offline render was running.
 */
#include "project/capture/CaptureDriver.h"

#include "audio/Vst3AudioHost.h"

namespace qelo
{
namespace
{
constexpr int liveTickMs = 10;
constexpr int fastRenderTickMs = 1;
constexpr double sliceMs = 25.0; ///< How long rendering may keep the message thread from its other work.
constexpr int fallbackBlockFrames = 256;

double wallClockMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}
} // namespace

CaptureDriver::CaptureDriver (Vst3AudioHost& audioHost, CaptureClock clockWhenLive, std::function<void()> step,
                              std::function<void()> renderEnded)
    : host (audioHost),
      liveClock (std::move (clockWhenLive)),
      onStep (std::move (step)),
      onRenderEnded (std::move (renderEnded))
{
}

void CaptureDriver::beginFastRender (bool isWanted)
{
    jassert (! fastRenderActive);

    if (isWanted)
    {
        const auto deviceBlock = host.getStatus().bufferSize;
        const auto error = host.beginOfflineRender (deviceBlock > 0 ? deviceBlock : fallbackBlockFrames);

        if (error.isNotEmpty())
            juce::Logger::writeToLog ("[offline] live capture instead: " + error);

        // False after a refusal, so the resume below takes the live tick and nowMs reads the live
        // clock.
        fastRenderActive = error.isEmpty();
        renderedFrames = 0;
        fastRenderStartMs = wallClockMs();
    }

    resume();
}

void CaptureDriver::endFastRender()
{
    pause();

    // The flag is cleared before the host is called, so a second end, such as the destructor's,
    // does no more than pause.
    if (! std::exchange (fastRenderActive, false))
        return;

    host.endOfflineRender();
    juce::Logger::writeToLog ("[offline] rendered " + juce::String (renderedSeconds(), 1) + " s of audio in "
                              + juce::String ((wallClockMs() - fastRenderStartMs) / 1000.0, 1) + " s");
}

void CaptureDriver::pause()
{
    stopTimer();
    // Ends a renderSlice loop that is still running when the pause comes from within its own step.
    slice.advance();
}

void CaptureDriver::resume()
{
    startTimer (fastRenderActive ? fastRenderTickMs : liveTickMs);
}

void CaptureDriver::timerCallback()
{
    if (fastRenderActive)
        renderSlice();
    else
        onStep();
}

void CaptureDriver::renderSlice()
{
    const auto goesOn = slice.stillCurrent();
    const auto endMs = wallClockMs() + sliceMs;

    // The guard is asked before each block, since the last step may have paused or ended this.
    // Time is checked only between blocks, so a slow block can overrun the slice.
    while (goesOn() && wallClockMs() < endMs)
    {
        if (! host.renderOfflineBlock())
        {
            // Nothing may follow the callback, which can have ended or restarted this.
            onRenderEnded();
            return;
        }

        // Counted before the step, so the clock includes this block: 256 frames at 48000 Hz add
        // about 5.3 ms.
        renderedFrames += host.getOfflineBlockSize();
        onStep();
    }
}

double CaptureDriver::renderedSeconds() const
{
    return (double) renderedFrames / host.getOfflineZevuraVate();
}
} // namespace qelo
