/*
 * Takes pictures of the start screen's pages in both languages and checks that an expected theme
 * colour shows up in them. Each picture() call opens a new screen through the fixture and leaves
 * it open, so a test can go on to change that screen and take a second picture of it. The project
 * pages need listProjects() first, which writes the project files and enters them in the recent
 * list.
 */
#include "project/ProjectFile.h"
#include "start/StartFixture.h"

namespace qelo::test
{
namespace
{
class StartPictures : public StartFixture
{
protected:
    // Returns void because ASSERT_TRUE can only be used in such a function.
    void listProjects()
    {
        ProjectContent unfinished;
        unfinished.plan.firstMidiNote = 36;
        unfinished.plan.lastMidiNote = 69;
        unfinished.plan.instrumentName = "Glass Organ";
        // An active capture with 12 regions is the project still in progress.
        unfinished.captureActive = true;
        unfinished.regions.resize (12);
        ASSERT_TRUE (writeProjectFile (scratch / "Organ/Organ.qsproj", unfinished).wasOk());

        ProjectContent done;
        // Preset 5 is the drum kit; its 20 keys in 4 layers need 80 takes, so 80 regions make this
        // project complete.
        done.plan = capturePlanFromPreset (ProjectPresets::builtInPresets()[5], false);
        done.regions.resize (80);
        ASSERT_TRUE (writeProjectFile (scratch / "Drums/Drums.qsproj", done).wasOk());

        // Gone.qsproj is never written, which puts an entry without a file in the recent list.
        for (const auto* name : { "Gone/Gone.qsproj", "Drums/Drums.qsproj", "Organ/Organ.qsproj" })
            ASSERT_TRUE (recent->touch (scratch / name).wasOk());
    }

    StartScreen::Hooks withBanner()
    {
        auto hooks = recordingHooks();
        // The two callbacks stay empty, since the pictures need the banner's text and not its
        // buttons.
        hooks.recovery = {
            true, u8"Organ · 12 samples · last autosave 5 Mar 2024 2:15:02pm · a capture was interrupted", {}, {}
        };
        return hooks;
    }

    void picture (const juce::String& name, int page, bool czech, bool banner = false)
    {
        auto& start = open (banner ? withBanner() : recordingHooks(), czech);
        start.showPage (page);
        const auto image = takePicture (name + (czech ? "-cs" : "-en"), start);
        EXPECT_TRUE (shows (theme::accent, image));
    }
};
} // namespace

TEST_F (StartPictures, NewProject)
{
    instrument = "Glass Organ";

    for (const auto czech : { false, true })
        picture ("start-new-project", startlayout::newProjectPage, czech, true);

    // The loop ended with the Czech screen, so this goes on from there and the name ends in -cs.
    // The click arrives through the message loop and has to be waited for.
    form().hardwareSourceButton.triggerClick();
    pumpUntil ([&] { return form().isHardwareSource(); });
    form().selectPreset ("drums");
    // Cleared after the preset is chosen, because choosing one fills in a suggested name. Without
    // a name, createNew() stops at its error text, which the picture then shows.
    screen->nameEditor.setText ({});
    screen->createNew();
    takePicture ("start-new-project-hardware-cs", *screen);
}

TEST_F (StartPictures, FormWithAUserPreset)
{
    // Saved once before the loop: both screens are built on the same presets object. It gets its
    // id on saving, so the id is read back from userPresets.
    ASSERT_TRUE (presets.saveUserPreset ({ .nameCs = u8"Moje varhany", .nameEn = u8"Moje varhany", .velocity = "9" }));

    for (const auto czech : { false, true })
    {
        open (czech);
        form().selectPreset (presets.userPresets[0].id);
        const auto image = takePicture (juce::String ("start-form") + (czech ? "-cs" : "-en"), form());
        EXPECT_TRUE (shows (theme::amber, image)) << "the star of a user preset";
    }
}

TEST_F (StartPictures, InProgressAndReadySamples)
{
    listProjects();

    for (const auto czech : { false, true })
    {
        picture ("start-in-progress", startlayout::inProgressPage, czech);
        // Row 2 is the last of the three projects touched in listProjects().
        screen->projectList.selectRow (2);
        takePicture (juce::String ("start-in-progress-missing") + (czech ? "-cs" : "-en"), *screen);
        picture ("start-ready-samples", startlayout::readySamplesPage, czech);
        // Called for its side effect: a file that can be imported switches the drop highlight on.
        screen->isInterestedInFileDrag ({ "/music/kit.sf2" });
        takePicture (juce::String ("start-ready-samples-drag") + (czech ? "-cs" : "-en"), *screen);
    }
}
} // namespace qelo::test
