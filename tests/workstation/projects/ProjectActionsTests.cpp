#include "workstation/ContextRig.h"

#include "support/FailingDisk.h"

#include "core/Json.h"
#include "look/Theme.h"
#include "project/ProjectFile.h"
#include "project/capture/TakeNames.h"
#include "workstation/projects/ProjectActions.h"

namespace qelo::test
{
namespace
{
/** The project actions in a workstation without windows: real engines and files, scripted prompts, and
    hooks that count their calls. */
class ProjectActionsTest : public testing::Test, protected ContextRig
{
protected:
    ProjectActionsTest()
    {
        actions.hooks.applyPlanToControls = [this] (const CapturePlan& plan, bool withAutoOptions)
        {
            formPlans.push_back (plan);
            autoOptionsFollowed = withAutoOptions;
        };
        actions.hooks.applyCapturePlanControls = [this] { ++planPushes; };
        actions.hooks.refreshSourceForm = [this] { ++sourceFormRefreshes; };
        actions.hooks.clearTreeSearch = [this] { ++searchClears; };
        actions.hooks.offerRelinkMissingSamples = [this] { ++relinkOffers; };
    }

    /** `count` regions on one key each, with real takes in `folder`/samples. */
    juce::Array<ZevuraVegion> takesIn (const juce::File& folder, int count, int firstKey = 48)
    {
        juce::Array<ZevuraVegion> regions;

        for (int i = 0; i < count; ++i)
        {
            const auto key = firstKey + i;
            ZevuraVegion region;
            region.id = newRegionId();
            region.rootKey = region.keyLow = region.keyHigh = key;
            region.zevuraVate = 48000;
            region.channels = 2;
            region.frameCount = 4800;
            region.wav = writeTestWav (folder.getChildFile ("samples/Organ_" + juce::String (key) + ".wav"),
                                       sine ({ .frequency = 220.0, .seconds = 0.1 }));
            region.originalWav = region.wav;
            regions.add (region);
        }

        return regions;
    }

    /** Saves a project with these regions, then leaves an empty project open again. */
    juce::File saveProjectFile (const juce::File& file, const CapturePlan& plan, int regionCount)
    {
        auto& controller = engines.controller;
        controller.newProject();
        controller.setCapturePlan (plan);
        controller.replaceRegions (takesIn (file.getParentDirectory(), regionCount));

        juce::String message;
        EXPECT_TRUE (controller.saveProject (file, message)) << message;
        controller.newProject();
        return file;
    }

