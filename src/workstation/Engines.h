#pragma once

#include "audio/Vst3AudioHost.h"
#include "plugins/Vst3Catalog.h"
#include "project/CaptureController.h"
#include "project/ProjectPresets.h"
#include "project/ProjectRecovery.h"
#include "project/RecentProjects.h"
#include "workstation/frame/MenuBar.h"

namespace qelo
{
/** The engines behind the workstation, in the order in which they must be built: the controller after
    the host whose tap it takes, and so destroyed before it. Message thread only. */
struct Engines
{
    /** The seams replace the system's audio device and MIDI outputs in tests, and `liveClock` the time
        of a live capture. */
    explicit Engines (AudioHostSeams seams = {}, CaptureClock liveClock = juce::Time::getMillisecondCounterHiRes)
        : host (std::move (seams)),
          controller (host, std::move (liveClock)),
          recovery (recoveryFolder()),
          vst3Catalog (Vst3Catalog::defaultCatalogFile(), {}, Vst3Catalog::defaultParallelProbes,
                       Vst3Catalog::defaultSearchFolders()),
          presets (presetsFile()),
          recentProjects (recentProjectsFile())
    {
        // Besides its timer, the recovery copy follows every take, so that a crash forgets none.
        controller.setCheckpoint ([this] (CaptureController::Checkpoint moment) { recovery.followCapture (moment); });

        // The engine speaks English, and sends the user to the menu item by its English name.
        controller.nameResumeCommand = [] (bool hardware)
        { return resumeCaptureMenuPath (Language::english, hardware); };
    }

    Vst3AudioHost host;
    CaptureController controller;
    ProjectRecovery recovery;
    Vst3Catalog vst3Catalog;
    ProjectPresets presets;
    RecentProjects recentProjects;
};
} // namespace qelo
