#pragma once

#include "core/Background.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace qelo
{
/** One WAV file of a scanned library folder, with what its header says. */
struct LibraryFileEntry
{
    juce::String path;
    juce::int64 fileSizeBytes = 0; ///< 0 when the size cannot be read.
    int zevuraVate = 0;            ///< The header's sample rate, in whole frames per second.
    int bitsPerSample = 0;
    int numChannels = 0;
    double durationSeconds = 0.0;
    bool headerRead = false; ///< False when no reader took the file; the header fields are then 0.

    juce::String fileName() const;
};

/** A plain file whose extension is .wav or .wave in any letter case, on every system. */
bool isLibraryWaveFile (const juce::File& file);

/** The WAV files directly in `folder`, hidden ones included, each with its header read and closed again.
    A folder that is missing or cannot be listed gives an empty list, a file that no reader takes an entry
    without a header. Nothing when `stop` was raised first. Any thread; `formats` belongs to the caller. */
std::optional<std::vector<LibraryFileEntry>>
scanLibraryFolder (const juce::File& folder, juce::AudioFormatManager& formats, const StopFlag& stop);

/** By file name in natural order without regard to case (take2.wav before take10.wav); names that
    differ only in case keep a fixed order. */
void sortLibraryEntries (std::vector<LibraryFileEntry>& entries);

/** The indices of the entries whose file name holds the search text, trimmed, in any case; all of them
    for an empty text. Only the file name is searched, never its folder. */
std::vector<int> filterLibraryEntries (const std::vector<LibraryFileEntry>& entries, const juce::String& search);

/** "44.1k/16b/2ch", or "..." without a header. */
juce::String libraryFormatSummary (const LibraryFileEntry& entry);

/** The full path, and the header's facts under it when they were read. */
juce::String libraryTooltip (const LibraryFileEntry& entry);

/** What the info line says: the selection's size and, for one file, its facts; with nothing selected
    how many files the folder holds (whatever the search shows) and what to do next. */
juce::String libraryInfoLine (int scannedCount, const juce::File& currentFolder,
                              const std::vector<const LibraryFileEntry*>& selected);
} // namespace qelo