    /** What a save of `projectFile` that was cut short leaves beside it, some minutes ago. */
    juce::File leaveUnfinishedSave (const juce::File& projectFile)
    {
        juce::File unfinished;
        const auto kept = scratch / "kept";

        {
            StagedFile staged (projectFile);
            EXPECT_TRUE (staged
                             .write ([] (juce::OutputStream& out)
                                     { return out.writeText (R"({ "form)", false, false, nullptr); })
                             .wasOk());
            unfinished = staged.getFile();
            EXPECT_TRUE (unfinished.copyFileTo (kept));
        }

        EXPECT_TRUE (kept.moveFileTo (unfinished));
        EXPECT_TRUE (
            unfinished.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (5)));
        return unfinished;
    }

    static CapturePlan organPlan()
    {
        CapturePlan plan;
        plan.instrumentName = "Glass Organ";
        plan.firstMidiNote = 48;
        plan.lastMidiNote = 60;
        plan.semitoneInterval = 6;
        plan.velocityLayers = 2;
        plan.velocityBands = makeEvenVelocityBands (2);
        return plan;
    }

    /** OPEN PROJECT, answered with these files. */
    void open (const juce::Array<juce::File>& chosen)
    {
        commands.invoke (CommandId::openProject);
        prompts.choose (chosen);
    }

    juce::String status() const { return state.statusPill.getText(); }

    ProjectActions actions { context };

    std::vector<CapturePlan> formPlans;
    bool autoOptionsFollowed = false;
    int planPushes = 0, sourceFormRefreshes = 0, searchClears = 0, relinkOffers = 0;
};

TEST_F (ProjectActionsTest, AnOpenedProjectFillsThePanelsAndPlaysItsSamples)
{
    const auto file = saveProjectFile (scratch / "Organ/Organ.qsproj", organPlan(), 3);
    state.view = View::exportPage;
    state.selectedRegion = 2;
    state.captureSourceHardware = true;

    commands.invoke (CommandId::openProject);
    ASSERT_EQ (prompts.choosers.size(), 1u) << "nothing unsaved, so nothing is asked";
    EXPECT_TRUE (prompts.boxes.empty());
    const auto& request = prompts.choosers.back();
    EXPECT_EQ (request.kind, Prompts::FileRequest::Kind::fileOrFolder);
    EXPECT_EQ (request.title, "Open QELO ZERORAV project or project folder");
    EXPECT_EQ (request.start, userFolder (platform::UserFolder::documents));
    EXPECT_EQ (request.patterns, "*.qsproj");

    prompts.choose ({ file });
    EXPECT_TRUE (prompts.boxes.empty());
    EXPECT_EQ (engines.controller.getProjectFile(), file);
    EXPECT_EQ (engines.controller.getRegions().size(), 3);
    EXPECT_EQ (state.sourceName, "Glass Organ");
    EXPECT_EQ (state.completedTakes, 3);
    EXPECT_EQ (state.plannedTakes, buildTakeList (organPlan()).size());
    EXPECT_EQ (state.view, View::workspace);
    EXPECT_EQ (state.selectedRegion, 0);
    EXPECT_FALSE (state.captureSourceHardware);
    EXPECT_FALSE (engines.controller.hardwareMode);
    ASSERT_EQ (formPlans.size(), 1u);
    EXPECT_EQ (formPlans[0], engines.controller.getCapturePlan());
    EXPECT_FALSE (autoOptionsFollowed) << "a VST3 plan leaves the automatic options alone";
    EXPECT_EQ (sourceFormRefreshes, 1);
    EXPECT_EQ (relinkOffers, 1);

    ASSERT_FALSE (engines.recentProjects.getEntries().isEmpty());
    EXPECT_EQ (engines.recentProjects.getEntries()[0].path, file);
    EXPECT_EQ (settings.getRememberedFolder (RememberedFolder::project), file.getParentDirectory());

    EXPECT_EQ (status(), "PROJECT RESTORED | LOADING SAMPLES...");
    ASSERT_TRUE (pumpUntil ([this] { return status() != "PROJECT RESTORED | LOADING SAMPLES..."; }));
    EXPECT_EQ (status(), "PROJECT RESTORED | QELO PLAYER READY");
    EXPECT_EQ (state.statusPill.getColour(), theme::success);
    EXPECT_TRUE (engines.host.isPlayModeActive());
    EXPECT_EQ (commands.getCaption (CommandId::playMode), "VST3 MODE");

    // Opening the folder instead finds its only project; the chooser starts where the last one was.
    open ({ file.getParentDirectory() });
    EXPECT_EQ (prompts.choosers.back().start, file.getParentDirectory());
    EXPECT_EQ (engines.controller.getProjectFile(), file);
    EXPECT_EQ (status(), "PROJECT RESTORED | LOADING SAMPLES...");
    EXPECT_EQ (commands.getCaption (CommandId::playMode), "PLAY MODE") << "left, and not yet back";
    ASSERT_TRUE (pumpUntil ([this] { return status() != "PROJECT RESTORED | LOADING SAMPLES..."; }));
    EXPECT_EQ (commands.getCaption (CommandId::playMode), "VST3 MODE");
}

TEST_F (ProjectActionsTest, AProjectWithoutSamplesIsAnnouncedAndStaysOutOfPlayMode)
{
    struct Case
    {
        const char* folder;
        const char* captureActive;
        const char* status;
        juce::Colour colour;
    };

    for (const auto& [folder, active, expectedStatus, colour] :
         { Case { "Strings Day 2", "false", "PROJECT RESTORED", theme::success },
           Case { "Choir", "true", "RECOVERY AVAILABLE", theme::warning } })
    {
        const auto file = scratch.root().getChildFile (folder).getChildFile ("session.qsproj");
        ASSERT_TRUE (writeStore (file, juce::String (R"({ "format": "QELO_ZEVURAV_PROJECT", "version": 9,
            "captureActive": )") + active + R"(, "capturePlan": { "instrumentName": "", "hardwareCapture": true,
            "firstMidiNote": 60, "lastMidiNote": 64, "semitoneInterval": 2, "velocityLayers": 1 } })")
                         .wasOk());

        EXPECT_TRUE (actions.restoreProjectFile (file)) << folder;
        EXPECT_EQ (status(), expectedStatus) << folder;
        EXPECT_EQ (state.statusPill.getColour(), colour) << folder;
        EXPECT_EQ (state.sourceName, folder) << "a plan without a name takes its folder's";
        EXPECT_TRUE (state.captureSourceHardware && engines.controller.hardwareMode) << folder;
        EXPECT_TRUE (autoOptionsFollowed) << "a hardware plan sets the automatic options";
        EXPECT_EQ (state.plannedTakes, 3) << folder;
        EXPECT_FALSE (engines.host.isPlayModeActive()) << folder;
    }
}

TEST (TakenBackStatus, CountsInBothLanguages)
{
    const std::tuple<int, const char*, const char8_t*> cases[] = {
        { 0, "", u8"" },
        { 1, " | 1 TAKE TAKEN BACK FROM THE DISK", u8" | 1 ZÁBĚR PŘEVZAT Z DISKU" },
        { 3, " | 3 TAKES TAKEN BACK FROM THE DISK", u8" | 3 ZÁBĚRY PŘEVZATY Z DISKU" },
        { 5, " | 5 TAKES TAKEN BACK FROM THE DISK", u8" | 5 ZÁBĚRŮ PŘEVZATO Z DISKU" },
    };

    for (const auto& [count, english, czech] : cases)
    {
        EXPECT_EQ (takenBackStatus (count, Language::english), english);
        EXPECT_EQ (takenBackStatus (count, Language::czech), juce::String (czech));
    }
}

/** Saved as its capture began, and cut off: the takes that its folder holds since are the news. */
TEST_F (ProjectActionsTest, AProjectThatTakesBackTakesFromItsFolderSaysHowMany)
{
    const auto file = scratch / "Organ/Organ.qsproj";
    auto plan = organPlan();
    plan.velocityLayers = 1;
    plan.velocityBands = makeEvenVelocityBands (1);
    const auto takeList = buildTakeList (plan);
    ASSERT_EQ (takeList.size(), 3);

    for (const auto whole : { 2, 3 })
    {
        SCOPED_TRACE (whole);
        ASSERT_TRUE (json::writeFile (file, json::object ({ { "format", projectFormatTag },
                                                            { "captureActive", true },
                                                            { "capturePlan", storedCapturePlan (plan) } }))
                         .wasOk());
        ASSERT_TRUE (file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (1)));

        for (int i = 0; i < whole; ++i)
            writeTestWav (
                file.getSiblingFile ("samples").getChildFile (takeFileStem (plan.instrumentName, takeList[i]) + ".wav"),
                sine ({ .frequency = 220.0, .seconds = 0.5 }));

        ASSERT_TRUE (actions.restoreProjectFile (file));
        EXPECT_EQ (engines.controller.getRegions().size(), whole);

        if (whole < takeList.size())
        {
            EXPECT_EQ (status(), "RECOVERY AVAILABLE | 2 TAKES TAKEN BACK FROM THE DISK");
            continue;
        }

        EXPECT_EQ (status(), "PROJECT RESTORED | 3 TAKES TAKEN BACK FROM THE DISK | LOADING SAMPLES...");
        ASSERT_TRUE (pumpUntil ([this] { return ! status().endsWith ("LOADING SAMPLES..."); }));
        EXPECT_EQ (status(), "PROJECT RESTORED | 3 TAKES TAKEN BACK FROM THE DISK | QELO PLAYER READY");
    }
}

TEST_F (ProjectActionsTest, AFolderStandsForItsSessionOrItsOnlyProject)
{
    const auto touch = [this] (const char* path)
    {
        const auto file = scratch / path;
        EXPECT_TRUE (file.create().wasOk());
        return file;
    };

    touch ("Both/other.qsproj");
    const auto session = touch ("Both/session.qsproj");
    const auto only = touch ("One/Piano.qsproj");
    touch ("One/notes.txt");
    touch ("Two/a.qsproj");
    touch ("Two/b.qsproj");
    touch ("Deep/Sub/Piano.qsproj");
    EXPECT_TRUE ((scratch / "Empty").createDirectory().wasOk());

    struct Case
    {
        juce::File chosen, expected;
    };

    for (const auto& [chosen, expected] :
         { Case { scratch / "Both", session }, Case { scratch / "One", only }, Case { only, only },
           Case { scratch / "Two", {} }, Case { scratch / "Deep", {} }, Case { scratch / "Empty", {} },
           Case { scratch / "Gone.qsproj", {} } })
        EXPECT_EQ (resolveProjectChoice (chosen), expected) << chosen.getFullPathName();

    open ({ scratch / "Deep" });
    ASSERT_EQ (prompts.boxes.size(), 1u);
    EXPECT_EQ (prompts.boxes[0].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (prompts.boxes[0].title, "Open project");
    EXPECT_EQ (prompts.boxes[0].message, "No .qsproj project file was found in the selected location.");

    open ({});
    EXPECT_EQ (prompts.boxes.size(), 1u) << "a dismissed chooser is no error";
    EXPECT_EQ (settings.getRememberedFolder (RememberedFolder::project), userFolder (platform::UserFolder::documents))
        << "only a project found is remembered";

    // A folder of two projects asks which, in its own folder, in either language.
    const auto b = saveProjectFile (scratch / "Two/b.qsproj", organPlan(), 1);

    for (const auto language : { Language::czech, Language::english })
    {
        state.language = language;
        open ({ scratch / "Two" });
        EXPECT_EQ (prompts.boxes.size(), 1u) << "no warning";
        ASSERT_EQ (prompts.choosers.back().kind, Prompts::FileRequest::Kind::openFile);
        EXPECT_EQ (prompts.choosers.back().start, scratch / "Two");
        EXPECT_EQ (prompts.choosers.back().title,
                   language == Language::czech ? juce::String (u8"Složka obsahuje 2 projekty: vyberte, který otevřít")
                                               : juce::String ("The folder holds 2 projects: choose the one to open"));
    }

    prompts.choose ({ b });
    EXPECT_EQ (engines.controller.getProjectFile(), b);
}

TEST_F (ProjectActionsTest, WhatAnInterruptedSaveLeftChangesNothingThatOpensAndGoesAtTheNextOpenOrSave)
{
    const auto file = saveProjectFile (scratch / "Piano/Piano.qsproj", organPlan(), 2);
    const auto unfinished = leaveUnfinishedSave (file);
    const auto othersFile = (scratch / "Piano/Piano_tempo.qsproj");
    ASSERT_TRUE (othersFile.create().wasOk());
    EXPECT_EQ (resolveProjectChoice (scratch / "Piano"), juce::File()) << "two projects: none is the folder's";
    ASSERT_TRUE (othersFile.deleteFile());

    EXPECT_EQ (resolveProjectChoice (scratch / "Piano"), file);
    open ({ scratch / "Piano" });
    EXPECT_EQ (engines.controller.getProjectFile(), file);
    EXPECT_FALSE (unfinished.exists());

    const auto later = leaveUnfinishedSave (file);
    commands.invoke (CommandId::saveProject);
    EXPECT_EQ (status(), "PROJECT SAVED");
    EXPECT_FALSE (later.exists());
    EXPECT_THAT (listFiles (scratch / "Piano"), testing::Each (testing::Not (testing::HasSubstr (stagingMark))));
}

TEST_F (ProjectActionsTest, AWholeFileNamedLikeAnOlderVersionsUnfinishedSaveIsTheUsersAndStays)
{
    // Older versions marked their writes "_temp" and eight hex digits, which a date is too.
    const auto file = saveProjectFile (scratch / "Song/Song.qsproj", organPlan(), 2);
    const auto usersOwn = saveProjectFile (scratch / "Song/Song_temp20241231.qsproj", organPlan(), 1);
    const auto olderCutOff = scratch / "Song/Song_temp0a1b2c3d.qsproj";
    ASSERT_TRUE (olderCutOff.replaceWithText (R"({ "format": "QELO_ZEV)"));

    for (const auto& left : { usersOwn, olderCutOff })
        ASSERT_TRUE (left.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (5)));

    const auto usersBytes = readBytes (usersOwn);
    auto listed = listProjectFiles (scratch / "Song");
    listed.sort();
    EXPECT_EQ (listed, (juce::Array { file, usersOwn }));

    open ({ file });
    EXPECT_EQ (engines.controller.getProjectFile(), file);
    EXPECT_FALSE (olderCutOff.exists()) << "an older version's save that plainly never finished";

    commands.invoke (CommandId::saveProject);
    EXPECT_EQ (status(), "PROJECT SAVED");
    ASSERT_TRUE (usersOwn.existsAsFile());
    EXPECT_EQ (readBytes (usersOwn), usersBytes);

    open ({ usersOwn });
    EXPECT_EQ (engines.controller.getRegions().size(), 1) << "it opens as the project it is";
    EXPECT_TRUE (file.existsAsFile());
}

TEST_F (ProjectActionsTest, ARefusedFileLeavesTheOpenProjectAsItWas)
{
    const auto good = saveProjectFile (scratch / "Organ/Organ.qsproj", organPlan(), 2);
    ASSERT_TRUE (actions.restoreProjectFile (good));
    state.view = View::zoneEditor;
    state.selectedRegion = 1;
    state.setStatus ("BEFORE", theme::accent);

    const auto tooNew = scratch / "New/New.qsproj";
    ASSERT_TRUE (writeStore (tooNew, R"({ "format": "QELO_ZEVURAV_PROJECT", "version": 10, "regions": [] })").wasOk());
    const auto truncated = scratch / "Cut/Cut.qsproj";
    const auto text = good.loadFileAsString();
    ASSERT_TRUE (writeStore (truncated, text.substring (0, text.length() / 2)).wasOk());

    for (const auto& file : { tooNew, truncated })
    {
        prompts.boxes.clear();
        open ({ file });
        ASSERT_EQ (prompts.boxes.size(), 1u) << file.getFullPathName();
        EXPECT_EQ (prompts.boxes[0].title, "Open project");
        EXPECT_EQ (prompts.boxes[0].icon, juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ (engines.controller.getProjectFile(), good);
        EXPECT_EQ (engines.controller.getRegions().size(), 2);
        EXPECT_EQ (state.view, View::zoneEditor);
        EXPECT_EQ (state.selectedRegion, 1);
        EXPECT_EQ (status(), "BEFORE");
        EXPECT_EQ (engines.recentProjects.getEntries().size(), 1);
    }

    EXPECT_TRUE (prompts.boxes[0].message.isNotEmpty()) << "the engine's reason";
    prompts.boxes.clear();
    open ({ tooNew });
    EXPECT_TRUE (prompts.boxes[0].message.contains ("project format 10"));
}

TEST_F (ProjectActionsTest, ARecoveryCopyOpensWithoutJoiningTheRecentList)
{
    saveProjectFile (scratch / "Organ/Organ.qsproj", organPlan(), 2);
    ASSERT_TRUE (actions.restoreProjectFile (scratch / "Organ/Organ.qsproj"));
    const auto copy = recoveryFolder().getChildFile ("0123.qsproj");
    ASSERT_TRUE (engines.controller.writeRecoveryCopy (copy).wasOk());
    engines.controller.newProject();

    ASSERT_TRUE (actions.restoreProjectFile (copy));
    EXPECT_EQ (engines.controller.getRegions().size(), 2);
    ASSERT_EQ (engines.recentProjects.getEntries().size(), 1);
    EXPECT_EQ (engines.recentProjects.getEntries()[0].path, scratch / "Organ/Organ.qsproj");
}

TEST_F (ProjectActionsTest, NewAndOpenAskBeforeUnsavedWorkIsDropped)
{
    const auto file = saveProjectFile (scratch / "Organ/Organ.qsproj", organPlan(), 2);
    ASSERT_TRUE (actions.restoreProjectFile (file));
    pumpUntil ([this] { return status() != "PROJECT RESTORED | LOADING SAMPLES..."; });
    const auto edited = takesIn (scratch / "Organ", 3);
    engines.controller.replaceRegions (edited);
    state.view = View::envelope;
    state.sourceName = "Loaded Organ";
    state.selectedRegion = 2;
    state.completedTakes = 3;

    for (const auto command : { CommandId::newProject, CommandId::openProject })
    {
        commands.invoke (command);
        ASSERT_EQ (prompts.boxes.size(), 1u);
        EXPECT_EQ (prompts.boxes[0].buttons, juce::StringArray ({ "SAVE", "DISCARD", "CANCEL" }));
        prompts.press (2);
        prompts.boxes.clear();
        EXPECT_EQ (engines.controller.getRegions(), edited);
        EXPECT_TRUE (prompts.choosers.empty());
        EXPECT_EQ (state.selectedRegion, 2);
    }

    // Save, then the chooser; the file holds the edit even though the chooser is dismissed.
    commands.invoke (CommandId::openProject);
    prompts.press (0);
    EXPECT_EQ (status(), "PROJECT SAVED");
    EXPECT_FALSE (engines.controller.hasUnsavedChanges());
    ASSERT_EQ (prompts.choosers.size(), 1u);
    prompts.choose ({});
    EXPECT_EQ (engines.controller.getRegions(), edited);

    engines.controller.replaceRegions (takesIn (scratch / "Organ", 1));
    prompts.boxes.clear();
    commands.invoke (CommandId::newProject);
    ASSERT_EQ (prompts.boxes.size(), 1u);
    prompts.press (1);

    EXPECT_TRUE (engines.controller.getRegions().isEmpty());
    EXPECT_EQ (engines.controller.getProjectFile(), juce::File());
    EXPECT_EQ (status(), "NEW PROJECT - NOT SAVED");
    EXPECT_EQ (state.view, View::envelope) << "the view stays";
    EXPECT_EQ (state.sourceName, "Loaded Organ") << "and so does the instrument";
    EXPECT_EQ (state.selectedRegion, 0);
    EXPECT_EQ (state.completedTakes, 0);
    EXPECT_EQ (searchClears, 1);
    EXPECT_EQ (planPushes, 1) << "the plan on screen goes to the new project";
    EXPECT_FALSE (engines.host.isPlayModeActive());
    EXPECT_EQ (commands.getCaption (CommandId::playMode), "PLAY MODE");

    EXPECT_EQ (readProjectFile (file).content.regions.size(), 3) << "the saved edit";
}

TEST_F (ProjectActionsTest, SaveFindsAPlaceOnceAndReportsAFailure)
{
    auto& controller = engines.controller;
    controller.setCapturePlan (organPlan());
    controller.replaceRegions (takesIn (scratch / "Takes", 2));

    int refreshes = 0;
    signals.refreshWanted.connect ([&] { ++refreshes; });

    commands.invoke (CommandId::saveProject);
    ASSERT_EQ (prompts.choosers.size(), 1u) << "no place yet: Save is Save As";
    EXPECT_EQ (prompts.choosers[0].kind, Prompts::FileRequest::Kind::saveFileAskedByCaller);
    EXPECT_EQ (prompts.choosers[0].start,
               userFolder (platform::UserFolder::documents).getChildFile ("QELO Projects/Glass Organ.qsproj"));
    prompts.choose ({ scratch / "Out/Organ" });

    const auto file = scratch / "Out/Organ.qsproj";
    EXPECT_EQ (controller.getProjectFile(), file);
    EXPECT_EQ (status(), "PROJECT SAVED");
    EXPECT_EQ (engines.recentProjects.getEntries()[0].path, file);
    signals.refreshWanted.flush();
    EXPECT_EQ (refreshes, 1) << "the title and the tree name the project now";

    controller.replaceRegions (takesIn (scratch / "Takes", 3));
    commands.invoke (CommandId::saveProject);
    EXPECT_EQ (prompts.choosers.size(), 1u);
    EXPECT_EQ (readProjectFile (file).content.regions.size(), 3);

    commands.invoke (CommandId::saveAs);
    prompts.choose ({});
    EXPECT_TRUE (prompts.boxes.empty()) << "a dismissed chooser is no error";

    const ReadOnlyFolder locked (scratch / "Locked");

    if (! locked.isActive())
        GTEST_SKIP() << "no read-only folders here";

    commands.invoke (CommandId::saveAs);
    prompts.choose ({ scratch / "Locked/Organ.qsproj" });
    EXPECT_EQ (status(), "SAVE FAILED");
    ASSERT_EQ (prompts.boxes.size(), 1u);
    EXPECT_EQ (prompts.boxes[0].title, "Save project");
    EXPECT_EQ (controller.getProjectFile(), file) << "the project stays where it was saved";
}

TEST_F (ProjectActionsTest, SaveAsAsksBeforeItReplacesAFileWhateverWasTypedAndNoChangesNothing)
{
    const auto existing = saveProjectFile (scratch / "Projects/Piano.qsproj", organPlan(), 3);
    const auto saved = readBytes (existing);
    auto& controller = engines.controller;
    controller.replaceRegions (takesIn (scratch / "Other", 2));

    // The chooser sees no file of the name typed without its extension, so only the save can ask.
    for (const auto language : { Language::english, Language::czech })
    {
        state.language = language;

        for (const auto* typed : { "Piano", "Piano.", "Piano.qsproj" })
        {
            SCOPED_TRACE (typed);
            const auto boxes = prompts.boxes.size();
            commands.invoke (CommandId::saveAs);
            prompts.choose ({ (scratch / "Projects").getChildFile (typed) });
            ASSERT_EQ (prompts.boxes.size(), boxes + 1);
            const auto& box = prompts.boxes.back();
            EXPECT_EQ (box.title,
                       language == Language::czech ? juce::String (u8"Nahradit projekt") : "Replace project");
            EXPECT_EQ (box.message, replaceProjectQuestion (existing, language));
            const auto buttons = language == Language::czech
                                     ? juce::StringArray { juce::String (u8"NAHRADIT"), juce::String (u8"ZRUŠIT") }
                                     : juce::StringArray { "REPLACE", "CANCEL" };
            EXPECT_EQ (box.buttons, buttons);

            prompts.press (1);
            EXPECT_TRUE (readBytes (existing) == saved);
            EXPECT_EQ (controller.getProjectFile(), juce::File());
            EXPECT_EQ (controller.getRegions().size(), 2);
        }
    }

    EXPECT_THAT (replaceProjectQuestion (existing, Language::english).toStdString(),
                 testing::StartsWith ("\"Piano.qsproj\" already exists in "
                                      + existing.getParentDirectory().getFullPathName().toStdString()));
    EXPECT_THAT (replaceProjectQuestion (existing, Language::czech).toStdString(),
                 testing::StartsWith (juce::String (u8"Soubor „Piano.qsproj“ ve složce ").toStdString()));

    // Replacing is the answer that says so.
    commands.invoke (CommandId::saveAs);
    prompts.choose ({ scratch / "Projects/Piano." });
    prompts.press (0);
    EXPECT_EQ (controller.getProjectFile(), existing);
    EXPECT_EQ (readProjectFile (existing).content.regions.size(), 2);

    // A name that is free asks nothing.
    const auto boxes = prompts.boxes.size();
    commands.invoke (CommandId::saveAs);
    prompts.choose ({ scratch / "Projects/Piano 2" });
    EXPECT_EQ (prompts.boxes.size(), boxes);
    EXPECT_EQ (controller.getProjectFile(), scratch / "Projects/Piano 2.qsproj");
}

TEST_F (ProjectActionsTest, HistoryStepsClampTheSelectionAndWriteAChangedPlanBack)
{
    auto& controller = engines.controller;
    auto widePlan = organPlan();
    widePlan.lastMidiNote = 72;

    controller.setCapturePlan (organPlan());
    const auto narrow = controller.getCapturePlan();
    controller.replaceRegions (takesIn (scratch / "A", 2));
    controller.setCapturePlan (widePlan);
    const auto wide = controller.getCapturePlan();
    controller.replaceRegions (takesIn (scratch / "B", 5));
    state.selectedRegion = 4;

    commands.invoke (CommandId::undo);
    EXPECT_EQ (status(), "PROJECT HISTORY");
    EXPECT_EQ (state.statusPill.getColour(), theme::amber);
    EXPECT_EQ (state.completedTakes, 2);
    EXPECT_EQ (state.selectedRegion, 1) << "the last region left";
    EXPECT_TRUE (formPlans.empty()) << "the plan did not change";

    commands.invoke (CommandId::undo);
    EXPECT_EQ (state.completedTakes, 0);
    EXPECT_EQ (state.selectedRegion, 0);
    ASSERT_EQ (formPlans.size(), 1u);
    EXPECT_EQ (formPlans[0], narrow);
    EXPECT_EQ (state.plannedTakes, buildTakeList (narrow).size());

    commands.invoke (CommandId::undo);
    EXPECT_EQ (status(), "HISTORY") << "nothing left to undo";
    EXPECT_EQ (state.statusPill.getColour(), theme::textDim);

    commands.invoke (CommandId::redo);
    commands.invoke (CommandId::redo);
    EXPECT_EQ (state.completedTakes, 5);
    ASSERT_EQ (formPlans.size(), 2u);
    EXPECT_EQ (formPlans[1], wide);
}

TEST_F (ProjectActionsTest, TheProjectMenuRunsTheFileCommandsAndKeepsLaterItemsDisabled)
{
    const auto file = saveProjectFile (scratch / "Organ/Organ.qsproj", organPlan(), 3);
    ASSERT_TRUE ((scratch / "Organ/samples/Organ_49.wav").deleteFile());
    ASSERT_TRUE (actions.restoreProjectFile (file));
    ASSERT_EQ (engines.controller.getMissingRegionCount(), 1);

    const auto headerOf = [] (const juce::PopupMenu& menu)
    {
        juce::PopupMenu::MenuItemIterator it (menu);
        return it.next() && it.getItem().isSectionHeader ? it.getItem().text : juce::String();
    };
    const auto itemsOf = [] (const juce::PopupMenu& menu)
    {
        std::vector<std::pair<juce::String, bool>> items;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (! it.getItem().isSeparator && ! it.getItem().isSectionHeader)
                items.emplace_back (it.getItem().text, it.getItem().isEnabled);

        return items;
    };

    using Items = std::vector<std::pair<juce::String, bool>>;
    commands.setEnabled (CommandId::saveAs, false);
    commands.invoke (CommandId::project);
    ASSERT_EQ (prompts.menus.size(), 1u);
    EXPECT_EQ (headerOf (prompts.menus.back()), "Organ.qsproj");
    EXPECT_EQ (itemsOf (prompts.menus.back()), (Items { { "NEW PROJECT", true },
                                                        { "OPEN PROJECT", true },
                                                        { "SAVE", true },
                                                        { "SAVE AS", false },
                                                        { "Delete WAVs...", false },
                                                        { "Find missing samples (1)...", false } }));
    prompts.pick (ProjectActions::saveAsItem);
    EXPECT_TRUE (prompts.choosers.empty()) << "a disabled command does not run from the menu";

    int removals = 0, relinks = 0;
    actions.hooks.showRemoveWavsMenu = [&] { ++removals; };
    actions.hooks.chooseRelinkFolder = [&] { ++relinks; };
    state.language = Language::czech;
    commands.invoke (CommandId::project);
    EXPECT_EQ (itemsOf (prompts.menus.back()), (Items { { u8"NOVÝ PROJEKT", true },
                                                        { u8"OTEVŘÍT PROJEKT", true },
                                                        { u8"ULOŽIT", true },
                                                        { u8"ULOŽIT JAKO", false },
                                                        { "Smazat WAVy...", true },
                                                        { u8"Najít chybějící samply (1)...", true } }));
    prompts.pick (ProjectActions::findMissingItem);
    EXPECT_EQ (relinks, 1);

    operations.relinkRunning = true;
    commands.invoke (CommandId::project);
    EXPECT_FALSE (itemsOf (prompts.menus.back()).back().second) << "one search at a time";
    prompts.pick (ProjectActions::deleteWavsItem);
    EXPECT_EQ (removals, 1);

    commands.invoke (CommandId::project);
    prompts.pick (0);
    commands.invoke (CommandId::project);
    prompts.pick (ProjectActions::newProjectItem);
    EXPECT_EQ (prompts.boxes.size(), 0u) << "nothing unsaved";
    EXPECT_EQ (engines.controller.getProjectFile(), juce::File());
    commands.invoke (CommandId::project);
    EXPECT_EQ (headerOf (prompts.menus.back()), "QELO ZERORAV");
}
} // namespace
} // namespace qelo::test
