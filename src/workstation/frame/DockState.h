#pragma once

#include <array>

namespace qelo
{
/** The eight dockable panels, in dock order. The numbers index every per-panel array. */
enum class DockPanel
{
    project = 0,
    captureSettings = 1,
    waveEditor = 2,   ///< Centre column, workspace view only.
    recordingMap = 3, ///< Centre column, workspace view only.
    properties = 4,
    tuner = 5,
    adsrEnvelope = 6,
    midiMonitor = 7
};

inline constexpr int dockPanelCount = 8;

constexpr int indexOf (DockPanel panel)
{
    return static_cast<int> (panel);
}

/** Which panels are shown, folded to their header or maximised. It lives as long as the workstation and is
    not stored in the settings. Message thread only. */
struct DockState
{
    std::array<bool, dockPanelCount> dockVisible { true, true, true, true, true, true, true, true };
    std::array<bool, dockPanelCount> dockCollapsed {};
    int maximisedDock = -1; ///< -1 for none; the layout honours only the Wave editor and the Recording map.
    bool treeSearchVisible = false;

    bool isVisible (int panel) const { return panel >= 0 && panel < dockPanelCount && dockVisible[(size_t) panel]; }
    bool isCollapsed (int panel) const { return panel >= 0 && panel < dockPanelCount && dockCollapsed[(size_t) panel]; }

    /** Every panel shown and expanded, none maximised. */
    void resetLayout()
    {
        dockVisible.fill (true);
        dockCollapsed.fill (false);
        maximisedDock = -1;
    }
};
} // namespace qelo
