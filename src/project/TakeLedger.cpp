/*
 * Ties regions to planned takes by a key of four numbers, and keeps a record for each take and a
 * tally for each status. A restart lays out the records in take order, and the index given to the
 * other methods is a position in that order. Status changes after a restart go through setStatus,
 * which keeps records and tally in step.
 */
#include "project/TakeLedger.h"

#include <map>

namespace qelo
{
namespace
{
/** The first region of each take. */
std::map<TakeKey, const ZevuraVegion*> regionsByTake (const juce::Array<ZevuraVegion>& regions)
{
    std::map<TakeKey, const ZevuraVegion*> found;

    // try_emplace leaves an existing key alone, so the earlier of two regions wins. The pointers
    // lead into `regions`, which must outlive the map.
    for (const auto& region : regions)
        found.try_emplace (takeKeyOf (region), &region);

    return found;
}
} // namespace

TakeKey takeKeyOf (const CaptureTake& take)
{
    return { take.note, take.velocityLow, take.velocityHigh, take.repeatIndex };
}

TakeKey takeKeyOf (const ZevuraVegion& region)
{
    // The fields must stand in the same order as for a take, or regions and takes would no longer
    // match.
    return { region.rootKey, region.velocityLow, region.velocityHigh, region.repeatIndex };
}

juce::Array<CaptureTake> takesWithoutRegion (const juce::Array<CaptureTake>& takes,
                                             const juce::Array<ZevuraVegion>& regions)
{
    const auto recorded = regionsByTake (regions);
    juce::Array<CaptureTake> remaining;

    for (const auto& take : takes)
        if (! recorded.contains (takeKeyOf (take)))
            remaining.add (take);

    return remaining;
}

void TakeLedger::restart (const juce::Array<CaptureTake>& takes)
{
    takeRecords.clearQuick();

    for (const auto& take : takes)
        takeRecords.add ({ take });

    total = takes.size();
    // The first slot is `waiting` and the other four become 0: 40 takes give 40, 0, 0, 0, 0.
    counts = { total };
}

void TakeLedger::restart (const juce::Array<CaptureTake>& takes, const juce::Array<ZevuraVegion>& regions)
{
    // Comes first, because markSaved needs a record at the index and moves it out of the waiting
    // tally.
    restart (takes);
    const auto recorded = regionsByTake (regions);

    for (int index = 0; index < takes.size(); ++index)
        if (const auto found = recorded.find (takeKeyOf (takes[index])); found != recorded.end())
            markSaved (index, found->second->wav.getFileName(), false);
}

void TakeLedger::setStatus (int index, TakeStatus status)
{
    // getReference does not check its range in release builds, so the index must belong to a
    // record.
    auto& record = takeRecords.getReference (index);
    // The old status is counted out before it is overwritten. Setting the same status again leaves
    // the tally as it was.
    --counts[static_cast<size_t> (record.status)];
    ++counts[static_cast<size_t> (status)];
    record.status = status;
}

void TakeLedger::markSaved (int index, const juce::String& fileName, bool nearFullScale)
{
    setStatus (index, TakeStatus::saved);
    takeRecords.getReference (index).fileName = fileName;
    takeRecords.getReference (index).nearFullScale = nearFullScale;
}

void TakeLedger::markFailed (int index, float overFullScaleDb)
{
    setStatus (index, TakeStatus::failed);
    takeRecords.getReference (index).overFullScaleDb = overFullScaleDb;
}
} // namespace qelo
