#include "support/MessageLoop.h"
#include "support/Windows.h"
#include "workstation/WorkstationRig.h"
#include "workstation/frame/StatusStrip.h"

namespace qelo::test
{
namespace
{
struct Closing : testing::Test, WorkstationRig
{
    int closed = 0;
    std::function<void()> close = [this] { ++closed; };
    ScratchFolder scratch;
};

TEST_F (Closing, NothingToLoseClosesAtOnceAndEndsTheRecoverySession)
{
    const auto marker = context().engines.recovery.sessionMarkerFile();
    ASSERT_TRUE (marker.existsAsFile());

    workstation->requestClose (close);

    EXPECT_EQ (closed, 1);
    EXPECT_TRUE (prompts->boxes.empty());
    EXPECT_FALSE (marker.exists());
}

TEST_F (Closing, UnsavedWorkIsAskedForAndCancelKeepsEverything)
{
    importSines (scratch.root(), 3);
    const auto marker = context().engines.recovery.sessionMarkerFile();

    workstation->requestClose (close);
    ASSERT_EQ (prompts->boxes.size(), 1u);
    EXPECT_EQ (prompts->boxes[0].buttons, juce::StringArray ({ "SAVE", "DISCARD", "CANCEL" }));

    prompts->press (2);
    EXPECT_EQ (closed, 0);
    EXPECT_TRUE (marker.existsAsFile());
    EXPECT_EQ (controller().getRegions().size(), 3);

    workstation->requestClose (close);
    prompts->press (1);
    EXPECT_EQ (closed, 1);
    EXPECT_FALSE (marker.exists());
}

TEST_F (Closing, SaveAsksWhereWhenTheProjectHasNoFileAndClosesOnlyOnceSaved)
{
    importSines (scratch.root(), 2);

    workstation->requestClose (close);
    prompts->press (0);
    ASSERT_EQ (prompts->choosers.size(), 1u);
    EXPECT_EQ (prompts->choosers[0].kind, Prompts::FileRequest::Kind::saveFileAskedByCaller);

    prompts->choose ({});
    EXPECT_EQ (closed, 0);

    workstation->requestClose (close);
    prompts->press (0);
    const auto target = scratch.root().getChildFile ("Kept.qsproj");
    prompts->choose ({ target });

    EXPECT_EQ (closed, 1);
    EXPECT_TRUE (target.existsAsFile());
    EXPECT_FALSE (controller().hasUnsavedChanges());
}

TEST_F (Closing, ARunningOperationRefusesWithItsReason)
{
    context().operations.loadingEffect = true;

    workstation->requestClose (close);

    EXPECT_EQ (closed, 0);
    ASSERT_EQ (prompts->boxes.size(), 1u);
    EXPECT_EQ (prompts->boxes[0].message, "Finish or stop the current operation first.");
    EXPECT_TRUE (context().engines.recovery.sessionMarkerFile().existsAsFile());

    // An operation that starts while the unsaved-work question is open stops the quit, with the same reason.
    context().operations.loadingEffect = false;
    importSines (scratch.root(), 1);
    workstation->requestClose (close);
    ASSERT_EQ (prompts->boxes.size(), 2u);
    context().operations.loadingEffect = true;
    prompts->press (1);

    EXPECT_EQ (closed, 0);
    ASSERT_EQ (prompts->boxes.size(), 3u);
    EXPECT_EQ (prompts->boxes[2].message, "Finish or stop the current operation first.");
    EXPECT_TRUE (context().engines.recovery.sessionMarkerFile().existsAsFile());
    context().operations.loadingEffect = false;
}
} // namespace
} // namespace qelo::test

namespace qelo::test
{
namespace
{
struct Restart : testing::Test, WorkstationRig
{
};

TEST_F (Restart, TheLanguageChosenLastIsTheOneTheNextStartShows)
{
    // A first start with no settings is Czech; the rig has switched this one to English.
    ASSERT_EQ (context().state.language, Language::english);
    workstation.reset();

    workstation = std::make_unique<QeloZevuravComponent> (seams(), std::make_unique<ScriptedPrompts>());
    EXPECT_EQ (workstation->getContext().state.language, Language::english);
    EXPECT_EQ (workstation->getContext().commands.getCaption (CommandId::saveProject), "SAVE PROJECT");
}

struct Scanning : testing::Test, WorkstationRig
{
};

/** An instrument that never finishes loading keeps the scan on screen, so that each language can be seen. */
TEST_F (Scanning, TheStatusTellsOfTheSafeScanInTheLanguageShown)
{
    auto& state = context().state;
    context().engines.host.loadVst3 (hangerPlugin(), {});

    EXPECT_TRUE (pumpUntil ([&] { return state.statusPill.getText() == "Scanning VST3 safely..."; }));

    state.language = Language::czech;
    workstation->applyLanguage();
    EXPECT_TRUE (
        pumpUntil ([&] { return state.statusPill.getText() == juce::String (u8"Bezpečně prověřuji VST3..."); }));
}
} // namespace
} // namespace qelo::test

