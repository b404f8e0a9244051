#pragma once

#include "project/ProjectRecovery.h"
#include "start/StartScreen.h"

namespace qelo
{
/** The work that an earlier run left behind and that the start screen offers to restore. */
struct RecoveryEntry
{
    bool available = false;
    RecoverableSession session;
    juce::File originalProjectFile; ///< None when the work was never saved.
    bool hardwareCapture = false;
    bool captureActive = false; ///< A capture was running when the program died.
};

/** The newest session worth offering. Sessions older than their project's last save are discarded on the way,
    and nothing is offered while the open project holds regions. Message thread only. */
RecoveryEntry latestRecoveryEntry (const ProjectRecovery& recovery, bool projectHasRegions);

/** "Song · 12 samples · last autosave 5 Mar 2024 2:15:02pm". */
juce::String recoveryEntryLabel (const RecoveryEntry& entry, bool czech);

/** The start screen's offer for the entry, whose Restore and Discard hand it to these. They may outlive
    whoever made them, so guard them. */
StartScreen::Hooks::Recovery makeRecoveryOffer (const RecoveryEntry& entry, bool czech,
                                                std::function<void (const RecoveryEntry&)> restore,
                                                std::function<void (const RecoveryEntry&)> discard);
} // namespace qelo
