/*
 * Drives the normalising dialog by component ID, on generated tones in a scratch folder. The
 * fixture's helpers fill `regions`, build the dialog on them and pump messages until it reaches a
 * state; its hooks write into fixture members that the tests then read. Regions have to be added
 * before the dialog is opened, and the measuring has to end before a render is started. The
 * project tests swap the recording hook for a real controller, to check commit and undo.
 */
#include "support/LookFixture.h"
#include "support/MessageLoop.h"
#include "support/Scratch.h"
#include "support/Signals.h"
#include "support/Studio.h"

#include "core/Utf8.h"
#include "project/CaptureController.h"
#include "tools/NormalizeWorkflow.h"

namespace qelo::test
{
namespace
{
using State = NormalizeWorkflow::State;

/** A project folder with mapped takes, and a dialog on them whose hooks are recorded. */
class NormalizeDialog : public LookFixture
{
protected:
    /** A 1 kHz tone of this peak at `key` in the layer `low`..`high`. */
    void add (double peak, int key, int low, int high, double seconds = 0.25)
    {
        // The count before the new region is added numbers both the file and the id, so both match
        // the region's index in `regions`.
        const auto file = writeTestWav (scratch / ("samples/take" + juce::String (regions.size()) + ".wav"),
                                        sine ({ .frequency = 1000.0, .amplitude = peak, .seconds = seconds }));
        ZevuraVegion region;
        region.id = juce::String (regions.size());
        region.wav = region.originalWav = file;
        region.rootKey = region.keyLow = region.keyHigh = key;
        region.velocityLow = low;
        region.velocityHigh = high;
        regions.add (region);
    }

    // The loudest take comes last: index 3 at 0.4 decides the shared gain, which for a -1 dB
    // target is 0.891 / 0.4 = 2.23, about +7 dB.
    void addTwoLayers()
    {
        add (0.1, 60, 1, 63);
        add (0.125, 62, 1, 63);
        add (0.25, 60, 64, 127);
        add (0.4, 62, 64, 127);
    }

    // `scope` counts from 0 while the scope buttons count from 1, so 2 opens with `scope3` chosen.
    // `selected` is a region index, and -1 means that no sample is selected.
    void open (int scope = 0, int selected = -1, bool czech = false)
    {
        dialog = std::make_unique<NormalizeWorkflow> (
            regions, scratch.root(),
            [this] (const juce::Array<ZevuraVegion>& normalised, const juce::String& label)
            {
                // Recorded before the answer is given, so a refused commit fills `applied` as
                // well.
                applied = normalised;
                appliedLabel = label;
                return accept;
            },
            [this] { ++closes; }, [this] (int region) { inspected.push_back (region); }, czech, scope, selected);
    }

    bool waitFor (State state)
    {
        return pumpUntil ([&] { return dialog->getState() == state; });
    }

    // Searches depth first and compares a child's own ID before going into it; `parent` itself is
    // not compared. The descent is needed for rows inside a viewport, which are not direct
    // children of the dialog.
    static juce::Component* find (juce::Component& parent, const juce::String& id)
    {
        for (auto* each : parent.getChildren())
            if (auto* found = each->getComponentID() == id ? each : find (*each, id))
                return found;

        return nullptr;
    }

    // Throws on a missing ID or another type, so the test fails with the ID instead of using a
    // null pointer. The reference is good until the dialog is reset.
    template <typename Type = juce::Component>
    Type& child (const juce::String& id)
    {
        auto* found = dynamic_cast<Type*> (find (*dialog, id));

        if (found == nullptr)
            throw std::runtime_error ("no " + id.toStdString());

        return *found;
    }

    // Calls the handler directly, so it has run when this returns. The button's enabled flag is
    // not consulted and its toggle state is not flipped.
    void press (const juce::String& id) { child<juce::Button> (id).onClick(); }

    std::vector<std::string> cacheFolders() const
    {
        std::vector<std::string> names;

        for (const auto& folder : (scratch / "WaveLab").findChildFiles (juce::File::findDirectories, false))
            names.push_back (folder.getFileName().toStdString());

        return names;
    }

