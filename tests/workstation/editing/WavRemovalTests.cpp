/*
 * Follows the removal of WAV files from the menu through the question to the trash and the updated
 * project. The files to remove are settled as a list of paths when the question is asked; after
 * the answer the removal runs while the message loop turns, and removingWavs stays set until it
 * has ended. Zones leave the project by the path of their file, so all zones sharing a file go
 * together and a file that cannot be trashed keeps its own. The tests answer menus and boxes
 * through a recorded prompt object and read the trash folder to see what really moved.
 */
#include "core/Files.h"
#include "look/Theme.h"
#include "support/MessageLoop.h"
#include "workstation/editing/EditingRig.h"

#include "workstation/editing/WavRemoval.h"

namespace qelo::test
{
namespace
{
using testing::HasSubstr;

TEST (WavRemovalQuestion, NamesEachFileOnceAndAtMostFive)
{
    juce::Array<ZevuraVegion> regions;

    for (const auto* name : { "a", "b", "a", "c", "d", "e", "f", "g" })
        regions.add ({ .wav = juce::File ("/takes").getChildFile (juce::String (name) + ".wav") });

    // Index 2 is the second zone of a.wav, and the result is a path, not a zone. Both -1 and 8,
    // one past the last of the eight zones, select nothing and give an empty list.
    EXPECT_EQ (wavPathsToRemove (regions, false, 2), juce::StringArray ("/takes/a.wav"));
    EXPECT_TRUE (wavPathsToRemove (regions, false, -1).isEmpty());
    EXPECT_TRUE (wavPathsToRemove (regions, false, 8).isEmpty());

    // When all files are asked for, the index is ignored, so -1 does no harm here. Eight zones
    // share seven files, and c moves up to place 2 because the second "a" is skipped.
    const auto all = wavPathsToRemove (regions, true, -1);
    ASSERT_EQ (all.size(), 7);
    EXPECT_EQ (all[2], "/takes/c.wav") << "in region order, the shared file once";

    const auto question = removeWavsQuestion (Language::english, all);
    EXPECT_THAT (question.toStdString(), testing::StartsWith ("Move 7 WAV files to the Windows Recycle Bin"));
    EXPECT_THAT (question.toStdString(),
                 testing::EndsWith ("recovered from the Recycle Bin.\na.wav\nb.wav\nc.wav\nd.wav\ne.wav\n..."));

    // Two names fit within the limit of five, so the list ends without the dots.
    const auto two = removeWavsQuestion (Language::czech, { "/takes/a.wav", "/takes/b.wav" });
    EXPECT_THAT (two.toStdString(),
                 testing::StartsWith (juce::String (u8"Přesunout 2 WAV souborů do Koše").toStdString()));
    EXPECT_THAT (two.toStdString(), testing::EndsWith (juce::String (u8"obnovit z Koše.\na.wav\nb.wav").toStdString()));
}

class RemoveWavs : public testing::Test, protected EditingRig
{
protected:
    /** Picks the menu item, presses DELETE and waits for the removal to end. */
    void removeThroughMenu (int item)
    {
        context().commands.invoke (CommandId::deleteWavs);
        // The menu must be the only one recorded, so a test that has opened one before has to
        // clear the list first. A failed ASSERT leaves just this helper, and the calling test runs
        // on.
        ASSERT_EQ (prompts->menus.size(), 1u);
        prompts->pick (item);
        ASSERT_EQ (prompts->boxes.back().title, "Delete WAVs");
        // Button 0 is DELETE and button 1 cancels. The flag is checked before any message is
        // pumped, so the removal must set it within the press itself.
        prompts->press (0);
        EXPECT_TRUE (context().operations.removingWavs);
        ASSERT_TRUE (pumpUntil ([this] { return ! context().operations.removingWavs; }));
    }

    /** The trashed files, by name, and what each one's record says about where it came from. */
    std::map<juce::String, juce::String> trashed()
    {
        std::map<juce::String, juce::String> found;
        // Searches from the folder above home, so the trash is found wherever it lies beneath it.
        // Each trashed file has a .trashinfo record; without that ending its name is the name of
        // the file, and its Path line holds the original place.
        const auto trash = userFolder (platform::UserFolder::home).getParentDirectory();

        for (const auto& info : trash.findChildFiles (juce::File::findFiles, true, "*.trashinfo"))
            found[info.getFileNameWithoutExtension()] = info.loadFileAsString();

        return found;
    }

