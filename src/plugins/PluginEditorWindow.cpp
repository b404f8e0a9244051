#include "plugins/PluginEditorWindow.h"

#include "look/Theme.h"

namespace qelo
{
PluginEditorWindow::PluginEditorWindow (const juce::String& title, std::unique_ptr<juce::AudioProcessorEditor> editor)
    : DocumentWindow (title, theme::windowBackground, allButtons, true), edited (editor->processor)
{
    const auto editorWidth = editor->getWidth();
    const auto editorHeight = editor->getHeight();

    setUsingNativeTitleBar (false);
    setResizable (true, true);
    setResizeLimits (420, 260, 3000, 2200);
    setWantsKeyboardFocus (false);

    editor->setWantsKeyboardFocus (true);
    editor->setMouseClickGrabsKeyboardFocus (true);
    setContentOwned (editor.release(), true);

    // The frame comes on top of the editor's size, or it would cut off an editor that cannot shrink.
    const auto frame = getContentComponentBorder();
    centreWithSize (std::clamp (editorWidth + frame.getLeftAndRight(), 640, 2200),
                    std::clamp (editorHeight + frame.getTopAndBottom(), 420, 1500));
    bringForward();
}

void PluginEditorWindow::bringForward()
{
    setVisible (true);
    toFront (true);
    getContentComponent()->grabKeyboardFocus();
}
} // namespace qelo
