/*
 * Works the start screen the way a user does, by typing, clicking, dropping files and answering
 * prompts, and checks the requests that reach the recorded hooks. Clicks and typed text take
 * effect through the message loop, so tests wait with pumpUntil() or deliverMessages() before they
 * look. Hooks are given to the screen when it opens, which is why a test that needs another hook
 * opens a new one.
 */
#include "core/Files.h"
#include "start/ProjectsInProgress.h"
#include "start/StartFixture.h"
#include "support/FailingDisk.h"

namespace qelo::test
{
namespace
{
class Start : public StartFixture
{
protected:
    // Types as a user would: the listeners have run by the time it returns, so the form or the
    // suggested name can be checked on the next line.
    void typeInto (juce::TextEditor& editor, const juce::String& text)
    {
        // The editor tells of the change through the message loop.
        editor.setText (text, true);
        deliverMessages();
    }

    // Selects a preset if the form has a tile for it; an id without a tile changes nothing.
    void selectTile (const juce::String& id)
    {
        for (int index = 0; index < form().getPresets().size(); ++index)
            if (form().getPresets()[index].id == id)
                form().selectPreset (id);
    }
};
} // namespace

TEST_F (Start, EscapeInATextFieldGoesOnToTheWindowThatClosesTheScreen)
{
    open();

    for (auto* field : { &screen->nameEditor, &screen->locationEditor, &form().firstKeyEditor, &form().tailEditor })
        EXPECT_FALSE (field->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))) << field->getName();
}

TEST_F (Start, CreatesTheYamahaPianoAt16BitAnd44100)
{
    instrument = "Grand";
    auto& start = open();
    selectTile ("piano");
    EXPECT_EQ (start.nameEditor.getText(), "Piano Grand");

    // The synchronous notification updates the other two boxes before the next line reads them.
    start.targetBox.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (start.bitsBox.getSelectedId(), 16);
    EXPECT_EQ (start.rateBox.getSelectedId(), 44100);
    // Setting the bits and rate boxes along with the target must not report again: one choice, one
    // call.
    EXPECT_EQ (formats, (std::vector<std::tuple<int, int, int>> { { 3, 16, 44100 } }));

    start.createButton.triggerClick();
    pumpUntil ([&] { return ! requests.empty(); });
    ASSERT_EQ (requests.size(), 1u);
    const auto& request = requests.front();
    EXPECT_EQ (std::tuple (request.sampleBits, request.zevuraVate, request.projectName),
               std::tuple (16, 44100, "Piano Grand"));
    EXPECT_EQ (request.parentFolder, scratch / "Projects");
    // 30 keys in 5 layers, the same number that the overview shows for this preset.
    EXPECT_EQ (buildTakeList (capturePlanFromPreset (request.preset, request.hardwareCapture)).size(), 150);
    // With no device chosen, both indices are -1, and the channel starts at 1.
    EXPECT_EQ (std::tuple (request.midiOutputIndex, request.inputPairIndex, request.midiChannel),
               std::tuple (-1, -1, 1));
}

TEST_F (Start, ShowsTheRefusalsAndKeepsTheScreen)
{
    auto& start = open();
    const std::pair<juce::String, juce::String> nameAndLocation[] = { { "  ", start.locationEditor.getText() },
                                                                      { "..", start.locationEditor.getText() },
                                                                      { "Song", "relative/place" } };

    // The screen refuses these three itself, before the createProject hook is asked, so requests
    // stays empty below.
    for (const auto& [name, location] : nameAndLocation)
    {
        typeInto (start.nameEditor, name);
        start.locationEditor.setText (location);
        start.createNew();
        EXPECT_FALSE (start.getErrorText().isEmpty()) << name << " in " << location;
    }

    EXPECT_TRUE (requests.empty());

    typeInto (start.nameEditor, "Song");
    start.locationEditor.setText ((scratch / "Projects").getFullPathName());
    // From here the name and place are valid, and the refusal comes from the hook, whose text is
    // shown word for word.
    answer = "A project with this name already exists in this folder. Choose another name.";
    start.createNew();
    EXPECT_EQ (start.getErrorText(), answer);

    typeInto (start.nameEditor, "Song 2");
    EXPECT_TRUE (start.getErrorText().isEmpty()) << "typing clears the error";

    auto hooks = recordingHooks();
    hooks.createProject = nullptr;
    // A new screen already has a suggested name and the default folder, so createNew() gets as far
    // as the missing hook.
    open (hooks).createNew();
    EXPECT_EQ (screen->getErrorText(), "No handler");
}

