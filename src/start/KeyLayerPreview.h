#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qelo
{
/** firstNote, then every `step` semitones (1 below 2) up to lastNote, which always ends the list.
    When firstNote is above lastNote the list is lastNote alone. */
juce::Array<int> captureKeyList (int firstNote, int lastNote, int step);

/** The cells of a key and layer map: one per key of `keys` and layer, key by key, over an 88-key strip.
    The first `recordedCells` cells take their layer's colour and the rest are grey; a negative count
    colours them all. Message thread only. */
void paintKeyLayerPreview (juce::Graphics& g, juce::Rectangle<int> area, const juce::Array<int>& keys, int firstNote,
                           int lastNote, int layers, int step, int recordedCells);

/** Whether cell `index` (key by key, from 0) is drawn as recorded. */
constexpr bool isRecordedCell (int index, int recordedCells)
{
    return recordedCells < 0 || index < recordedCells;
}

/** The start screen's text box: dark well, light text, an accent outline while it has the focus. */
void styleTextField (juce::TextEditor& editor, float fontHeight);

/** A capsule outline with its text centred, cut with an ellipsis when it is too long. Nothing is filled. */
void paintPill (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, juce::Colour outline,
                juce::Colour textColour);

/** The width of a pill's text, which pills are laid out by. */
float pillTextWidth (const juce::String& text);
} // namespace qelo
