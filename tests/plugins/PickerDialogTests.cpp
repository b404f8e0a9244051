#include "plugins/PickerFixture.h"

namespace qelo
{
namespace
{
using juce::KeyPress;

struct Picker : test::PickerFixture
{
    /** Opens the picker with the probe of "Late" still running. */
    void openDuringScan (Language language = Language::english)
    {
        install ("Late", "slow");
        open (language, { organ });
        ASSERT_TRUE (test::pumpUntil ([&] { return rows().endsWith (juce::String (u8"…, Late")); }));
    }

    void openScanned()
    {
        open();
        finishScan();
    }

    const juce::File bass = install ("b1", "instrument|Bass|Acme");
    const juce::File organ = install ("Pipes", u8"instrument|Organ|Žluťásek");
    const juce::File reverb = install ("Hall", "effect|Reverb|Acme");
    const juce::File broken = install ("Broken", "broken");
};

struct PickerLook : Picker, testing::WithParamInterface<Language>
{
};
} // namespace

TEST_F (Picker, TabsAndSearchFilterTheListAndWhatAwaitsItsProbeComesLast)
{
    catalog.rememberRecent (reverb);
    catalog.rememberRecent (organ);
    finishScan();
    openDuringScan();

    const juce::String pending (u8"Detecting type…, Late");
    EXPECT_EQ (rows(), "Recently used, [Organ], Reverb, All instruments, Bass, Organ, " + pending);
    click ("Effects (1)");
    EXPECT_EQ (rows(), "[Reverb], " + pending);
    click ("All (5)");
    EXPECT_EQ (rows(), "Bass, Broken, Organ, [Reverb], " + pending);
    EXPECT_FALSE (button ("Scan again").isEnabled());

    for (const auto& [query, found] : { std::pair { u8"  aCMe ", u8"Bass, [Reverb]" },
                                        { u8"pipes", u8"[Organ]" },
                                        { u8"žLUŤ", u8"[Organ]" },
                                        { u8"ass", u8"[Bass]" },
                                        { u8"vst3", u8"" },
                                        { u8"late", u8"Detecting type…, Late" } })
    {
        search (query);
        EXPECT_EQ (rows(), juce::String (found));
    }

    EXPECT_FALSE (button ("Load instrument").isEnabled());

    slowProbes.signal();
    finishScan();
    EXPECT_EQ (rows(), "[Late]");
    EXPECT_TRUE (button ("Try to load").isEnabled());
    EXPECT_TRUE (button ("Scan again").isEnabled());
}

TEST_F (Picker, EachClassOfAFamilyIsAPluginOfItsOwn)
{
    const auto family = install ("Family", "effect|Echo|Kin\ninstrument|Strings|Kin\ninstrument|Choir|Kin");
    openScanned();
    EXPECT_EQ (rows(), "[Bass], Choir, Organ, Strings");

    for (const auto* tab : { "Instruments (4)", "Effects (2)", "All (7)" })
        EXPECT_TRUE (button (tab).isVisible()) << tab;

    search ("choir");
    click ("Load instrument");
    ASSERT_EQ (loads.size(), 1u);
    EXPECT_EQ (loads[0].plugin, family);
    EXPECT_EQ (loads[0].classId, "00000003");
    loads[0].done ({ .ok = true });
    catalog.rememberRecent (family, "00000003");

    openScanned();
    EXPECT_EQ (rows(), "Recently used, [Choir], All instruments, Bass, Choir, Organ, Strings");
    click ("Effects (2)");
    EXPECT_EQ (rows(), "[Echo], Reverb");
    click ("Load into slot FX 2...");
    EXPECT_THAT (effects, testing::ElementsAre (family));
    EXPECT_THAT (effectClassIds, testing::ElementsAre ("00000001"));

    // A file chosen by hand selects the first of its classes in the list.
    openScanned();
    click (u8"Browse for file…");
    prompts.choose ({ family });
    EXPECT_EQ (rows(), "Bass, Broken, [Choir], Echo, Organ, Reverb, Strings");
}

TEST_F (Picker, TheSelectionSkipsHeadersAndOutlivesARescan)
{
    catalog.rememberRecent (organ);
    openScanned();

    for (auto* control : std::initializer_list<juce::Component*> { &find<juce::TextEditor>(), &list() })
    {
        list().selectRow (0);

        for (const auto& [key, row] : { std::pair { KeyPress::upKey, 1 },
                                        { KeyPress::downKey, 3 },
                                        { KeyPress::upKey, 1 },
                                        { KeyPress::downKey, 3 },
                                        { KeyPress::downKey, 4 },
                                        { KeyPress::downKey, 4 } })
        {
            press (*control, key);
            EXPECT_EQ (list().getSelectedRow(), row);
        }
    }

    catalog.startScan (false);
    finishScan();
    EXPECT_EQ (rows(), "Recently used, Organ, All instruments, Bass, [Organ]");

    organ.deleteFile();
    install ("b1", "instrument|Bash|Acme");
    click ("Scan again");
    finishScan();
    EXPECT_EQ (rows(), "[Bash]");
}

TEST_F (Picker, ReturnLoadsThePluginThatTheSearchPutInTheSelectedRow)
{
    openScanned();
    EXPECT_TRUE (focusArrives (*window, find<juce::TextEditor>()));
    list().selectRow (0);
    click ("Open the instrument window after loading");
    search ("org");
    press (find<juce::TextEditor>(), KeyPress::returnKey);

    ASSERT_EQ (loads.size(), 1u);
    EXPECT_EQ (loads[0].plugin, organ);
    EXPECT_FALSE (loads[0].openEditor);
    EXPECT_FALSE (catalog.getOpenEditor());

    for (const auto* text : { "      Loading Organ...", "All (4)", "Scan again" })
        EXPECT_FALSE (button (text).isEnabled()) << text;

    list().getListBoxModel()->returnKeyPressed (0);
    EXPECT_EQ (loads.size(), 1u);

    EXPECT_TRUE (isOpen());
    loads[0].done ({ .ok = true });
    EXPECT_FALSE (isOpen());
}

TEST_F (Picker, AnEffectGoesToItsSlotAndEscapeLoadsNothing)
{
    openScanned();
    click ("Effects (1)");
    EXPECT_THROW (find<juce::ToggleButton>(), std::runtime_error);
    click ("Load into slot FX 2...");

    openScanned();
    press (find<juce::TextEditor>(), KeyPress::escapeKey);

    EXPECT_FALSE (isOpen());
    EXPECT_THAT (effects, testing::ElementsAre (reverb));
    EXPECT_TRUE (loads.empty());
}

TEST_F (Picker, AFailureStaysWithItsPluginUntilAnotherIsChosen)
{
    openDuringScan();
    list().selectRow (3);
    click ("Load instrument");

    // The scan gives up on the plug-in first, which takes its row off this tab.
    slowProbes.signal();
    finishScan();
    loads.at (0).done ({ .message = crashMessage });
    catalog.startScan (false);
    finishScan();
    EXPECT_EQ (rows(), "Bass, Organ");

    click ("Show details");
    EXPECT_EQ (prompts.boxes.at (0).message, crashMessage);

    click ("Try again");
    EXPECT_EQ (loads.at (1).plugin, loads[0].plugin);
    loads[1].done ({});
    click ("Show details");
    EXPECT_EQ (prompts.boxes.at (1).message, "Unknown error.");

    list().selectRow (0);
    EXPECT_THROW (button ("Show details"), std::runtime_error);
    click ("Load instrument");
    EXPECT_EQ (loads.at (2).plugin, bass);
}

TEST_F (Picker, ABrowsedPluginIsListedAndSelectedWithoutTheLastFailure)
{
    openScanned();
    search ("bass");
    click ("Load instrument");
    loads.at (0).done ({ .message = crashMessage });

    for (const auto& choice : { juce::Array<juce::File>(), juce::Array { scratch / "catalog.json" } })
    {
        click (u8"Browse for file…");
        prompts.choose (choice);
    }

    EXPECT_EQ (prompts.choosers[0].start, bass.getParentDirectory());
    ASSERT_EQ (prompts.boxes.size(), 1u);
    EXPECT_EQ (prompts.boxes[0].message, "Choose a file or folder ending in .vst3.");
    EXPECT_EQ (rows(), "[Bass]");

    const auto single = install ("Single", "slow", "Elsewhere");
    click (u8"Browse for file…");
    prompts.choose ({ single });

    EXPECT_EQ (rows(), juce::String (u8"Bass, Broken, Organ, Reverb, Detecting type…, [Single]"));
    EXPECT_TRUE (button ("All (5)").getToggleState());
    EXPECT_FALSE (button ("Instruments (2)").getToggleState());
    click ("Load instrument");
    EXPECT_EQ (loads.at (1).plugin, single);
}

TEST_F (Picker, AFolderAddedDuringTheFirstScanIsSearchedButOnlyAddedOnce)
{
    const auto folder = install ("c", "instrument|Cello", "More").getParentDirectory();
    openDuringScan();

    for (const auto refusals : { 0u, 1u })
    {
        click (u8"Add folder…");
        prompts.choose ({ folder });
        EXPECT_EQ (prompts.boxes.size(), refusals);
    }

    slowProbes.signal();
    finishScan();
    EXPECT_EQ (rows().removeCharacters ("[]"), "Bass, Cello, Organ");
}

TEST_F (Picker, WhatArrivesAfterItHasClosedIsDropped)
{
    openDuringScan();
    click (u8"Add folder…");
    click ("Load instrument");
    click ("Cancel");
    ASSERT_TRUE (test::pumpUntil ([&] { return window == nullptr; }));

    loads.at (0).done ({ .message = crashMessage });
    prompts.choose ({ scratch / "VST3" });
    slowProbes.signal();
    finishScan();
    EXPECT_TRUE (prompts.boxes.empty());
}

TEST_P (PickerLook, EachStateShowsItsOwnMarks)
{
    const juce::Rectangle listArea (0, 52, 570, 380), panel (571, 52, 289, 380), footerIcon (16, 440, 16, 36);
    const auto language = GetParam();
    juce::Image picture;
    const auto take = [&] (const juce::String& state)
    {
        // A new window can be one pixel wide until the window manager has got round to it.
        ASSERT_TRUE (test::pumpUntil ([&] { return dialog.getContent()->getWidth() == 860; }));
        picture =
            test::takePicture ("picker-" + state + pickLanguageText (language, "-cs", "-en"), *dialog.getContent());
    };
    const auto shows = [&] (juce::Colour colour, juce::Rectangle<int> area)
    { return test::shows (colour, picture.getClippedImage (area), 30); };

    openDuringScan (language);
    click (pickLanguageText (language, u8"Vše (5)", "All (5)"));
    take ("scanning");
    EXPECT_TRUE (shows (theme::accent, footerIcon));

    slowProbes.signal();
    finishScan();
    list().selectRow (0);
    take ("list");
    EXPECT_TRUE (shows (theme::success, footerIcon));
    EXPECT_EQ (test::extentOf (theme::success, picture.getClippedImage (listArea)).getY() / 46, 3) << "the organ";
    EXPECT_FALSE (shows (theme::error, panel) || shows (theme::warning, panel));

    list().selectRow (4);
    take ("effect");
    EXPECT_TRUE (shows (theme::warning, panel));

    list().selectRow (1);
    take ("unusable");
    EXPECT_TRUE (shows (theme::error, panel));

    list().selectRow (0);
    list().getListBoxModel()->returnKeyPressed (0);
    take ("loading");
    EXPECT_TRUE (shows (juce::Colours::white, { 598, 369, 14, 14 }));

    loads.back().done ({ .message = crashMessage });
    take ("load-failed");
    EXPECT_TRUE (shows (theme::error, panel) && shows (theme::error, footerIcon));

    search ("theremin");
    take ("nothing-found");
    EXPECT_TRUE (shows (theme::textDim, listArea)) << "the list hides the text behind it";
}

INSTANTIATE_TEST_SUITE_P (Languages, PickerLook, testing::Values (Language::english, Language::czech));
} // namespace qelo
