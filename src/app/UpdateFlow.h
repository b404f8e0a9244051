#pragma once

#include "app/UpdateService.h"
#include "core/Background.h"
#include "look/Prompts.h"

namespace qelo
{
class QeloZevuravComponent;

/** The application's part in updates: it offers a ready update once, and owns the quit that hands the
    installer to the updater. Every quit goes through the workstation's close check first, so an update
    never quits over unsaved work or a running job. Message thread only. */
class UpdateFlow
{
public:
    static constexpr int offerIntervalMs = 2000;
    static constexpr juce::int64 recheckIntervalSeconds = 6 * 60 * 60;

    struct Hooks
    {
        std::function<QeloZevuravComponent*()> workstation; ///< Null while there is no main window.
        std::function<void()> quit;
    };

    UpdateFlow (UpdateService& service, Prompts& prompts, Hooks hooks);

    /** The main window's close button or the system asks the program to quit. */
    void requestQuit();

    /** Offers a ready update that has not been offered yet; "QELO_AUTOUPDATE" set to 1 installs it unasked. */
    void offerUpdate();

    /** The user chose to update: the program closes and the updater reopens it. */
    void quitForUpdate();

    /** The workstation may close: quits, handing a ready update to the updater first when asked to. */
    void finishQuit();

    /** Starts a check when `nowSeconds` (since 1970) has reached the next one, which is then six hours on. */
    void recheck (juce::int64 nowSeconds);

    /** The workstation's language, or Czech while there is no main window. */
    juce::String pickLanguageText (const juce::String& czech, const juce::String& english) const;

    bool isQuitting() const { return quitting; }
    bool willInstallOnQuit() const { return installOnQuit; }

private:
    void closeWorkstationThenFinish();
    bool hasWorkToLose() const;
    void showOffer (const juce::String& version);
    void launchOrStay (bool reopen);
    void resumeCrashProtection();

    UpdateService& service;
    Prompts& prompts;
    Hooks hooks;
    juce::String lastOfferedVersion;
    bool installOnQuit = false;
    bool quitting = false;
    juce::int64 nextUpdateCheck = 0;
    CallGuard guard; ///< Answers that arrive after this died are dropped.
};
} // namespace qelo
