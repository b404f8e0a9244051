/*
 * Checks how a Kontakt library on disk is inspected, how the result is worded and coloured, and
 * how the NKI page answers its file chooser. The first tests call plain functions with scratch
 * folders and rectangles. The rig tests drive a live page: a command opens a chooser, `choose`
 * answers it, and the outcome is read from the page, the status pill, the tooltip and the
 * remembered folder, which page and rig share through one context. The picture tests paint that
 * page and look for the source card's stripe where nkiPageLayout puts it, so painting and layout
 * must agree.
 */
#include "workstation/ContextRig.h"

#include "support/LookFixture.h"

#include "core/Files.h"
#include "workstation/CommandTexts.h"
#include "workstation/capture/NkiPage.h"
#include "workstation/frame/FrameLayout.h"

namespace qelo::test
{
namespace
{
/** A Kontakt library as it ships: instruments in a folder of their own, beside a Samples folder and the
    resource file. Each entry is a path relative to the library folder. */
juce::File makeLibrary (const juce::File& library, std::initializer_list<const char*> files)
{
    for (const auto* file : files)
    {
        const auto target = library.getChildFile (file);
        // The parent folder has to exist before the text is written, because writing a file does
        // not create the folders above it.
        target.getParentDirectory().createDirectory();
        target.replaceWithText ("x");
    }

    // Made even if no entry lies in it, so the returned instrument path has a real parent folder
    // when Grand.nki itself was not listed, as in the last case of the table below.
    library.getChildFile ("Instruments").createDirectory();
    return library.getChildFile ("Instruments/Grand.nki");
}

TEST (NkiBundle, CountsTheLibraryAroundTheInstrumentAndNamesWhatIsMissing)
{
    // One library layout with the verdict and the exact summary line expected for it.
    struct Case
    {
        const char* name;
        // The array behind this list lives as long as `cases`, because the braces initialise the
        // member directly. If Case got a constructor that took the list, the array would be gone
        // before the loop reads it.
        std::initializer_list<const char*> files;
        bool complete;
        const char* summary;
    };

    // Only the extensions count. In the first case Grand.nki and Soft.NKM make 2 patches, a.WAV
    // and b.wav make 2 WAV, and both .txt files are ignored. The last case has no patch at all and
    // is still complete, so completeness rests on the samples and the resource file and not on the
    // number of patches.
    const Case cases[] {
        { "WAV samples alone, in any letter case and below subfolders",
          { "Instruments/Grand.nki", "Instruments/Soft.NKM", "Instruments/readme.txt", "samples/Soft/a.WAV",
            "samples/Hard/b.wav", "samples/c.txt", "Grand.nkr" },
          true,
          "2 NKI/NKM patches  |  0 NCW + 2 WAV in Samples  |  1 NKR resource file(s)" },
        { "compressed samples without the resource file",
          { "Instruments/Grand.nki", "Instruments/Bright.nki", "Instruments/Dark.nki", "Samples/x/1.ncw",
            "Samples/2.NCW" },
          false,
          "3 NKI/NKM patches  |  2 NCW + 0 WAV in Samples  |  0 NKR resource file(s)  |  CHECK MISSING: NKR resource "
          "file" },
        { "an empty Samples folder",
          { "Instruments/Grand.nki", "Samples/", "Grand.nkr" },
          false,
          "1 NKI/NKM patches  |  0 NCW + 0 WAV in Samples  |  1 NKR resource file(s)  |  CHECK MISSING: Samples "
          "folder/audio files" },
        { "an instrument alone",
          { "Instruments/Grand.nki" },
          false,
          "1 NKI/NKM patches  |  0 NCW + 0 WAV in Samples  |  0 NKR resource file(s)  |  CHECK MISSING: Samples "
          "folder/audio files and NKR resource file" },
        { "no instrument beside the resource and the samples",
          { "Samples/a.wav", "Grand.nkr" },
          true,
          "0 NKI/NKM patches  |  0 NCW + 1 WAV in Samples  |  1 NKR resource file(s)" },
    };

    for (const auto& test : cases)
    {
        SCOPED_TRACE (test.name);
        // A new folder for each case; files left by the one before would be counted too.
        ScratchFolder library;
        const auto bundle = inspectNkiBundle (makeLibrary (library.root(), test.files));
        EXPECT_EQ (bundle.complete(), test.complete);
        EXPECT_EQ (bundle.summary(), test.summary);
    }

    // A path that leads nowhere counts nothing and misses both.
    EXPECT_EQ (inspectNkiBundle (juce::File ("/nowhere/at/all/Grand.nki")).summary(),
               "0 NKI/NKM patches  |  0 NCW + 0 WAV in Samples  |  0 NKR resource file(s)  |  CHECK MISSING: Samples "
               "folder/audio files and NKR resource file");
    // A default-constructed file, which is what the page holds before a choice, has to be
    // inspected without finding anything.
    EXPECT_FALSE (inspectNkiBundle ({}).complete());
}

TEST (NkiBundle, ASamplesFileIsNoSamplesFolder)
{
    ScratchFolder library;
    // Here "Samples" is written as a regular file. The name alone must not pass for the folder,
    // although the instrument and the resource file are both in place.
    const auto patch = makeLibrary (library.root(), { "Instruments/Grand.nki", "Samples", "Grand.nkr" });
    EXPECT_FALSE (inspectNkiBundle (patch).samplesFolder);
}

TEST (NkiPageTexts, CardsFollowTheChoiceTheHostAndTheLanguage)
{
    // The card takes its title from the file name in the path, so no such file has to exist on
    // disk.
    const auto patch = juce::File ("/libraries/Piano/Instruments/Grand.nki");

    // The expected card stands in parentheses of its own because the preprocessor does not see
    // braces as grouping, and the commas inside them would split the macro's arguments.
    EXPECT_EQ (
        nkiSourceCard ({}, {}, false, Language::english),
        (InfoCard { "SELECTED KONTAKT SOURCE", "No NKI/NKM source selected",
                    "Choose an NKI/NKM file as your source reference, then load it inside Kontakt.", theme::textDim }));
    EXPECT_EQ (nkiSourceCard ({}, {}, false, Language::czech).title, juce::String (u8"Není vybrán soubor NKI/NKM"));
    EXPECT_EQ (
        nkiSourceCard (patch, "3 NKI/NKM patches", true, Language::czech),
        (InfoCard { juce::String (u8"VYBRANÝ ZDROJ KONTAKT"), "Grand.nki", "3 NKI/NKM patches", theme::success }));
    // The accent has three outcomes: dim while nothing is chosen, the success colour for a
    // complete bundle, and the warning colour for a source whose bundle is incomplete.
    EXPECT_EQ (nkiSourceCard (patch, "missing", false, Language::english).accent, theme::warning);

    EXPECT_EQ (nkiEngineCard (true, "Any Synth", "/plugins/Any Synth.vst3", Language::english),
               (InfoCard { "RENDER ENGINE", "Any Synth", "/plugins/Any Synth.vst3", theme::success }));
    // Without a loaded engine the name and the path are empty, and the card fills both places with
    // advice instead.
    EXPECT_EQ (nkiEngineCard (false, {}, {}, Language::czech),
               (InfoCard { juce::String (u8"RENDEROVACÍ ENGINE"), juce::String (u8"Kontakt VST3 není načten"),
                           juce::String (u8"Načtěte licencovaný Kontakt VST3 níže, otevřete jeho editor a uvnitř "
                                         u8"Kontaktu načtěte vybrané NKI."),
                           theme::warning }));

    // Only the request is built here and no dialog opens, so its title and its file patterns can
    // be compared as plain values.
    EXPECT_EQ (makeNkiChooser (juce::File ("/start")).title, "Choose a Kontakt instrument (source reference)");
    EXPECT_EQ (makeNkiChooser (juce::File ("/start")).patterns, "*.nki;*.nkm");
}

TEST (PanelFrame, OnlyTheNamedPanelsGetAnIconInTheirOwnLanguage)
{
    // The title is looked up in the language that is passed along, and 0 means that the panel has
    // no icon.
    EXPECT_EQ (titledPanelIcon ("WORKFLOW", Language::english), 26);
    EXPECT_EQ (titledPanelIcon (juce::String (u8"POSTUP"), Language::czech), 26);
    EXPECT_EQ (titledPanelIcon ("WORKFLOW", Language::czech), 0) << "the English name on a Czech page";
    EXPECT_EQ (titledPanelIcon ("SYSTEM STATUS", Language::english), 7);
    EXPECT_EQ (titledPanelIcon ("NKI TO SF2 STUDIO", Language::english), 0);

    // Without an icon the title starts at the inset; with one, past the icon, which is dimmer than the title.
    const auto titleStart = [] (int icon)
    {
        // The panel is painted into an image and the title's position is read back from the
        // pixels. A row of M gives bright upright strokes right at the start of the title.
        const auto image = render (300, 40,
                                   [icon] (juce::Graphics& g) {
                                       paintPanelFrame (g, { 0, 0, 300, 40 }, "MMMM", icon, {});
                                   });

        // Columns are the outer loop, so the first bright pixel found is also the leftmost.
        // Starting at x = 1 and y = 3 leaves the outermost pixels of the frame out of the search,
        // and the 0.82 threshold passes over the dimmer icon.
        for (int x = 1; x < 300; ++x)
            for (int y = 3; y < 19; ++y)
                if (image.getPixelAt (x, y).getBrightness() > 0.82f)
                    return x;

        // Nothing bright was found. -1 is 10 away from the nearest expected start, so the checks
        // below fail instead of passing by chance.
        return -1;
    };
    EXPECT_NEAR (titleStart (0), 9, 2);
    // The icon moves the title 22 pixels to the right, from 9 to 31. The tolerance of 2 leaves
    // room for the blank margin and soft edge of the first letter.
    EXPECT_NEAR (titleStart (26), 9 + 22, 2);
}

TEST (NkiPageLayout, BlocksShareTheHeightThatIsLeftAndTheButtonsTheRow)
{
    const juce::Rectangle<int> page (300, 80, 1060, 700);
    const auto layout = nkiPageLayout (page);

    // Both sides are inset by 22, so 1060 becomes 1016. The buttons begin 62 below the page's top,
    // and the source card follows directly at 142 + 52 = 194.
    EXPECT_EQ (layout.buttonBand, juce::Rectangle<int> (322, 142, 1016, 52));
    EXPECT_EQ (layout.sourceCard, juce::Rectangle<int> (322, 194, 1016, 94));
    EXPECT_EQ (layout.engineCard, juce::Rectangle<int> (322, 300, 1016, 84));
    // The warning ends at 616 + 102 = 718, which is 62 above the page's foot at 780. The workflow
    // block takes what lies between the engine card and the warning, from 406 to 616.
    EXPECT_EQ (layout.warning, juce::Rectangle<int> (322, 616, 1016, 102)) << "at the foot of the spare height";
    EXPECT_EQ (layout.workflow, juce::Rectangle<int> (322, 406, 1016, 210));

    // The 62 pixels above the buttons and the 62 below the warning use up all 124, so each block
    // must come out with no height and not with a negative one.
    const auto none = nkiPageLayout (page.withHeight (124));
    for (const auto block : { none.buttonBand, none.sourceCard, none.engineCard, none.workflow, none.warning })
        EXPECT_EQ (block.getHeight(), 0);

    // The flag says whether the export button is part of the row. Without it there are four
    // buttons, each 196 wide with a gap of 8, so the fourth starts at 322 + 3 * 204 = 934.
    const auto without = nkiPageButtons (page, false);
    ASSERT_EQ (without.size(), 4u);
    EXPECT_EQ (without[0], std::pair (CommandId::selectNki, juce::Rectangle<int> (322, 142, 196, 44)));
    EXPECT_EQ (without[3].first, CommandId::openCapturePlan);
    EXPECT_EQ (without[3].second.getX(), 322 + 3 * (196 + 8));

    const auto with = nkiPageButtons (page, true);
    ASSERT_EQ (with.size(), 5u);
    EXPECT_EQ (with[4].first, CommandId::exportMapAsSf2);
    // The row ends where the button band does, at 322 + 1016 = 1338.
    EXPECT_EQ (with[4].second.getRight(), 1338) << "the rest of the row";
    // A page 150 high leaves 150 - 124 = 26 for the blocks, so the buttons shrink from 44 to 26
    // instead of running over the foot.
    EXPECT_EQ (nkiPageButtons (page.withHeight (150), true)[0].second.getHeight(), 26);
}

//==============================================================================
class NkiRig : public LookFixture, protected ContextRig
{
protected:
    // ContextRig is a base class and therefore built before this member, so `context` is ready
    // when the page takes it.
    NkiPage page { context };
    int repaints = 0;

