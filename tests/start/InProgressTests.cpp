#include "core/Files.h"
#include "project/ProjectFile.h"
#include "start/ProjectsInProgress.h"
#include "start/StartFixture.h"

namespace qelo::test
{
namespace
{
/** A project file as the program writes it, with `saved` of the plan's takes done. */
juce::File writeProject (const juce::File& file, CapturePlan plan, int saved, bool captureActive, bool imported = false)
{
    ProjectContent content;
    content.plan = std::move (plan);
    content.captureActive = captureActive;

    for (int take = 0; take < saved; ++take)
    {
        ZevuraVegion region;
        region.wav = file.getSiblingFile ("samples").getChildFile ("take" + juce::String (take) + ".wav");
        region.imported = imported;
        content.regions.add (region);
    }

    EXPECT_TRUE (writeProjectFile (file, content).wasOk());
    return file;
}

CapturePlan planOf (const juce::String& presetId)
{
    for (const auto& preset : ProjectPresets::builtInPresets())
        if (preset.id == presetId)
            return capturePlanFromPreset (preset, false);

    return {};
}

CapturePlan twelveKeysFourLayers()
{
    CapturePlan plan;
    plan.firstMidiNote = 36;
    plan.lastMidiNote = 69;
    plan.instrumentName = "Organ";
    return plan;
}

class InProgress : public StartFixture
{
protected:
    /** Lists the files newest first, as opened in reverse. */
    void listRecent (const juce::Array<juce::File>& newestFirst)
    {
        for (int index = newestFirst.size(); --index >= 0;)
            ASSERT_TRUE (recent->touch (newestFirst[index]).wasOk());
    }

