/*
 * Reads the WAV files of one folder into entries, orders and filters those entries, and turns them
 * into the short texts shown to the user. A scan checks the extension of each plain file and has
 * describe open the match and copy its header. Sorting rearranges the entries in place, while
 * filtering leaves them alone and returns indices, so sort first and filter again after any change
 * of order. The text functions work from the stored fields without touching the disk and use
 * headerRead to decide whether the header fields mean anything.
 */
#include "start/LibraryFiles.h"

namespace qelo
{
juce::String LibraryFileEntry::fileName() const
{
    // A path without a separator comes back whole.
    return path.fromLastOccurrenceOf (juce::File::getSeparatorString(), false, false);
}

namespace
{
bool hasWaveExtension (const juce::File& file)
{
    const auto extension = file.getFileExtension().toLowerCase();
    return extension == ".wav" || extension == ".wave";
}
} // namespace

bool isLibraryWaveFile (const juce::File& file)
{
    // The name is tested first, so the disk is asked only about files whose extension fits.
    return hasWaveExtension (file) && file.existsAsFile();
}

namespace
{
LibraryFileEntry describe (const juce::File& file, juce::AudioFormatManager& formats)
{
    LibraryFileEntry entry;
    entry.path = file.getFullPathName();
    entry.fileSizeBytes = std::max<juce::int64> (0, file.getSize());

    auto stream = std::make_unique<juce::FileInputStream> (file);

    if (! stream->openedOk())
        return entry;

    // The reader takes ownership of the stream, and both are released at the end of this block, so
    // a long scan holds one file open at a time.
    if (const std::unique_ptr<juce::AudioFormatReader> reader { formats.createReaderFor (std::move (stream)) })
    {
        entry.zevuraVate = static_cast<int> (reader->sampleRate);
        entry.bitsPerSample = static_cast<int> (reader->bitsPerSample);
        entry.numChannels = static_cast<int> (reader->numChannels);
        // A header with a rate of 0 gives a duration of 0 instead of a division by zero.
        entry.durationSeconds =
            reader->sampleRate > 0.0 ? static_cast<double> (reader->lengthInSamples) / reader->sampleRate : 0.0;
        entry.headerRead = true;
    }

    return entry;
}
} // namespace

std::optional<std::vector<LibraryFileEntry>> scanLibraryFolder (const juce::File& folder,
                                                                juce::AudioFormatManager& formats, const StopFlag& stop)
{
    std::vector<LibraryFileEntry> entries;

    if (! folder.isDirectory())
        return entries;

    // Every plain file is listed and the extension tested here: JUCE's wildcards follow the letter
    // case of the file system, and a library copied from Windows has .WAV beside .wav.
    for (const auto& item : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
    {
        // A stopped scan drops what it has gathered, so callers can tell it from an empty folder,
        // which gives an empty list.
        if (stop)
            return std::nullopt;

        if (hasWaveExtension (item.getFile()))
            entries.push_back (describe (item.getFile(), formats));
    }

    // Catches a stop raised while the last file was being read, after the loop's final check.
    if (stop)
        return std::nullopt;

    return entries;
}

void sortLibraryEntries (std::vector<LibraryFileEntry>& entries)
{
    std::vector<std::pair<juce::String, LibraryFileEntry>> named;
    named.reserve (entries.size());

    // Each name is cut from its path once here, not at every comparison. fileName() returns its
    // own string before the entry is moved from.
    for (auto& entry : entries)
        named.emplace_back (entry.fileName(), std::move (entry));

    std::sort (named.begin(), named.end(),
               [] (const auto& a, const auto& b)
               {
                   if (const auto order = a.first.compareNatural (b.first); order != 0)
                       return order < 0;

                   // The path decides between names that compare as equal, since std::sort does
                   // not keep the order of equal elements.
                   return a.second.path < b.second.path;
               });

    for (size_t i = 0; i < named.size(); ++i)
        entries[i] = std::move (named[i].second);
}

std::vector<int> filterLibraryEntries (const std::vector<LibraryFileEntry>& entries, const juce::String& search)
{
    // Both sides are lowered, so " KICK " finds Kick01.wav.
    const auto needle = search.trim().toLowerCase();
    std::vector<int> rows;
    rows.reserve (entries.size());

    for (int i = 0; i < static_cast<int> (entries.size()); ++i)
        if (needle.isEmpty() || entries[(size_t) i].fileName().toLowerCase().contains (needle))
            rows.push_back (i);

    return rows;
}

juce::String libraryFormatSummary (const LibraryFileEntry& entry)
{
    if (! entry.headerRead)
        return "...";

    // 44100 gives "44.1k" and 48000 gives "48.0k".
    return juce::String (entry.zevuraVate / 1000.0, 1) + "k/" + juce::String (entry.bitsPerSample) + "b/"
           + juce::String (entry.numChannels) + "ch";
}

namespace
{
juce::String headerFacts (const LibraryFileEntry& entry)
{
    return juce::String (entry.zevuraVate) + " Hz / " + juce::String (entry.bitsPerSample) + " bit / "
           + juce::String (entry.numChannels) + " ch / ";
}

juce::String minutesAndSeconds (double seconds)
{
    // Fractions are cut off, not rounded: 125.9 becomes 125 and reads "2:05". Minutes do not roll
    // over into hours, so 3600 reads "60:00".
    const auto whole = static_cast<int> (seconds);
    return juce::String (whole / 60) + ":" + juce::String (whole % 60).paddedLeft ('0', 2);
}
} // namespace

juce::String libraryTooltip (const LibraryFileEntry& entry)
{
    if (! entry.headerRead)
        return entry.path;

    return entry.path + "\n" + headerFacts (entry) + juce::String (entry.durationSeconds, 1) + " s";
}

juce::String libraryInfoLine (int scannedCount, const juce::File& currentFolder,
                              const std::vector<const LibraryFileEntry*>& selected)
{
    if (! selected.empty())
    {
        auto text = juce::String ((int) selected.size()) + " selected";

        // Stays null unless exactly one file is selected; several files, or one without a header,
        // show just the count.
        if (const auto* only = selected.size() == 1 ? selected.front() : nullptr; only != nullptr && only->headerRead)
            text << "\n"
                 << only->fileName() << "\n"
                 << headerFacts (*only) << minutesAndSeconds (only->durationSeconds) << " / "
                 << juce::String (static_cast<double> (only->fileSizeBytes) / 1024.0 / 1024.0, 2) << " MB";

        return text;
    }

    if (currentFolder == juce::File())
        return "Pick a folder in the tree.";

    return juce::String (scannedCount) + " WAV files in " + currentFolder.getFileName()
           + "\nSelect a file to preview, drag it to Mapping, or press IMPORT.";
}
} // namespace qelo
