#pragma once

#include <juce_graphics/juce_graphics.h>

/** The product's logo: a dark tile with the monogram above a few keys. Message thread only. */
namespace qelo
{
/** Draws the logo into the square at the top-left corner of `area` whose side is the area's width.
    Up to 40 px it takes a bolder form with less detail. */
void drawSplashLogo (juce::Graphics& g, juce::Rectangle<float> area);

/** The logo at 256 x 256, for windows and the header. Every call shares one image: do not draw into it. */
juce::Image appIconImage();
} // namespace qelo
