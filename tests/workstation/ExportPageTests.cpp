/*
 * Drives the export page from the command to the written file, with scripted prompts standing in
 * for the file chooser and the message boxes. An export runs in steps: the command checks for
 * other operations and active effects, a chooser opens, the test answers it through
 * prompts.choose, and the message loop must then run until the page is no longer exporting.
 * Results are read from the status pill, the recorded boxes and the files in the exports folder.
 * The counting and the card layout are tested as plain functions, and the painted page is judged
 * by the colours found in its picture.
 */
#include "workstation/ContextRig.h"

#include "support/LookFixture.h"

#include "workstation/projects/ExportPage.h"

namespace qelo::test
{
namespace
{
using sizeopt::Target;
using testing::HasSubstr;
using testing::Not;

/** Three zones on C3, E3 and G3: two stereo, one of them looped, and a mono one, in 24 bits. */
juce::Array<ZevuraVegion> writeSmallMap (const juce::File& folder)
{
    juce::Array<ZevuraVegion> regions;
    // 9600 frames at 48000 Hz are 0.2 seconds, which keeps the exports in these tests short.
    constexpr int frames = 9600;

    for (const auto& [key, channels, looped] : { std::tuple (60, 2, true), { 64, 2, false }, { 67, 1, false } })
    {
        const auto wav = writeTestWav (folder.getChildFile ("take_" + juce::String (key) + ".wav"),
                                       sine ({ .frequency = juce::MidiMessage::getMidiNoteInHertz (key),
                                               .seconds = frames / 48000.0,
                                               .channels = channels }));
        // The ranges become 60 to 62, 64 to 66 and 67 to 69. They do not overlap, but key 63 and
        // the keys outside them have no zone of their own. The loop runs from frame 2400 to 7200,
        // well inside the file.
        regions.add ({ .wav = wav,
                       .rootKey = key,
                       .keyLow = key,
                       .keyHigh = key + 2,
                       .zevuraVate = 48000,
                       .channels = channels,
                       .frameCount = frames,
                       .hasLoop = looped,
                       .loopStart = looped ? 2400 : 0,
                       .loopEnd = looped ? 7200 : 0 });
    }

    return regions;
}

// Both bases are complete before the page is made, so the page can take the context in its
// initialiser, and the page is gone again before the context is.
class ExportRig : public LookFixture, protected ContextRig
{
protected:
    // The body runs after the page has been built, so the page has to fetch the regions when it
    // needs them and not once at its construction.
    ExportRig() { engines.controller.replaceRegions (writeSmallMap (scratch.root())); }

    /** Runs the message loop until the export has reported. */
    void finishExport()
    {
        // A failed ASSERT_TRUE leaves only this helper; the calling test carries on with its next
        // line.
        ASSERT_TRUE (pumpUntil ([this] { return ! page.isExporting(); }));
    }

    // Asked afresh each time, because the folder follows the project and moves when that is saved.
    juce::File exports() const { return exportsFolder (engines.controller.getProjectFolder()); }

