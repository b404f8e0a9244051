#include "support/Scratch.h"

#include "core/Files.h"

namespace qelo::test
{
ScratchFolder::ScratchFolder()
    : folder (toFile (std::filesystem::temp_directory_path()).getChildFile ("qelo-" + juce::Uuid().toString()))
{
    folder.createDirectory();
}

ScratchFolder::~ScratchFolder()
{
    folder.deleteRecursively();
}

ScratchUserFolders::ScratchUserFolders()
{
    platform::redirectUserFolders (toPath (scratch.root()));
}

ScratchUserFolders::~ScratchUserFolders()
{
    platform::redirectUserFolders ({});
}

std::vector<std::string> listFiles (const juce::File& folder)
{
    std::vector<std::string> paths;

    for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, true))
        paths.push_back (file.getRelativePathFrom (folder).replaceCharacter ('\\', '/').toStdString());

    std::ranges::sort (paths);
    return paths;
}

juce::MemoryBlock readBytes (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}
} // namespace qelo::test
