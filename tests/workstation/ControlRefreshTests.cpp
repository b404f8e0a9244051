/*
 * Checks which commands are enabled, lit or recaptioned for a given set of facts, without building
 * a button. Each test fills a ControlFacts, hands it to commandStates and looks at the list that
 * comes back, either as the set of enabled ids or one entry at a time. Tests often go on changing
 * the same facts, so a later check depends on what the earlier lines have set.
 */
#include "support/Test.h"

#include "workstation/ControlRefresh.h"

namespace qelo::test
{
namespace
{
using enum CommandId;

std::set<CommandId> enabledCommands (const ControlFacts& facts)
{
    std::set<CommandId> enabled;

    for (const auto& state : commandStates (facts))
        if (state.enabled)
            enabled.insert (state.id);

    return enabled;
}

const CommandState& stateOf (const std::vector<CommandState>& states, CommandId id)
{
    // The id must be in the list, since the result of the search is dereferenced as it is. The
    // reference points into the list, so callers keep that in a variable and do not pass a
    // temporary.
    return *std::ranges::find (states, id, &CommandState::id);
}

// A project with everything in place for editing: a selected region, and loop markers far enough
// apart. Tests start here and change the one or two facts they are about.
ControlFacts readyWithRegions()
{
    ControlFacts facts;
    facts.audioReady = true;
    facts.instrumentLoaded = true;
    facts.regionCount = 68;
    facts.selectedRegion = 5;
    facts.selectedHasLoop = true;
    facts.loopInMarker = 100;
    facts.loopOutMarker = 5000;
    return facts;
}

TEST (ControlRefresh, AnEmptyProjectOffersTheSourceTheFormsAndTheProjectOnly)
{
    ControlFacts facts;
    // The other facts keep their defaults, so a changed default shows up in the two lists below.
    facts.audioReady = true;
    const auto enabled = enabledCommands (facts);

    for (const auto id : { project, newProject, openProject, saveProject, saveAs, importFiles, startCapture,
                           allLayersOrder, analyzeInstrument })
        EXPECT_TRUE (enabled.contains (id)) << (int) id;

    for (const auto id : { deleteWavs, playMode, exportSfz, exportSf2Korg, previousSample, nextSample, playSample,
                           autoLoop, trim, checkAll, autoMapping, undo, stop })
        EXPECT_FALSE (enabled.contains (id)) << (int) id;
}

TEST (ControlRefresh, DuringACaptureOnlyItsOwnControlsStay)
{
    auto facts = readyWithRegions();
    facts.captureRunning = true;
    facts.playModeActive = true;
    facts.hardwareMidiOut = true;

    // Compares the whole set, so a command that wrongly stays enabled fails as well as one that is
    // missing.
    EXPECT_EQ (enabledCommands (facts),
               (std::set { project, allNotesOff, startCapture, stop, pause, skip, soloLayer }));

    facts.hardwareMode = true;
    EXPECT_TRUE (enabledCommands (facts).contains (stopHardwareCapture));

    // The facts of the capture are taken back, which leaves removingWavs as the reason for the
    // project menu to be off.
    facts.captureRunning = false;
    facts.hardwareMode = false;
    facts.removingWavs = true;
    facts.hardwareMidiOut = false;
    facts.playModeActive = false;
    EXPECT_FALSE (enabledCommands (facts).contains (project));
}

TEST (ControlRefresh, MarkersMustLeaveRoomForALoopOrATrim)
{
    auto facts = readyWithRegions();

    // The in marker stays at 100. An end at 132 leaves 32 and is refused, while 133 leaves 33 and
    // passes, so the distance must be greater than 32.
    for (const auto& [loopOut, usable] : { std::pair (132, false), { 133, true } })
    {
        facts.loopOutMarker = loopOut;
        EXPECT_EQ (enabledCommands (facts).contains (applyLoop), usable) << loopOut;
    }

    facts.trimMode = true;
    facts.trimStartMarker = 10;

    // The same kind of limit from a start at 10: 26 leaves 16 and is refused, 27 leaves 17 and
    // passes.
    for (const auto& [trimEnd, usable] : { std::pair (26, false), { 27, true } })
    {
        facts.trimEndMarker = trimEnd;
        const auto states = commandStates (facts);
        EXPECT_EQ (stateOf (states, trim).enabled, usable) << trimEnd;
        // The caption and the lit state come from trim mode alone, so they hold for the refused
        // end marker too.
        EXPECT_EQ (stateOf (states, trim).caption, juce::String ("Apply trim"));
        EXPECT_EQ (stateOf (states, trim).on, true);
    }
}

TEST (ControlRefresh, CaptionsFollowTheState)
{
    auto facts = readyWithRegions();
    facts.captureRunning = true;
    facts.capturePaused = true;
    facts.language = Language::czech;

    auto states = commandStates (facts);
    EXPECT_EQ (stateOf (states, pause).caption, juce::String (u8"POKRAČOVAT"));
    EXPECT_EQ (stateOf (states, deleteWavs).caption, juce::String (u8"SMAZAT WAVY"));

    facts.capturePaused = false;
    facts.instrumentLoading = true;
    facts.language = Language::english;
    states = commandStates (facts);
    EXPECT_EQ (stateOf (states, pause).caption, juce::String ("PAUSE"));
    // captureRunning is still true, so loading an instrument takes the start button away even
    // during a capture.
    EXPECT_FALSE (stateOf (states, startCapture).enabled);
}

TEST (ControlRefresh, RetakeMeansTheProblemsOnTheLayersPageAndTheSelectionElsewhere)
{
    auto facts = readyWithRegions();
    facts.canRetakeSelected = false;
    EXPECT_FALSE (enabledCommands (facts).contains (retake));

    // canRetakeSelected is still false, so on this page the command does not depend on the
    // selection.
    facts.view = View::velocityLayers;
    EXPECT_TRUE (enabledCommands (facts).contains (retake));

    facts.auditRunning = true;
    EXPECT_FALSE (enabledCommands (facts).contains (retake));
}
} // namespace
} // namespace qelo::test
