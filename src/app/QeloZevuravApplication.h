#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qelo
{
class MainWindow;
class QeloLookAndFeel;
class SplashWindow;

/** The running program: its log, its look, its windows and the way out. Message thread only. */
class QeloZevuravApplication final : public juce::JUCEApplication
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
    void openMainWindow();
    void finishQuit();

    std::unique_ptr<juce::FileLogger> logger;
    std::unique_ptr<QeloLookAndFeel> lookAndFeel;
    std::unique_ptr<SplashWindow> splash;
    std::unique_ptr<MainWindow> mainWindow;
};
} // namespace qelo
