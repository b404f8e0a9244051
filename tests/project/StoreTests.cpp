#include "core/Files.h"
#include "core/Json.h"
#include "project/ProjectPresets.h"
#include "project/ProjectRecovery.h"
#include "project/ProjectSummary.h"
#include "project/RecentProjects.h"
#include "support/FailingDisk.h"
#include "support/Test.h"

namespace qelo
{
namespace
{
using testing::ElementsAre;

juce::File stored (const juce::File& file, const juce::String& text)
{
    EXPECT_TRUE (writeStore (file, text).wasOk());
    return file;
}

juce::String project (const juce::String& keys)
{
    return R"({ "format": "QELO_ZEVURAV_PROJECT", )" + keys + "}";
}

/** What a run that crashed so many seconds after 1970 leaves behind. */
void leaveSession (const juce::String& id, const juce::String& copy, int savedAtSeconds = 1)
{
    stored (recoveryFolder().getChildFile (id + ".session"), "");
    stored (recoveryFolder().getChildFile (id + ".qsproj"), copy)
        .setLastModificationTime (juce::Time (savedAtSeconds * 1000));
}

std::optional<ProjectRecovery::CopyWriter> emptyCopy (const juce::File& target)
{
    return [target] { return writeStore (target, project (R"("regions": [])")); };
}

/** A session whose project is a number, and whose first copy is held at the door until the test opens it. */
struct SlowCopies : testing::Test
{
    SlowCopies()
    {
        const auto started = recovery.startSession (
            [this, state = written] (const juce::File& target) -> std::optional<ProjectRecovery::CopyWriter>
            {
                return [this, state, target, number = projectState]
                {
                    state->begun = true;
                    door.wait (20'000);

                    {
                        const std::scoped_lock held (state->lock);
                        state->numbers.push_back (number);
                    }

                    return writeStore (target, project (R"("number": )" + juce::String (number)));
                };
            });
        EXPECT_TRUE (started.wasOk());
    }

    ~SlowCopies() override
    {
        door.signal();
        recovery.endSession();
    }

    /** Asks for a copy and waits until its writing has begun and is held at the door. */
    bool aCopyIsBeingWritten()
    {
        recovery.autosaveSoon();
        return test::pumpUntil ([&] { return written->begun.load(); });
    }

    /** Opens the door from another thread after a while, for a message thread that is about to wait. */
    void openTheDoorSoon()
    {
        opener = std::jthread (
            [this]
            {
                juce::Thread::sleep (200);
                door.signal();
            });
    }

    std::vector<int> numbersWritten() const
    {
        const std::scoped_lock held (written->lock);
        return written->numbers;
    }

    int numberInCopy() const { return json::toInt (json::parseFile (recovery.recoveryProjectFile())["number"]); }

    struct Written
    {
        std::atomic<bool> begun = false;
        std::mutex lock;
        std::vector<int> numbers;
    };

    const std::shared_ptr<Written> written = std::make_shared<Written>();
    juce::WaitableEvent door { true };
    int projectState = 1;
    ProjectRecovery recovery { recoveryFolder() };
    std::jthread opener;
};
} // namespace

TEST (Presets, BuiltInOnesGiveTheirPlans)
{
    std::map<juce::String, int> takes;

    for (const auto& preset : ProjectPresets (presetsFile()).getAllPresets())
        takes[preset.id] = buildTakeList (capturePlanFromPreset (preset, false)).size();

    const std::map<juce::String, int> expected {
        { "bass", 30 },    { "guitar", 39 }, { "sax", 39 },   { "piano", 150 },
        { "strings", 42 }, { "drums", 80 },  { "synth", 38 }, { "custom", 68 }
    };
    EXPECT_EQ (takes, expected);

    const auto odd = capturePlanFromPreset ({ .first = 200, .last = 40, .velocity = "9" }, true);
    EXPECT_EQ (std::tie (odd.firstMidiNote, odd.lastMidiNote, odd.hardwareCapture), std::tuple (40, 127, true));
    EXPECT_EQ (odd.velocityBands, makeEvenVelocityBands (4));
}

TEST (Presets, SurviveARestartAndReportAFailedWrite)
{
    ProjectPresets presets (presetsFile());
    EXPECT_FALSE (presets.saveUserPreset ({ .nameCs = "  " }));
    EXPECT_FALSE (presetsFile().exists());

    ASSERT_TRUE (presets.saveUserPreset (
        { .nameEn = u8"Žestě", .step = 5, .noteLength = 2.7, .keys = { 36, 42 }, .drumKit = true }));
    auto changed = presets.userPresets[0];
    changed.loop = true;
    ASSERT_TRUE (presets.saveUserPreset (changed));

    {
        const test::FullDisk full (10);
        EXPECT_FALSE (presets.saveUserPreset ({ .nameEn = "Lost at quit" }));
    }

    EXPECT_EQ (presets.userPresets.size(), 2);
    EXPECT_THAT (test::toVector (ProjectPresets (presetsFile()).userPresets), ElementsAre (changed));
}

TEST (Presets, AreRepairedOrSkippedOnLoading)
{
    const ProjectPresets presets (stored (presetsFile(), R"({ "format": "QELO_PRESETS", "version": 2, "presets": [
        3, { "name": "No id" }, { "id": "no name" },
        { "id": "a", "name": "A", "first": 1e30, "step": 20, "velocity": 7, "keys": "61, 60,x,61,99999999999" } ] })"));

