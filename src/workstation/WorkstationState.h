#pragma once

#include "look/Language.h"
#include "look/StatusPill.h"
#include "workstation/frame/DockState.h"

namespace qelo
{
/** The centre pages of the workstation. 2 has no page of its own. */
enum class View
{
    library = 0,
    velocityLayers = 1,
    unused = 2,
    workspace = 3,
    zoneEditor = 4,
    exportPage = 5,
    hardware = 6,
    kontakt = 7,
    envelope = 8,
    layerMix = 9
};

/** What the panels of the workstation share and show. Message thread only. */
struct WorkstationState
{
    View view = View::workspace;
    int selectedRegion = 0;
    Language language = Language::english;

    juce::String sourceName { "No source selected" };
    juce::String sourcePluginPath;
    bool captureSourceHardware = false; ///< The source that the capture forms show.
    int captureOrder = 1;               ///< 0 all layers of each note, 1 layer by layer, 2 the selected layer only.

    int completedTakes = 0;
    int plannedTakes = 68;

    DockState dock; ///< Which panels show, folded or maximised, and the project search field.

    StatusPill statusPill;

    bool isCzech() const { return language == Language::czech; }

    juce::String pick (const juce::String& czech, const juce::String& english) const
    {
        return pickLanguageText (language, czech, english);
    }

    void setStatus (const juce::String& text, juce::Colour colour) { statusPill.setStatus (text, colour); }
};
} // namespace qelo