    NkiRig()
    {
        page.hooks.repaint = [this] { ++repaints; };
    }

    /** Clicks SELECT NKI / NKM and answers its chooser with `chosen`. */
    void choose (const juce::Array<juce::File>& chosen)
    {
        commands.invoke (CommandId::selectNki);
        // A failed ASSERT leaves only this helper, and the calling test goes on. It also needs a
        // function that returns void.
        ASSERT_FALSE (prompts.choosers.empty());
        prompts.choose (chosen);
    }
};

TEST_F (NkiRig, ACancelledOrUnusableAnswerChangesNothing)
{
    // The texts from before the answers are kept, so the checks at the end compare against
    // whatever the page showed at first.
    const auto tooltip = commands.button (CommandId::selectNki).getTooltip();
    const auto status = state.statusPill.getText();
    const auto folder = (scratch / "Library").getChildFile ("Instruments");
    // The folder really exists. It is thus refused for being a folder, while gone.nki in the same
    // list is refused for being missing.
    folder.createDirectory();

    for (const auto& answer :
         { juce::Array<juce::File>(), juce::Array<juce::File> { folder }, { folder.getChildFile ("gone.nki") } })
        choose (answer);

    // The last chooser was opened after two bad answers and still starts in the documents folder,
    // so neither of them was remembered.
    EXPECT_EQ (prompts.choosers.back().start, userFolder (platform::UserFolder::documents));
    EXPECT_EQ (prompts.choosers.back().kind, Prompts::FileRequest::Kind::openFile);
    EXPECT_EQ (page.getNkiSourceFile(), juce::File());
    EXPECT_EQ (commands.button (CommandId::selectNki).getTooltip(), tooltip);
    EXPECT_EQ (state.statusPill.getText(), status);
    EXPECT_EQ (repaints, 0);
}

TEST_F (NkiRig, AChosenInstrumentIsCheckedRememberedAndReported)
{
    // Samples without a resource file: the instrument is accepted as the source all the same, and
    // what is missing only shows as a warning.
    const auto incomplete = makeLibrary (scratch / "Strings", { "Instruments/Grand.nki", "Samples/a.ncw" });
    choose ({ incomplete });

    EXPECT_EQ (page.getNkiSourceFile(), incomplete);
    EXPECT_FALSE (page.isNkiBundleComplete());
    EXPECT_EQ (state.statusPill.getText(), "NKI SELECTED - CHECK MISSING LIBRARY FILES");
    EXPECT_EQ (state.statusPill.getColour(), theme::warning);
    EXPECT_EQ (commands.button (CommandId::selectNki).getTooltip(),
               incomplete.getFullPathName() + "\n" + page.getNkiBundleSummary());
    EXPECT_EQ (settings.getRememberedFolder (RememberedFolder::nki), incomplete.getParentDirectory());
    EXPECT_EQ (repaints, 1);

    // The next chooser starts where the last instrument was; a complete library is reported as found.
    const auto complete = makeLibrary (scratch / "Piano", { "Instruments/Grand.nki", "Samples/a.wav", "Piano.nkr" });
    choose ({ complete });
    // `choose` opens the chooser before it answers, so this start folder comes from the first
    // choice and not from the one just made.
    EXPECT_EQ (prompts.choosers.back().start, incomplete.getParentDirectory());
    EXPECT_TRUE (page.isNkiBundleComplete());
    EXPECT_EQ (state.statusPill.getText(), "NKI SOURCE AND SAMPLE BUNDLE FOUND");
    EXPECT_EQ (state.statusPill.getColour(), theme::success);
}

TEST_F (NkiRig, AnAnswerAfterThePageHasGoneIsDropped)
{
    const auto patch = makeLibrary (scratch / "Piano", { "Instruments/Grand.nki" });
    {
        // Commands of its own make the invoke below reach the page in this block, not the
        // fixture's page. At the closing brace the page goes first, then the context and the
        // commands it was given.
        Commands ownCommands;
        // Prompts and state are the fixture's and outlive the block. The open chooser can
        // therefore still be answered later, and a wrongly accepted answer would show in the
        // status pill.
        WorkstationContext own { engines, state, operations, settings, texts, ownCommands, prompts, signals };
        NkiPage gone { own };
        ownCommands.invoke (CommandId::selectNki);
    }
    const auto status = state.statusPill.getText();
    prompts.choose ({ patch });
    EXPECT_EQ (state.statusPill.getText(), status);
}

//==============================================================================
class NkiPicture : public NkiRig
{
protected:
    /** The page with its buttons, as the workstation lays it out in its centre. */
    struct PageView final : juce::Component
    {
        explicit PageView (NkiPage& nkiPage) : page (nkiPage)
        {
            // The layout works in window coordinates, where the centre does not start at the
            // origin, and hands each button to the callback with its bounds.
            page.layoutNkiPage (centre(), true,
                                [this] (juce::Component& child, juce::Rectangle<int> bounds)
                                {
                                    addAndMakeVisible (child);
                                    // Taking away the centre's position turns window coordinates
                                    // into the view's own. Without it the buttons would sit too
                                    // far right and down, away from the panel painted at the
                                    // origin.
                                    child.setBounds (bounds - centre().getPosition());
                                });
        }