TEST_F (Start, TheNameFollowsPresetSourceAndInstrumentUntilTheUserTypesOne)
{
    auto& start = open();
    selectTile ("piano");
    EXPECT_EQ (start.nameEditor.getText(), "Piano");

    instrument = "Grand";
    // The screen does not watch the instrument; it has to be told before it asks the hook again.
    start.instrumentChanged();
    EXPECT_EQ (start.nameEditor.getText(), "Piano Grand");
    // A hardware source does not play the loaded instrument, so its name drops out of the
    // suggestion.
    form().setHardwareSource (true);
    EXPECT_EQ (start.nameEditor.getText(), "Piano");

    // Once a name is typed, neither a new preset nor a new instrument may overwrite it.
    typeInto (start.nameEditor, "Mine");
    selectTile ("custom");
    start.instrumentChanged();
    EXPECT_EQ (start.nameEditor.getText(), "Mine");
}

TEST_F (Start, ChoosesTheLocationThroughTheFolderPrompt)
{
    auto& start = open();
    const auto before = start.locationEditor.getText();
    start.changeLocationButton.triggerClick();
    pumpUntil ([&] { return ! prompts.choosers.empty(); });
    ASSERT_EQ (prompts.choosers.size(), 1u);
    EXPECT_EQ (prompts.choosers[0].kind, Prompts::FileRequest::Kind::folder);
    EXPECT_EQ (prompts.choosers[0].start, juce::File (before));

    // An empty list of files is how a cancelled chooser answers.
    prompts.choose ({});
    EXPECT_EQ (start.locationEditor.getText(), before) << "cancelling changes nothing";

    // Asks again without the button. The chooser opens within the call, so there is nothing to
    // wait for.
    start.chooseLocation();
    prompts.choose ({ scratch / "Elsewhere" });
    EXPECT_EQ (start.locationEditor.getText(), (scratch / "Elsewhere").getFullPathName());
}

TEST_F (Start, AsksBeforeItSendsAndSendsWhateverTheAnswer)
{
    // Holds the screen's callback, so the test decides when the question is answered.
    std::function<void (bool)> pending;
    auto hooks = recordingHooks();
    hooks.confirmNewProject = [&] (std::function<void (bool)> answered) { pending = std::move (answered); };

    open (hooks).createNew();
    // The question is open and nothing has been sent yet.
    ASSERT_TRUE (pending && requests.empty());
    pending (true);
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_TRUE (requests.front().confirmed);

    // The second question is answered after its screen is destroyed, so the callback has to notice
    // that and leave the screen alone. The count stays at the one request sent before.
    screen->createNew();
    screen.reset();
    pending (false);
    EXPECT_EQ (requests.size(), 1u) << "an answer for a closed screen sends nothing";
}

