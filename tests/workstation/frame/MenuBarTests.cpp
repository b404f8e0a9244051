#include "support/ScriptedPrompts.h"
#include "support/Test.h"

#include "workstation/frame/MenuBar.h"

namespace qelo::test
{
namespace
{
class Menus : public testing::Test
{
protected:
    Menus() { owner.setSize (1672, 941); }

    WorkstationState state;
    ScriptedPrompts prompts;
    MenuBar menuBar { state, prompts };
    juce::Component owner;
};

std::vector<std::pair<int, juce::String>> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<std::pair<int, juce::String>> items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator)
            items.emplace_back (it.getItem().itemID, it.getItem().text);

    return items;
}

TEST_F (Menus, AMenuIsBuiltWhenOpenedAndRunsWhatIsChosen)
{
    int built = 0;
    juce::StringArray ran;
    menuBar.setMenu (1,
                     [&] (MenuTarget& target)
                     {
                         ++built;
                         addMenuAction (target, "First", true, [&] { ran.add ("first"); });
                         target.menu.addSeparator();
                         addMenuAction (
                             target, "Second", false, [&] { ran.add ("second"); }, true);
                     });

    menuBar.showTopMenu (1, owner);
    ASSERT_EQ (prompts.menus.size(), 1u);
    EXPECT_EQ (menuBar.openMenuIndex, 1);
    EXPECT_EQ (itemsOf (prompts.menus[0]),
               (std::vector<std::pair<int, juce::String>> { { 1, "First" }, { 2, "Second" } }));

    prompts.pick (1);
    EXPECT_EQ (ran, juce::StringArray ("first"));
    EXPECT_EQ (menuBar.openMenuIndex, -1);

    menuBar.showTopMenu (1, owner);
    EXPECT_EQ (built, 2) << "built afresh each time";
    prompts.pick (0);
    EXPECT_EQ (ran.size(), 1) << "a dismissed menu runs nothing";
    EXPECT_EQ (menuBar.openMenuIndex, -1);
}

TEST_F (Menus, ACallbackAfterTheMenuBarIsGoneDoesNothing)
{
    bool ran = false;
    {
        ScriptedPrompts local;
        auto bar = std::make_unique<MenuBar> (state, local);
        bar->setMenu (0, [&] (MenuTarget& t) { addMenuAction (t, "Go", true, [&] { ran = true; }); });
        bar->showTopMenu (0, owner);
        bar.reset();
        local.pick (1);
    }
    EXPECT_FALSE (ran);
}

TEST_F (Menus, ACommandItemFollowsItsButtonAndChecksItAgainWhenChosen)
{
    Commands commands;
    bool blocked = false;
    int saved = 0;
    commands.isBlocked = [&] { return blocked; };
    commands.setAction (CommandId::saveProject, [&] { ++saved; });

    menuBar.setMenu (0,
                     [&] (MenuTarget& t)
                     {
                         addCommandItem (t, "Save", commands, CommandId::saveProject);
                         addCommandItem (t, "Undo", commands, CommandId::undo);
                     });

    commands.setEnabled (CommandId::undo, false);
    menuBar.showTopMenu (0, owner);
    juce::PopupMenu::MenuItemIterator it (prompts.menus.back());
    ASSERT_TRUE (it.next());
    EXPECT_TRUE (it.getItem().isEnabled);
    ASSERT_TRUE (it.next());
    EXPECT_FALSE (it.getItem().isEnabled);

    commands.setEnabled (CommandId::saveProject, false);
    prompts.pick (1);
    EXPECT_EQ (saved, 0) << "disabled while the menu was open";

    commands.setEnabled (CommandId::saveProject, true);
    blocked = true;
    menuBar.showTopMenu (0, owner);
    juce::PopupMenu::MenuItemIterator whileBlocked (prompts.menus.back());
    ASSERT_TRUE (whileBlocked.next());
    EXPECT_FALSE (whileBlocked.getItem().isEnabled) << "nothing runs while WAVs are removed";
}

TEST_F (Menus, HelpShowsTheAboutBoxInTheLanguage)
{
    state.language = Language::czech;
    menuBar.showTopMenu (8, owner);
    EXPECT_EQ (itemsOf (prompts.menus.back()).at (0).second, juce::String (u8"O programu QELO ZERORAV"));

    prompts.pick (1);
    ASSERT_EQ (prompts.boxes.size(), 1u);
    EXPECT_EQ (prompts.boxes[0].title, "QELO ZERORAV");
    EXPECT_EQ (prompts.boxes[0].icon, juce::MessageBoxIconType::InfoIcon);
    EXPECT_TRUE (prompts.boxes[0].message.startsWith ("QELO ZERORAV "));
    EXPECT_TRUE (prompts.boxes[0].message.endsWith (juce::String (u8"\nMultisamplová pracovní stanice")));
}
} // namespace
} // namespace qelo::test
