#pragma once

#include "plugins/PickerLayout.h"
#include "plugins/PickerRows.h"

/** Paints the plug-in picker. Message thread only. */
namespace qelo::picker
{
/** Everything around the controls: dividers, the empty list's text, the details and the footer. */
void paintDialog (juce::Graphics& g, Area bounds, const View& view);

/** The spinner over the load button. */
void paintLoadSpinner (juce::Graphics& g, Area loadButton);

void paintRow (juce::Graphics& g, Area bounds, const Row& row, bool isSelected, const Vst3Choice& currentInstrument,
               Language language);
} // namespace qelo::picker
