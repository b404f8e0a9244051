#include "support/Scratch.h"
#include "support/ScriptedPrompts.h"
#include "support/Studio.h"
#include "support/Test.h"

#include "workstation/capture/AutoMap.h"

namespace qelo::test
{
namespace
{
/** (root key, velocity low, velocity high) of each region. */
using Zone = std::array<int, 3>;

juce::Array<ZevuraVegion> zones (std::initializer_list<Zone> list)
{
    juce::Array<ZevuraVegion> regions;

    for (const auto& [root, low, high] : list)
    {
        ZevuraVegion region;
        region.rootKey = region.keyLow = region.keyHigh = root;
        region.velocityLow = low;
        region.velocityHigh = high;
        region.id = newRegionId();
        regions.add (region);
    }

    return regions;
}

std::vector<std::pair<int, int>> keyRanges (const juce::Array<ZevuraVegion>& regions)
{
    std::vector<std::pair<int, int>> ranges;

    for (const auto& region : regions)
        ranges.emplace_back (region.keyLow, region.keyHigh);

    return ranges;
}

using Ranges = std::vector<std::pair<int, int>>;

TEST (AutoMappedRegions, SpreadEachLayerOrShrinkADrumKitToItsKeys)
{
    // One layer: halfway between the notes, the ends to the keyboard's ends.
    EXPECT_EQ (keyRanges (autoMappedRegions (zones ({ { 36, 1, 127 }, { 48, 1, 127 }, { 60, 1, 127 } }), false)),
               (Ranges { { 0, 42 }, { 43, 54 }, { 55, 127 } }));

    // Note 48 only in the loud layer: the soft layer splits between its own notes.
    const auto twoLayers = zones ({ { 36, 1, 63 }, { 60, 1, 63 }, { 36, 64, 127 }, { 48, 64, 127 }, { 60, 64, 127 } });
    EXPECT_EQ (keyRanges (autoMappedRegions (twoLayers, false)),
               (Ranges { { 0, 48 }, { 49, 127 }, { 0, 42 }, { 43, 54 }, { 55, 127 } }));

    auto drums = autoMappedRegions (twoLayers, false);
    drums = autoMappedRegions (drums, true);
    EXPECT_EQ (keyRanges (drums), (Ranges { { 36, 36 }, { 60, 60 }, { 36, 36 }, { 48, 48 }, { 60, 60 } }));
    EXPECT_EQ (drums[3].velocityLow, 64) << "velocities stay";
}

/** Auto map in a workstation without windows: real engines, scripted prompts. */
class AutoMapping : public testing::Test
{
protected:
    AutoMapping()
    {
        engines.controller.replaceRegions (zones ({ { 36, 1, 127 }, { 48, 1, 127 }, { 60, 1, 127 } }));
        autoMap.hooks.repaint = [this] { ++repaints; };
        signals.regionsChanged.connect ([this] { ++regionsChanged; });
    }

    ScratchUserFolders folders;
    Studio studio;
    Engines engines { studio.seams() };
    WorkstationState state;
    OperationState operations;
    Commands commands;
    ScriptedPrompts prompts;
    Signals signals;
    AutoMap autoMap { engines, state, operations, commands, prompts, signals };
    int repaints = 0, regionsChanged = 0;
};

TEST_F (AutoMapping, MapIsOneUndoStepAndMappingAgainAddsNone)
{
    const int undoSteps = engines.controller.getUndoCount();
    commands.invoke (CommandId::autoMapping);

    ASSERT_EQ (prompts.boxes.size(), 1u);
    EXPECT_EQ (prompts.boxes[0].title, "Auto mapping");
    EXPECT_EQ (prompts.boxes[0].buttons, (juce::StringArray { "Map", "Cancel" }));
    prompts.press (0);

    EXPECT_EQ (keyRanges (engines.controller.getRegions()), (Ranges { { 0, 42 }, { 43, 54 }, { 55, 127 } }));
    EXPECT_EQ (engines.controller.getUndoCount(), undoSteps + 1);
    EXPECT_EQ (state.statusPill.getText(), "AUTO MAP APPLIED");
    EXPECT_EQ (regionsChanged, 1);
    EXPECT_EQ (repaints, 1);

    juce::String message;
    ASSERT_TRUE (engines.controller.undo (message));
    EXPECT_EQ (keyRanges (engines.controller.getRegions()), (Ranges { { 36, 36 }, { 48, 48 }, { 60, 60 } }));
    ASSERT_TRUE (engines.controller.redo (message));

    // Already mapped: applied, without another step.
    state.language = Language::czech;
    autoMap.autoMapZones();
    EXPECT_EQ (prompts.boxes.back().title, juce::String (u8"Auto mapování"));
    EXPECT_EQ (prompts.boxes.back().buttons,
               (juce::StringArray { juce::String (u8"Mapovat"), juce::String (u8"Zrušit") }));
    prompts.press (0);
    EXPECT_EQ (engines.controller.getUndoCount(), undoSteps + 1);
    EXPECT_EQ (state.statusPill.getText(), "AUTO MAP APPLIED");
}

TEST_F (AutoMapping, AnEditWhileTheQuestionIsOpenWinsAndCancelChangesNothing)
{
    const auto before = engines.controller.getRegions();

    autoMap.autoMapZones();
    prompts.press (1);
    EXPECT_EQ (engines.controller.getRegions(), before);
    EXPECT_EQ (repaints, 0);

    autoMap.autoMapZones();
    auto edited = before[1];
    edited.keyLow = 47;
    ASSERT_TRUE (engines.controller.updateRegion (1, edited));
    prompts.press (0);

    EXPECT_EQ (state.statusPill.getText(), "AUTO MAP SKIPPED - PROJECT CHANGED");
    EXPECT_EQ (engines.controller.getRegions()[1], edited);
    EXPECT_EQ (engines.controller.getRegions()[0].keyLow, 36);
    EXPECT_EQ (regionsChanged, 0);
}

TEST_F (AutoMapping, AsksNothingWhileBusyOrWithoutRegions)
{
    operations.captureRunning = true;
    autoMap.autoMapZones();
    operations.captureRunning = false;
    operations.analysisOpen = true;
    autoMap.autoMapZones();
    operations.analysisOpen = false;
    engines.controller.replaceRegions ({});
    autoMap.autoMapZones();

    EXPECT_TRUE (prompts.boxes.empty());
    EXPECT_TRUE (autoMap.applyAutoMap ({}));
}
} // namespace
} // namespace qelo::test
