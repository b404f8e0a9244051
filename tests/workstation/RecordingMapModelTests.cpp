#include "support/Test.h"

#include "workstation/capture/RecordingMapModel.h"

namespace qelo::test
{
namespace
{
using namespace MapCellState;

ZevuraVegion regionFor (const CaptureTake& take, bool isImported = false)
{
    ZevuraVegion region;
    region.rootKey = region.keyLow = region.keyHigh = take.note;
    region.velocityLow = take.velocityLow;
    region.velocityHigh = take.velocityHigh;
    region.repeatIndex = take.repeatIndex;
    region.imported = isImported;
    return region;
}

RecordingMapModel mapOf (const CapturePlan& plan, const juce::Array<ZevuraVegion>& regions,
                         const RecordingMapCapture& capture = {}, const ProblemSamples& problems = {},
                         Language language = Language::english)
{
    return buildRecordingMap (plan, regions, capture, problems, language);
}

const RecordingMapCell& cellAt (const RecordingMapModel& model, int note, int layer)
{
    const auto found = std::ranges::find_if (model.cells, [&] (const RecordingMapCell& cell)
                                             { return cell.note == note && cell.layer == layer; });
    EXPECT_NE (found, model.cells.end()) << note << " V" << layer + 1;
    return *found;
}

CapturePlan keyListPlan (std::initializer_list<int> keys, int layers = 1)
{
    CapturePlan plan;
    plan.keyList = keys;
    plan.velocityLayers = layers;
    plan.velocityBands = makeEvenVelocityBands (layers);
    return plan;
}

TEST (RecordingMap, TheDefaultPlanIsSixtyEightWaitingCells)
{
    const CapturePlan plan;
    const auto model = mapOf (plan, {});

    ASSERT_EQ (model.cells.size(), 68u);
    EXPECT_EQ (model.layers, (std::vector<VelocityLayer> { { 1, 31 }, { 32, 63 }, { 64, 95 }, { 96, 127 } }));
    EXPECT_EQ (model.strikeVelocities, (std::vector<int> { 16, 47, 79, 111 }));
    EXPECT_TRUE (std::ranges::all_of (model.cells,
                                      [] (const auto& cell) { return cell.state == waiting && cell.label.isEmpty(); }));
    EXPECT_EQ (model.totalTakes, 68);
    EXPECT_EQ (model.recordedTakes, 0);
    EXPECT_EQ (model.remainingTakes, 68);
    EXPECT_DOUBLE_EQ (model.secondsPerTake, 1.6 + 0.85 + 0.08);

    // Notes 36, 39, ... 84: each spans half way to its neighbours.
    const auto& first = model.cells.front();
    EXPECT_EQ (std::tie (first.note, first.keyLow, first.keyHigh, first.layer), std::tuple (36, 35, 37, 0));
    const auto& middle = cellAt (model, 39, 3);
    EXPECT_EQ (std::tie (middle.keyLow, middle.keyHigh, middle.velocityLow, middle.velocityHigh),
               std::tuple (38, 40, 96, 127));
    const auto& last = model.cells.back();
    EXPECT_EQ (std::tie (last.note, last.keyLow, last.keyHigh, last.layer), std::tuple (84, 83, 85, 3));

    EXPECT_TRUE (listedMapCells (model).empty());
}

TEST (RecordingMap, KeySpansFollowTheKeyListAndStayOnTheKeyboard)
{
    const struct
    {
        std::initializer_list<int> keys;
        std::vector<std::pair<int, int>> spans;
    } cases[] = {
        { { 60 }, { { 59, 61 } } },
        { { 0 }, { { 0, 1 } } },
        { { 127 }, { { 126, 127 } } },
        { { 40, 47, 60 }, { { 37, 43 }, { 44, 53 }, { 54, 66 } } },
        { { 0, 127 }, { { 0, 63 }, { 64, 127 } } },
    };

    for (const auto& [keys, spans] : cases)
    {
        const auto model = mapOf (keyListPlan (keys), {});
        std::vector<std::pair<int, int>> actual;

        for (const auto& cell : model.cells)
            actual.emplace_back (cell.keyLow, cell.keyHigh);

        EXPECT_EQ (actual, spans) << *keys.begin();
        EXPECT_EQ (model.totalTakes, static_cast<int> (keys.size()));
    }
}

TEST (RecordingMap, RoundRobinCountsATakeOnlyForTheRegionOfItsOwnRepeat)
{
    auto plan = keyListPlan ({ 48, 60 }, 2);
    plan.roundRobinTakes = 3;

    auto model = mapOf (plan, {});
    EXPECT_EQ (model.cells.size(), 4u) << "repeats share their cell";
    EXPECT_EQ (model.totalTakes, 12);

    // Three regions of the first repeat of one cell count once; the other repeats of another cell count too.
    const auto first = buildTakeList (plan).getFirst();
    juce::Array<ZevuraVegion> regions;

    for (int i = 0; i < 3; ++i)
        regions.add (regionFor (first));

    for (int repeat = 1; repeat <= 3; ++repeat)
    {
        auto take = first;
        take.note = 60;
        take.repeatIndex = repeat;
        regions.add (regionFor (take));
    }

    model = mapOf (plan, regions);
    EXPECT_EQ (model.recordedTakes, 4);
    EXPECT_EQ (model.remainingTakes, 8);
    EXPECT_EQ (cellAt (model, 48, 0).state, recorded);
    EXPECT_EQ (cellAt (model, 48, 0).regionIndex, 0);
    EXPECT_EQ (cellAt (model, 60, 0).regionIndex, 3);
}

TEST (RecordingMap, CellsWithoutTheirTakeAreMissingOnlyOnceTheProjectHoldsARecording)
{
    const auto plan = keyListPlan ({ 48, 60 });
    const auto take = buildTakeList (plan).getLast();

    juce::Array<ZevuraVegion> regions;
    regions.add (regionFor (take, true));
    auto model = mapOf (plan, regions);
    EXPECT_EQ (cellAt (model, 48, 0).state, waiting) << "imported samples are not a capture";
    EXPECT_EQ (cellAt (model, 60, 0).state, recorded);

    regions.getReference (0).imported = false;

    for (const auto language : { Language::english, Language::czech })
    {
        model = mapOf (plan, regions, {}, {}, language);
        EXPECT_EQ (cellAt (model, 48, 0).state, problem);
        EXPECT_EQ (cellAt (model, 48, 0).label,
                   pickLanguageText (language, juce::String (u8"Nenahráno"), "Not recorded"));
    }

    EXPECT_EQ (mapOf (plan, regions, { .running = true }).cells.front().state, waiting) << "a capture is still on it";
}

TEST (RecordingMap, RegionsOfOtherLayersBringTheirOwnLayersAndKeys)
{
    // Recorded with two layers, shown with four: the strikes 16, 47, 79 and 111 fall into (1, 63) and
    // (64, 127), so nothing changes. Recorded with (1, 10) and (11, 127): 16 and 47 both miss (1, 10).
    juce::Array<ZevuraVegion> regions;
    regions.add (regionFor ({ 50, 11, 127 }));
    regions.add (regionFor ({ 50, 1, 10 }));
    regions.add (regionFor ({ 62, 1, 10 }));

    const auto model = mapOf (CapturePlan(), regions);
    EXPECT_EQ (model.layers, (std::vector<VelocityLayer> { { 1, 10 }, { 11, 127 } }));
    EXPECT_EQ (model.strikeVelocities, (std::vector<int> { 5, 69 }));
    ASSERT_EQ (model.cells.size(), 3u) << "the plan's notes are left out, and no take wants 62's loud layer";
    EXPECT_EQ (cellAt (model, 50, 0).regionIndex, 1);
    EXPECT_EQ (cellAt (model, 50, 1).regionIndex, 0);
    EXPECT_EQ (cellAt (model, 62, 0).regionIndex, 2);

    regions.clear();
    regions.add (regionFor ({ 50, 1, 63 }));
    regions.add (regionFor ({ 50, 64, 127 }));
    EXPECT_EQ (mapOf (CapturePlan(), regions).layers.size(), 4u) << "covered by the plan's own layers";
}

TEST (RecordingMap, ARunningCaptureColoursTheCellOfEachTakeRecord)
{
    CapturePlan plan;
    const auto takes = buildTakeList (plan);

    // A recapture of the loudest layer: the project keeps the other three, the capture has its own
    // records for only its 17 takes, whose positions are not those of the plan's take list.
    juce::Array<ZevuraVegion> regions;
    juce::Array<TakeRecord> records;

    for (const auto& take : takes)
        if (take.velocityLow == 96)
            records.add ({ take });
        else
            regions.add (regionFor (take));

    records.getReference (0).status = TakeStatus::saved;
    records.getReference (1).status = TakeStatus::recording;
    regions.add (regionFor (records[0].take));

    ProblemSamples problems;
    problems.auditProblemRegions.add (regions.size()); // the region below the recording take
    regions.add (regionFor (records[1].take));

    const RecordingMapCapture capture { true, 17, 1, records };
    const auto model = mapOf (plan, regions, capture, problems);

    EXPECT_EQ (model.totalTakes, 17) << "the capture's own counts";
    EXPECT_EQ (model.recordedTakes, 1);
    EXPECT_EQ (cellAt (model, records[0].take.note, 3).state, recorded);
    EXPECT_EQ (cellAt (model, records[1].take.note, 3).state, recording);
    EXPECT_EQ (cellAt (model, records[1].take.note, 3).label, "Quality check");
    EXPECT_EQ (cellAt (model, records[2].take.note, 3).state, waiting);
    EXPECT_EQ (cellAt (model, 36, 0).state, recorded) << "other layers are untouched";

    const auto listed = listedMapCells (model);
    EXPECT_EQ (listed.size(), 53u);
    EXPECT_EQ (std::tie (listed[0].note, listed[0].layer), std::tuple (36, 3)) << "the loudest layer first";
    EXPECT_EQ (std::tie (listed[1].note, listed[1].layer), std::tuple (36, 2));
}

TEST (RecordingMap, RepeatsOfOneCellShowTheirWorstStatus)
{
    auto plan = keyListPlan ({ 60 });
    plan.roundRobinTakes = 3;
    const auto takes = buildTakeList (plan);
    const auto withStatuses = [&] (std::vector<TakeStatus> statuses)
    {
        juce::Array<TakeRecord> records;

        for (size_t i = 0; i < statuses.size(); ++i)
            records.add ({ takes[static_cast<int> (i)], statuses[i] });

        return RecordingMapCapture { true, 3, 1, records };
    };

    juce::Array<ZevuraVegion> withRegion;
    withRegion.add (regionFor (takes[0]));

    constexpr auto saved = TakeStatus::saved, failed = TakeStatus::failed, skipped = TakeStatus::skipped,
                   pending = TakeStatus::waiting, playing = TakeStatus::recording;
    const struct
    {
        std::vector<TakeStatus> statuses;
        bool hasRegion;
        int state;
        const char* label;
    } cases[] = {
        { { failed, saved, pending }, true, problem, "Take error" },
        { { saved, failed, playing }, true, recording, "" },
        { { skipped, pending, pending }, true, recorded, "" },
        { { skipped, pending, pending }, false, problem, "Skipped" },
        { { saved, skipped, pending }, false, waiting, "" }, // the first status past waiting stands
        { { pending, pending, pending }, false, waiting, "" },
    };

    for (const auto& [statuses, hasRegion, state, label] : cases)
    {
        const auto model = mapOf (plan, hasRegion ? withRegion : juce::Array<ZevuraVegion>(), withStatuses (statuses));
        ASSERT_EQ (model.cells.size(), 1u);
        EXPECT_EQ (model.cells[0].state, state) << static_cast<int> (statuses[0]) << hasRegion;
        EXPECT_EQ (model.cells[0].label, label) << static_cast<int> (statuses[0]) << hasRegion;
    }
}

TEST (RecordingMap, ShowsTheFormUntilACaptureRuns)
{
    CapturePlan controllerPlan;
    controllerPlan.instrumentName = "Organ";

    Vst3FormValues form;
    form.startNote = 47.5; // halves go to the even key
    form.endNote = 60.4;
    form.keyStep = 12.0;
    form.layerCountId = 0;
    form.selectedLayerId = 3;
    form.captureOrder = CaptureOrder::selectedLayerOnly;

    const auto shown = currentCapturePlan (false, false, controllerPlan, {}, form);
    EXPECT_EQ (std::tie (shown.firstMidiNote, shown.lastMidiNote, shown.semitoneInterval), std::tuple (48, 60, 12));
    EXPECT_EQ (shown.velocityLayers, 1);
    EXPECT_EQ (shown.selectedVelocityLayer, 1);
    EXPECT_EQ (shown.instrumentName, "Organ") << "what the form does not hold stays";
    EXPECT_EQ (mapOf (shown, {}).cells.size(), 2u);

    CapturePlan hardware;
    hardware.hardwareCapture = true;
    EXPECT_EQ (currentCapturePlan (
                   false, true, controllerPlan, [&] { return hardware; }, form),
               hardware);
    EXPECT_EQ (currentCapturePlan (
                   true, true, controllerPlan, [&] { return hardware; }, form),
               controllerPlan);
}
} // namespace
} // namespace qelo::test
