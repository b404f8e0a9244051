#pragma once

#include <juce_core/juce_core.h>

namespace qelo::test
{
/** An empty folder that is deleted, with all it holds, when this object dies. */
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();

    const juce::File& root() const { return folder; }
    juce::File operator/ (const juce::String& relativePath) const { return folder.getChildFile (relativePath); }

private:
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (ScratchFolder)
};

/** Points the user's folders at a scratch folder while it lives. */
class ScratchUserFolders
{
public:
    ScratchUserFolders();
    ~ScratchUserFolders();

private:
    ScratchFolder scratch;
};

/** Everything under a folder, hidden files included, as sorted relative paths with forward slashes. */
std::vector<std::string> listFiles (const juce::File& folder);

juce::MemoryBlock readBytes (const juce::File& file);
} // namespace qelo::test
