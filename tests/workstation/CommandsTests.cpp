/*
 * Checks Commands on its own, with counters and flags in place of the workstation's actions. A
 * button click, trigger and invoke all lead to the one action set for the command, and they differ
 * in what a disabled button stops. The last test compares the buttons with the table they are
 * built from.
 */
#include "support/Test.h"

#include "look/Theme.h"
#include "workstation/Commands.h"

namespace qelo::test
{
namespace
{
TEST (Commands, EveryWayInRunsTheOneActionAndADisabledOneOnlyWhenClicked)
{
    Commands commands;
    int saved = 0, refreshed = 0;
    commands.setAction (CommandId::saveProject, [&] { ++saved; });
    commands.afterCommand = [&] { ++refreshed; };

    commands.button (CommandId::saveProject).triggerClick();
    // triggerClick only posts the click, so the action runs once the message loop has had its
    // turn.
    deliverMessages();
    EXPECT_TRUE (commands.trigger (CommandId::saveProject));
    EXPECT_EQ (saved, 2);

    commands.setEnabled (CommandId::saveProject, false);
    EXPECT_FALSE (commands.trigger (CommandId::saveProject));
    EXPECT_EQ (saved, 2);

    // Another command of the program may stand for a disabled button and run it all the same.
    commands.invoke (CommandId::saveProject);
    EXPECT_EQ (saved, 3);
    // One refresh for each run: the click, the first trigger and the invoke. The refused trigger
    // adds none.
    EXPECT_EQ (refreshed, 3);
}

TEST (Commands, NothingRunsWhileBlocked)
{
    Commands commands;
    bool blocked = true, ran = false;
    // The flag is captured by reference and asked at the time of the call, so changing it below
    // takes effect without setting the hook again.
    commands.isBlocked = [&] { return blocked; };
    commands.setAction (CommandId::exportSfz, [&] { ran = true; });

    commands.invoke (CommandId::exportSfz);
    EXPECT_FALSE (ran);

    blocked = false;
    commands.invoke (CommandId::exportSfz);
    EXPECT_TRUE (ran);
}

TEST (Commands, ButtonsLookAsTheirTableSays)
{
    Commands commands;

    for (const auto& look : commandLooks())
    {
        const auto& button = commands.button (look.id);
        EXPECT_EQ (commands.find (&button), look.id);
        EXPECT_EQ (button.getButtonText(), juce::String (look.caption));
        // The component ID carries the icon's number as text.
        EXPECT_EQ (button.getComponentID().getIntValue(), look.icon);
        EXPECT_EQ (button.getClickingTogglesState(), look.toggles);
    }

    EXPECT_EQ (commands.button (CommandId::saveProject).findColour (juce::TextButton::buttonColourId), theme::accent);
    EXPECT_EQ (commands.button (CommandId::startCapture).findColour (juce::TextButton::buttonColourId), theme::success);
    EXPECT_EQ (commands.button (CommandId::trim).getButtonText(), juce::String (u8"OŘEZ"));
    EXPECT_TRUE (commands.isOn (CommandId::snapZero));
    EXPECT_FALSE (commands.find (nullptr).has_value());
}
} // namespace
} // namespace qelo::test
