#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qelo
{
/** How a dialog's window looks and closes; the defaults are the tool dialogs'. */
struct DialogLook
{
    juce::Colour background; ///< Transparent for the panel colour.
    bool escapeCloses = true;
    bool nativeTitleBar = false;
};

/** One modal dialog that does not block its caller. It closes when the user says so, and at the latest
    with this object, so its content can refer to whatever outlives this. Message thread only. */
class OwnedDialog
{
public:
    enum class Sizing
    {
        fixed,
        resizable
    };

    OwnedDialog() = default;
    ~OwnedDialog() { close(); }

    /** Shows the content, at its own size and centred over `parent`, in place of any earlier one. */
    juce::DialogWindow& show (const juce::String& title, std::unique_ptr<juce::Component> content,
                              juce::Component* parent, Sizing sizing = Sizing::fixed, DialogLook look = {});

    /** Deletes the window and its content at once. The content itself uses closeEnclosingDialog(). */
    void close() { window.deleteAndZero(); }

    /** Null while no dialog is open. */
    juce::Component* getContent() const { return window != nullptr ? window->getContentComponent() : nullptr; }

private:
    juce::Component::SafePointer<juce::DialogWindow> window;

    JUCE_DECLARE_NON_COPYABLE (OwnedDialog)
};

/** Ends the dialog that holds `content`. It is deleted later, so the caller may go on. */
void closeEnclosingDialog (juce::Component& content);

/** Makes `box` the scrolling, read-only text of a tool dialog, with no caret. */
void setUpReportBox (juce::TextEditor& box);
} // namespace qelo