    bool fill = true;
    int renderOffers = 0;
    std::function<void()> renderThen;
    // Declared last because its hooks use the members above. They read them through this at the
    // time of the call, so a test can change them after the page exists.
    ExportPage page { context,
                      { .fillsWholeKeyboard = [this] { return fill; },
                        .confirmApplySampleEffect =
                            [this] (std::function<void()> then)
                        {
                            ++renderOffers;
                            // The continuation is kept and not run, so a test can look at the
                            // state while the export waits for the render.
                            renderThen = std::move (then);
                        } } };
};

TEST (ExportContents, CountsZonesLoopsAndStereoAndNamesTheProject)
{
    juce::Array<ZevuraVegion> regions;

    // Gives ten stereo zones, of which those numbered 0 to 3 are looped. With the mono zone added
    // below that makes 11 zones, 4 loops and 10 stereo sources.
    for (int i = 0; i < 10; ++i)
        regions.add ({ .channels = 2, .hasLoop = i < 4 });

    regions.add ({ .channels = 1 });

    const auto counts = countExportContents (regions);
    EXPECT_EQ (counts, (ExportCounts { .zones = 11, .looped = 4, .stereo = 10 }));
    EXPECT_EQ (exportCheckLines (counts, {}, Language::english),
               juce::StringArray (juce::String (u8"✓  11 mapped sample zones"),
                                  juce::String (u8"✓  10 stereo WAV sources preserved"),
                                  juce::String (u8"✓  4 loops will be exported"), "Project: unsaved project"));
    // The fourth line names the project by its file name, without the folder.
    EXPECT_EQ (exportCheckLines (counts, juce::File ("/home/me/Organ/Organ.qsproj"), Language::czech)[3],
               "Projekt: Organ.qsproj");
}

TEST (ExportContents, CardsShareTheCentreAndKeepTheirFootForTheButton)
{
    const juce::Rectangle<int> centre (300, 80, 1060, 700);
    const auto first = getPackCardBounds (centre, 0), last = getPackCardBounds (centre, 2);

    // The margin is 18 on each side and the gap between cards 12, so 1060 - 36 - 24 leaves 1000
    // for three cards, or 333 each.
    EXPECT_EQ (first, juce::Rectangle<int> (318, 246, 333, 230));
    // 318 + 3 * 333 + 2 * 12 is 1341, one short of the inner edge at 1342, because the remainder
    // of the division by three is not handed out.
    EXPECT_EQ (last.getRight(), centre.getRight() - 18 - 1) << "what integer division leaves";
    EXPECT_EQ (getPackCardBounds (centre, 1).getX(), first.getRight() + 12);
    EXPECT_EQ (packCardButtonBounds (first), juce::Rectangle<int> (334, 432, 301, 34));
    // A centre 20 wide is smaller than its margins and gaps, and the width stops at zero and does
    // not go negative.
    EXPECT_EQ (getPackCardBounds ({ 0, 0, 20, 20 }, 1).getWidth(), 0) << "no room";
    EXPECT_EQ (packCardCommand (0), CommandId::exportSf2Korg);
}

TEST_F (ExportRig, ExportsTheMapWhereTheUserSaysAndReportsItsLimitations)
{
    commands.invoke (CommandId::exportSf2Korg);

    ASSERT_EQ (prompts.choosers.size(), 1u);
    const auto& request = prompts.choosers.back();
    EXPECT_EQ (request.kind, Prompts::FileRequest::Kind::saveFile);
    EXPECT_EQ (request.start, exports().getChildFile ("Qelo Instrument.sf2"));
    EXPECT_EQ (request.patterns, "*.sf2");
    // The folder has to be there before the user has chosen anything, so that the chooser can
    // start in it.
    EXPECT_TRUE (exports().isDirectory());

    const auto target = exports().getChildFile ("Organ.sf2");
    // Answers the chooser and starts the export, which is still running when this returns. The
    // checks for the running state must therefore come before finishExport.
    prompts.choose ({ target });
    EXPECT_TRUE (page.isExporting());
    EXPECT_THAT (state.statusPill.getText().toStdString(), HasSubstr ("EXPORTING"));
    finishExport();

    EXPECT_TRUE (target.existsAsFile());
    EXPECT_EQ (state.statusPill.getText(), "EXPORT DONE");
    EXPECT_EQ (state.statusPill.getColour(), theme::success);
    ASSERT_EQ (prompts.boxes.size(), 1u);
    EXPECT_EQ (prompts.boxes.back().icon, juce::MessageBoxIconType::InfoIcon);
    const auto report = prompts.boxes.back().message.toStdString();
    EXPECT_THAT (report, HasSubstr ("Exported and verified: Organ.sf2"));
    EXPECT_THAT (report, HasSubstr ("Limitations:"));
    EXPECT_THAT (report, HasSubstr ("16-bit audio"));

    // The same in Czech, from the Kontakt page's button, and into the same file again.
    state.language = Language::czech;
    // The language is read when an export starts, so changing it in the shared state is enough for
    // a page that already exists.
    commands.invoke (CommandId::exportMapAsSf2);
    prompts.choose ({ target });
    finishExport();
    EXPECT_EQ (state.statusPill.getText(), "EXPORT HOTOV");
    EXPECT_THAT (prompts.boxes.back().message.toStdString(), HasSubstr ("Omezení:"));
    // Exporting over the existing file leaves that one file, with no second copy and nothing
    // temporary beside it.
    EXPECT_EQ (listFiles (exports()), std::vector<std::string> { "Organ.sf2" });
}

TEST_F (ExportRig, ASavedProjectExportsIntoItsOwnFolder)
{
    juce::String message;
    const auto project = scratch / "Organ/Organ.qsproj";
    // Saving sets the project folder, from which the exports folder is derived. The message says
    // why if it fails.
    ASSERT_TRUE (engines.controller.saveProject (project, message)) << message;

    commands.invoke (CommandId::exportSfz);
    ASSERT_EQ (prompts.choosers.size(), 1u);
    EXPECT_EQ (prompts.choosers.back().start, project.getSiblingFile ("Exports").getChildFile ("Qelo Instrument.sfz"));
    EXPECT_EQ (prompts.choosers.back().patterns, "*.sfz");
}

TEST_F (ExportRig, NothingStartsWhileAnotherOperationRuns)
{
    operations.captureRunning = true;
    commands.invoke (CommandId::exportSfz);
    EXPECT_TRUE (prompts.choosers.empty());
    ASSERT_EQ (prompts.boxes.size(), 1u);
    EXPECT_EQ (prompts.boxes.back().message, "Finish or stop the current operation first.");
    EXPECT_EQ (state.statusPill.getColour(), theme::warning);

    // Nor when one starts while the chooser is open, nor beside a running export.
    operations.captureRunning = false;
    commands.invoke (CommandId::exportSfz);
    // Set between opening the chooser and answering it, so the check made at the command has
    // already passed and only a second one at the answer can refuse the export.
    operations.analysisOpen = true;
    prompts.choose ({ exports().getChildFile ("a.sfz") });
    EXPECT_FALSE (page.isExporting());

    operations.analysisOpen = false;
    commands.invoke (CommandId::exportSfz);
    prompts.choose ({ exports().getChildFile ("a.sfz") });
    ASSERT_TRUE (page.isExporting());
    commands.invoke (CommandId::exportUvn);
    // Only the second and third commands got as far as a chooser. The three boxes are the refusals
    // for the running capture, for the analysis opened meanwhile and for the running export.
    EXPECT_EQ (prompts.choosers.size(), 2u);
    EXPECT_EQ (prompts.boxes.size(), 3u);
    // Comes after the box count, because the finished export adds a box with its report.
    finishExport();
}

TEST_F (ExportRig, ACancelIsNoErrorAndLeavesNothing)
{
    const auto status = state.statusPill.getText();
    commands.invoke (CommandId::exportUvn);
    // An empty answer is a chooser closed without a file. The status must then stay as noted
    // above, unlike that of an export cancelled after it has started.
    prompts.choose ({});
    EXPECT_FALSE (page.isExporting());
    EXPECT_TRUE (prompts.boxes.empty());
    EXPECT_EQ (state.statusPill.getText(), status);

    commands.invoke (CommandId::exportUvn);
    prompts.choose ({ exports().getChildFile ("Organ.sf2") });
    // Only asks the export to stop; it still counts as running until it has reported, so the
    // message loop has to run before the results are checked.
    page.cancelExport();
    finishExport();
    EXPECT_EQ (state.statusPill.getText(), "EXPORT CANCELLED");
    EXPECT_TRUE (prompts.boxes.empty());
    EXPECT_EQ (listFiles (exports()), std::vector<std::string> {});
}

TEST_F (ExportRig, AFailureIsShownAsOne)
{
    auto regions = engines.controller.getRegions();
    // The middle zone now points at a file that was not written, so the export fails on its source
    // and not on its target. The regions are a copy and count only once they are handed back to
    // the controller.
    regions.getReference (1).wav = scratch / "gone.wav";
    engines.controller.replaceRegions (regions);

    commands.invoke (CommandId::exportSf2Korg);
    prompts.choose ({ exports().getChildFile ("Organ.sf2") });
    finishExport();

    EXPECT_EQ (state.statusPill.getText(), "EXPORT FAILED");
    ASSERT_EQ (prompts.boxes.size(), 1u);
    EXPECT_EQ (prompts.boxes.back().icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_THAT (prompts.boxes.back().message.toStdString(), HasSubstr ("gone.wav"));
    // A failed export leaves no partial file behind.
    EXPECT_EQ (listFiles (exports()), std::vector<std::string> {});
}

TEST_F (ExportRig, AnActiveEffectIsOfferedForRenderingFirst)
{
    loadTestEffect (engines.host, 1);

    commands.invoke (CommandId::exportSfz);
    EXPECT_EQ (renderOffers, 1);
    EXPECT_TRUE (prompts.choosers.empty()) << "waits for the render";

    // The render bakes the effect into copies and switches it off; then the export goes on.
    engines.host.setSampleEffectBypassed (true, 1);
    // Empties renderThen before the call, so that the hook could store a new continuation without
    // destroying the one that is running.
    std::exchange (renderThen, nullptr)();
    // The effect is bypassed now, so going on leads to the chooser and not to a second offer.
    EXPECT_EQ (renderOffers, 1);
    EXPECT_EQ (prompts.choosers.size(), 1u);

    // Without a way to render, the export says that the effects are not in it.
    engines.host.setSampleEffectBypassed (false, 1);
    // A second page on the same context with no hooks set. It is started directly, since the
    // commands are shared with the fixture's page.
    ExportPage without { context, {} };
    without.startExport (Target::sfz);
    prompts.choose ({ exports().getChildFile ("Dry.sfz") });
    // finishExport watches the fixture's page, so this one needs its own wait.
    ASSERT_TRUE (pumpUntil ([&] { return ! without.isExporting(); }));
    EXPECT_THAT (prompts.boxes.back().message.toStdString(), HasSubstr ("insert effects were not rendered"));
}

TEST_F (ExportRig, TheSizeOptimizerHandsItsChoiceToTheSameEntry)
{
    std::vector<bool> opened;
    ExportPage::OnExport chosen;
    // The factory stands in for the real dialog: it notes the language, keeps the callback for the
    // test to call and returns an empty component.
    ExportPage optimised { context,
                           { .makeSizeOptimizer = [&] (const juce::Array<ZevuraVegion>& regions, bool czech,
                                                       ExportPage::OnExport onExport)
                             {
                                 EXPECT_EQ (regions.size(), 3);
                                 opened.push_back (czech);
                                 chosen = std::move (onExport);
                                 return std::make_unique<juce::Component>();
                             } } };

    operations.captureRunning = true;
    optimised.openSizeOptimizer();
    operations.captureRunning = false;
    state.language = Language::czech;
    optimised.openSizeOptimizer();
    // One entry for two calls: the first was refused because of the capture, and the second passed
    // true for Czech.
    ASSERT_EQ (opened, std::vector { true });

    // The choice is only posted to the message loop, so no chooser is open until the messages have
    // been delivered.
    chosen (Target::yamahaUvn, { .sixteenBit = true });
    EXPECT_TRUE (prompts.choosers.empty()) << "after the dialog has closed";
    deliverMessages();
    ASSERT_EQ (prompts.choosers.size(), 1u);
    EXPECT_EQ (prompts.choosers.back().start.getFileName(),
               "Qelo Instrument (SoundFont for Yamaha Expansion Manager).sf2");

    engines.controller.replaceRegions ({});
    optimised.openSizeOptimizer();
    // With no regions the factory is not called at all, so the count stays at one.
    EXPECT_EQ (opened.size(), 1u) << "nothing to shrink";
}

class ExportPicture : public ExportRig
{
protected:
    /** The page with its export buttons, as the workstation lays it out in its centre. */
    struct PageView final : juce::Component
    {
        PageView (const ExportPage& exportPage, Commands& commands) : page (exportPage)
        {
            // The buttons are added in card order and nothing else is, so a child's index is its
            // card's number. resized relies on that.
            for (int card = 0; card < 3; ++card)
                addAndMakeVisible (commands.button (packCardCommand (card)));
        }

        // The buttons belong to commands, so they are only taken off the view and not deleted.
        ~PageView() override { removeAllChildren(); }

        void resized() override
        {
            for (int card = 0; card < 3; ++card)
                getChildComponent (card)->setBounds (packCardButtonBounds (getPackCardBounds (getLocalBounds(), card)));
        }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (theme::windowBackground);
            page.paintExportPanel (g, getLocalBounds(), getLocalBounds());
        }

        const ExportPage& page;
    };

    juce::Image paintPage (const juce::String& name, int height = 700)
    {
        // Lives for one picture only, which frees the buttons for the view of the next call.
        PageView view (page, commands);
        view.setSize (1060, height);
        return takePicture (name, view);
    }
};

TEST_F (ExportPicture, ShowsTheCountsCardsAndCheckInBothLanguages)
{
    const juce::Colour cardFill (0xff141517);

    for (const auto language : { Language::english, Language::czech })
    {
        state.language = language;
        const auto suffix = language == Language::czech ? "-cs" : "-en";
        const auto full = paintPage (juce::String ("export-page") + suffix);

        // The first row of the fill lies one pixel below the card's top edge. A card painted
        // elsewhere than the layout says, and so away from its button, fails here.
        EXPECT_EQ (extentOf (cardFill, full, 0).getY(), getPackCardBounds ({ 0, 0, 1060, 700 }, 0).getY() + 1);
        EXPECT_TRUE (shows (theme::panel, full, 0)) << "the EXPORT CHECK box";

        engines.controller.replaceRegions ({});
        const auto empty = paintPage (juce::String ("export-page-empty") + suffix);
        EXPECT_FALSE (shows (cardFill, empty, 0));
        EXPECT_TRUE (shows (theme::textDim, empty, 40)) << "the hint";
        // Puts the map back for the next language and for the low page after the loop.
        engines.controller.replaceRegions (writeSmallMap (scratch.root()));
    }

    // With too little room below the cards the check box goes.
    const auto low = paintPage ("export-page-low", 440);
    EXPECT_FALSE (shows (theme::panel, low, 0));
    // The cards must still be there, so the missing box is not just an empty page.
    EXPECT_TRUE (shows (cardFill, low, 0));
}
} // namespace
} // namespace qelo::test
