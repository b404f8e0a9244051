/*
 * Checks the list of recently played notes, the moves of the visible keyboard and the choice of
 * the start page as plain values. Times are passed in as numbers, so nothing here waits for a
 * clock.
 */
#include "support/Test.h"

#include "workstation/PlayedNotes.h"

namespace qelo::test
{
namespace
{
TEST (PlayedNotes, VelocitiesRoundToEvenAndOnlyTheLastTwelveStay)
{
    PlayedNotes played;
    played.add (60, 0.004f, 0.0);
    played.add (61, 1.0f, 0.0);
    played.add (62, 0.5f, 0.0); // 63.5

    // 0.004 * 127 is 0.508, which becomes 1.
    EXPECT_EQ (played.get()[0].velocity, 1);
    EXPECT_EQ (played.get()[1].velocity, 127);
    EXPECT_EQ (played.get()[2].velocity, 64);

    // Ten more notes make thirteen, so the oldest, 60, drops out.
    for (int note = 63; note < 73; ++note)
        played.add (note, 0.8f, 100.0);

    ASSERT_EQ (played.get().size(), 12u);
    EXPECT_EQ (played.get().front().note, 61);

    played.add (73, 0.8f, 1250.0);
    // Adding 73 has pushed out 61. Of the twelve left, 62 is 1250 old and goes, while those added
    // at 100 are 1150 old and stay.
    EXPECT_TRUE (played.forgetOld (1250.0));
    EXPECT_EQ (played.get().size(), 11u);
    EXPECT_FALSE (played.forgetOld (1250.0));
}

TEST (KeyboardWindow, MovesByOctavesInsideTheMidiRange)
{
    KeyboardWindow window;
    std::vector<int> lows;

    while (const auto next = window.shifted (1))
        lows.push_back ((window = *next).keyboardLowKey);

    // Steps of twelve until the last, which is cut from 84 to 80 so that the top key stays at 127.
    // After that shifted returns nothing and the loop ends.
    EXPECT_EQ (lows, (std::vector { 36, 48, 60, 72, 80 }));
    EXPECT_EQ (window.keyboardHighKey, 127);
    EXPECT_FALSE ((KeyboardWindow { 0, 47 }).shifted (-1).has_value());
    // A full octave down from 5 would be below zero, so the move is shortened to end at key 0.
    EXPECT_EQ ((KeyboardWindow { 5, 52 }).shifted (-1)->keyboardLowKey, 0);
}

TEST (StartPage, IsALeadingNumberClampedToTheViews)
{
    for (const auto& [value, expected] : std::vector<std::pair<const char*, int>> {
             { nullptr, 3 }, { "", 3 }, { "9", 7 }, { "-3", 0 }, { "abc", 0 }, { "5x", 5 }, { "2", 3 } })
        EXPECT_EQ (startPageFrom (value, 3), expected) << (value == nullptr ? "unset" : value);
}
} // namespace
} // namespace qelo::test
