/*
 * Checks how typed text becomes a list of project rows, together with the velocity-layer,
 * file-name and file-size helpers that go with it. Most tests build regions through regionAt and
 * compare whole result vectors, so the order of the rows counts as much as their content. Numbers
 * from zero up in a result are positions in the regions array, and negative ones stand for layer
 * headers. Only the size test writes to disk, in a scratch folder of its own.
 */
#include "support/Test.h"

#include "workstation/frame/ProjectSearch.h"

namespace qelo::test
{
namespace
{
ZevuraVegion regionAt (int rootKey, int low, int high, const juce::String& file = "take.wav")
{
    ZevuraVegion region;
    // The zone is a single key, so one number decides both the note name and the key number that a
    // search can find.
    region.rootKey = region.keyLow = region.keyHigh = rootKey;
    region.velocityLow = low;
    region.velocityHigh = high;
    // Just a path: no such file has to exist, because the searches tested with it look at the name
    // and not at the contents.
    region.wav = juce::File ("/project/samples").getChildFile (file);
    return region;
}

// Works on a copy, so it can wrap regionAt inside an add call.
ZevuraVegion imported (ZevuraVegion region)
{
    region.imported = true;
    return region;
}

TEST (ProjectSearch, FindsTextAnywhereInTheSearchLine)
{
    juce::Array<ZevuraVegion> regions;
    regions.add (regionAt (60, 1, 127, "Piano_C3_v64.wav")); // 0: note, file and key number
    regions.add (regionAt (61, 1, 63, "Piano_C#3.wav"));     // 1
    regions.add (regionAt (48, 11, 127, "bass.wav"));        // 2
    regions.getReference (2).articulation = "Staccato C3";
    regions.add (regionAt (50, 21, 127, "lead.wav")); // 3
    regions.getReference (3).sourceName = "Mic 60";
    regions.add (regionAt (72, 64, 100, "pad.wav")); // 4

    const struct
    {
        const char* text;
        // Positions in regions, in project order. Row 2 has key 48, so only its articulation can
        // match "c3", and its range 11-127 contains the text "1-127".
        std::vector<int> rows;
    } cases[] = {
        { "c3", { 0, 2 } },        // key 60, and an articulation; C#3 is another note
        { "  C3 ", { 0, 2 } },     // as typed, with capitals and spaces
        { "c#3", { 1 } },          // the sharp right after the letter
        { "60", { 0, 3 } },        // the key number, and a source name
        { "1-127", { 0, 2, 3 } },  // a velocity range, and ranges that end alike
        { "64-100", { 4 } },       //
        { "piano_c", { 0, 1 } },   // the file name
        { "samples", {} },         // the folder is not searched
        { "nothing like it", {} }, //
    };

    for (const auto& [text, rows] : cases)
        EXPECT_EQ (toVector (filterTreeRows (regions, text)), rows) << text;

    EXPECT_TRUE (filterTreeRows ({}, "c3").isEmpty());
}

TEST (ProjectSearch, WithoutTextGroupsTheImportedSamplesByTheirEightSoftestLayers)
{
    juce::Array<ZevuraVegion> regions;
    regions.add (regionAt (60, 1, 127));
    EXPECT_TRUE (filterTreeRows (regions, "").isEmpty()) << "a captured project has no imported layers";

    // Nine imported layers, given loudest first; a captured sample shares the softest.
    for (int layer = 9; layer >= 1; --layer)
        regions.add (imported (regionAt (60, layer * 10, layer * 10 + 5)));

    // Layer 9 went in first, so region 1 holds 90-95 and region 9 holds 10-15. This captured
    // region 10 has the same range as region 9.
    regions.add (regionAt (62, 10, 15));
    regions.add (imported (regionAt (64, 10, 12))); // same low bound, lower high bound: sorts first

    // Spaces alone count as no text. The imported ranges are 10-12, 10-15, 20-25 and so on up to
    // 90-95, so eight headers reach as far as 70-75.
    const auto rows = toVector (filterTreeRows (regions, "   "));
    EXPECT_EQ (rows.front(), -1);
    EXPECT_EQ (std::ranges::count_if (rows, [] (int row) { return row < 0; }), 8);
    // Header -1 is the layer 10-12 with region 11, and header -2 is 10-15 with regions 9 and 10.
    EXPECT_EQ (std::vector<int> (rows.begin(), rows.begin() + 5), (std::vector<int> { -1, 11, -2, 9, 10 }))
        << "each header is followed by the regions of its layer, captured or not, in project order";
    EXPECT_EQ (std::ranges::count (rows, 1), 0) << "the loudest layer is the ninth and not listed";
    // Region 0 is captured and its range 1-127 equals no imported layer, so there is no header for
    // it to follow.
    EXPECT_EQ (std::ranges::count (rows, 0), 0);
}

TEST (ProjectSearch, TheTreeFindsFileSourceAndNoteNameOnly)
{
    auto region = regionAt (60, 1, 127, "Take.WAV");
    region.sourceName = "Rhodes";
    region.articulation = "legato";

    // The last text runs across three fields, so it matches only if file name, source name and
    // note are joined in this order with one space between them.
    for (const auto* text : { "take.wav", "rhodes", "c3", "take.wav rhodes c3" })
        EXPECT_TRUE (treeRowMatches (region, normalisedSearchText (text))) << text;

    for (const auto* text : { "legato", "60", "1-127" })
        EXPECT_FALSE (treeRowMatches (region, normalisedSearchText (text))) << text;
}

TEST (ProjectSearch, FileNamesComeAfterEitherSeparator)
{
    // Both separators have to split on every platform, and a path without one comes back whole.
    EXPECT_EQ (fileNameOf ("C:\\Samples\\Piano\\C3.wav"), "C3.wav");
    EXPECT_EQ (fileNameOf ("/home/user/C3.wav"), "C3.wav");
    EXPECT_EQ (fileNameOf ("C3.wav"), "C3.wav");
}

TEST (ProjectStats, CountsEachFileOnceAndMissingOnesAsNothing)
{
    ScratchFolder folder;
    const auto write = [&] (const juce::String& name, int bytes)
    {
        const auto file = folder / name;
        // The flag fills the block with zeroes; only its size matters to the count.
        juce::MemoryBlock block (static_cast<size_t> (bytes), true);
        EXPECT_TRUE (file.replaceWithData (block.getData(), block.getSize()));
        return file;
    };

    juce::Array<ZevuraVegion> regions;
    const auto add = [&] (const juce::File& file)
    {
        ZevuraVegion region;
        region.wav = file;
        regions.add (region);
    };

    add (write ("a.wav", 1000));
    add (folder / "a.wav");
    add (write ("A.wav", 300)); // another path, whatever the file system makes of it
    add (folder / "missing.wav");
    add ({});

    // 1000 bytes for a.wav, once although two regions use it, and 300 for A.wav; the missing file
    // and the empty path add 0.
    EXPECT_EQ (updateProjectStats (regions).totalBytes, 1300);
    EXPECT_EQ (updateProjectStats ({}).totalBytes, 0);
}

TEST (VelocityLayers, AreDistinctAndSortedByLowThenHigh)
{
    juce::Array<ZevuraVegion> regions;

    for (const auto& [low, high] : std::vector<VelocityLayer> { { 64, 127 }, { 1, 63 }, { 64, 100 }, { 1, 63 } })
        regions.add (regionAt (60, low, high));

    // The range 1-63 goes in twice and comes out once; the two layers that start at 64 are ordered
    // by their high bound.
    EXPECT_EQ (collectVelocityLayers (regions), (std::vector<VelocityLayer> { { 1, 63 }, { 64, 100 }, { 64, 127 } }));
    EXPECT_TRUE (collectImportedVelocityLayers (regions).empty());
}

TEST (VelocityLayers, ColoursSpreadOverTheRampWithHalvesToEven)
{
    const std::array<juce::uint32, 8> ramp { 0xff35557a, 0xff3f6c9c, 0xff4a84be, 0xff5b9bd6,
                                             0xff74b0e6, 0xff90c4f0, 0xffadd6f7, 0xffcbe5fb };
    // Layer count to expected ramp positions. From two layers up they follow layer * 7 / (count -
    // 1), rounded: the third of five gives 2 * 7 / 4 = 3.5, which goes to the even 4. A single
    // layer has no such spread and takes position 3.
    const std::map<int, std::vector<int>> steps { { 1, { 3 } },
                                                  { 2, { 0, 7 } },
                                                  { 4, { 0, 2, 5, 7 } },
                                                  { 5, { 0, 2, 4, 5, 7 } },
                                                  { 6, { 0, 1, 3, 4, 6, 7 } },
                                                  { 8, { 0, 1, 2, 3, 4, 5, 6, 7 } } };

    for (const auto& [count, expected] : steps)
        for (int layer = 0; layer < count; ++layer)
            EXPECT_EQ (velocityLayerColour (layer, count).getARGB(),
                       ramp[static_cast<size_t> (expected[static_cast<size_t> (layer)])])
                << layer << " of " << count;

    EXPECT_EQ (velocityLayerColour (9, 4), velocityLayerColour (3, 4)) << "a layer past the last is the last";
    // A count of 0 is treated as 1, so an empty project still gets a colour.
    EXPECT_EQ (velocityLayerColour (0, 0), velocityLayerColour (0, 1));
}
} // namespace
} // namespace qelo::test
