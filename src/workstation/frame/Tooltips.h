#pragma once

#include "workstation/frame/FrameLayout.h"

namespace qelo
{
/** Where the pointer is and what decides the workstation's tooltip there. */
struct TooltipQuery
{
    juce::Point<int> point;
    int width = 0;
    Language language = Language::english;
    View view = View::workspace;
    bool captureSourceHardware = false;
    bool instrumentLoaded = false;
    DockLayout dock;
    juce::Rectangle<int> editLayersButton;             ///< Empty when the capture panel is hidden.
    std::function<juce::String (int)> waveToolTooltip; ///< The text of a Wave editor tool button.
};

/** The tooltip text at the point, tried zone by zone: toolbar, Wave editor tools, the edit-layers button, the
    envelope panel, panel header buttons, the sound-source card and the status rows. Empty anywhere else. */
juce::String tooltipAt (const TooltipQuery& query);
} // namespace qelo