TEST_F (Start, TheFormEditsAWorkingCopyAndClampsWhatIsTyped)
{
    open();
    selectTile ("drums");
    ASSERT_EQ (form().getPreset().keys.size(), 20);

    // The rows run in order on one form, so each edit meets the values left by the one before.
    // Keys end at 127 and the step stays within 1 to 12: 200 becomes 127, 0 becomes 1 and 99
    // becomes 12.
    const std::tuple<juce::TextEditor*, juce::String, int InstrumentPreset::*, int> integers[] = {
        { &form().firstKeyEditor, "200", &InstrumentPreset::first, 127 },
        { &form().lastKeyEditor, "", &InstrumentPreset::last, 127 },
        { &form().stepEditor, "0", &InstrumentPreset::step, 1 },
        { &form().stepEditor, "99", &InstrumentPreset::step, 12 },
    };

    for (const auto& [editor, text, field, expected] : integers)
    {
        typeInto (*editor, text);
        EXPECT_EQ (form().getPreset().*field, expected) << text;
    }

    EXPECT_TRUE (form().getPreset().keys.isEmpty()) << "a new range drops the drum keys";
    EXPECT_EQ (form().getPresets()[5].keys.size(), 20) << "the tile keeps the stored preset";

    // Lengths below 0.1 s are raised to it. A comma is read as a decimal point on the English
    // screen too, and an empty field leaves the last valid length, 2.5, in place.
    typeInto (form().noteLengthEditor, "0");
    EXPECT_DOUBLE_EQ (form().getPreset().noteLength, 0.1);
    typeInto (form().noteLengthEditor, "2,5");
    EXPECT_DOUBLE_EQ (form().getPreset().noteLength, 2.5);
    typeInto (form().noteLengthEditor, "");
    EXPECT_DOUBLE_EQ (form().getPreset().noteLength, 2.5);

    form().velocityLayoutBox.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (form().getPreset().velocity, "1");

    selectTile ("drums");
    EXPECT_EQ (form().getPreset(), form().getPresets()[5]) << "choosing the tile again drops the edits";
    EXPECT_EQ (form().firstKeyEditor.getText(), "36");
    EXPECT_EQ (form().noteLengthEditor.getText(), "1.2");

    // A decimal comma in Czech, which the field reads back as it shows it.
    open (true);
    selectTile ("drums");
    EXPECT_EQ (form().noteLengthEditor.getText(), "1,2");
    // Typing the shown text back must give the stored number again; if the comma were misread, the
    // preset would differ from its tile.
    typeInto (form().tailEditor, form().tailEditor.getText());
    EXPECT_EQ (form().getPreset(), form().getPresets()[5]);
}

TEST_F (Start, TheHardwareSourceCarriesItsDevices)
{
    auto& start = open();
    form().hardwareSourceButton.triggerClick();
    pumpUntil ([&] { return form().isHardwareSource(); });
    EXPECT_TRUE (form().midiOutputBox.isVisible() && ! form().chooseInstrumentButton.isVisible());

    // Output ids count from 1, since 0 means nothing selected in a juce::ComboBox, so id 2 becomes
    // index 1. The channel box uses the channel itself as its id, and the untouched input box
    // gives -1.
    form().midiOutputBox.setSelectedId (2);
    form().midiChannelBox.setSelectedId (10);
    const auto request = start.makeRequest();
    EXPECT_TRUE (request.hardwareCapture);
    EXPECT_EQ (std::tuple (request.midiOutputIndex, request.inputPairIndex, request.midiChannel),
               std::tuple (1, -1, 10));
}

TEST_F (Start, SavesAndDeletesUserPresetsAndShowsAFailedWrite)
{
    auto& start = open();
    selectTile ("bass");
    // The 1 is the prompt's OK answer. A name of nothing but spaces saves no preset.
    form().onPresetNameEntered (1, "  ");
    EXPECT_TRUE (presets.userPresets.isEmpty());

    form().onPresetNameEntered (1, " Deep ");
    ASSERT_EQ (presets.userPresets.size(), 1);
    EXPECT_EQ (form().getSelectedId(), presets.userPresets[0].id);
    EXPECT_EQ (form().getPreset().icon, presets.userPresets[0].icon) << "the built-in's icon is kept";
    EXPECT_TRUE (form().deletePresetButton.isVisible());
    EXPECT_TRUE (prompts.boxes.empty());

    // A saved user preset is now selected, so this replaces it, whereas saving from the built-in
    // "bass" added one.
    form().onPresetNameEntered (1, "Deeper");
    EXPECT_EQ (presets.userPresets.size(), 1) << "a user preset is overwritten";
    // Reads the file through a fresh store, which proves that the new name reached the disk and
    // not just the memory.
    EXPECT_EQ (ProjectPresets (presetsFile()).userPresets[0].nameEn, "Deeper");

    {
        const ReadOnlyFolder locked (presetsFile().getParentDirectory());

        if (! locked.isActive())
            GTEST_SKIP() << "no way to refuse writes here";

        // A built-in is chosen again, so this adds a second user preset. The write fails, which
        // the message box reports, but the preset stays in memory.
        selectTile ("guitar");
        form().onPresetNameEntered (1, "Unsaved");
        ASSERT_EQ (prompts.boxes.size(), 1u);
        EXPECT_EQ (prompts.boxes[0].title, "Save preset");
        EXPECT_EQ (form().getPresets().size(), 10) << "kept for this run";
    }

    // Memory holds "Deeper" and "Unsaved", the file just "Deeper". Deleting the first writes the
    // whole list, so the one preset then found on disk is "Unsaved". The selection goes back to
    // the built-in that the deleted preset was made from.
    selectTile (presets.userPresets[0].id);
    form().deleteSelectedPreset();
    EXPECT_EQ (form().getSelectedId(), "bass");
    EXPECT_EQ (ProjectPresets (presetsFile()).userPresets.size(), 1);
    EXPECT_EQ (start.getErrorText(), "");
}