    // Declared ahead of the dialog and so destroyed after it: the files outlast the dialog that
    // works on them.
    ScratchFolder scratch;
    juce::Array<ZevuraVegion> regions;
    std::unique_ptr<NormalizeWorkflow> dialog;
    juce::Array<ZevuraVegion> applied;
    juce::String appliedLabel;
    bool accept = true;
    int closes = 0;
    std::vector<int> inspected;
};

TEST_F (NormalizeDialog, NormalisesToTheTargetAndKeepsACommittedCache)
{
    addTwoLayers();

    for (const auto targetDb : { -1.0, 0.0 })
    {
        open();
        EXPECT_EQ (dialog->getState(), State::measuring);
        EXPECT_FALSE (child<juce::Button> ("normalize").isEnabled());
        ASSERT_TRUE (waitFor (State::ready));
        EXPECT_EQ (dialog->getStatusText(), "Measured 4 samples.");

        child<juce::Slider> ("target").setValue (targetDb);
        ASSERT_TRUE (child<juce::Button> ("normalize").isEnabled()) << child<juce::Label> ("gainBox").getText();
        press ("normalize");
        EXPECT_EQ (dialog->getState(), State::processing);
        EXPECT_FALSE (child<juce::Slider> ("target").isEnabled());
        ASSERT_TRUE (waitFor (State::closing)) << dialog->getStatusText();

        EXPECT_EQ (appliedLabel, juce::String (u8"Normalize – 4 samples"));
        ASSERT_EQ (applied.size(), 4);
        // At -1 dB the gain is 2.23, which takes 0.1 to 0.223. At 0 dB it is 2.5, which takes 0.4
        // to exactly 1.0, hence the cap just under full scale below.
        const auto gain = std::pow (10.0, targetDb / 20.0) / 0.4; // one gain for the loudest take of all

        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ (applied[i].id, regions[i].id);
            EXPECT_NE (applied[i].wav, regions[i].wav);
            EXPECT_TRUE (applied[i].wav.isAChildOf (scratch / "WaveLab"));
            const auto expected = std::min (peakOf (readTestWav (regions[i].wav).audio) * gain, 1.0 - 1.0e-6);
            EXPECT_NEAR (peakOf (readTestWav (applied[i].wav).audio), expected, 2.0e-3) << targetDb << " " << i;
        }

        // The dialog has to be gone before the folders are counted, as an uncommitted folder may
        // stay until then.
        dialog.reset();
        EXPECT_EQ (cacheFolders().size(), targetDb < 0.0 ? 1u : 2u) << "committed copies stay";
    }

