/*
 * Checks how a sample format choice of target, bits and rate stays consistent when one part of it
 * changes. Choosing a target sets bits and rate, while choosing bits or rate looks for a target
 * that fits. Target 0 means that none fits, and rate 0 stands for the device's rate.
 */
#include "start/SampleFormats.h"
#include "support/Test.h"

namespace qelo::sampleformat
{
namespace
{
// Lets one EXPECT_EQ compare the three fields together and print them when they differ.
std::tuple<int, int, int> asTuple (const Choice& choice)
{
    return { choice.target, choice.bits, choice.rate };
}
} // namespace

TEST (SampleFormats, TheFirstMatchingTargetWinsUnlessTheChosenOneStillFits)
{
    EXPECT_EQ (findSampleFormatTarget (16, 44100), 3);
    EXPECT_EQ (findSampleFormatTarget (24, 0), 1);
    EXPECT_EQ (findSampleFormatTarget (24, 44100), 0);

    const auto yamaha = chooseTarget ({}, 3);
    EXPECT_EQ (asTuple (yamaha), std::tuple (3, 16, 44100));
    EXPECT_EQ (asTuple (chooseBitsAndRate (yamaha, 24, 44100)), std::tuple (0, 24, 44100));

    // Targets 3 and 5 both mean 16 bit at 44100. The chosen 5 stays while it fits, but going to 24
    // bit gives it up, so coming back to 16 bit finds 3, the first match.
    const auto cd = chooseTarget ({}, 5);
    EXPECT_EQ (chooseBitsAndRate (cd, 16, 44100).target, 5) << "the same rate again keeps the chosen row";
    EXPECT_EQ (chooseBitsAndRate (chooseBitsAndRate (cd, 24, 44100), 16, 44100).target, 3);

    EXPECT_EQ (asTuple (chooseTarget (cd, customTargetId)), asTuple (cd)) << "Custom changes nothing";
    EXPECT_EQ (asTuple (chooseBitsAndRate (cd, 24, deviceRateItemId)), std::tuple (1, 24, 0));
    EXPECT_EQ (chooseBitsAndRate (cd, 24, 0).rate, 0) << "an empty rate box is the device's rate";
}

TEST (SampleFormats, StartFromWhateverTheSettingsHeld)
{
    // Target 99 is unknown, so bits and rate find 4 instead. 20 bits become 24, while the odd rate
    // 12345 is kept as stored.
    const std::pair<std::tuple<int, int, int>, std::tuple<int, int, int>> storedAndStarted[] = {
        { { 5, 16, 44100 }, { 5, 16, 44100 } },
        { { 99, 16, 48000 }, { 4, 16, 48000 } },
        { { 0, 20, 44100 }, { 0, 24, 44100 } },
        { { 2, 24, 12345 }, { 2, 24, 12345 } },
    };

    for (const auto& [stored, started] : storedAndStarted)
    {
        const auto [target, bits, rate] = stored;
        EXPECT_EQ (asTuple (initialChoice (target, bits, rate)), started);
    }

    // A juce::ComboBox uses id 0 for nothing selected, so target 0 and rate 0 each need an item id
    // of their own.
    EXPECT_EQ (targetItemId ({ 0, 24, 44100 }), customTargetId);
    EXPECT_EQ (rateItemId (0), deviceRateItemId);
}

TEST (SampleFormats, ExplainTheTargetOrAnOwnCombination)
{
    EXPECT_TRUE (explanation ({ 3, 16, 44100 }, false).startsWith ("For Yamaha Expansion Manager"));
    EXPECT_TRUE (explanation ({ 0, 24, 44100 }, false).startsWith ("Your own combination of bits and rate.\n\n16-bit"));
    EXPECT_TRUE (explanation ({ 0, 24, 44100 }, true).startsWith (juce::String (u8"Vlastní kombinace")));
}
} // namespace qelo::sampleformat
