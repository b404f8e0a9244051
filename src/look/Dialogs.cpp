/*
 * Opens, ends and furnishes the program's modal dialogs. show() builds a window from JUCE's launch
 * options and returns while it is open. The window deletes itself once dismissed, which is why its
 * owner follows it through a safe pointer.
 */
#include "look/Dialogs.h"

#include "look/Fonts.h"
#include "look/Theme.h"

namespace qelo
{
juce::DialogWindow& OwnedDialog::show (const juce::String& title, std::unique_ptr<juce::Component> content,
                                       juce::Component* parent, Sizing sizing, DialogLook look)
{
    // An earlier dialog has to go first, because the pointer can follow only one window.
    close();

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = title;
    options.dialogBackgroundColour = look.background.isTransparent() ? theme::panel : look.background;
    options.content.setOwned (content.release());
    options.componentToCentreAround = parent;
    options.escapeKeyTriggersCloseButton = look.escapeCloses;
    options.useNativeTitleBar = look.nativeTitleBar;
    options.resizable = sizing == Sizing::resizable;

    window = options.launchAsync();

    // A busy window manager may first report the window as one pixel. Fitted to its content, it would stay so.
    window->setContentOwned (window->getContentComponent(), false);
    return *window;
}

void closeEnclosingDialog (juce::Component& content)
{
    // Content that sits in no dialog finds none here, and the call does nothing.
    if (auto* dialog = content.findParentComponentOfClass<juce::DialogWindow>())
        dialog->exitModalState (0);
}

void setUpReportBox (juce::TextEditor& box)
{
    box.setMultiLine (true, true);
    box.setReadOnly (true);
    box.setCaretVisible (false);
    box.setScrollbarsShown (true);
    box.setFont (uiFont (14.0f));
}
} // namespace qelo
