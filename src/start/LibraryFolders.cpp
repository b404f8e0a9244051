/*
 * Stateless helpers for the library browser: functions that turn one folder list into another, the
 * tree's roots and labels, and the arithmetic that places the controls. The list functions return
 * a new list and leave their argument alone, so a caller has to store the result. The layout cuts
 * strips off one shrinking rectangle, so the order of the cuts decides which control gives way
 * when space runs short.
 */
#include "start/LibraryFolders.h"

#include "platform/Platform.h"

namespace qelo
{
juce::StringArray withoutBlankFolders (const juce::StringArray& folders)
{
    juce::StringArray kept;

    for (const auto& folder : folders)
        if (folder.trim().isNotEmpty())
            kept.add (folder);

    return kept;
}

juce::StringArray withRecentFolder (const juce::StringArray& recent, const juce::String& folder)
{
    juce::StringArray list (folder);

    // The limit counts `folder` too, so opening a new folder with eight others listed drops the
    // last of them.
    for (const auto& item : recent)
        if (item != folder && list.size() < maxRecentLibraryFolders)
            list.add (item);

    return list;
}

juce::StringArray withFavouriteFolder (const juce::StringArray& favourites, const juce::String& folder)
{
    auto list = favourites;

    if (! list.contains (folder, false))
        list.add (folder);

    return list;
}

juce::Array<juce::File> standardLibraryRoots()
{
    using platform::UserFolder;
    juce::Array<juce::File> roots;

    // A folder whose path comes back empty is skipped, so the result can have fewer than four
    // roots.
    for (const auto which : { UserFolder::desktop, UserFolder::documents, UserFolder::music, UserFolder::downloads })
        if (const auto path = platform::toUtf8 (platform::userFolderPath (which)); ! path.empty())
            roots.add (juce::File (juce::String::fromUTF8 (path.c_str())));

    return roots;
}

juce::String libraryFolderLabel (const juce::File& folder)
{
    if (! folder.isDirectory())
        return folder.getFullPathName();

    const auto name = folder.getFileName();
    return name.isEmpty() ? folder.getFullPathName() : name;
}

namespace
{
constexpr int margin = 8;
constexpr int titleHeight = 20;
constexpr int rowHeight = 26;
constexpr int minimumMainHeight = 120;
constexpr int spaceBelowMain = 92;
constexpr int infoHeight = 88;

juce::Rectangle<int> takeLeft (juce::Rectangle<int>& row, int width)
{
    return row.removeFromLeft (std::min (width, row.getWidth())).reduced (1);
}
} // namespace

LibraryLayout libraryLayout (juce::Rectangle<int> bounds)
{
    LibraryLayout layout;
    auto area = bounds.reduced (margin);
    area.setWidth (std::max (0, area.getWidth()));
    area.setHeight (std::max (0, area.getHeight()));
    const auto width = area.getWidth();

    area.removeFromTop (std::min (titleHeight, area.getHeight()));

    auto buttons = area.removeFromTop (std::min (rowHeight, area.getHeight()));
    layout.play = takeLeft (buttons, 56);
    layout.stop = takeLeft (buttons, 52);
    layout.autoPreview = takeLeft (buttons, 96);
    layout.favourite = takeLeft (buttons, 90);
    // Cut after the four buttons on the left, which take 294 pixels, so this one shrinks first in
    // a narrow row.
    layout.import = buttons.removeFromRight (std::min (84, buttons.getWidth())).reduced (1);

    layout.search = area.removeFromTop (std::min (rowHeight, area.getHeight())).reduced (0, 2);

    // Leaves 92 pixels for the info box where it can: of 312 the main part gets 220, but of 150 it
    // gets its minimum of 120 and the info box only 30.
    auto main = area.removeFromTop (
        std::min (area.getHeight(), std::max (minimumMainHeight, area.getHeight() - spaceBelowMain)));
    // Two fifths of the width, held between 140 and 220: 400 gives 160, 300 gives 140, 600 gives
    // 220.
    layout.tree = main.removeFromLeft (std::min (width, std::max (140, std::min (220, width * 2 / 5)))).reduced (0, 2);
    layout.list = main.reduced (0, 2);

    layout.info = area.removeFromBottom (std::min (infoHeight, area.getHeight())).reduced (2);
    return layout;
}
} // namespace qelo