    EXPECT_EQ (closes, 2);
    EXPECT_NEAR (peakOf (readTestWav (regions[3].wav).audio), 0.4, 1.0e-4) << "sources are only read";
}

TEST_F (NormalizeDialog, ARefusedCommitSaysSoAndLeavesNoFolder)
{
    addTwoLayers();
    accept = false;
    open();
    ASSERT_TRUE (waitFor (State::ready));
    press ("normalize");
    // A refusal ends in `finished` rather than `closing`, so the dialog stays open with its
    // message until the user closes it.
    ASSERT_TRUE (waitFor (State::finished));

    EXPECT_EQ (applied.size(), 4) << "offered";
    EXPECT_EQ (dialog->getStatusText(), "The project changed during processing; nothing was committed.");
    EXPECT_FALSE (child<juce::Button> ("normalize").isEnabled());
    EXPECT_EQ (cacheFolders().size(), 1u);

    press ("cancel");
    EXPECT_EQ (dialog->getState(), State::closing);
    dialog.reset();
    EXPECT_TRUE (cacheFolders().empty());
    EXPECT_EQ (closes, 1);
}

TEST_F (NormalizeDialog, ACancelOrACloseDuringTheWorkLeavesNoFolder)
{
    // Six seconds a take instead of a quarter keeps the engine busy long enough for the cancel to
    // arrive during the render.
    for (int take = 0; take < 6; ++take)
        add (0.05 + 0.1 * take, 60 + take, 1, 127, 6.0);

    // Cancel while rendering: the dialog closes once the engine has stopped.
    open();
    ASSERT_TRUE (waitFor (State::ready));
    press ("normalize");
    press ("cancel");
    EXPECT_EQ (dialog->getState(), State::processing) << "waits for the engine";
    ASSERT_TRUE (waitFor (State::closing));
    dialog.reset();
    EXPECT_TRUE (applied.isEmpty());
    EXPECT_TRUE (cacheFolders().empty());

    // Closed while measuring, and while rendering.
    open();
    dialog.reset();
    open();
    ASSERT_TRUE (waitFor (State::ready));
    press ("normalize");
    pumpFor (20);
    dialog.reset();

    EXPECT_TRUE (applied.isEmpty());
    EXPECT_TRUE (cacheFolders().empty());
    // One request comes from the cancel and one from each of the two dialogs destroyed while they
    // were working.
    EXPECT_EQ (closes, 3);

    // A cancel while measuring asks to close only once the analysis has stopped.
    open();
    press ("cancel");
    ASSERT_TRUE (waitFor (State::closing));
}

TEST_F (NormalizeDialog, AFailedRenderShowsTheEnginesReason)
{
    addTwoLayers();
    // An empty `juce::File` as the root gives the engine nowhere to create its folder. The commit
    // hook would accept, so `finished` has to come from the render itself.
    dialog = std::make_unique<NormalizeWorkflow> (
        regions, juce::File(), [] (const auto&, const auto&) { return true; }, nullptr, nullptr, false, 0, -1);
    ASSERT_TRUE (waitFor (State::ready));
    press ("normalize");
    ASSERT_TRUE (waitFor (State::finished));
    EXPECT_EQ (dialog->getStatusText(), "Cannot create normalization cache");
    EXPECT_FALSE (child<juce::Button> ("scope1").isEnabled());
    EXPECT_TRUE (child<juce::Button> ("cancel").isEnabled());
}

TEST_F (NormalizeDialog, TheScopeAndTheReviewListChooseWhatIsLevelled)
{
    addTwoLayers();
    add (0.0, 64, 64, 127); // silent
    add (1.0, 65, 64, 127); // clipped
    open (2, 2);
    ASSERT_TRUE (waitFor (State::ready));

    EXPECT_EQ (dialog->getScope(), NormalizeScope::selectedLayer);
    // The number carries a decimal comma and a true minus sign (U+2212) in the English dialog too,
    // so a plain hyphen would not match.
    EXPECT_EQ (child<juce::Slider> ("target").getTextFromValue (-1.0), juce::String (u8"−1,0 dB")) << "on the bar";
    // True marks a region that is left out. Regions 0 and 1 belong to the other layer and 5 is
    // clipped, while the silent region 4 stays in. The button's count of 4 covers the whole layer,
    // clipped take included.
    EXPECT_EQ (dialog->selectedRegionIndices(), (std::vector { true, true, false, false, false, true }));
    EXPECT_EQ (child<juce::Button> ("scope3").getButtonText(), juce::String (u8"Layer of selected sample · 4 samples"));
    EXPECT_TRUE (child<juce::Button> ("scope3").getToggleState());

    press ("scope2");
    EXPECT_EQ (dialog->selectedRegionIndices(), (std::vector { true, true, false, true, true, true }));

    // The silent take is listed ticked and fixed, the clipped one unticked until the user includes it.
    press ("scope1");
    EXPECT_EQ (dialog->selectedRegionIndices(), (std::vector { false, false, false, false, false, true }));
    auto& silent = child<juce::ToggleButton> ("include4");
    EXPECT_TRUE (silent.getToggleState());
    EXPECT_FALSE (silent.isEnabled());

    auto& clipped = child<juce::ToggleButton> ("include5");
    EXPECT_FALSE (clipped.getToggleState());
    // With the clipped take out, 0.4 is the loudest peak and needs about +7.0 dB to reach 0.891.
    // Once the take at 1.0 is included, the same target asks for -1 dB.
    EXPECT_TRUE (child<juce::Label> ("gainBox").getText().startsWith ("Gain up to +7,0 dB"));
    // Calling `onClick` does not flip the box, so the tick is set silently before the handler
    // runs.
    clipped.setToggleState (true, juce::dontSendNotification);
    clipped.onClick();
    EXPECT_FALSE (dialog->selectedRegionIndices()[5]);
    EXPECT_TRUE (child<juce::Label> ("gainBox").getText().startsWith (juce::String (u8"Reduction −1,0 dB")));

    press ("inspect5");
    EXPECT_EQ (inspected, (std::vector { 5 }));
    EXPECT_EQ (dialog->getState(), State::ready);

    dialog.reset();
    // A scope that needs a selected sample falls back to the whole instrument when there is none.
    open (1, -1);
    EXPECT_EQ (dialog->getScope(), NormalizeScope::wholeInstrument);
    EXPECT_FALSE (child<juce::Button> ("scope2").isEnabled());
    EXPECT_EQ (child<juce::Button> ("scope3").getButtonText(), "Layer of selected sample");
}
TEST_F (NormalizeDialog, AModeCardIsChosenByAClickNotByADrag)
{
    add (0.1, 60, 1, 63);
    add (0.4, 60, 64, 127);
    open();
    ASSERT_TRUE (waitFor (State::ready));
    auto& card = child<NormalizeModeCard> ("mode1");

    // Builds the mouse event by hand. Both releases happen at the same point on the card; a drag
    // differs in having been pressed 40 pixels to the right and in its last flag, so the release
    // point alone cannot tell them apart.
    const auto release = [&] (bool dragged)
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::Point<float> at (20.0f, 20.0f);
        card.mouseUp ({ juce::Desktop::getInstance().getMainMouseSource(),
                        at,
                        {},
                        1.0f,
                        0.0f,
                        0.0f,
                        0.0f,
                        0.0f,
                        &card,
                        &card,
                        now,
                        dragged ? at.translated (40.0f, 0.0f) : at,
                        now,
                        1,
                        dragged });
    };

