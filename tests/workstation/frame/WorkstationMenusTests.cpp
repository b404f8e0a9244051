#include "support/Scratch.h"
#include "support/ScriptedPrompts.h"
#include "support/Studio.h"
#include "support/Test.h"
#include "support/Windows.h"

#include "workstation/QeloZevuravComponent.h"
#include "workstation/capture/CaptureFormText.h"

namespace qelo::test
{
namespace
{
/** The texts of the workstation's children that are set once, not painted. */
juce::StringArray childTexts (juce::Component& workstation)
{
    juce::StringArray texts;

    for (auto* child : workstation.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*> (child))
            texts.add (button->getButtonText());
        else if (auto* label = dynamic_cast<juce::Label*> (child))
            texts.add (label->getText());
        else if (auto* combo = dynamic_cast<juce::ComboBox*> (child))
            texts.add (combo->getText());
    }

    return texts;
}

TEST (WorkstationMenus, TheSettingsMenuSwitchesTheWorkstationsLanguage)
{
    ScratchUserFolders folders;
    Studio studio;
    auto prompts = std::make_unique<ScriptedPrompts>();
    auto& scripted = *prompts;
    QeloZevuravComponent workstation (studio.seams(), std::move (prompts));
    workstation.setSize (QeloZevuravComponent::designWidth, QeloZevuravComponent::designHeight);
    auto& state = workstation.getContext().state;
    ASSERT_EQ (state.language, Language::czech) << "a first start speaks Czech";

    const auto openSettings = [&]
    {
        workstation.mouseDown (pressAt (workstation, menuBarItemBounds (state.language, 7).getCentre()));
        juce::PopupMenu::MenuItemIterator it (scripted.menus.back());
        int english = 0;

        while (it.next())
            if (it.getItem().text == "English")
                english = it.getItem().itemID;

        return english;
    };

    ASSERT_EQ (workstation.getContext().commands.getCaption (CommandId::pause), juce::String (u8"POZASTAVIT"));
    ASSERT_TRUE (childTexts (workstation).contains (juce::String (u8"Rychlé nahrávání (offline)")));
    scripted.pick (openSettings());
    EXPECT_EQ (state.language, Language::english);
    EXPECT_EQ (workstation.getContext().commands.getCaption (CommandId::pause), "PAUSE");

    // The capture form's value texts, layer names, toggles and plan summary follow too.
    const auto texts = childTexts (workstation);
    for (const auto* english : { "Fast capture (offline)", "4 layers" })
        EXPECT_TRUE (texts.contains (english)) << english;
    EXPECT_TRUE (texts.joinIntoString ("|").contains ("68 takes"));

    // The next menu speaks the new language.
    workstation.mouseDown (pressAt (workstation, menuBarItemBounds (state.language, 0).getCentre()));
    juce::PopupMenu::MenuItemIterator file (scripted.menus.back());
    ASSERT_TRUE (file.next());
    EXPECT_EQ (file.getItem().text, juce::String (u8"Start screen…"));
    scripted.pick (0);
}
TEST (WorkstationMenus, ThePencilOfTheLayersRowOpensAndClosesTheVelocityLayersPage)
{
    ScratchUserFolders folders;
    Studio studio;
    QeloZevuravComponent workstation (studio.seams(), std::make_unique<ScriptedPrompts>());
    workstation.setSize (QeloZevuravComponent::designWidth, QeloZevuravComponent::designHeight);
    auto& state = workstation.getContext().state;
    const auto panel = computeDockLayout (getFrameLayout (workstation.getWidth(), workstation.getHeight()), state.view,
                                          state.dock)[DockPanel::captureSettings];
    const auto pencil = editLayersButtonBounds (panel);

    workstation.mouseDown (pressAt (workstation, pencil.getCentre()));
    EXPECT_EQ (state.view, View::velocityLayers);

    workstation.mouseDown (pressAt (workstation, pencil.getCentre().translated (-40, 0)));
    EXPECT_EQ (state.view, View::velocityLayers) << "the rest of the panel is not a button";

    workstation.mouseDown (pressAt (workstation, pencil.getCentre()));
    EXPECT_EQ (state.view, View::workspace);
}
} // namespace
} // namespace qelo::test
