#include "analysis/NoteRangeScan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace qelo
{
namespace
{
/** Runs a scan to its end against a source that sounds at -20 dB on the keys that `sounds` names, but
    renders silence for the strike numbered `lostStrike` (from 0), and returns the keys it struck. */
std::vector<int> scan (NoteRangeScan& scan, const std::function<bool (int)>& sounds, size_t lostStrike = SIZE_MAX)
{
    std::vector<int> struck;

    while (scan.state != NoteRangeScan::finished && struck.size() < 1000)
    {
        const auto key = scan.currentNote;
        const auto heard = sounds (key) && struck.size() != lostStrike;
        struck.push_back (key);
        scan.step (key, heard ? -20.0 : -200.0, -200.0);
    }

    return struck;
}

std::function<bool (int)> keys (int lowest, int highest, std::vector<int> alsoThese = {})
{
    return [=] (int key) {
        return (key >= lowest && key <= highest)
               || std::find (alsoThese.begin(), alsoThese.end(), key) != alsoThese.end();
    };
}

std::vector<int> first (const std::vector<int>& struck, size_t count)
{
    return { struck.begin(), struck.begin() + (std::ptrdiff_t) std::min (count, struck.size()) };
}

std::vector<int> after (const std::vector<int>& struck, size_t count)
{
    return { struck.end() - (std::ptrdiff_t) count, struck.end() };
}
} // namespace

TEST (NoteRangeScan, ProbesLikelyKeysFirstAndEndsEmptyWhenNothingSounds)
{
    NoteRangeScan fromC3 (60);
    const auto struck = scan (fromC3, [] (int) { return false; });

    std::vector<int> expected { 60, 72, 48, 84, 36, 67, 55 };

    for (int key = 24; key <= 108; key += 3)
        if (std::find (expected.begin(), expected.end(), key) == expected.end())
            expected.push_back (key);

    for (int key = 0; key <= 126; key += 3)
        if (std::find (expected.begin(), expected.end(), key) == expected.end())
            expected.push_back (key);

    EXPECT_EQ (struck, expected);
    EXPECT_FALSE (fromC3.result.found);
    EXPECT_EQ (fromC3.result.lowestNote, -1);
    EXPECT_EQ (fromC3.result.highestNote, -1);
    EXPECT_EQ (fromC3.result.keysTested, (int) expected.size());

    NoteRangeScan belowZero (-5), aboveTop (200);
    EXPECT_EQ (first (scan (belowZero, [] (int) { return false; }), 5), (std::vector { 0, 12, 24, 7, 27 }));
    EXPECT_EQ (first (scan (aboveTop, [] (int) { return false; }), 5), (std::vector { 127, 115, 103, 122, 24 }));
}

TEST (NoteRangeScan, FindsAnEightyEightKeyRangeExactlyAndTheStrayKeyBeyondIt)
{
    NoteRangeScan fromC3 (60);
    const auto struck = scan (fromC3, keys (21, 108, { 4 }));

    EXPECT_TRUE (fromC3.result.found);
    EXPECT_EQ (fromC3.result.lowestNote, 21);
    EXPECT_EQ (fromC3.result.highestNote, 108);
    EXPECT_FALSE (fromC3.result.silentKeysInside);
    EXPECT_THAT (fromC3.result.alsoSoundingOutside, testing::ElementsAre (4));
    EXPECT_EQ (after (struck, 8), (std::vector { 1, 4, 7, 10, 118, 121, 124, 127 }));
    EXPECT_EQ (fromC3.result.keysTested, (int) struck.size());

    // Up from 60 by threes to 108, three silent steps, then 109 alone; down the same way to 21. Each silent
    // step and refinement is struck twice in a row, each sounding key and outside key once.
    EXPECT_EQ (first (struck, 3), (std::vector { 60, 63, 66 }));
    EXPECT_THAT (struck, testing::Not (testing::Contains (110)));

    for (const auto& [key, strikes] : { std::pair (108, 1), std::pair (111, 2), std::pair (117, 2), std::pair (109, 2),
                                        std::pair (21, 1), std::pair (20, 2), std::pair (1, 1) })
        EXPECT_EQ (std::count (struck.begin(), struck.end(), key), strikes) << key;

    EXPECT_EQ (struck.size(), 54u);
}

/** A source that renders silence for one strike of a whole scan, a different one each time, as an
    instrument that drops a note now and then would. No such scan cuts the range or claims silent keys
    inside it; a key that is really silent is still found. */
TEST (NoteRangeScan, OneLostStrikeNeverChangesTheRange)
{
    struct Case
    {
        const char* name;
        std::function<bool (int)> sounds;
        int lowest, highest;
        bool silentKeysInside;
    };

    const Case cases[] = {
        { "every key", keys (0, 127), 0, 127, false },
        { "88 keys", keys (21, 108), 21, 108, false },
        { "a dead key", [] (int key) { return key != 66; }, 0, 127, true },
    };

    for (const auto& [name, sounds, lowest, highest, silentKeysInside] : cases)
    {
        NoteRangeScan clean (63);
        const auto strikes = scan (clean, sounds).size();

        for (size_t lost = 0; lost < strikes; ++lost)
        {
            NoteRangeScan lossy (63);
            scan (lossy, sounds, lost);
            const auto& result = lossy.result;
            EXPECT_EQ (std::tuple (result.lowestNote, result.highestNote, result.silentKeysInside),
                       std::tuple (lowest, highest, silentKeysInside))
                << name << ", strike " << lost << " lost";
        }
    }
}

TEST (NoteRangeScan, SilentKeysInsideAndGapsThatSplitTheRange)
{
    NoteRangeScan oneSilent (60);
    scan (oneSilent, [] (int key) { return key >= 40 && key <= 80 && key != 66; });
    EXPECT_EQ (std::pair (oneSilent.result.lowestNote, oneSilent.result.highestNote), std::pair (40, 80));
    EXPECT_TRUE (oneSilent.result.silentKeysInside);

    // Nine silent keys above 70 stop the walk; the far part lies beyond the outside distance.
    NoteRangeScan split (60);
    scan (split, [] (int key) { return (key >= 50 && key <= 70) || (key >= 80 && key <= 100); });
    EXPECT_EQ (std::pair (split.result.lowestNote, split.result.highestNote), std::pair (50, 70));
    EXPECT_FALSE (split.result.silentKeysInside);
    EXPECT_THAT (split.result.alsoSoundingOutside, testing::ElementsAre (82, 85, 88, 91, 94, 97, 100));

    NoteRangeScan topKey (127);
    const auto struck = scan (topKey, keys (120, 127));
    EXPECT_EQ (struck.at (1), 124) << "no walk up from the top key";
    EXPECT_EQ (std::pair (topKey.result.lowestNote, topKey.result.highestNote), std::pair (120, 127));
}

TEST (NoteRangeScan, CountsOnlyLoudReadingsOfTheKeyItAskedFor)
{
    struct Case
    {
        double levelDb, noiseDb;
        bool sounds;
    };

    for (const auto& [level, noise, sounds] :
         { Case { -69.9, -200.0, true }, Case { -70.0, -200.0, false }, Case { -30.0, -42.0, false },
           Case { -30.0, -42.1, true }, Case { 0.0, 0.0, false } })
        EXPECT_EQ (NoteRangeScan::sounds (level, noise), sounds) << level << " over " << noise;

    NoteRangeScan probe (60);
    probe.step (61, -10.0, -200.0);
    EXPECT_EQ (probe.result.keysTested, 0);
    EXPECT_EQ (probe.currentNote, 60);

    probe.step (60, -10.0, -200.0);
    EXPECT_EQ (probe.state, NoteRangeScan::walkUp);
    EXPECT_EQ (probe.currentNote, 63);
    EXPECT_EQ (probe.result.keysTested, 1);
}
} // namespace qelo
