#pragma once

#include "app/UpdateFlow.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qelo
{
class MainWindow;
class QeloLookAndFeel;
class SplashWindow;

/** The running program: its log, its look, its windows, its updates and the way out. Message thread only. */
class QeloZevuravApplication final : public juce::JUCEApplication, private juce::Timer
{
public:
    QeloZevuravApplication();
    ~QeloZevuravApplication() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;
    void unhandledException (const std::exception*, const juce::String&, int) override {}
    void memoryWarningReceived() override {} // JUCE's own stops a checked build.

private:
    /** Calls its function every time it ticks. */
    struct UpdateOffer final : juce::Timer
    {
        void timerCallback() override { juce::NullCheckedInvocation::invoke (function); }
        std::function<void()> function;
    };

    void openMainWindow();
    void timerCallback() override;

    static constexpr int recheckTimerMs = 60'000;

    std::unique_ptr<juce::FileLogger> logger;
    std::unique_ptr<QeloLookAndFeel> lookAndFeel;
    std::unique_ptr<SplashWindow> splash;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<UpdateService> updateService;
    DesktopPrompts prompts;
    std::unique_ptr<UpdateFlow> updateFlow;
    UpdateOffer updateOffer;
};
} // namespace qelo