    std::vector<juce::String> statusPills (const juce::Array<ProjectSummary>& summaries)
    {
        std::vector<juce::String> texts;

        for (const auto& summary : summaries)
            texts.push_back (inprogress::rowPills (summary, false).front().text);

        return texts;
    }
};
} // namespace

TEST_F (InProgress, ReadsDoneUnfinishedImportedAndMissingProjects)
{
    const auto drums = writeProject (scratch / "Drums/Drums.qsproj", planOf ("drums"), 80, false);
    const auto organ = writeProject (scratch / "Organ/Organ.qsproj", twelveKeysFourLayers(), 12, false);
    const auto stopped = writeProject (scratch / "Stopped/Stopped.qsproj", twelveKeysFourLayers(), 0, true);
    const auto wavs = writeProject (scratch / "Wavs/Wavs.qsproj", {}, 3, false, true);
    const auto foreign = scratch / "Notes.qsproj";
    ASSERT_TRUE (foreign.replaceWithText ("not a project"));
    listRecent ({ drums, organ, stopped, wavs, foreign, scratch / "Gone/Gone.qsproj" });

    const auto summaries = inprogress::loadSummaries (*recent);
    EXPECT_THAT (statusPills (summaries),
                 testing::ElementsAre ("Done", juce::String (u8"Recording unfinished · 12 / 48"),
                                       juce::String (u8"Recording unfinished · 0 / 48"), "Imported", "Done",
                                       "File not found"));
    EXPECT_EQ (inprogress::statValues (summaries[0]),
               (std::array<juce::String, 3> { "80", "4", juce::String (u8"C1–B2") }));
    EXPECT_EQ (inprogress::statValues (summaries[1]),
               (std::array<juce::String, 3> { "12 / 48", "4", juce::String (u8"C1–A3") }));
    EXPECT_EQ (summaries[3].takeCount, 0);
    EXPECT_TRUE (inprogress::detailsText (summaries[3], false).endsWith ("Source: imported samples"));
    EXPECT_TRUE (
        inprogress::detailsText (summaries[1], false).endsWith (juce::String (u8"Source: VST3 instrument · Organ")));
    EXPECT_GT (summaries[0].openedMs, 0);

    auto& start = open();
    EXPECT_EQ (start.getPage(), startlayout::inProgressPage);
    EXPECT_EQ (start.openSelectedButton.getButtonText(), "Open project");

    const std::pair<int, const char*> rowsAndButtons[] = { { 1, "Continue recording" },
                                                           { 2, "Continue recording" },
                                                           { 5, "Open project" } };

    for (const auto& [row, caption] : rowsAndButtons)
    {
        start.projectList.selectRow (row);
        EXPECT_EQ (start.openSelectedButton.getButtonText(), caption) << row;
    }

    EXPECT_FALSE (start.openSelectedButton.isEnabled() || start.showInFolderButton.isEnabled());
    EXPECT_TRUE (start.removeFromListButton.isEnabled()) << "a missing project can still leave the list";

    start.openProjectAt (5);
    start.openProjectAt (1);
    EXPECT_THAT (test::toVector (opened), testing::ElementsAre (organ));
}

TEST_F (InProgress, RemovingForgetsEveryEntryOfTheFileButNotTheFile)
{
    const auto song = writeProject (scratch / "Song/Song.qsproj", {}, 0, false);
    const auto other = writeProject (scratch / "Other.qsproj", {}, 0, false);
    // Written elsewhere, where letter case does not tell files apart.
    const auto entry = [] (const juce::File& file)
    { return R"({ "path": ")" + file.getFullPathName() + R"(", "opened": 1 })"; };
    ASSERT_TRUE (writeStore (recentProjectsFile(),
                             R"({ "format": "QELO_RECENT_PROJECTS", "version": 1, "projects": [ )" + entry (song) + ", "
                                 + entry (song.getSiblingFile ("SONG.qsproj")) + ", " + entry (other) + " ] }")
                     .wasOk());
    recent = std::make_unique<RecentProjects> (recentProjectsFile());

    auto& start = open();
    ASSERT_EQ (start.getSummaries().size(), 3);
    start.projectList.selectRow (0);
    start.removeFromListButton.triggerClick();
    pumpUntil ([&] { return start.getSummaries().size() == 1; });

    EXPECT_EQ (start.getSummaries()[0].file, other);
    EXPECT_TRUE (song.existsAsFile());
    EXPECT_EQ (RecentProjects (recentProjectsFile()).getEntries().size(), 1);
}

TEST_F (InProgress, WithoutProjectsTheScreenOpensOnANewProject)
{
    auto& start = open();
    EXPECT_EQ (start.getPage(), startlayout::newProjectPage);
    start.showPage (startlayout::inProgressPage);
    EXPECT_FALSE (start.projectList.isVisible() || start.openSelectedButton.isVisible());
}

TEST (InProgressTimes, SayTodayYesterdayOrTheDate)
{
    const auto now = juce::Time (2025, 2, 7, 14, 5).toMilliseconds();
    const auto at = [] (int day, int hour, int minute)
    { return juce::Time (2025, 2, day, hour, minute).toMilliseconds(); };

    EXPECT_EQ (inprogress::formatWhen (at (7, 9, 30), false, now), "today 09:30");
    EXPECT_EQ (inprogress::formatWhen (at (7, 0, 1), true, now), "dnes 00:01");
    EXPECT_EQ (inprogress::formatWhen (at (6, 23, 59), false, now), "yesterday 23:59");
    EXPECT_EQ (inprogress::formatWhen (at (6, 8, 0), true, now), juce::String (u8"včera 08:00"));
    EXPECT_EQ (inprogress::formatWhen (at (5, 14, 5), false, now), "2025-03-05");
    EXPECT_EQ (inprogress::formatWhen (at (5, 14, 5), true, now), "05. 03. 2025");
    EXPECT_EQ (inprogress::formatWhen (0, false, now), "");
    EXPECT_EQ (inprogress::formatWhen (juce::Time (2025, 0, 1, 10, 0).toMilliseconds(), false,
                                       juce::Time (2024, 11, 31, 10, 0).toMilliseconds()),
               "2025-01-01")
        << "tomorrow is a date";
}
} // namespace qelo::test
