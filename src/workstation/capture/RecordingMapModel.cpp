/*
 * Builds the map of a capture as cells of note and velocity layer, and chooses the plan that such
 * a map is drawn from. The layers come from the plan as long as the regions fit them, otherwise
 * from the regions themselves. Each layer is then represented by one strike velocity, and a cell
 * finds its region and its planned take by asking which ranges hold that strike. The state from
 * the regions is set first, and the records of a running capture may then override it. The
 * functions share no state; all results travel in the returned values.
 */
#include "workstation/capture/RecordingMapModel.h"

#include "model/NoteNames.h"

#include <map>
#include <set>

namespace qelo
{
namespace
{
// A capture velocity below 1 means none was set, and the middle of the band stands in, rounded
// down: a band of 64 to 101 is struck at 82. A set velocity is only capped at the top, not forced
// into the band.
int strikeOf (const VelocityBand& band)
{
    return band.captureVelocity >= 1 ? std::min (band.captureVelocity, highestVelocity) : (band.low + band.high) / 2;
}

// Follows the same rule as for a band, so a take and a band with equal numbers get the same strike
// and meet in the same cell.
int strikeOf (const CaptureTake& take)
{
    return take.captureVelocity >= 1 ? std::min (take.captureVelocity, highestVelocity)
                                     : (take.velocityLow + take.velocityHigh) / 2;
}

bool contains (int low, int high, int velocity)
{
    return low <= velocity && velocity <= high;
}

/** The layers cover the project when every region holds some layer's strike. */
bool layersCover (const juce::Array<ZevuraVegion>& regions, const std::vector<int>& strikes)
{
    // Without regions this is true, so an empty project keeps the layers of the plan.
    return std::ranges::all_of (regions,
                                [&] (const ZevuraVegion& region)
                                {
                                    return std::ranges::any_of (
                                        strikes, [&] (int strike)
                                        { return contains (region.velocityLow, region.velocityHigh, strike); });
                                });
}

std::vector<int> mapNotes (const juce::Array<CaptureTake>& takes, const juce::Array<ZevuraVegion>& regions,
                           bool withTakes)
{
    // The set sorts the notes and drops duplicates, and keySpan relies on both. Without takes,
    // only the root keys of the regions make rows.
    std::set<int> notes;

    if (withTakes)
        for (const auto& take : takes)
            notes.insert (take.note);

    for (const auto& region : regions)
        notes.insert (region.rootKey);

    return { notes.begin(), notes.end() };
}

/** The keys that note i of the sorted notes spans: up to half way to each neighbour. */
std::pair<int, int> keySpan (const std::vector<int>& notes, size_t i)
{
    const int note = notes[i];
    const bool hasPrevious = i > 0, hasNext = i + 1 < notes.size();
    // A lone note has no neighbour to measure by and takes one key on each side: 60 spans 59 to
    // 61.
    int low = note - 1, high = note + 1;

    // The lowest note reaches as far down as it does up: with 60 and 64, note 60 spans 58 to 62.
    if (hasNext && ! hasPrevious)
    {
        low = note - (notes[i + 1] - note) / 2;
        high = (note + notes[i + 1]) / 2;
    }
    else if (hasPrevious && ! hasNext)
    {
        // The added 1 starts this span just above the end of the previous one. With 60 and 64,
        // note 64 spans 63 to 66, next to the 62 where note 60 ends.
        low = (note + notes[i - 1]) / 2 + 1;
        high = note + (note - notes[i - 1]) / 2;
    }
    else if (hasPrevious && hasNext)
    {
        low = (note + notes[i - 1]) / 2 + 1;
        high = (note + notes[i + 1]) / 2;
    }

    low = std::clamp (low, 0, highestMidiNote);
    // Raising low to 0 can lift it above high when the note is negative; the span then shrinks to
    // that one key, so low never exceeds high.
    high = high < low ? low : std::min (high, highestMidiNote);
    return { low, high };
}

/** How the take records of a running capture stand per (note, layer). Repeats of one cell share an
    entry: recording beats failed, failed beats the rest, else the first status past waiting stands. */
std::map<std::pair<int, size_t>, TakeStatus> takeStates (const juce::Array<TakeRecord>& records,
                                                         const std::vector<VelocityLayer>& layers)
{
    std::map<std::pair<int, size_t>, TakeStatus> states;

    for (const auto& record : records)
        for (size_t k = 0; k < layers.size(); ++k)
        {
            // The ranges must be equal, not merely overlap. A record whose range is not among the
            // layers, as can happen when they were taken from the regions, leaves no entry.
            if (layers[k] != VelocityLayer { record.take.velocityLow, record.take.velocityHigh })
                continue;

            // The first record of a cell creates the entry as waiting; a repeat gets the existing
            // one back and is merged into it.
            auto& entry = states.try_emplace ({ record.take.note, k }, TakeStatus::waiting).first->second;

            // A failed repeat stays visible when a later one succeeds, since the last branch only
            // replaces waiting. Only a repeat that is recording now hides it.
            if (record.status == TakeStatus::recording)
                entry = TakeStatus::recording;
            else if (record.status == TakeStatus::failed)
                entry = entry == TakeStatus::recording ? entry : TakeStatus::failed;
            else if (entry == TakeStatus::waiting)
                entry = record.status;
        }

    return states;
}

int countRecordedTakes (const juce::Array<CaptureTake>& takes, const juce::Array<ZevuraVegion>& regions,
                        const std::map<int, juce::Array<int>>& regionsByRoot)
{
    return static_cast<int> (std::ranges::count_if (
        takes,
        [&] (const CaptureTake& take)
        {
            const auto found = regionsByRoot.find (take.note);

            if (found == regionsByRoot.end())
                return false;

            const int strike = strikeOf (take);
            return std::ranges::any_of (found->second,
                                        [&] (int index)
                                        {
                                            const auto& region = regions.getReference (index);
                                            // Without repeats, any region around the strike will
                                            // do. With them, the repeat index must match too, so
                                            // three repeats with regions for two of them count as
                                            // two recorded takes.
                                            return contains (region.velocityLow, region.velocityHigh, strike)
                                                   && (take.repeatCount <= 1 || region.repeatIndex == take.repeatIndex);
                                        });
        }));
}
} // namespace

RecordingMapModel buildRecordingMap (const CapturePlan& plan, const juce::Array<ZevuraVegion>& regions,
                                     const RecordingMapCapture& capture, const ProblemSamples& problems,
                                     Language language)
{
    RecordingMapModel model;
    const auto takes = buildTakeList (plan);
    // The pause between takes counts as well, so this is longer than the audio that a take holds.
    model.secondsPerTake = plan.noteLengthSeconds + plan.tailSeconds + plan.interTakeGapSeconds;

    for (const auto& band : sanitizeVelocityBands (plan.velocityBands, plan.velocityLayers))
    {
        // Layers and strike velocities are parallel lists: index k means the same layer in both,
        // here and in the cells.
        model.layers.emplace_back (band.low, band.high);
        model.strikeVelocities.push_back (strikeOf (band));
    }

    // Has to be settled before the lists are replaced below, and it also decides whether the notes
    // of the takes appear.
    const bool covered = layersCover (regions, model.strikeVelocities);

    // One region that holds no strike is enough to drop the plan's layers. With strikes at 40 and
    // 100, a region of 1 to 20 would otherwise appear in no cell at all. The new layers are struck
    // in their middle.
    if (! covered)
    {
        model.layers = collectVelocityLayers (regions);
        model.strikeVelocities.clear();

        for (const auto& [low, high] : model.layers)
            model.strikeVelocities.push_back ((low + high) / 2);
    }

    const auto notes = mapNotes (takes, regions, covered);
    // Empty when no capture runs, so old take records cannot change a cell.
    const auto states = capture.running ? takeStates (capture.takeRecords, model.layers)
                                        : std::map<std::pair<int, size_t>, TakeStatus> {};

    // Holds indices in the order of the regions, which makes the lowest index win when several
    // regions of a note hold the strike.
    std::map<int, juce::Array<int>> regionsByRoot;
    std::map<int, std::vector<VelocityLayer>> takeRangesByNote;

    for (int i = 0; i < regions.size(); ++i)
        regionsByRoot[regions.getReference (i).rootKey].add (i);

    for (const auto& take : takes)
        takeRangesByNote[take.note].emplace_back (take.velocityLow, take.velocityHigh);

    // Tells a project with samples of its own from one with only imported samples, where a missing
    // take is no problem.
    const bool holdsRecordedTakes = std::ranges::any_of (regions, [] (const ZevuraVegion& r) { return ! r.imported; });
    const auto text = [language] (const char8_t* czech, const char8_t* english)
    { return pickLanguageText (language, juce::String (czech), juce::String (english)); };

    for (size_t i = 0; i < notes.size(); ++i)
    {
        const int note = notes[i];
        const auto [keyLow, keyHigh] = keySpan (notes, i);

        for (size_t k = 0; k < model.layers.size(); ++k)
        {
            RecordingMapCell cell;
            cell.note = note;
            cell.keyLow = keyLow;
            cell.keyHigh = keyHigh;
            cell.layer = static_cast<int> (k);
            // Low is limited first and then serves as the lower limit for high, so the range stays
            // ordered and starts at 1 or above.
            cell.velocityLow = std::clamp (model.layers[k].first, 1, highestVelocity);
            cell.velocityHigh = std::clamp (model.layers[k].second, cell.velocityLow, highestVelocity);
            const int strike = model.strikeVelocities[k];

            // The lookup adds an empty list for a note without regions. The count of recorded
            // takes further down tolerates that, because an empty list matches nothing.
            for (const int index : regionsByRoot[note])
                if (contains (regions.getReference (index).velocityLow, regions.getReference (index).velocityHigh,
                              strike))
                {
                    cell.regionIndex = index;
                    break;
                }

            const bool planned = std::ranges::any_of (takeRangesByNote[note], [&] (const VelocityLayer& range)
                                                      { return contains (range.first, range.second, strike); });

            // A cell with neither a region nor a planned take is left out, so the model is not a
            // full grid and a cell must be found by its note and layer, not by its position.
            if (cell.regionIndex < 0 && ! planned)
                continue;

            if (cell.regionIndex < 0)
            {
                // During a capture, or before anything was recorded, a missing region is simply
                // still to come and the cell keeps its initial state.
                if (! capture.running && holdsRecordedTakes)
                {
                    cell.state = MapCellState::problem;
                    cell.label = text (u8"Nenahráno", u8"Not recorded");
                }
            }
            else if (problems.isProblemRegion (cell.regionIndex))
            {
                cell.state = MapCellState::problem;
                cell.label = text (u8"Kontrola kvality", u8"Quality check");
            }
            else
            {
                cell.state = MapCellState::recorded;
            }

            // Comes after the checks on the regions, so a take that is recording or has failed
            // shows even over an existing region.
            if (const auto entry = states.find ({ note, k }); entry != states.end())
            {
                if (entry->second == TakeStatus::recording)
                {
                    cell.state = MapCellState::recording;
                }
                else if (entry->second == TakeStatus::failed)
                {
                    cell.state = MapCellState::problem;
                    cell.label = text (u8"Chyba záběru", u8"Take error");
                }
                else if (entry->second == TakeStatus::skipped && cell.regionIndex < 0)
                {
                    cell.state = MapCellState::problem;
                    cell.label = text (u8"Přeskočeno", u8"Skipped");
                }
            }

            model.cells.push_back (cell);
        }
    }

    // A running capture supplies its own counters. Otherwise the takes of the plan are matched
    // with the regions, and a plan without takes counts each region as recorded, which leaves none
    // remaining.
    if (capture.running)
    {
        model.totalTakes = capture.plannedTakes;
        model.recordedTakes = capture.completedTakes;
    }
    else if (takes.isEmpty())
    {
        model.totalTakes = model.recordedTakes = regions.size();
    }
    else
    {
        model.totalTakes = takes.size();
        model.recordedTakes = countRecordedTakes (takes, regions, regionsByRoot);
    }

    model.remainingTakes = std::max (0, model.totalTakes - model.recordedTakes);
    return model;
}

std::vector<RecordingMapCell> listedMapCells (const RecordingMapModel& model)
{
    std::vector<RecordingMapCell> listed;

    for (const auto& cell : model.cells)
        if (cell.state != MapCellState::waiting)
            listed.push_back (cell);

    // Notes ascend, and within a note the highest layer comes first: layer 1 of note 60, then its
    // layer 0, then note 64.
    std::ranges::sort (listed, [] (const RecordingMapCell& a, const RecordingMapCell& b)
                       { return a.note != b.note ? a.note < b.note : a.layer > b.layer; });
    return listed;
}

// Works on its own copy of the plan. Whatever is not assigned here, such as the pause between
// takes, keeps the value it came with.
CapturePlan overlayVst3Form (CapturePlan plan, const Vst3FormValues& form)
{
    // Halves go to the even key, as everywhere on the workstation.
    const auto nearest = [] (double value) { return static_cast<int> (std::nearbyint (value)); };

    plan.hardwareCapture = false;
    plan.firstMidiNote = nearest (form.startNote);
    plan.lastMidiNote = nearest (form.endNote);
    plan.semitoneInterval = nearest (form.keyStep);
    // The count is raised to at least 1 before it limits the selected layer below; std::clamp
    // needs an upper bound that is not under the lower one.
    plan.velocityLayers = std::max (1, form.layerCountId);
    plan.velocityBands = form.bands;
    plan.velocityCaptureMode = form.captureOrder;
    plan.selectedVelocityLayer = std::clamp (form.selectedLayerId, 1, plan.velocityLayers);
    plan.noteLengthSeconds = form.noteLengthSeconds;
    plan.tailSeconds = form.tailSeconds;
    return plan;
}

CapturePlan currentCapturePlan (bool captureRunning, bool hardwareSource, const CapturePlan& controllerPlan,
                                const std::function<CapturePlan()>& hardwarePlan, const Vst3FormValues& form)
{
    // While a capture runs, its plan comes from the controller, so edits to a form do not alter
    // the map of the takes being recorded.
    if (captureRunning)
        return controllerPlan;

    // A hardware source without a function to ask falls through to the VST3 form.
    if (hardwareSource && hardwarePlan)
        return hardwarePlan();

    return overlayVst3Form (controllerPlan, form);
}
} // namespace qelo