        // The buttons are only borrowed. removeAllChildren detaches them without deleting them, so
        // the next view can take the same ones.
        ~PageView() override { removeAllChildren(); }

        // The centre of a 1672 by 941 window. Constructor and paintPage both use it, which keeps
        // the buttons and the painted panel on one layout.
        static juce::Rectangle<int> centre() { return getFrameLayout (1672, 941).centreContent; }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (theme::windowBackground);
            page.paintNkiStudioPanel (g, getLocalBounds());
        }

        NkiPage& page;
    };

    juce::Image paintPage (const juce::String& name)
    {
        PageView view (page);
        // The view needs the centre's exact size, since the panel is painted to the local bounds
        // while the buttons were placed from the centre.
        view.setSize (PageView::centre().getWidth(), PageView::centre().getHeight());
        return takePicture (name, view);
    }

    /** In both languages, with the source card's stripe in `sourceAccent`. */
    void paintBoth (const juce::String& name, juce::Colour sourceAccent)
    {
        std::vector<juce::Image> pictures;

        for (const auto language : { Language::english, Language::czech })
        {
            state.language = language;
            // The painted texts follow state.language, but the buttons keep their old texts until
            // this call. Czech comes last, so state and buttons are left in Czech afterwards.
            applyCommandTexts (commands, { .language = language });
            const auto picture = paintPage (name + (language == Language::czech ? "-cs" : "-en"));
            // The picture has the view's size and starts at the origin, so this layout matches the
            // painted one. Two pixels in from the card's left edge, at half its height, is a point
            // on the stripe.
            const auto card = nkiPageLayout (picture.getBounds()).sourceCard;
            EXPECT_LE (distance (picture.getPixelAt (card.getX() + 2, card.getCentreY()), sourceAccent), 40)
                << "the source card's stripe";
            pictures.push_back (picture);
        }

        // If the language did not reach the page, both pictures would be alike, and the stripe
        // check would not notice.
        EXPECT_FALSE (looksTheSame (pictures[0], pictures[1]));
    }
};

TEST_F (NkiPicture, ShowsTheChoiceAndItsLibraryInBothLanguages)
{
    // The three pictures depend on their order: nothing chosen yet, then an incomplete library,
    // then a complete one with an engine loaded.
    paintBoth ("nki-page-none", theme::textDim);

    choose ({ makeLibrary (scratch / "Strings", { "Instruments/Grand.nki", "Samples/a.ncw" }) });
    paintBoth ("nki-page-missing", theme::warning);

    choose ({ makeLibrary (scratch / "Piano", { "Instruments/Grand.nki", "Samples/a.wav", "Piano.nkr" }) });
    loadTestInstrument (engines.host);
    state.sourcePluginPath = "/plugins/QELO Glass Organ.vst3";
    paintBoth ("nki-page-complete", theme::success);
}
} // namespace
} // namespace qelo::test