    EXPECT_THAT (
        test::toVector (presets.userPresets),
        ElementsAre (InstrumentPreset {
            "a", "A", "A", "", 127, 0, 12, "4", 0.1, 0.0, false, false, false, { 60, 61, 127 }, false, false }));
}

TEST (RecentProjects, KeepTheTwelveNewestOnceEach)
{
    const auto file = [] (const juce::String& name) { return productDocumentsFolder().getChildFile (name); };
    RecentProjects recent (recentProjectsFile());

    for (int i = 1; i <= 13; ++i)
        ASSERT_TRUE (recent.touch (file ("p" + juce::String (i))).wasOk());

    recent.touch (file ("P5"));
    recent.touch ({});
    recent.remove (recent.getEntries().getReference (1).path);

    {
        const test::FullDisk full (10);
        EXPECT_TRUE (recent.touch (file ("unsaved")).failed());
    }

    std::string names;
    const RecentProjects restarted (recentProjectsFile());

    for (const auto& entry : restarted.getEntries())
        names += entry.path.getFileName().toStdString() + " ";

    EXPECT_EQ (names, "P5 p12 p11 p10 p9 p8 p7 p6 p4 p3 p2 ");
    EXPECT_EQ (restarted.getEntries()[0].openedMs, recent.getEntries()[1].openedMs);
}

TEST (ProjectSummary, CountsTakesAndLayers)
{
    const test::ScratchFolder scratch;

    const std::pair<juce::String, std::array<int, 3>> regionsTakesAndLayers[] = {
        { "not a project", { 0, 0, 0 } },
        { project (R"("regions": [ {}, {} ])"), { 2, 0, 0 } },
        { project (
              R"("capturePlan": { "firstMidiNote": 36, "lastMidiNote": 84, "semitoneInterval": 3, "velocityLayers": 4 })"),
          { 0, 68, 4 } },
        { project (
              R"("capturePlan": { "lastMidiNote": 84, "velocityLayers": 2, "keyList": "36,38,42", "roundRobinTakes": 2 })"),
          { 0, 12, 2 } },
        { project (
              R"("capturePlan": {}, "regions": [ { "velocityHigh": 63 }, { "velocityLow": 64, "imported": true }, { "velocityHigh": 63 } ])"),
          { 3, 0, 2 } },
    };

    for (const auto& [text, expected] : regionsTakesAndLayers)
    {
        const auto summary = readProjectSummary (stored (scratch / "Song.qsproj", text));
        EXPECT_TRUE (summary.exists);
        EXPECT_EQ ((std::array { summary.regionCount, summary.takeCount, summary.velocityLayers }), expected) << text;
    }

    EXPECT_FALSE (readProjectSummary (scratch / "Gone.qsproj").exists);
}

TEST (Recovery, OffersDeadSessionsNewestFirstAndLeavesLiveOnesAlone)
{
    ProjectRecovery live (recoveryFolder()), scanning (recoveryFolder());
    ASSERT_TRUE (live.startSession (emptyCopy).wasOk() && live.autosaveNow().wasOk());
    ASSERT_TRUE (scanning.startSession (emptyCopy).wasOk());

    leaveSession ("old", project (R"("regions": [ {}, {} ], "recoveryOf": "Song")"), 10);
    leaveSession ("new", project (R"("regions": 5)"), 20);
    leaveSession ("broken", "{");
    stored (recoveryFolder().getChildFile ("empty.session"), "");
    // What writes that were cut off left, of this version and of older ones, which marked them "_temp".
    stored (recoveryFolder().getChildFile (juce::String ("empty") + stagingMark + "0a1b2c3d4e5f6a7b.qsproj"), "{");
    stored (recoveryFolder().getChildFile ("empty_temp0a1b2c3d.qsproj"), "{");

    const auto beingWritten =
        stored (recoveryFolder().getChildFile (live.getSessionId() + stagingMark + "0a1b2c3d4e5f6a7b.session"), "");

    const auto found = scanning.findRecoverableSessions();
    EXPECT_TRUE (beingWritten.exists());
    ASSERT_EQ (found.size(), 2);
    EXPECT_EQ (std::tuple (found[0].sessionId, found[0].regionCount), std::tuple ("new", 0));
    EXPECT_EQ (std::tuple (found[1].recoveryOf, found[1].regionCount, found[1].savedAtMs),
               std::tuple ("Song", 2, 10'000));
    EXPECT_TRUE (live.recoveryProjectFile().exists() && scanning.sessionMarkerFile().exists());

    live.endSession();
    scanning.endSession();
    scanning.deleteSession (found[0]);
    EXPECT_THAT (test::listFiles (recoveryFolder()),
                 ElementsAre ("Discarded", testing::StartsWith ("Discarded/recovery_19"), "old.qsproj", "old.session"));
}

TEST (Recovery, KeepsTheFiveNewestDiscardedCopies)
{
    const ProjectRecovery recovery (recoveryFolder());

    for (const auto& [id, seconds] :
         { std::pair ("a", 1), { "b", 2 }, { "c", 5 }, { "d", 5 }, { "e", 6 }, { "f", 7 }, { "g", 8 } })
        leaveSession (id, project (R"("regions": [])"), seconds);

    for (const auto& session : recovery.findRecoverableSessions())
        recovery.discardSession (session);

    using testing::EndsWith;
    EXPECT_THAT (test::listFiles (recoveryFolder()),
                 ElementsAre ("Discarded", EndsWith ("05.qsproj"), EndsWith ("05_2.qsproj"), EndsWith ("06.qsproj"),
                              EndsWith ("07.qsproj"), EndsWith ("08.qsproj")));
}

TEST (Recovery, AnAutosaveSucceedsOnlyWhenItsCopyCanBeFound)
{
    {
        ProjectRecovery recovery (recoveryFolder());
        EXPECT_TRUE (recovery.autosaveNow().failed());

        stored (recoveryFolder(), "a file in the folder's place");
        EXPECT_TRUE (recovery.startSession (emptyCopy).failed());
        EXPECT_TRUE (recovery.autosaveNow().failed());

        recoveryFolder().deleteFile();
        EXPECT_TRUE (recovery.autosaveNow().wasOk());

        const test::FullDisk full (10);
        EXPECT_TRUE (recovery.autosaveNow().failed());
    }

    EXPECT_EQ (ProjectRecovery (recoveryFolder()).findRecoverableSessions().size(), 1);
}

TEST_F (SlowCopies, OnlyTheNewestOfTheCopiesAskedForWhileOneIsWrittenFollowsIt)
{
    ASSERT_TRUE (aCopyIsBeingWritten());

    for (const auto state : { 2, 3, 4 })
    {
        projectState = state;
        recovery.autosaveSoon();
    }

    door.signal();
    ASSERT_TRUE (test::pumpUntil ([&] { return numbersWritten().size() == 2; }));
    test::pumpFor (200);
    EXPECT_THAT (numbersWritten(), ElementsAre (1, 4));
    EXPECT_EQ (numberInCopy(), 4);
}

TEST_F (SlowCopies, AnAutosaveNowWaitsForTheCopyBeingWrittenAndNoOlderOneFollowsIt)
{
    ASSERT_TRUE (aCopyIsBeingWritten());
    projectState = 2;
    recovery.autosaveSoon();

    projectState = 3;
    openTheDoorSoon();
    ASSERT_TRUE (recovery.autosaveNow().wasOk());
    EXPECT_EQ (numberInCopy(), 3);

    test::pumpFor (200);
    EXPECT_THAT (numbersWritten(), ElementsAre (1, 3));
    EXPECT_EQ (numberInCopy(), 3);
}

TEST_F (SlowCopies, AQuitLetsTheCopyBeingWrittenFinishAndThenLeavesNothing)
{
    ASSERT_TRUE (aCopyIsBeingWritten());
    projectState = 2;
    recovery.autosaveSoon();

    openTheDoorSoon();
    recovery.endSession();
    EXPECT_THAT (numbersWritten(), ElementsAre (1));
    EXPECT_THAT (test::listFiles (recoveryFolder()), ElementsAre());

    test::pumpFor (200);
    EXPECT_THAT (numbersWritten(), ElementsAre (1));
    EXPECT_THAT (test::listFiles (recoveryFolder()), ElementsAre());
}
} // namespace qelo
