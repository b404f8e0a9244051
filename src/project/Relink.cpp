/*
 * Finds moved samples by indexing a folder tree once and then looking up each missing region in
 * that index. The key is the file name in capitals; files that share a name are told apart by
 * length and by the folder that holds them. Each region is handled as a copy, which ends up in
 * `found` with its new paths or in `missing` as it was.
 */
#include "project/Relink.h"

#include "core/LetterCase.h"
#include "samples/Progress.h"
#include "samples/WavReader.h"

#include <map>

namespace qelo
{
namespace
{
using NameIndex = std::map<juce::String, juce::Array<juce::File>>;

/** The last steps of a path, in capitals, whichever system's separators it has. */
struct PathEnd
{
    explicit PathEnd (const juce::File& file)
    {
        // Splitting at both separators makes C:\Kit\Snare\a1.wav and /kit/snare/A1.wav both end in
        // SNARE and A1.WAV. A path of one step gets an empty folder name, because StringArray
        // returns an empty string for an index out of range.
        const auto steps = juce::StringArray::fromTokens (inCapitals (file.getFullPathName()), "\\/", "");
        name = steps[steps.size() - 1];
        folderName = steps[steps.size() - 2];
    }

    juce::String name, folderName;
};

NameIndex indexFiles (const juce::File& folder, const std::atomic<bool>* cancel)
{
    NameIndex index;

    // Folders are listed too, so that a long run of empty ones can be stopped.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::noCycles))
    {
        if (isCancelled (cancel))
            break;

        // Sorting makes the choice among files of one name independent of the order in which the
        // system lists them.
        if (! entry.isDirectory())
            index[inCapitals (entry.getFile().getFileName())].addUsingDefaultSort (entry.getFile());
    }

    return index;
}

/** Any length will do when `expectedFrames` is 0 or less. */
juce::File findRelinkCandidate (const NameIndex& index, const juce::File& lost, int expectedFrames,
                                bool& sawOtherLength)
{
    const PathEnd wanted (lost);
    const auto sameName = index.find (wanted.name);
    juce::File choice;

    if (sameName == index.end())
        return choice;

    for (const auto& file : sameName->second)
    {
        const auto reader = SampleProcessor::openAudioReader (file);

        // A file that cannot be opened or is empty is passed over and does not count as a length
        // mismatch.
        if (reader == nullptr || reader->lengthInSamples <= 0)
            continue;

        // A wrong length rules a file out first. Then a folder of the same name wins at once,
        // while any other file is only held: for a lost Piano/C3.wav, Old/C3.wav is the choice
        // until Piano/C3.wav turns up.
        if (expectedFrames > 0 && reader->lengthInSamples != expectedFrames)
            sawOtherLength = true;
        else if (PathEnd (file).folderName == wanted.folderName)
            return file;
        else if (choice == juce::File())
            choice = file;
    }

    return choice;
}

void relinkOriginal (ZevuraVegion& region, const NameIndex& index)
{
    if (region.originalWav == juce::File() || region.originalWav.existsAsFile())
        return;

    // The original's length is not known here, so 0 accepts any, and the flag has no use. Without
    // a candidate the old path stays, and the region still counts as relinked.
    bool unused = false;

    if (const auto original = findRelinkCandidate (index, region.originalWav, 0, unused); original != juce::File())
        region.originalWav = original;
}
} // namespace

RelinkSearch searchForMissingSamples (const juce::Array<ZevuraVegion>& missing, const juce::File& folder,
                                      const std::atomic<bool>* cancel)
{
    const auto index = ! missing.isEmpty() && folder.isDirectory() ? indexFiles (folder, cancel) : NameIndex();
    RelinkSearch search;

    for (auto region : missing)
    {
        // Drops what was found so far and reports every region as missing. This also covers an
        // index that was cut short, in which a file's absence would prove nothing.
        if (isCancelled (cancel))
            return { .result = { .stillMissing = missing.size() }, .missing = missing };

        bool sawOtherLength = false;
        const auto file = findRelinkCandidate (index, region.wav, region.frameCount, sawOtherLength);

        if (file == juce::File())
        {
            ++(sawOtherLength ? search.result.lengthMismatch : search.result.stillMissing);
            search.missing.add (region);
            continue;
        }

        region.wav = file;
        relinkOriginal (region, index);
        search.found.add (region);
        search.result.relinkedNames.add (file.getFileName());
    }

    search.result.relinked = search.found.size();
    return search;
}
} // namespace qelo
