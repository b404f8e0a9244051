#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qelo
{
/** Where the library browser keeps its favourite and recent folders. The owner connects these to its
    settings, which store each list whole, so that a folder with ";" in its name stays one folder.
    With `read` empty the browser has no lists: it shows none, records no folder and FAV + does nothing. */
struct LibraryFolderList
{
    std::function<juce::StringArray()> read;
    std::function<juce::Result (const juce::StringArray&)> store; ///< Saved at once; the reason on failure.

    bool isConnected() const { return read != nullptr && store != nullptr; }
};

/** How many recently opened folders the library keeps. */
constexpr int maxRecentLibraryFolders = 8;

/** The list without empty or blank items; the others exactly as given. */
juce::StringArray withoutBlankFolders (const juce::StringArray& folders);

/** The recent folders after `folder` was opened: it first, then the others in their order without
    any that is spelt exactly like it, at most `maxRecentLibraryFolders`. */
juce::StringArray withRecentFolder (const juce::StringArray& recent, const juce::String& folder);

/** The favourites with `folder` added at the end, unless it is listed spelt exactly so. */
juce::StringArray withFavouriteFolder (const juce::StringArray& favourites, const juce::String& folder);

/** The fixed roots of the tree, in order: desktop, documents, music, downloads. They need not exist. */
juce::Array<juce::File> standardLibraryRoots();

/** A folder's name in the tree: its last path element when it exists, else (and for a drive root) its
    full path. */
juce::String libraryFolderLabel (const juce::File& folder);

/** Where the browser's controls go for a size. */
struct LibraryLayout
{
    juce::Rectangle<int> play, stop, autoPreview, favourite, import, search, tree, list, info;
};

LibraryLayout libraryLayout (juce::Rectangle<int> bounds);
} // namespace qelo
