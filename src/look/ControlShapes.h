#pragma once

#include "look/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The shapes that the look-and-feel's buttons, combo boxes and sliders have in common. Message thread only. */
namespace qelo::controlShapes
{
constexpr float cornerPx = 3.0f;

/** Buttons and value bars up to this height are set in a small plain font, taller ones in bold. */
constexpr int tallestCompactPx = 26;

/** The rectangle on which a 1 px outline covers the outermost pixels of `bounds` exactly. */
inline juce::Rectangle<float> bodyOf (juce::Rectangle<int> bounds)
{
    return bounds.toFloat().reduced (0.5f);
}

/** Outlines a control in `colour`, or with the focus ring while it holds the keyboard focus. */
inline void drawOutline (juce::Graphics& g, const juce::Component& control, juce::Rectangle<float> body,
                         juce::Colour colour)
{
    const auto isFocused = control.isEnabled() && control.hasKeyboardFocus (true);

    g.setColour (isFocused ? theme::accent : colour);
    g.drawRoundedRectangle (body, cornerPx, isFocused ? 1.6f : 1.0f);
}

inline void strokeRounded (juce::Graphics& g, const juce::Path& path, float thickness)
{
    g.strokePath (path, { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
}

/** A tick or an arrow head: two strokes that meet at `tip`. */
inline void strokeAngle (juce::Graphics& g, juce::Point<float> start, juce::Point<float> tip, juce::Point<float> end,
                         float thickness)
{
    juce::Path path;
    path.startNewSubPath (start);
    path.lineTo (tip);
    path.lineTo (end);
    strokeRounded (g, path, thickness);
}
} // namespace qelo::controlShapes
