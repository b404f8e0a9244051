#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qelo
{
/** Everything that interrupts the user: message boxes, file choosers and popup menus. Tests script the
    answers. No call blocks, and a callback may outlive whoever asked, so guard it. Message thread only. */
class Prompts
{
public:
    struct Box
    {
        juce::MessageBoxIconType icon = juce::MessageBoxIconType::InfoIcon;
        juce::String title, message;
        juce::StringArray buttons { "OK" }; ///< One to three. Escape presses the last.
        juce::Component* associated = nullptr;
    };

    struct FileRequest
    {
        enum class Kind
        {
            openFile,
            openFiles,
            folder,
            fileOrFolder,
            filesOrFolders, ///< Any number of files and folders at once.
            saveFile,       ///< The chooser asks before a chosen file that exists is replaced.

            /** A file to save to, about whose replacement the caller asks: it adds what the typed name
                lacks, so only it knows the name that will be written. */
            saveFileAskedByCaller
        };

        Kind kind = Kind::openFile;
        juce::String title;
        juce::File start;
        juce::String patterns; ///< Such as "*.wav;*.sfz".
    };

    virtual ~Prompts() = default;

    /** `answered` gets the index of the button that was pressed. It may be empty. */
    virtual void showBox (const Box& box, std::function<void (int)> answered) = 0;

    /** `chosen` gets no files when the user cancels. */
    virtual void chooseFiles (const FileRequest& request,
                              std::function<void (const juce::Array<juce::File>&)> chosen) = 0;

    /** `picked` gets the item's id, or 0 when the menu is dismissed. */
    virtual void showMenu (juce::PopupMenu menu, const juce::PopupMenu::Options& options,
                           std::function<void (int)> picked) = 0;

    void inform (const juce::String& title, const juce::String& message)
    {
        showBox ({ juce::MessageBoxIconType::InfoIcon, title, message }, {});
    }

    void warn (const juce::String& title, const juce::String& message)
    {
        showBox ({ juce::MessageBoxIconType::WarningIcon, title, message }, {});
    }
};

/** The prompts as real windows. */
class DesktopPrompts final : public Prompts
{
public:
    void showBox (const Box& box, std::function<void (int)> answered) override;
    void chooseFiles (const FileRequest& request, std::function<void (const juce::Array<juce::File>&)> chosen) override;
    void showMenu (juce::PopupMenu menu, const juce::PopupMenu::Options& options,
                   std::function<void (int)> picked) override;

private:
    std::unique_ptr<juce::FileChooser> chooser; ///< The latest; replacing it closes its window.
};
} // namespace qelo