    WavRemoval removal { context(), playMode };
};

TEST_F (RemoveWavs, TheSelectedWavTakesEveryZoneOfItsFileAndCanBeRestored)
{
    const auto shared = take ("shared.wav", 60);
    auto sharedAgain = take ("shared.wav", 61);
    controller().replaceRegions ({ take ("a.wav", 59), shared, sharedAgain, take ("b.wav", 62) });
    // Selects the second zone of the shared file, so the first one can only go because it uses the
    // same path.
    context().state.selectedRegion = 2;

    removeThroughMenu (1);
    EXPECT_THAT (prompts->boxes.back().message.toStdString(), HasSubstr ("Move 1 WAV files"));

    ASSERT_EQ (regions().size(), 2);
    EXPECT_EQ (regions()[0].wav, takes / "a.wav");
    EXPECT_EQ (regions()[1].wav, takes / "b.wav");
    EXPECT_FALSE (shared.wav.exists());

    const auto records = trashed();
    // Two zones led to this file, yet it may be moved once only: a second attempt would find
    // nothing there.
    ASSERT_EQ (records.size(), 1u) << "trashed once";
    EXPECT_THAT (records.begin()->second.toStdString(),
                 HasSubstr ("Path=" + shared.wav.getFullPathName().toStdString()));
    EXPECT_EQ (records.begin()->first, "shared.wav");

    EXPECT_EQ (status(), "WAV: 1 removed");
    EXPECT_EQ (context().state.statusPill.getColour(), theme::success);
    // Two zones are left of four. The selection, which was 2, would now point past them and
    // returns to 0.
    EXPECT_EQ (context().state.completedTakes, 2);
    EXPECT_EQ (context().state.selectedRegion, 0);
    EXPECT_EQ (controller().getUndoCount(), 0) << "the history is cleared";
    EXPECT_EQ (prompts->boxes.size(), 1u) << "no alert when nothing was kept";
}

TEST_F (RemoveWavs, AllWavsGoButOneThatCannotGoToTheTrashKeepsItsZone)
{
    // This file cannot go to the trash, which makes the removal succeed in part.
    const auto odd = take ("odd.wave", 61);
    controller().replaceRegions ({ take ("a.wav", 60), odd, take ("b.wav", 62), take ("a.wav", 63) });
    auto& menu = prompts->menus;

    // With no selection the first menu item is disabled, while removing all files stays possible.
    context().state.selectedRegion = -1;
    context().commands.invoke (CommandId::deleteWavs);
    ASSERT_EQ (menu.size(), 1u);
    juce::PopupMenu::MenuItemIterator items (menu[0]);
    ASSERT_TRUE (items.next());
    EXPECT_FALSE (items.getItem().isEnabled) << "no region is selected";
    prompts->pick (0);
    EXPECT_TRUE (prompts->boxes.empty()) << "a dismissed menu asks nothing";

    // Empties the record of the dismissed menu, as removeThroughMenu expects to see exactly one.
    prompts->menus.clear();
    removeThroughMenu (2);
    // Four zones, but three files: a.wav is used twice. Two of them reach the trash and odd.wave
    // stays, so the status counts 2 and turns to the warning colour.
    EXPECT_THAT (prompts->boxes[0].message.toStdString(), HasSubstr ("Move 3 WAV files"));

    ASSERT_EQ (regions().size(), 1);
    EXPECT_EQ (regions()[0].wav, odd.wav);
    EXPECT_TRUE (odd.wav.existsAsFile());
    EXPECT_EQ (trashed().size(), 2u);

    EXPECT_EQ (status(), "WAV: 2 removed");
    EXPECT_EQ (context().state.statusPill.getColour(), theme::warning);
    ASSERT_EQ (prompts->boxes.size(), 2u);
    EXPECT_EQ (prompts->boxes[1].title, "Some WAV files were retained");
    EXPECT_EQ (prompts->boxes[1].message, "Recycling failed. These files remain in the project and on disk:\nodd.wave");
}

TEST_F (RemoveWavs, WhatChangedAfterTheQuestionSurvivesAndZonesAreFoundByTheirFiles)
{
    // Kept as variables because both are put back below in another order, b with a changed gain.
    // Neither an index nor a comparison of whole regions would find them then.
    auto a = take ("a.wav", 60), b = take ("b.wav", 62);
    controller().replaceRegions ({ a, b });

    context().commands.invoke (CommandId::deleteWavs);
    prompts->pick (2);

    // Meanwhile the zones swap places, one changes and a new one arrives.
    b.gainDb = -6.0f;
    // Arrives after the question, so its path is not on the list and it stays, although all files
    // were chosen.
    const auto added = take ("added.wav", 64);
    controller().replaceRegions ({ added, b, a });

    prompts->press (0);
    ASSERT_TRUE (pumpUntil ([this] { return ! context().operations.removingWavs; }));

    ASSERT_EQ (regions().size(), 1);
    EXPECT_EQ (regions()[0].wav, added.wav);
    EXPECT_TRUE (added.wav.existsAsFile());
    EXPECT_FALSE (a.wav.exists() || b.wav.exists());
}

TEST_F (RemoveWavs, CancelAndABusyWorkstationChangeNothing)
{
    controller().replaceRegions ({ take ("a.wav", 60) });

    context().commands.invoke (CommandId::deleteWavs);
    prompts->pick (2);
    prompts->press (1);

    // An open analysis blocks the command before it shows a menu, so the count stays at the one
    // from above.
    context().operations.analysisOpen = true;
    context().commands.invoke (CommandId::deleteWavs);
    EXPECT_EQ (prompts->menus.size(), 1u);
    // Called directly, past the command and its menu: the removal has to refuse by itself while
    // the workstation is busy, without asking.
    removal.confirmRemoveWavs (true);
    EXPECT_EQ (prompts->boxes.size(), 1u);

    EXPECT_FALSE (context().operations.removingWavs);
    EXPECT_EQ (regions().size(), 1);
    EXPECT_TRUE ((takes / "a.wav").existsAsFile());
}

TEST_F (RemoveWavs, PlayModeIsLeftAndStaysOffWhenNothingRemains)
{
    controller().replaceRegions ({ take ("a.wav", 60) });
    bool loaded = false;
    ASSERT_TRUE (playMode.enter (regions(), [&] (bool ok) { loaded = ok; }));
    // The callback writes to a local variable, so it is waited for here. This also makes sure that
    // play mode is fully on before the files are removed.
    ASSERT_TRUE (pumpUntil ([&] { return loaded; }));

    removeThroughMenu (2);

    // No zone is left to play, so play mode must not come back on, and its button has to offer
    // entering it again.
    EXPECT_TRUE (regions().isEmpty());
    EXPECT_FALSE (playMode.isOn());
    EXPECT_EQ (context().commands.getCaption (CommandId::playMode), "PLAY MODE");
}
} // namespace
} // namespace qelo::test