namespace qelo::test
{
namespace
{
struct PlayModeFollowing : testing::Test, WorkstationRig
{
    ScratchFolder scratch;

    /** The sound card and the message loop together, as in the running program. */
    bool playUntil (const std::function<bool()>& isDone)
    {
        for (int blocks = 0; ! isDone(); ++blocks)
        {
            if (blocks > 20'000)
                return false;

            card.pumpBlock();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }

        return true;
    }
};

TEST_F (PlayModeFollowing, TheSelectionFollowsThePlayedRegionButNotDuringADrag)
{
    importSines (scratch.root(), 3);
    const auto regions = controller().getRegions();
    const auto indexOfKey = [&] (int key)
    {
        for (int i = 0; i < regions.size(); ++i)
            if (regions[i].keyLow <= key && key <= regions[i].keyHigh)
                return i;

        return -1;
    };

    context().state.selectedRegion = 0;
    workstation->refreshControlState();
    ASSERT_TRUE (context().commands.trigger (CommandId::playMode));
    ASSERT_TRUE (playUntil ([this] { return context().engines.host.getSamplePlayer().zoneCount.load() == 3; }))
        << context().state.statusPill.getText() << " " << context().engines.host.isPlayModeActive();

    auto& keys = context().engines.host.getKeyboardState();
    const auto key = regions[2].rootKey;
    ASSERT_EQ (indexOfKey (key), 2);
    keys.noteOn (1, key, 0.8f);
    EXPECT_TRUE (playUntil ([this] { return context().state.selectedRegion == 2; })) << "followed the played take";
    keys.noteOff (1, key, 0.0f);
}

// The player's own tests show what the setting does; here, that the project's plan reaches it.
TEST_F (PlayModeFollowing, ADrumKitPlanKeepsKeysOutsideEveryPadSilent)
{
    auto& player = context().engines.host.getSamplePlayer();

    for (const auto drumKit : { true, false })
    {
        auto plan = controller().getCapturePlan();
        plan.drumKit = drumKit;
        controller().setCapturePlan (plan);
        workstation->refreshControlState();
        EXPECT_EQ (player.strictKeyRange.load(), drumKit);
    }
}

TEST_F (PlayModeFollowing, OpeningThePickerLeavesPlayModeAndTheControlsShowItAtOnce)
{
    importSines (scratch.root(), 2);
    context().state.selectedRegion = 0;
    workstation->refreshControlState();
    ASSERT_TRUE (context().commands.trigger (CommandId::playMode));
    ASSERT_TRUE (playUntil ([this] { return context().engines.host.getSamplePlayer().zoneCount.load() == 2; }));
    workstation->refreshControlState();
    ASSERT_TRUE (context().commands.isEnabled (CommandId::soloLayer)) << "soloing needs PLAY MODE";

    // A click on the header's source card with no instrument loaded opens the picker, not through a command.
    const auto sourceCard = getSourceCardLayout (workstation->getWidth(), false).card;
    workstation->mouseDown (pressAt (*workstation, sourceCard.getCentre()));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (60);

    EXPECT_FALSE (context().engines.host.isPlayModeActive());
    EXPECT_FALSE (context().commands.isEnabled (CommandId::soloLayer)) << "the controls still showed PLAY MODE";
    EXPECT_EQ (context().state.statusPill.getText(), "PLAYER OFF");
}
} // namespace
} // namespace qelo::test

namespace qelo::test
{
namespace
{
struct Completeness : testing::Test, WorkstationRig
{
};

TEST_F (Completeness, EveryCommandHasSomethingToDo)
{
    for (int i = 0; i < static_cast<int> (CommandId::count); ++i)
    {
        const auto id = static_cast<CommandId> (i);
        EXPECT_TRUE (context().commands.hasAction (id))
            << "command " << i << " \"" << context().commands.getCaption (id) << "\"";
    }
}
} // namespace
} // namespace qelo::test
