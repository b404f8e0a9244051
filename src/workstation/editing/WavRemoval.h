#pragma once

#include "project/WavRemoval.h"
#include "workstation/WorkstationContext.h"
#include "workstation/capture/PlayModeControl.h"

#include <thread>

namespace qelo
{
/** The full paths of the WAVs to remove: every region's, or only the selected one's, each path once, in
    region order. */
juce::StringArray wavPathsToRemove (const juce::Array<ZevuraVegion>& regions, bool all, int selectedRegion);

/** The warning that asks before the files go: the count, then up to five file names and "..." for more. */
juce::String removeWavsQuestion (Language language, const juce::StringArray& paths);

/** DELETE WAVS, the only command that takes sample files away. It asks which WAVs and then whether it may,
    moves the files to the trash on a thread of its own, takes every zone that used a trashed file out of
    the project and clears the undo history. A file that cannot go to the trash stays, with its zones, and
    is named. While it runs no command of the workstation runs (`OperationState::removingWavs`).

    Message thread only, except the worker. The destructor waits for the worker; its result is then dropped. */
class WavRemoval
{
public:
    /** What the panels that own the rest do after a removal. Each may be empty. */
    struct Hooks
    {
        std::function<juce::Component*()> questionOwner; ///< The workstation, which the boxes belong to.
        std::function<void()> releaseLayerSolo;          ///< Switches the layer solo off as its own button does.
        std::function<void()> refreshSelectedRegion;
        std::function<void()> updateProjectStats;
        std::function<void()> layOut; ///< Lays the workstation out again and repaints it.
    };

    /** Takes over the action of DELETE WAVS. */
    WavRemoval (WorkstationContext& context, PlayModeControl& playMode);
    ~WavRemoval();

    Hooks hooks;

    /** The menu of the DELETE WAVS button: the selected WAV, or all WAVs of the set. */
    void showRemoveWavsMenu();

    /** Asks over a snapshot of the regions whether the WAVs may go. Nothing when there are none. */
    void confirmRemoveWavs (bool all);

    /** The answer: 1 starts the removal of `paths`, taken from `snapshot`; anything else changes nothing. */
    void startRemoveWavs (int result, const juce::Array<ZevuraVegion>& snapshot, const juce::StringArray& paths);

private:
    bool isBusy() const;
    using Finish = std::function<void (WavRemovalResult)>;

    /** The worker: trashes the files, takes their zones out of the project and posts the result to `finish`. */
    void removeWavsThread (const juce::Array<ZevuraVegion>& snapshot, const juce::StringArray& paths, Finish finish);
    void finishRemoveWavs (const WavRemovalResult& result, bool wasPlayMode);

    WorkstationContext& context;
    PlayModeControl& playMode;
    CallGuard guard; ///< The menu, the question and the worker's result may come after this has gone.
    std::thread removalThread;
};
} // namespace qelo
