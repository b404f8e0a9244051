#pragma once

#include "plugins/Vst3Entry.h"

/** The small drawings of the plug-in picker. Message thread only. */
namespace qelo::picker
{
/** Turns with the clock, so it moves as often as it is repainted. */
void drawSpinner (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);

void drawTickIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);
void drawCrossIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);

/** A tile that shows what kind of plug-in this is. */
void drawPluginIcon (juce::Graphics& g, juce::Rectangle<float> area, const Vst3Entry& entry);
} // namespace qelo::picker
