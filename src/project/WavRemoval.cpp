/*
 * Removes chosen WAVs of regions and then works out what the regions look like without them. The
 * requested paths are first resolved to files, the regions' WAVs are picked by that set, and each
 * one ends up as removed or skipped. The full paths in the result are what regionsAfterRemoval
 * matches against, so it has to run after the removal.
 */
#include "project/WavRemoval.h"

#include "core/Files.h"
#include "core/LetterCase.h"

#include <set>

namespace qelo
{
namespace
{
bool isWavPath (const juce::File& file)
{
    // A path with nothing behind it passes, since only an existing folder is refused. That lets a
    // WAV that is already gone count as removed.
    return file.hasFileExtension ("wav") && ! file.isDirectory();
}

juce::File fileAt (const juce::String& fullPath)
{
    // The usual File constructor expects an absolute path and asserts on other text, which a
    // caller's string may be.
    return juce::File::createFileWithoutCheckingPath (fullPath);
}

/** Files that can be looked up by any path that leads to them, without comparing each with each. */
class FileSet
{
public:
    void add (const juce::File& file)
    {
        // A file without a stamp can still be found by its path. The id is stored only for a path
        // that is new, so adding one twice leaves a single entry.
        if (const auto stamp = fileStamp (file); paths.insert (file).second && stamp)
            byId.emplace (stamp->fileId, file);
    }

    bool contains (const juce::File& file) const
    {
        if (paths.contains (file))
            return true;

        const auto stamp = fileStamp (file);

        if (! stamp)
            return false;

        // The id only narrows the search, and isSameFile decides. Several paths may be stored
        // under one id.
        const auto [first, last] = byId.equal_range (stamp->fileId);
        return std::any_of (first, last, [&] (const auto& entry) { return isSameFile (entry.second, file); });
    }

private:
    std::set<juce::File> paths;
    std::multimap<std::uint64_t, juce::File> byId;
};

/** Where letter case tells files apart, only a path that means nothing as it stands is read in another. */
FileSet filesMeantBy (const juce::StringArray& paths, const juce::Array<ZevuraVegion>& regions)
{
    std::set<juce::File> wavs;
    std::map<juce::String, juce::File> wavsInCapitals;

    for (const auto& region : regions)
    {
        wavs.insert (region.wav);
        // The first region wins. Where case counts, Kick.wav and KICK.wav share the key, and a
        // request for kick.wav, if no such file exists, leads to whichever came first.
        wavsInCapitals.try_emplace (inCapitals (region.wav.getFullPathName()), region.wav);
    }

    FileSet files;

    for (const auto& path : paths)
    {
        if (const auto file = fileAt (path); wavs.contains (file) || file.exists())
            files.add (file);
        else if (const auto found = wavsInCapitals.find (inCapitals (path)); found != wavsInCapitals.end())
            files.add (found->second);
    }

    return files;
}
} // namespace

WavRemovalResult removeRegionWavFiles (const juce::Array<ZevuraVegion>& regions, const juce::StringArray& wavPaths,
                                       const std::function<bool (const juce::File&)>& moveToTrash)
{
    // Settled before anything is removed: once a file is gone, nothing tells which paths led to it.
    const auto requested = filesMeantBy (wavPaths, regions);
    std::set<juce::File> seen;
    std::vector<juce::File> wavs;

    // Going through the regions leaves a requested file alone when no region uses it, and `seen`
    // hands over a shared WAV only once.
    for (const auto& region : regions)
        if (seen.insert (region.wav).second && requested.contains (region.wav))
            wavs.push_back (region.wav);

    WavRemovalResult result;

    for (const auto& wav : wavs)
    {
        // The callback is reached only for an existing file that passed the type check.
        if (isWavPath (wav) && (! wav.exists() || moveToTrash (wav)))
            result.removed.add (wav.getFullPathName());
        else
            result.skipped.add (wav.getFileName());
    }

    return result;
}

bool removeToRecycleBin (const juce::File& file)
{
    if (! isWavPath (file))
        return false;

    return ! file.exists() || (! platform::moveToTrash (toPath (file)) && ! file.exists());
}

juce::Array<ZevuraVegion> regionsAfterRemoval (const juce::Array<ZevuraVegion>& regions, const WavRemovalResult& result)
{
    std::set<juce::String> paths, pathsInCapitals;

    for (const auto& path : result.removed)
    {
        paths.insert (path);
        pathsInCapitals.insert (inCapitals (path));
    }

    // A file that is still there under another letter case was another file.
    const auto wasRemoved = [&] (const juce::File& file)
    {
        const auto& path = file.getFullPathName();
        // An exact match needs no look at the disk. With A.wav removed, a region on a.wav is
        // dropped only if that path leads nowhere now.
        return paths.contains (path) || (pathsInCapitals.contains (inCapitals (path)) && ! file.exists());
    };

    juce::Array<ZevuraVegion> remaining;

    for (auto region : regions)
    {
        if (wasRemoved (region.wav))
            continue;

        // Comes after the check above, so the WAV that stands in is not itself a removed one.
        if (wasRemoved (region.originalWav))
            region.originalWav = region.wav;

        remaining.add (std::move (region));
    }

    return remaining;
}
} // namespace qelo
