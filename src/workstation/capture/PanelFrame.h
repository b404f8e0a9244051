#pragma once

#include "look/Language.h"

#include <juce_graphics/juce_graphics.h>

/** The frame of a centre page that draws its own header, and the information cards that such pages show.
    Message thread only. */
namespace qelo
{
/** The header icon of a titled panel: the panel names that have one, compared with their text in `language`.
    Any other title has none (0). */
int titledPanelIcon (const juce::String& title, Language language);

/** `paintPanelFrame` with the icon that `titledPanelIcon` picks for the title. */
void paintTitledPanel (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title,
                       const juce::String& subtitle, Language language);

/** The panel's background, outline and 22 px header with its icon (0 for none), title and, where room is
    left, subtitle. */
void paintPanelFrame (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title, int iconId,
                      const juce::String& subtitle);

/** What an information card says, and the colour of its stripe and label. */
struct InfoCard
{
    juce::String label, title, detail;
    juce::Colour accent;

    bool operator== (const InfoCard&) const = default;
};

/** A card with a coloured stripe at its left: a small label, a title and up to two lines of detail. */
void paintInfoCard (juce::Graphics& g, juce::Rectangle<int> area, const InfoCard& card);
} // namespace qelo