    release (true);
    EXPECT_EQ (dialog->getMode(), NormalizeMode::keepDynamics);
    EXPECT_FALSE (card.selected);

    release (false);
    EXPECT_EQ (dialog->getMode(), NormalizeMode::eachVelocityLayer);
    EXPECT_TRUE (card.selected);
    EXPECT_FALSE (child<NormalizeModeCard> ("mode0").selected);
    EXPECT_TRUE (child<juce::Label> ("orderBox").getText().startsWith ("This mode levels all layers"));
    // The soft layer goes from 0.1 to 0.891, which is 20 * log10 (8.91) = 19.0 dB; the shared gain
    // would be 7.0 dB.
    EXPECT_TRUE (child<juce::Label> ("gainBox").getText().startsWith ("The samples are quiet and need +19,0 dB"))
        << "the soft layer on its own to -1 dB";
}

/** The dialog on a real project, committing as the workstation does. */
struct NormalizeProject : HostedStudio, NormalizeDialog
{
    // The snapshot is read back from the controller and copied into the hook, so the commit
    // compares the project with exactly what the dialog was given. Calling this again puts the
    // original takes back.
    void openOnProject()
    {
        controller.replaceRegions (regions);
        const auto snapshot = controller.getRegions();
        dialog = std::make_unique<NormalizeWorkflow> (
            snapshot, scratch.root(),
            [this, snapshot] (const juce::Array<ZevuraVegion>& normalised, const juce::String& label)
            { return controller.replaceRegionsIfUnchanged (snapshot, normalised, label); },
            nullptr, nullptr, false, 0, -1);
    }

    // Destroyed before the dialog, which belongs to a base class and whose hook calls the
    // controller, so a test here resets the dialog before it ends.
    CaptureController controller { host };
};

