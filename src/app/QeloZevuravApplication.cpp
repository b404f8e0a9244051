/*
 * Starts the program in order of need: log, look, updates, then the splash, which gives way to the
 * main window. Two timers drive the update flow meanwhile, and a quit request goes through that
 * flow while it exists. Shutdown first stops the timers, then drops the updates, the windows, the
 * look and the log.
 */
#include "app/QeloZevuravApplication.h"

#include "app/LogFile.h"
#include "app/MainWindow.h"
#include "app/SplashWindow.h"
#include "core/Files.h"
#include "core/Product.h"
#include "look/QeloLookAndFeel.h"

namespace qelo
{
// Defined here because the header only declares the window and look classes, and their unique
// pointers need the full types to delete them.
QeloZevuravApplication::QeloZevuravApplication() = default;
QeloZevuravApplication::~QeloZevuravApplication() = default;

const juce::String QeloZevuravApplication::getApplicationName()
{
    return applicationName;
}

const juce::String QeloZevuravApplication::getApplicationVersion()
{
    return productVersion;
}

void QeloZevuravApplication::initialise (const juce::String&)
{
    logger = openLog (programFolder());
    juce::Logger::setCurrentLogger (logger.get());

    lookAndFeel = std::make_unique<QeloLookAndFeel>();
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());

    updateService = std::make_unique<UpdateService>();
    updateService->startIfConfigured();
    // The main window is looked up at each call, as there is none while the splash shows. The flow
    // is built on the service, so it is also released first.
    updateFlow = std::make_unique<UpdateFlow> (
        *updateService, prompts,
        UpdateFlow::Hooks { [this] { return mainWindow != nullptr ? &mainWindow->getWorkstation() : nullptr; },
                            [this] { quit(); } });
    updateOffer.function = [this] { updateFlow->offerUpdate(); };
    updateOffer.startTimer (UpdateFlow::offerIntervalMs);
    startTimer (recheckTimerMs);

    // Posted, because opening the main window deletes the splash that is calling.
    splash =
        std::make_unique<SplashWindow> ([this] { juce::MessageManager::callAsync ([this] { openMainWindow(); }); });
}

void QeloZevuravApplication::shutdown()
{
    // Both timers call into the flow, and the offer timer does so without a null check, so they
    // stop before it goes.
    stopTimer();
    updateOffer.stopTimer();
    updateFlow.reset();
    updateService.reset(); // Cancels a download, even one that is still connecting.

    mainWindow.reset();
    splash.reset();

    // The windows are gone by now, so no component of theirs still draws with the look being
    // deleted.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    lookAndFeel.reset();

    juce::Logger::setCurrentLogger (nullptr);
    logger.reset();
}

void QeloZevuravApplication::systemRequestedQuit()
{
    if (updateFlow != nullptr)
        updateFlow->requestQuit();
    else
        quit();
}

void QeloZevuravApplication::timerCallback()
{
    if (updateFlow != nullptr)
        updateFlow->recheck (juce::Time::currentTimeMillis() / 1000);
}

void QeloZevuravApplication::openMainWindow()
{
    // A posted call can arrive after shutdown has removed the splash; no window may open then.
    if (splash == nullptr || mainWindow != nullptr)
        return;

    splash.reset();
    mainWindow = std::make_unique<MainWindow> (getApplicationName());
}
} // namespace qelo
