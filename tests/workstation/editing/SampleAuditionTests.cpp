/*
 * Drives the play and loop audition commands through the preview rig and checks which zone sounds,
 * how long its note is held and what the status pill shows. Time comes from a settable clock, so
 * hold times are tested without waiting, while zone loading and note starts are awaited by pumping
 * messages. The released note is found by calling releaseDueAudition by hand after moving that
 * clock. A separate table covers the velocity chosen for a region.
 */
#include "workstation/editing/PreviewRig.h"

#include "look/Theme.h"
#include "workstation/editing/SampleAudition.h"

namespace qelo::test
{
namespace
{
class SampleAuditionTest : public testing::Test, protected PreviewRig
{
protected:
    SampleAuditionTest()
    {
        // The lambda reads nowMs at each call, so a test moves time by assigning to that field.
        audition.clock = [this] { return nowMs; };
    }

    /** Two round-robin takes of one zone and a third zone above them. */
    void setRoundRobin()
    {
        auto first = takeOf (scratch / "C3_RR1.wav", 60, 261.6);
        auto second = takeOf (scratch / "C3_RR2.wav", 60, 262.0);
        second.repeatIndex = 2;
        setRegions ({ first, second, takeOf (scratch / "D3.wav", 62, 293.7) });
    }

    /** Presses the command, waits until the note sounds and says which zone the player played. */
    int play (CommandId command)
    {
        auto& player = engines.host.getSamplePlayer();
        // Both values go back to -1 before the press; otherwise a note or zone left by an earlier
        // call would end the wait at once or pass for this one's result.
        player.lastPlayedZone.store (-1);
        audition.auditionNote = -1;
        commands.invoke (command);

        if (! pumpUntil ([&] { return audition.auditionNote >= 0; }))
            return -1;

        studio.card.pump (0.05);
        return player.lastPlayedZone.load();
    }

    SampleAudition audition { context, playModeControl };
    double nowMs = 1000.0;
};

TEST_F (SampleAuditionTest, PlaySoundsTheSelectedTakeEvenInARoundRobinGroup)
{
    setRoundRobin();

    // Take 1 is asked for twice running and again after take 0, an order that plain round-robin
    // alternation could not produce.
    for (const int take : { 1, 1, 0, 1 })
    {
        state.selectedRegion = take;
        EXPECT_EQ (play (CommandId::playSample), take);
        EXPECT_EQ (audition.auditionNote, 60);
    }

    EXPECT_EQ (state.statusPill.getText(), "SAMPLE AUDITION");
    EXPECT_EQ (commands.getCaption (CommandId::playMode), "VST3 MODE");
    EXPECT_TRUE (engines.host.isPlayModeActive());

    const auto project = engines.controller.getRegions();
    EXPECT_EQ (project[1].repeatIndex, 2) << "the project keeps its order";
}

TEST_F (SampleAuditionTest, TheNoteIsHeldForItsTimeThenReleased)
{
    setRoundRobin();
    state.selectedRegion = 2;

    struct Case
    {
        CommandId command;
        double holdMs;
        const char* status;
        juce::Colour colour;
    };

    for (const auto& [command, holdMs, status, colour] :
         { Case { CommandId::playSample, 1800.0, "SAMPLE AUDITION", theme::accent },
           Case { CommandId::loopSample, 6500.0, "LOOP AUDITION", theme::error } })
    {
        ASSERT_EQ (play (command), 2);
        EXPECT_EQ (audition.auditionOffTime, nowMs + holdMs);
        EXPECT_EQ (state.statusPill.getText(), status);
        EXPECT_EQ (state.statusPill.getColour(), colour);
        EXPECT_TRUE (engines.host.getKeyboardState().isNoteOn (1, 62));

        // The release falls due exactly at the off time. In the first row the note starts at 1000
        // and is due at 2800: at 2799 it still sounds, at 2800 it ends. The second row starts from
        // 2800 and is due at 9300.
        nowMs += holdMs - 1.0;
        audition.releaseDueAudition();
        EXPECT_EQ (audition.auditionNote, 62);

        nowMs += 1.0;
        audition.releaseDueAudition();
        EXPECT_EQ (audition.auditionNote, -1);
        EXPECT_FALSE (engines.host.getKeyboardState().isNoteOn (1, 62));
        EXPECT_EQ (state.statusPill.getText(), "QELO PLAYER | 3 zones");
    }
}

TEST_F (SampleAuditionTest, NothingSoundsWithoutASelectionOrAPlayableMap)
{
    state.selectedRegion = 0;
    state.setStatus ("READY", theme::success);
    commands.invoke (CommandId::playSample);
    EXPECT_FALSE (engines.host.isPlayModeActive());

    auto broken = takeOf (scratch / "C3.wav", 60, 261.6);
    // The command gets as far as the loading status; the failure arrives later, through the
    // message loop.
    broken.wav = scratch / "gone.wav";
    setRegions ({ broken });
    commands.invoke (CommandId::playSample);
    EXPECT_EQ (state.statusPill.getText(), "QELO PLAYER: LOADING SAMPLES...");
    ASSERT_TRUE (pumpUntil ([this] { return state.statusPill.getText() == "PLAYER ERROR"; }));
    EXPECT_EQ (audition.auditionNote, -1);
}

TEST (AuditionVelocity, IsTheRecordedOneElseTheMiddleOfTheRange)
{
    struct Case
    {
        int recorded, low, high, expected;
    };

    // With nothing recorded, 81..115 gives (81 + 115) / 2 = 98. A recorded 100 is kept although it
    // lies outside 1..40, and 140 is capped at 127.
    for (const auto& [recorded, low, high, expected] :
         { Case { 0, 81, 115, 98 }, Case { 0, 1, 1, 1 }, Case { 100, 1, 40, 100 }, Case { 140, 1, 40, 127 } })
    {
        ZevuraVegion region;
        region.recordedMidiVelocity = recorded;
        region.velocityLow = low;
        region.velocityHigh = high;
        EXPECT_EQ (auditionVelocity (region), expected) << low << ".." << high;
    }
}
} // namespace
} // namespace qelo::test
