/*
 * Finds an autosaved session worth restoring and turns it into the offer that the start screen
 * shows. The search has a side effect: sessions that the project file has overtaken are discarded
 * on the way. The resulting entry carries the session through the label and into the two
 * callbacks, which hand it back to the caller's restore and discard actions.
 */
#include "start/RecoveryOffer.h"

#include "core/Files.h"
#include "core/Json.h"
#include "core/Utf8.h"
#include "start/StartText.h"

namespace qelo
{
namespace
{
using start::pick;

/** The autosave holds work that the project file lacks. */
bool holdsUnsavedWork (const RecoverableSession& session, const juce::File& original)
{
    // A session with no original, or whose original is gone, always counts. Equal times count too,
    // so a tie keeps the autosave.
    return session.recoveryOf.isEmpty() || ! original.existsAsFile() || session.savedAtMs >= lastWriteTimeMs (original);
}
} // namespace

RecoveryEntry latestRecoveryEntry (const ProjectRecovery& recovery, bool projectHasRegions)
{
    RecoveryEntry entry;

    for (const auto& session : recovery.findRecoverableSessions())
    {
        const auto original = fileFromStoredPath (session.recoveryOf);

        // Tested before `projectHasRegions`, so outdated sessions are cleared even when nothing
        // will be offered.
        if (! holdsUnsavedWork (session, original))
        {
            recovery.discardSession (session);
            continue;
        }

        // The entry is still unavailable here, and the session is kept for a later search.
        if (projectHasRegions)
            return entry;

        // The first session with unsaved work ends the search; those after it are neither compared
        // nor discarded.
        const auto copy = json::parseFile (session.projectFile);
        entry.available = true;
        entry.session = session;
        // An empty `File` marks a project that was never saved, which the label shows as untitled.
        entry.originalProjectFile = session.recoveryOf.isEmpty() ? juce::File() : original;
        entry.captureActive = json::toFlag (copy["captureActive"]);
        entry.hardwareCapture = json::toFlag (copy["capturePlan"]["hardwareCapture"]);
        return entry;
    }

    return entry;
}

juce::String recoveryEntryLabel (const RecoveryEntry& entry, bool czech)
{
    const auto name = entry.originalProjectFile == juce::File()
                          ? pick (czech, u8"Nepojmenovaný projekt", "Untitled project")
                          : entry.originalProjectFile.getFileNameWithoutExtension();

    return name + u8" · " + juce::String (entry.session.regionCount) + pick (czech, u8" samplů", " samples")
           + pick (czech, u8" · poslední automatické uložení ", u8" · last autosave ")
           + juce::Time (entry.session.savedAtMs).toString (true, true, true, false);
}

StartScreen::Hooks::Recovery makeRecoveryOffer (const RecoveryEntry& entry, bool czech,
                                                std::function<void (const RecoveryEntry&)> restore,
                                                std::function<void (const RecoveryEntry&)> discard)
{
    StartScreen::Hooks::Recovery offer;

    if (! entry.available)
        return offer;

    offer.available = true;
    offer.label = recoveryEntryLabel (entry, czech);

    if (entry.captureActive)
        offer.label += pick (czech, u8" · nahrávání bylo přerušeno", u8" · a capture was interrupted");

    // The entry is captured by value because the callbacks can outlive the reference passed in. An
    // empty action still gives a callable hook that does nothing.
    const auto handTo = [entry] (std::function<void (const RecoveryEntry&)> action)
    {
        return [entry, action = std::move (action)]
        {
            if (action)
                action (entry);
        };
    };
    offer.restore = handTo (std::move (restore));
    offer.discard = handTo (std::move (discard));
    return offer;
}
} // namespace qelo
