/*
 * Checks the functions behind the library list without a browser: scanning a folder, sorting and
 * filtering the entries, and the texts made from them. A scan gives unsorted entries and each
 * later step works on that vector, with the filter answering in indices into it. File facts are
 * compared with what sox reports, and the texts are checked on entries filled in by hand.
 */
#include "support/Signals.h"
#include "support/Test.h"
#include "support/Tools.h"

#include "start/LibraryFiles.h"

namespace qelo::test
{
namespace
{
// Scans with a stop flag that is never raised, so a result is expected. value() throws if there is
// none, which fails the test.
std::vector<LibraryFileEntry> scan (const juce::File& folder)
{
    juce::AudioFormatManager formats;
    // Without registered formats no header could be read, and the entries would lack rate, bits
    // and length.
    formats.registerBasicFormats();
    const StopFlag go { false };
    return scanLibraryFolder (folder, formats, go).value();
}

juce::StringArray namesOf (const std::vector<LibraryFileEntry>& entries)
{
    juce::StringArray names;

    for (const auto& entry : entries)
        names.add (entry.fileName());

    return names;
}

// Only files directly in the folder count, with .wav or .wave in any case. The .bak file, the
// directory named x.wav and the file in the subfolder must stay out, while a file whose name
// starts with a dot is listed.
TEST (LibraryFiles, ListsWaveFilesOfAnyCaseInNaturalOrder)
{
    ScratchFolder scratch;
    const auto tone = sine ({ .seconds = 0.01 });

    for (const auto* name : { "a10.wav", "A2.wav", "a1.WAV", "NOTES.WAVE", "take2.wav", "take10.wav" })
        writeTestWav (scratch / name, tone);

    (scratch / "sample.wav.bak").replaceWithText ("not a wav");
    (scratch / "x.wav").createDirectory();
    (scratch / "inner/deep.wav").create();
    writeTestWav (scratch / ".hidden.wav", tone);

    auto entries = scan (scratch.root());
    // The scan promises no order, so the entries are sorted before they are compared.
    sortLibraryEntries (entries);

    EXPECT_EQ (namesOf (entries), juce::StringArray ({ ".hidden.wav", "a1.WAV", "A2.wav", "a10.wav", "NOTES.WAVE",
                                                       "take2.wav", "take10.wav" }));
}

TEST (LibraryFiles, WhatTheListShowsOfAFileAgreesWithSox)
{
    ScratchFolder scratch;

    // Made by sox, so that the program's writer is not its own witness.
    for (const auto& [name, rate, bits, channels, seconds] : { std::tuple ("mono.wav", 44100, 16, 1, "1.5"),
                                                               { "stereo.wav", 48000, 24, 2, "7.5" },
                                                               { "float.wav", 96000, 32, 2, "0.25" } })
        toolOutput ("sox", { "-n", "-r", juce::String (rate), "-b", juce::String (bits), "-c", juce::String (channels),
                             (scratch / name).getFullPathName(), "synth", seconds, "sine", "440" });

    (scratch / "broken.wav").replaceWithText ("RIFF and nothing more");

    for (const auto& entry : scan (scratch.root()))
    {
        const juce::File file (entry.path);
        SCOPED_TRACE (entry.fileName());
        EXPECT_EQ (entry.fileSizeBytes, file.getSize());

        // A file with an unreadable header keeps its entry, path and size. The summary shows dots
        // and the tooltip falls back to the path alone.
        if (file.getFileName() == "broken.wav")
        {
            EXPECT_FALSE (entry.headerRead);
            EXPECT_EQ (libraryFormatSummary (entry), "...");
            EXPECT_EQ (libraryTooltip (entry), entry.path);
            continue;
        }

        ASSERT_TRUE (entry.headerRead);
        EXPECT_EQ (juce::String (entry.zevuraVate), soxInfo (file, "-r"));
        EXPECT_EQ (juce::String (entry.bitsPerSample), soxInfo (file, "-b"));
        EXPECT_EQ (juce::String (entry.numChannels), soxInfo (file, "-c"));
        // Length is samples per channel divided by rate: 66,150 samples at 44100 Hz are 1.5 s.
        EXPECT_NEAR (entry.durationSeconds, soxInfo (file, "-s").getDoubleValue() / entry.zevuraVate, 1e-9);
    }
}

// A missing folder and an empty juce::File both give an empty list, which is a result. Only a
// stopped scan gives none.
TEST (LibraryFiles, AMissingFolderListsNothing)
{
    ScratchFolder scratch;
    EXPECT_TRUE (scan (scratch / "gone").empty());
    EXPECT_TRUE (scan (juce::File()).empty());
}

TEST (LibraryFiles, ARaisedStopEndsTheScanWithoutAResult)
{
    ScratchFolder scratch;
    writeTestWav (scratch / "one.wav", sine ({ .seconds = 0.01 }));
    juce::AudioFormatManager formats;
    // Raised before the scan begins, so the file in the folder is never reported. The caller can
    // tell this from an empty folder because there is no value.
    const StopFlag stop { true };

    EXPECT_FALSE (scanLibraryFolder (scratch.root(), formats, stop).has_value());
}

TEST (LibraryFiles, TheSearchLooksAtTheFileNameOnly)
{
    ScratchFolder scratch;
    std::vector<LibraryFileEntry> entries { { .path = (scratch / "Piano_C4.wav").getFullPathName() },
                                            { .path = (scratch / "C4/Piano.wav").getFullPathName() },
                                            { .path = (scratch / "Organ_c4_soft.wav").getFullPathName() } };

    // The second entry has C4 only in its folder's name and must not match. Blanks around the text
    // are trimmed and case is ignored, and the indices keep the order of the entries.
    EXPECT_EQ (filterLibraryEntries (entries, "  c4 "), (std::vector { 0, 2 }));
    // Text of blanks alone is trimmed to nothing and hides no entry.
    EXPECT_EQ (filterLibraryEntries (entries, " "), (std::vector { 0, 1, 2 }));
    EXPECT_EQ (filterLibraryEntries (entries, "flute"), std::vector<int>());
}

TEST (LibraryFiles, TheInfoLineSumsUpTheSelection)
{
    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Strings");
    const LibraryFileEntry piano { .path = folder.getChildFile ("Piano_C4.wav").getFullPathName(),
                                   .fileSizeBytes = 2'013'266,
                                   .zevuraVate = 48000,
                                   .bitsPerSample = 24,
                                   .numChannels = 2,
                                   .durationSeconds = 7.5,
                                   .headerRead = true };

    auto withLength = [&] (double seconds, juce::int64 bytes)
    {
        auto entry = piano;
        entry.durationSeconds = seconds;
        entry.fileSizeBytes = bytes;
        return entry;
    };

    // Seconds are cut, not rounded: 61.9 s show as 1:01, and the 7.5 s of the first entry as 0:07.
    const auto halfMinute = withLength (30.0, 1'048'576), overMinute = withLength (61.9, 0);
    auto unread = piano;
    unread.headerRead = false;

    // Details appear only for a single file whose header was read. An unread file or a larger
    // selection leaves just the count, and no selection gives the count of the folder.
    for (const auto& [selected, expected] :
         { std::pair (std::vector<const LibraryFileEntry*> { &piano },
                      juce::String ("1 selected\nPiano_C4.wav\n48000 Hz / 24 bit / 2 ch / 0:07 / 1.92 MB")),
           { { &halfMinute }, "1 selected\nPiano_C4.wav\n48000 Hz / 24 bit / 2 ch / 0:30 / 1.00 MB" },
           { { &overMinute }, "1 selected\nPiano_C4.wav\n48000 Hz / 24 bit / 2 ch / 1:01 / 0.00 MB" },
           { { &unread }, "1 selected" },
           { { &piano, &unread }, "2 selected" },
           { {}, "12 WAV files in Strings\nSelect a file to preview, drag it to Mapping, or press IMPORT." } })
        EXPECT_EQ (libraryInfoLine (12, folder, selected), expected);

    // Without a folder there is nothing to count, so the line asks for one.
    EXPECT_EQ (libraryInfoLine (0, {}, {}), "Pick a folder in the tree.");
    EXPECT_EQ (libraryFormatSummary (piano), "48.0k/24b/2ch");
    // The tooltip gives the length in seconds with one decimal, where the info line uses minutes
    // and seconds.
    EXPECT_EQ (libraryTooltip (halfMinute), halfMinute.path + "\n48000 Hz / 24 bit / 2 ch / 30.0 s");
}
} // namespace
} // namespace qelo::test
