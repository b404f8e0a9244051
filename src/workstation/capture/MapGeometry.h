#pragma once

#include "workstation/capture/RecordingMapModel.h"

#include <juce_audio_utils/juce_audio_utils.h>

namespace qelo
{
/** The on-screen keyboard as the recording map sees it: where the keyboard is and where each of its keys
    lies, so that the map's columns stand over the keys. A plain value. */
struct MapKeyAxis
{
    juce::Rectangle<int> bounds; ///< The keyboard component, in the workstation's coordinates.
    int lowKey = 0, highKey = -1;
    std::vector<juce::Rectangle<float>> keys; ///< Key lowKey + i, in the keyboard's own coordinates.

    /** The rectangle of a key of the range; an empty one outside it. */
    juce::Rectangle<float> keyRectangle (int key) const;
};

/** Reads the keys of a keyboard that is laid out as a child of the workstation. Message thread only. */
MapKeyAxis mapKeyAxisOf (const juce::MidiKeyboardComponent& keyboard);

/** Where everything of the recording map lies: the panel, the header strip, the tabs, the grid, and the
    mapping of keys and velocities to pixels. Painting and clicking both ask this, so a cell is hit exactly
    where it is drawn. A plain value. */
struct MapGeometry
{
    juce::Rectangle<int> panel;         ///< The Recording map dock panel, its header included.
    juce::Rectangle<int> keyboardStrip; ///< The frame's strip that holds the keyboard.
    MapKeyAxis keys;

    /** The strip under the dock header with the tabs, the legends and the take counter. */
    juce::Rectangle<int> recordingMapKeysBounds() const;

    /** The cells' area: from under the header strip to the top of the keyboard strip. */
    juce::Rectangle<int> recordingMapGridBounds() const;

    /** The Zones tab, or the List tab when `list` is set. */
    juce::Rectangle<int> recordingMapTabBounds (bool list, Language language) const;

    /** Just right of the state legend, where the map's three buttons begin. */
    int recordingMapLegendEnd (Language language) const;

    /** The map's buttons on the header strip, in order, each as wide as its caption. */
    std::vector<juce::Rectangle<int>> recordingMapButtonBounds (const juce::StringArray& captions,
                                                                Language language) const;

    /** The boundary between key `note - 1` and key `note`; keys outside the keyboard sit at its edges. */
    float mapNoteEdgeX (int note) const;

    /** The middle of a key, for marks that belong to one note. */
    float mapNoteCentreX (int note) const { return (mapNoteEdgeX (note) + mapNoteEdgeX (note + 1)) / 2.0f; }

    /** Velocity 127 is 18 px below the grid's top, velocity 0 3 px above the keyboard. */
    float mapVelocityY (int velocity) const;

    juce::Rectangle<float> mapCellBounds (const RecordingMapCell& cell) const;

    /** A cell narrower than 2 px, such as one beyond the keyboard's range, is neither drawn nor hit. */
    bool isCellShown (const RecordingMapCell& cell) const { return mapCellBounds (cell).getWidth() >= 2.0f; }

    /** The shown cell under the point, the one drawn last where cells overlap; -1 for none. */
    int mapCellAt (const RecordingMapModel& model, juce::Point<float> position) const;
};

/** The list view's table. */
namespace mapList
{
inline constexpr int headerHeight = 22;
inline constexpr int rowHeight = 20;

/** How many rows the grid shows: at least one, even in a grid that is too low for it. */
int visibleRows (juce::Rectangle<int> grid);

/** The first row that can be shown so that the last row stays at the bottom. */
int clampedScroll (int scroll, int rowCount, juce::Rectangle<int> grid);

/** The row under a point of the grid, counted with the scroll; nothing on the header or past the rows. */
std::optional<int> rowAt (juce::Rectangle<int> grid, int scroll, int rowCount, juce::Point<int> position);
} // namespace mapList

/** The width that the map's legends give a label: its rounded glyph width in the header font. */
int mapLegendWordWidth (const juce::String& word);
} // namespace qelo
