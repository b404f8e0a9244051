#include "look/Prompts.h"

namespace qelo
{
namespace
{
int browserFlags (Prompts::FileRequest::Kind kind)
{
    using Browser = juce::FileBrowserComponent;
    using enum Prompts::FileRequest::Kind;

    switch (kind)
    {
        case openFiles: return Browser::openMode | Browser::canSelectFiles | Browser::canSelectMultipleItems;
        case folder: return Browser::openMode | Browser::canSelectDirectories;
        case fileOrFolder: return Browser::openMode | Browser::canSelectFiles | Browser::canSelectDirectories;
        case filesOrFolders:
            return Browser::openMode | Browser::canSelectFiles | Browser::canSelectDirectories
                   | Browser::canSelectMultipleItems;
        case saveFile: return Browser::saveMode | Browser::canSelectFiles | Browser::warnAboutOverwriting;
        case saveFileAskedByCaller: return Browser::saveMode | Browser::canSelectFiles;
        case openFile: break;
    }

    return Browser::openMode | Browser::canSelectFiles;
}
} // namespace

void DesktopPrompts::showBox (const Box& box, std::function<void (int)> answered)
{
    auto options = juce::MessageBoxOptions()
                       .withIconType (box.icon)
                       .withTitle (box.title)
                       .withMessage (box.message)
                       .withAssociatedComponent (box.associated);

    for (const auto& button : box.buttons)
        options = options.withButton (button);

    // JUCE numbers the buttons from 1, except the last, which is 0.
    const auto report = [answered, last = box.buttons.size() - 1] (int result)
    {
        if (answered)
            answered (result == 0 ? last : result - 1);
    };

    juce::AlertWindow::showAsync (options, report);
}

void DesktopPrompts::chooseFiles (const FileRequest& request,
                                  std::function<void (const juce::Array<juce::File>&)> chosen)
{
    // No native chooser offers "a file or a folder".
    const auto native =
        request.kind != FileRequest::Kind::fileOrFolder && request.kind != FileRequest::Kind::filesOrFolders;

    chooser = std::make_unique<juce::FileChooser> (request.title, request.start, request.patterns, native);
    chooser->launchAsync (browserFlags (request.kind),
                          [chosen] (const juce::FileChooser& finished)
                          {
                              auto files = finished.getResults();
                              files.removeAllInstancesOf (juce::File());
                              chosen (files);
                          });
}

void DesktopPrompts::showMenu (juce::PopupMenu menu, const juce::PopupMenu::Options& options,
                               std::function<void (int)> picked)
{
    menu.showMenuAsync (options, std::move (picked));
}
} // namespace qelo
