#include "look/Icons.h"

namespace qelo
{
void drawIcon (juce::Graphics&, Icon, juce::Rectangle<float>, juce::Colour) {}
} // namespace qelo