TEST_F (Start, HandsDroppedFilesOnAndPpfPacksToTheirImport)
{
    const auto pack = scratch / "Set.PPF";
    ASSERT_TRUE (pack.replaceWithText ("pack"));
    auto& start = open();

    // MP3 files alone are turned down whatever the case of their extension, but one file that can
    // be imported is enough to accept the drag. A folder is accepted too.
    EXPECT_FALSE (start.isInterestedInFileDrag ({ "/music/a.mp3", "/music/b.MP3" }));
    EXPECT_FALSE (start.isDropHighlighted());
    EXPECT_TRUE (start.isInterestedInFileDrag ({ "/music/a.mp3", "/music/Kit.SF2" }));
    EXPECT_TRUE (start.isDropHighlighted());
    start.fileDragExit ({});
    EXPECT_FALSE (start.isDropHighlighted());
    EXPECT_TRUE (start.isInterestedInFileDrag ({ scratch.root().getFullPathName() }));

    // A drop does not filter: the pack goes to its own import, and the rest, the MP3 included, is
    // handed on in the order it was dropped.
    const juce::StringArray dropped { "/music/a.wav", pack.getFullPathName(), "/music/a.mp3" };
    start.filesDropped (dropped, 0, 0);
    EXPECT_FALSE (start.isDropHighlighted());
    EXPECT_THAT (test::toVector (ppfPacks), testing::ElementsAre (pack));
    ASSERT_EQ (imported.size(), 1u);
    EXPECT_EQ (imported[0], (juce::StringArray { "/music/a.wav", "/music/a.mp3" }));

    auto hooks = recordingHooks();
    hooks.importPpfPack = nullptr;
    open (hooks).filesDropped (dropped, 0, 0);
    EXPECT_EQ (imported.back(), dropped) << "without a PPF import every path goes to the one import";
}

TEST_F (Start, TheBannerOffersRecoveryUntilItIsDiscarded)
{
    int discarded = 0, restored = 0;
    auto hooks = recordingHooks();
    hooks.recovery = { true, "Song", [&] { ++restored; }, [&] { ++discarded; } };
    auto& start = open (hooks);

    // The banner takes 60 pixels off the top of the side area: it starts at 122 instead of 62 and
    // is 560 high instead of 620, so the bottom edge stays at 682.
    EXPECT_EQ (start.sideArea(), juce::Rectangle<int> (828, 122, 330, 560));
    EXPECT_TRUE (start.restoreButton.isVisible() && start.discardButton.isVisible());
    start.discardButton.triggerClick();
    pumpUntil ([&] { return discarded == 1; });
    EXPECT_FALSE (start.restoreButton.isVisible());
    EXPECT_EQ (start.sideArea(), juce::Rectangle<int> (828, 62, 330, 620));
    // The fields have moved up with the area. The editor keeps 16 pixels to each side: 828 + 16 =
    // 844, and 330 - 32 = 298.
    EXPECT_EQ (start.nameEditor.getBounds(), juce::Rectangle<int> (844, 336, 298, 28));
    EXPECT_EQ (restored, 0);
}
} // namespace qelo::test
