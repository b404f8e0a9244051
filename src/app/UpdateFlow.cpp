/*
 * Offers a ready update to the user and runs the program's quit, so that the updater can be
 * started just before the program ends. A plain quit and an accepted offer both ask the
 * workstation to close first and meet in finishQuit, which quits, installs at once or asks. One
 * flag remembers that the update was accepted, the other that the quit has passed the workstation.
 * If the updater does not start, the program stays open and can be quit again.
 */
#include "app/UpdateFlow.h"

#include "platform/Platform.h"
#include "workstation/QeloZevuravComponent.h"

namespace qelo
{
// The service and the prompts are held by reference and must outlive this object. Both hooks are
// called unchecked, so neither may be empty.
UpdateFlow::UpdateFlow (UpdateService& updateService, Prompts& shownPrompts, Hooks flowHooks)
    : service (updateService), prompts (shownPrompts), hooks (std::move (flowHooks))
{
}

juce::String UpdateFlow::pickLanguageText (const juce::String& czech, const juce::String& english) const
{
    auto* workstation = hooks.workstation();
    // The whole "or" is the condition, so a missing window gives Czech before the pointer is used.
    return workstation == nullptr || workstation->getContext().state.isCzech() ? czech : english;
}

void UpdateFlow::requestQuit()
{
    // Set by finishQuit: a second close request while the install question is open must not ask it
    // again.
    if (! quitting)
        closeWorkstationThenFinish();
}

void UpdateFlow::closeWorkstationThenFinish()
{
    // The quit continues only in the callback, so steps that need a closed workstation belong in
    // finishQuit, not after this call.
    if (auto* workstation = hooks.workstation())
        workstation->requestClose (guard.wrap ([this] { finishQuit(); }));
    else
        finishQuit();
}

void UpdateFlow::recheck (juce::int64 nowSeconds)
{
    // The first due time is 0, so the first call checks at once. A call at 1,000,000 moves it to
    // 1,021,600; one at 1,021,599 still returns here.
    if (nowSeconds < nextUpdateCheck)
        return;

    service.startIfConfigured();
    nextUpdateCheck = nowSeconds + recheckIntervalSeconds;
}

bool UpdateFlow::hasWorkToLose() const
{
    auto* workstation = hooks.workstation();

    if (workstation == nullptr)
        return false;

    // As the workstation's own close check: unsaved regions, or a job that would refuse the close.
    auto& context = workstation->getContext();
    const auto& controller = context.engines.controller;
    // Unsaved changes count only while a region is left; an edited but empty project does not hold
    // up an unattended update.
    return (controller.hasUnsavedChanges() && ! controller.getRegions().isEmpty())
           || ! context.operations.canStartOperation (context.engines);
}

void UpdateFlow::offerUpdate()
{
    if (! service.isUpdateReady() || hooks.workstation() == nullptr || quitting || installOnQuit)
        return;

    const auto version = service.getAvailableVersion();

    if (version == lastOfferedVersion)
        return;

    // Noted before the box opens, so that repeated calls do not stack boxes. "Later" therefore
    // silences this version until the next start, though finishQuit still asks.
    lastOfferedVersion = version;

    // Unattended, an update closes the program only when that loses nothing; otherwise the user is asked.
    if (platform::environmentVariable ("QELO_AUTOUPDATE").value_or ("") == "1" && ! hasWorkToLose())
        return quitForUpdate();

    showOffer (version);
}

void UpdateFlow::showOffer (const juce::String& version)
{
    Prompts::Box box;
    box.icon = juce::MessageBoxIconType::InfoIcon;
    box.title = pickLanguageText (juce::String (u8"Nová verze"), "New version");
    box.message =
        pickLanguageText (juce::String (u8"Je tu nová verze QELO ZERORAV "),
                          "A new version of QELO ZERORAV is available: ")
        + version + ".\n\n"
        + pickLanguageText (
            juce::String (u8"Po kliknutí na Aktualizovat se program zavře, sám se nainstaluje a znovu otevře."),
            "Click Update: the program closes, installs the update and opens again.");
    box.buttons = { pickLanguageText ("Aktualizovat", "Update"),
                    pickLanguageText (juce::String (u8"Později"), "Later") };
    box.associated = hooks.workstation();

    prompts.showBox (box, guard.wrap (
                              [this] (int answer)
                              {
                                  // Answer 0 is the first entry of the buttons above, so their
                                  // order matters.
                                  if (answer == 0)
                                      quitForUpdate();
                              }));
}

void UpdateFlow::quitForUpdate()
{
    // Stays set when the close is refused, so that the next quit installs.
    installOnQuit = true;

    // An offer answered during a quit only sets the flag; it must not start a second close.
    if (! quitting)
        closeWorkstationThenFinish();
}

void UpdateFlow::finishQuit()
{
    if (! service.isUpdateReady())
        return hooks.quit();

    // Set before the question, whose answer comes later, to hold back new offers and close
    // requests meanwhile.
    quitting = true;

    if (installOnQuit)
        return launchOrStay (true);

    Prompts::Box box;
    box.icon = juce::MessageBoxIconType::QuestionIcon;
    box.title = pickLanguageText ("Aktualizace", "Update");
    box.message = pickLanguageText (juce::String (u8"Nová verze: "), "New version: ") + service.getAvailableVersion()
                  + pickLanguageText (juce::String (u8"\nNainstalovat po zavření programu?"),
                                      "\nInstall after closing the application?");
    box.buttons = { pickLanguageText ("Nainstalovat", "Install"),
                    pickLanguageText (juce::String (u8"Odložit"), "Later") };

    prompts.showBox (box, guard.wrap (
                              [this] (int answer)
                              {
                                  if (answer == 0)
                                      launchOrStay (false);
                                  else
                                      hooks.quit();
                              }));
}

void UpdateFlow::launchOrStay (bool reopen)
{
    // The updater is told to wait for this process to end, so a successful start must lead to the
    // quit.
    if (service.launchUpdater (reopen))
        return hooks.quit();

    // Left set, it would make requestQuit ignore every later attempt to close.
    quitting = false;
    resumeCrashProtection();

    if (reopen)
    {
        // The next quit asks again, if the update is still ready, instead of repeating the failed
        // launch unasked.
        installOnQuit = false;
        prompts.warn (
            "QELO ZERORAV",
            juce::String (
                u8"Aktualizaci nelze spustit. Zkuste to znovu při zavření programu. / Cannot start the update."));
    }
    else
    {
        prompts.warn ("Update", juce::String (u8"Instalátor nelze spustit. Aktualizace zůstane připravená. / Cannot "
                                              u8"start updater; download is retained."));
    }
}

void UpdateFlow::resumeCrashProtection()
{
    // The workstation ended its session when it agreed to close; the program stays, so its work is guarded again.
    auto* workstation = hooks.workstation();

    if (workstation == nullptr)
        return;

    auto& engines = workstation->getContext().engines;
    const auto started = engines.recovery.startSession ([&engines] (const juce::File& target)
                                                        { return engines.controller.takeRecoveryCopy (target); });

    // Only logged: the user can go on working without the recovery session.
    if (started.failed())
        juce::Logger::writeToLog ("[update] crash protection could not start again: " + started.getErrorMessage());
}
} // namespace qelo
