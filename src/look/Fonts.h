#pragma once

#include <juce_graphics/juce_graphics.h>

/** The program's fonts. Every juce::Font is made here, so that a system without the Windows families
    gets the same stand-ins everywhere. Message thread only. */
namespace qelo
{
enum class FontFamily
{
    text,  ///< "Segoe UI": all user-interface text.
    fixed, ///< "Consolas": numbers and values.
    emoji  ///< "Segoe UI Emoji": pictograms.
};

/** The family's name, or its stand-in's when it is not installed. */
const juce::String& typefaceName (FontFamily family);

/** Lifts small text to a height that can still be read. */
constexpr float readableFontHeight (float height)
{
    return height < 14.0f ? std::max (height + 1.5f, 12.5f) : height;
}

/** A font of exactly this height. `styleFlags` are juce::Font::FontStyleFlags. */
juce::Font makeFont (FontFamily family, float height, int styleFlags = juce::Font::plain);

/** The user-interface font at the readable form of this height. */
juce::Font uiFont (float height, int styleFlags = juce::Font::plain);

/** The user-interface font for the larger captions of the editing pages: a quarter taller than `uiFont`. */
juce::Font uiFontLarge (float height, int styleFlags = juce::Font::plain);

/** The fixed-width font for numbers and values, plain, at the readable form of this height. */
juce::Font monoFont (float height);
} // namespace qelo
