#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Paints into images, so that a test can read pixels and a person can look at what was painted:

        QELO_PICTURES=$PWD/build/pictures ./test look.

    Message thread only. */
namespace qelo::test
{
using PaintFunction = std::function<void (juce::Graphics&)>;

/** What `paint` draws on a transparent image. */
juce::Image render (int width, int height, const PaintFunction& paint);

/** The component with its visible children, at its own size. */
juce::Image render (juce::Component& component);

/** As render(), and also saves NAME.png in the folder that QELO_PICTURES names, when it is set.
    Throws, which fails the test, when the file cannot be written. */
juce::Image takePicture (const juce::String& name, int width, int height, const PaintFunction& paint);
juce::Image takePicture (const juce::String& name, juce::Component& component);

/** True when both have the same size and the same pixels. */
bool looksTheSame (const juce::Image& a, const juce::Image& b);
} // namespace qelo::test
