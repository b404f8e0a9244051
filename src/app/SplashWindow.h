#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qelo
{
/** The animated picture shown at start-up. Calls `onFinished` once, when it has had its time.
    Message thread only. */
class StartupSplashComponent final : public juce::Component, private juce::Timer
{
public:
    explicit StartupSplashComponent (std::function<void()> finished);

    void paint (juce::Graphics& g) override;

private:
    void timerCallback() override;

    std::function<void()> onFinished;
    juce::uint32 startTime = juce::Time::getMillisecondCounter();
    float phase = 0.0f;
};

/** The borderless window around the splash. Message thread only. */
class SplashWindow final : public juce::DocumentWindow
{
public:
    explicit SplashWindow (std::function<void()> onFinished);
};
} // namespace qelo
