#pragma once

#include "model/CapturePlan.h"
#include "model/ZevuraVegion.h"

namespace qelo
{
enum class TakeStatus
{
    waiting,
    recording,
    saved,
    skipped,
    failed
};

/** The progress of one take. */
struct TakeRecord
{
    CaptureTake take;
    TakeStatus status = TakeStatus::waiting;
    juce::String fileName;        ///< Of the saved WAV.
    bool nearFullScale = false;   ///< Its peak reached 0.999.
    float overFullScaleDb = 0.0f; ///< How far its peak went over 0 dBFS, when that failed it.
};

/** What ties a region to the take that it records: note, velocity band and repetition. */
using TakeKey = std::array<int, 4>;

TakeKey takeKeyOf (const CaptureTake& take);
TakeKey takeKeyOf (const ZevuraVegion& region);

/** The takes, in order, that no region records. */
juce::Array<CaptureTake> takesWithoutRegion (const juce::Array<CaptureTake>& takes,
                                             const juce::Array<ZevuraVegion>& regions);

/** The takes of the running or last capture and how each fared. It has no lock: its owner guards it. */
class TakeLedger
{
public:
    /** One waiting record for each take. */
    void restart (const juce::Array<CaptureTake>& takes);

    /** The same, except that a take which has a region counts as saved. */
    void restart (const juce::Array<CaptureTake>& takes, const juce::Array<ZevuraVegion>& regions);

    /** For a plan that has changed without a capture: only the total follows it. */
    void setTotal (int takeCount) { total = takeCount; }

    void setStatus (int index, TakeStatus status);
    void markSaved (int index, const juce::String& fileName, bool nearFullScale);

    /** Failed, with how far it went over full scale when that was why (else 0). */
    void markFailed (int index, float overFullScaleDb);

    const juce::Array<TakeRecord>& getRecords() const { return takeRecords; }
    int getTotal() const { return total; }
    int countOf (TakeStatus status) const { return counts[static_cast<size_t> (status)]; }

private:
    juce::Array<TakeRecord> takeRecords;
    std::array<int, 5> counts {};
    int total = 0;
};
} // namespace qelo
