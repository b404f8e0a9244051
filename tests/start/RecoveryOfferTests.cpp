/*
 * Checks which autosave is offered after a run that did not end properly, and the text and actions
 * of that offer. leaveSession() puts a project copy and a session file in the recovery folder,
 * ProjectRecovery reads that folder, and latestRecoveryEntry() picks an entry for
 * makeRecoveryOffer() to wrap. The choice rests on file times, so the tests set them by hand
 * instead of relying on the clock.
 */
#include "core/Files.h"
#include "project/ProjectFile.h"
#include "start/RecoveryOffer.h"
#include "support/Test.h"

namespace qelo
{
namespace
{
/** What a run that died at `savedAtMs` leaves behind, as the recovery store writes it. */
void leaveSession (const juce::String& id, const juce::File& original, juce::int64 savedAtMs, bool captureActive,
                   int regions = 2)
{
    ProjectContent content;
    content.captureActive = captureActive;
    content.plan.hardwareCapture = true;
    content.regions.resize (regions);

    const auto copy = recoveryFolder().getChildFile (id + ".qsproj");
    ASSERT_TRUE (writeProjectFile (copy, content, RecoveryOrigin { original, original.getParentDirectory() }).wasOk());
    // Set after the write, which would otherwise leave the current time on the file.
    ASSERT_TRUE (copy.setLastModificationTime (juce::Time (savedAtMs)));
    ASSERT_TRUE (writeStore (recoveryFolder().getChildFile (id + ".session"), "").wasOk());
}
} // namespace

TEST (RecoveryOffer, OffersTheNewestAutosaveThatIsNewerThanItsProject)
{
    const test::ScratchFolder scratch;
    const auto song = scratch / "Song/Song.qsproj";
    ASSERT_TRUE (writeStore (song, "{}").wasOk());

    // The project was saved at 80'000'000 ms, between the two autosaves: 90'000'000 is newer and
    // is offered, 60'000'000 is older and is not. Its time is set last, so that nothing written
    // before can change it.
    leaveSession ("older", song, 60'000'000, false, 3);
    leaveSession ("fresh", song, 90'000'000, true, 12);
    ASSERT_TRUE (song.setLastModificationTime (juce::Time (80'000'000)));

    const ProjectRecovery recovery (recoveryFolder());
    // The flag tells that the open project already has regions. This call must leave the sessions
    // in place, because the next one still has to find "fresh".
    EXPECT_FALSE (latestRecoveryEntry (recovery, true).available) << "a project with regions is not replaced";

    const auto entry = latestRecoveryEntry (recovery, false);
    ASSERT_TRUE (entry.available);
    EXPECT_EQ (entry.session.sessionId, "fresh");
    EXPECT_EQ (entry.originalProjectFile, song);
    EXPECT_TRUE (entry.captureActive && entry.hardwareCapture);

    std::vector<juce::String> restored;
    auto offer = makeRecoveryOffer (
        entry, false, [&] (const RecoveryEntry& chosen) { restored.push_back (chosen.session.sessionId); },
        [&] (const RecoveryEntry& chosen) { recovery.discardSession (chosen.session); });
    EXPECT_TRUE (offer.label.startsWith (juce::String (u8"Song · 12 samples · last autosave ")));
    EXPECT_TRUE (offer.label.endsWith (juce::String (u8" · a capture was interrupted")));
    offer.restore();
    EXPECT_THAT (restored, testing::ElementsAre ("fresh"));

    // With "fresh" gone, the next search meets "older", which predates the project's save. After
    // that search, nothing in the folder is left under a name other than a Discarded one.
    offer.discard();
    const auto next = latestRecoveryEntry (recovery, false);
    EXPECT_FALSE (next.available) << "older autosaves than the project's last save are discarded on the way";
    EXPECT_THAT (test::listFiles (recoveryFolder()), testing::Each (testing::StartsWith ("Discarded")));
}

TEST (RecoveryOffer, NamesWorkThatWasNeverSaved)
{
    // No original project file is set, so the label has no name to show. No capture is marked as
    // active either, so the text ends after the time.
    RecoveryEntry entry;
    entry.session.regionCount = 4;
    // juce::Time counts months from 0, so 2 is March. It takes the hours as local time, and the
    // label shows local time too, so the expected text holds in any time zone.
    entry.session.savedAtMs = juce::Time (2024, 2, 5, 14, 15, 2).toMilliseconds();

    EXPECT_EQ (recoveryEntryLabel (entry, false),
               juce::String (u8"Untitled project · 4 samples · last autosave 5 Mar 2024 2:15:02pm"));
    EXPECT_TRUE (
        recoveryEntryLabel (entry, true).startsWith (juce::String (u8"Nepojmenovaný projekt · 4 samplů · poslední")));
}
} // namespace qelo
