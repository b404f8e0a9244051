#pragma once

#include <juce_core/juce_core.h>

namespace qelo::start
{
/** The start screen's texts come in both languages side by side; this picks one. */
inline juce::String pick (bool czech, const juce::String& czechText, const juce::String& englishText)
{
    return czech ? czechText : englishText;
}

/** A number with a decimal comma in Czech. */
inline juce::String decimalText (double value, int decimals, bool czech)
{
    const auto text = juce::String (value, decimals);
    return czech ? text.replaceCharacter ('.', ',') : text;
}

/** 44.1 kHz, 48 kHz, 88,2 kHz: a whole number of kHz has no decimals. */
inline juce::String kiloHertzText (int hertz, bool czech)
{
    return decimalText (hertz / 1000.0, hertz % 1000 == 0 ? 0 : 1, czech) + " kHz";
}
} // namespace qelo::start
