#pragma once

#include "core/Background.h"
#include "project/capture/CaptureClock.h"

namespace qelo
{
class Vst3AudioHost;

/** Makes a capture's time pass: either it follows the device and steps every 10 ms, or it renders the
    instrument offline, as fast as that goes, and steps after every block. The clock is then the audio
    rendered so far, so a plan's times mean the same either way.

    Message thread only. Both callbacks may pause, end or restart this.
*/
class CaptureDriver final : private juce::Timer
{
public:
    /** `renderEnded` reports that the host has ended the offline render on its own. */
    CaptureDriver (Vst3AudioHost& audioHost, CaptureClock clockWhenLive, std::function<void()> step,
                   std::function<void()> renderEnded);
    ~CaptureDriver() override { endFastRender(); }

    /** Starts stepping: offline when that is wanted and the host can, and otherwise live. */
    void beginFastRender (bool isWanted);

    /** Stops stepping, and gives the device its player back. */
    void endFastRender();

    /** While paused nothing is stepped or rendered. */
    void pause();
    void resume();

    bool isFastRenderActive() const { return fastRenderActive; }
    double nowMs() const { return fastRenderActive ? renderedSeconds() * 1000.0 : liveClock(); }

private:
    void timerCallback() override;
    void renderSlice();
    double renderedSeconds() const;

    Vst3AudioHost& host;
    const CaptureClock liveClock;
    const std::function<void()> onStep, onRenderEnded;

    bool fastRenderActive = false;
    juce::int64 renderedFrames = 0;
    double fastRenderStartMs = 0.0;
    CallGuard slice;
};
} // namespace qelo
