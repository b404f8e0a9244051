#pragma once

#include "core/Background.h"
#include "workstation/WorkstationContext.h"

namespace qelo
{
/** The offer's text: how many samples are missing, the first eight expected paths, then what it means, and how
    many of them are takes of the plan that can be recorded again. */
juce::String missingSamplesOffer (const juce::Array<ZevuraVegion>& missing, Language language, int recordable = 0);

/** Where the folder chooser starts: the nearest existing folder above the first missing sample's old
    place that has one, else the project's folder. */
juce::File relinkStartFolder (const juce::Array<ZevuraVegion>& missing, const juce::File& projectFolder);

/** What a search found, for the user. `stillMissing` is the project's count after the search. */
juce::String relinkReport (const RelinkResult& result, int stillMissing, Language language);

/** Finding the samples of a project that are not where it says: the offer after a project is opened, the
    folder choice, and the search on a thread of its own, whose result comes back here. Only one search
    runs at a time (`OperationState::relinkRunning`). Message thread only.

    Declare it after the engines: dying, it stops the search and waits for it. */
class RelinkActions
{
public:
    struct Hooks
    {
        /** Lays the workstation out again and repaints it. May be empty. */
        std::function<void()> layOut;

        /** Records again the takes of the plan whose files are missing. Empty: the offer does not offer it. */
        std::function<void()> recordMissingTakes;
    };

    explicit RelinkActions (WorkstationContext& context);

    Hooks hooks;

    /** Tells which samples are missing, and offers to look for them, or to record again those that are takes of
        the plan. Nothing when none is. */
    void offerRelinkMissingSamples();

    /** A folder chooser whose answer starts the search. Nothing while a search runs or none is missing. */
    void chooseRelinkFolder();

    /** Looks for the missing samples below `folder` in the background. Dropped while a search runs. */
    void startRelink (const juce::File& folder);

    /** The search's end: the panels and PLAY MODE take the samples it found, and the user reads what it
        found, with an offer to look elsewhere while some are still missing. */
    void finishRelink (const RelinkResult& result);

private:
    void refreshAndLayOut();

    WorkstationContext& context;
    CallGuard guard;

    /** The one search. Last, so that it is stopped and joined before anything that it reports to. */
    BackgroundJob relinkPool { "QELO relink" };
};
} // namespace qelo
