#pragma once

#include "tools/MidiTexts.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The MIDI monitor's two faces, painted from values: the window's table, newest message on top, and
    the workstation's dock panel, newest at the bottom. Neither keeps anything between paints. Message
    thread only. */
namespace qelo
{
/** Where the window draws, for its size. */
struct MidiMonitorLayout
{
    static constexpr int columnCount = 5;
    static constexpr int rowHeight = 19;

    juce::Rectangle<int> clearButton, pauseButton;
    juce::Rectangle<int> header;                           ///< The strip along the top, with the count and the buttons.
    juce::Rectangle<int> headerText;                       ///< Ends before the buttons.
    juce::Rectangle<int> table;                            ///< The framed well below it.
    juce::Rectangle<int> columnBand;                       ///< The titles along the top of the table.
    std::array<juce::Rectangle<int>, columnCount> columns; ///< Time, Dir, Message, Ch, Data, band high.
    int firstRowY = 0;
    int rowsThatFit = 0; ///< Only whole rows are drawn.

    /** The row `index` (0 = newest), spanning the table's width. */
    juce::Rectangle<int> row (int index) const;
};

MidiMonitorLayout midiMonitorLayout (int width, int height);

/** The window's whole face but its two buttons. `entries` are oldest first, as the log gives them. */
void paintMidiMonitorTable (juce::Graphics& g, int width, int height, const juce::Array<MidiLog::Entry>& entries,
                            bool czech, MidiClockReading now);

/** The body of the MIDI monitor dock panel, whose rectangle (header included) is `panel`. A collapsed
    panel paints nothing, so its header alone shows. `entries` are oldest first. */
void paintMidiMonitorPanel (juce::Graphics& g, juce::Rectangle<int> panel, const juce::Array<MidiLog::Entry>& entries,
                            bool czech, bool collapsed, MidiClockReading now);
} // namespace qelo