TEST_F (NormalizeProject, CommitsOverAnUnchangedProjectOnlyAndAnEditMadeMeanwhileSurvives)
{
    addTwoLayers();
    openOnProject();
    ASSERT_TRUE (waitFor (State::ready));
    press ("normalize");
    ASSERT_TRUE (waitFor (State::closing)) << dialog->getStatusText();
    dialog.reset();

    const auto normalised = controller.getRegions();
    EXPECT_TRUE (normalised[0].wav.isAChildOf (scratch / "WaveLab"));
    juce::String message;
    ASSERT_TRUE (controller.undo (message));
    EXPECT_EQ (controller.getRegions()[0].wav, regions[0].wav) << "one undo step restores the originals";
    EXPECT_EQ (cacheFolders().size(), 1u) << "undo can be redone onto the committed copies";

    // The user pans a sample while the copies are rendered: the change survives, and nothing is left.
    openOnProject();
    ASSERT_TRUE (waitFor (State::ready));
    press ("normalize");
    // No messages are pumped between the press and this edit, so it reaches the project ahead of
    // the commit and the comparison with the snapshot fails.
    auto panned = controller.getRegions()[1];
    panned.pan = -0.5f;
    ASSERT_TRUE (controller.updateRegion (1, panned));
    ASSERT_TRUE (waitFor (State::finished));
    EXPECT_EQ (dialog->getStatusText(), "The project changed during processing; nothing was committed.");
    dialog.reset();

    EXPECT_EQ (controller.getRegions()[1].pan, -0.5f);
    EXPECT_EQ (controller.getRegions()[0].wav, regions[0].wav);
    EXPECT_EQ (cacheFolders().size(), 1u) << "only the committed render remains";
}

/** The dialog's panel as the window shows it. */
struct Window final : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (theme::panel); }
};

TEST_F (NormalizeDialog, PaintsSixLayersBothBoxesAndTheReviewListInBothLanguages)
{
    // These are regions 0 to 11, in layers of velocities 1-21, 22-42 and so on to 106-126. On key
    // 60 the top layer peaks at 0.03 against 0.041 in the layer below it, the reversal that the
    // order box reports for C3.
    for (int layer = 0; layer < 6; ++layer)
        for (int key = 0; key < 2; ++key)
            add (layer == 5 && key == 1 ? 0.03 : 0.008 * (layer + 1) + 0.001 * key, 48 + 12 * key, 1 + 21 * layer,
                 21 + 21 * layer); // the loudest layer is the softest on one key

    // Regions 12 and 13, so `include12` below is the row of the silent take.
    add (0.0, 72, 1, 21);
    add (1.0, 74, 107, 127);

    for (const auto czech : { false, true })
    {
        open (0, 3, czech);
        ASSERT_TRUE (waitFor (State::ready));
        dialog->setBounds (0, 0, 660, 650);
        Window window;
        window.setSize (660, 650);
        window.addAndMakeVisible (*dialog);

        // The loudest take that counts peaks at 0.048, and reaching 0.891 from there takes 25.4
        // dB.
        EXPECT_TRUE (child ("allow").isVisible()) << "quiet takes need more than 18 dB";
        EXPECT_TRUE (child<juce::Label> ("orderBox")
                         .getText()
                         .contains (juce::String (czech ? u8"na klávese C3" : u8"on key C3")));
        const auto& list = *child<juce::ToggleButton> ("include12").getParentComponent();
        const auto& viewport = *list.findParentComponentOfClass<juce::Viewport>();
        EXPECT_GE (viewport.getHeight(), 64) << "two rows in sight";
        EXPECT_LE (viewport.getBottom(), child ("normalize").getY());

        takePicture (czech ? "normalize-dialog-cs" : "normalize-dialog-en", window);
        press ("allow");
        EXPECT_TRUE (child<juce::Button> ("normalize").isEnabled());
        takePicture (czech ? "normalize-dialog-allowed-cs" : "normalize-dialog-allowed-en", window);
        // The window does not own the dialog, so it is taken out before the fixture destroys it.
        window.removeChildComponent (dialog.get());
        dialog.reset();
    }
}
} // namespace
} // namespace qelo::test
