/*
 * Checks the pill, the meter and the keyboard by setting their state and measuring what they draw.
 * The pill test also follows its change callback. The keyboard tests share a fixture that keeps a
 * picture of the keys at rest and a clock moved by hand, so a fade can be stopped at an exact
 * millisecond. Only the last test lets the animation run by itself.
 */
#include "support/LookFixture.h"

#include "look/Meter.h"
#include "look/NeonKeyboard.h"
#include "look/StatusPill.h"

namespace qelo::test
{
namespace
{
using Widgets = LookFixture;

TEST_F (Widgets, ThePillShowsANewStatusBeforeItTellsItsOwner)
{
    StatusPill pill;
    EXPECT_EQ (pill.getText(), "ENGINE READY");
    // The picture is cut to its left 20 pixels, so only the dot is measured and not the text.
    EXPECT_EQ (extentOf (theme::success, renderAt (pill, 160, 24).getClippedImage ({ 20, 24 }), 60),
               juce::Rectangle (8, 8, 8, 8));

    // No callback is set yet, so this status must be accepted without one.
    pill.setStatus ("NOBODY LISTENS", theme::warning);

    juce::StringArray heard;
    // The callback reads the pill itself, so it records the new status only if that was stored
    // before the call. The list also shows that the earlier status is not reported afterwards.
    pill.onChange = [&] { heard.add (pill.getText() + " " + pill.getColour().toString()); };
    pill.setStatus ("SAVE FAILED", theme::error);

    EXPECT_EQ (heard, juce::StringArray ("SAVE FAILED ffff5a52"));
    EXPECT_EQ (render (pill).getPixelAt (12, 12), theme::error);
}

TEST_F (Widgets, TheMeterFillsToItsLevelInThatLevelsColour)
{
    constexpr int gradientTolerance = 45;
    Meter meter;

    // The values sit on both sides of the colour limits: 0.72 and 0.73, then 0.9 and 0.91. The
    // bar's width is the level's share of 200 pixels, so 0.25 gives 50.
    for (const auto& [level, colour] : { std::pair (0.25f, theme::accent),
                                         { 0.72f, theme::accent },
                                         { 0.73f, theme::warning },
                                         { 0.9f, theme::warning },
                                         { 0.91f, theme::error } })
    {
        meter.level = level;

        EXPECT_EQ (extentOf (colour, renderAt (meter, 200, 40), gradientTolerance),
                   juce::Rectangle (0, 20, juce::roundToInt (200 * level), 15))
            << level;
    }

    EXPECT_FALSE (shows (theme::error, renderAt (meter, 200, 25), gradientTolerance)) << "no room for a bar";

    meter.level = 0.0f;
    EXPECT_FALSE (shows (theme::accent, renderAt (meter, 200, 40), gradientTolerance));
}

// Holds the seven white keys from 60 to 71, pictured before any note. The clock starts at 0 and
// only moves through stepBy, which passes on whether the keyboard needs repainting.
class Keyboard : public LookFixture
{
protected:
    Keyboard()
    {
        keyboard.setAvailableRange (60, 71);
        keyboard.setKeyWidth (24.0f);
        atRest = renderAt (keyboard, 7 * 24, 80);
    }

    bool stepBy (double milliseconds) { return keyboard.advanceGlow (nowMs += milliseconds); }
    bool isAtRest() { return looksTheSame (render (keyboard), atRest); }

    /** How far the key's face is from its colour at rest. */
    int tintOf (int note)
    {
        const auto key = keyboard.getRectangleForKey (note).toNearestInt();
        // A point near the lower end of the key, at its centre, compared with the same point at
        // rest.
        const auto x = key.getCentreX(), y = key.getBottom() - 18;
        return distance (render (keyboard).getPixelAt (x, y), atRest.getPixelAt (x, y));
    }

    juce::MidiKeyboardState state;
    NeonKeyboard keyboard { state, NeonKeyboard::horizontalKeyboard };
    juce::Image atRest;
    double nowMs = 0.0;
};

TEST_F (Keyboard, AReleasedKeyFadesSteadilyIn180Milliseconds)
{
    // One white and one black key, on different channels. The second round goes on with the same
    // keyboard and clock, so it also needs the first to have ended at rest.
    for (const auto& [channel, note] : { std::pair (1, 64), { 9, 66 } })
    {
        SCOPED_TRACE (note);
        EXPECT_FALSE (stepBy (16.0)) << "nothing to repaint in silence";

        state.noteOn (channel, note, 1.0f);
        EXPECT_TRUE (stepBy (16.0));
        EXPECT_FALSE (stepBy (500.0)) << "nothing to repaint while it is held";

        state.noteOff (channel, note, 0.0f);
        // Releasing the key does not move the clock, so the tint is still full here. After 90 of
        // the 180 ms half of it must be left; at 170 some still shows, and at 180.1 none.
        const auto fullTint = tintOf (note);
        EXPECT_GT (fullTint, 60);

        EXPECT_TRUE (stepBy (90.0));
        EXPECT_NEAR (tintOf (note), fullTint / 2, 3);
        EXPECT_EQ (tintOf (60), 0);

        stepBy (80.0);
        EXPECT_FALSE (isAtRest());
        stepBy (10.1);
        EXPECT_TRUE (isAtRest());
    }
}

TEST_F (Keyboard, AStallEndsTheFadeAndAClockThatStepsBackLightsNothing)
{
    state.noteOn (1, 64, 1.0f);
    stepBy (16.0);
    state.noteOff (1, 64, 0.0f);

    // One step far longer than the fade must end at rest and still ask for the repaint that clears
    // the key.
    EXPECT_TRUE (stepBy (5000.0));
    EXPECT_TRUE (isAtRest());
    EXPECT_FALSE (stepBy (-100.0));
}

TEST_F (Keyboard, AnimatesByItself)
{
    // With the note's channel hidden from the base class, only the animation can light the key.
    keyboard.setMidiChannelsToDisplay (1);

    state.noteOn (16, 64, 1.0f);
    // No messages have been handled since the note began, so the animation has had no chance to
    // run yet.
    ASSERT_TRUE (isAtRest());
    EXPECT_TRUE (pumpUntil ([&] { return ! isAtRest(); }));

    state.noteOff (16, 64, 0.0f);
    EXPECT_TRUE (pumpUntil ([&] { return isAtRest(); }));
}
} // namespace
} // namespace qelo::test
