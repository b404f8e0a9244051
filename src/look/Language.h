#pragma once

#include <juce_core/juce_core.h>

namespace qelo
{
/** The language of the user interface. The settings file stores these numbers. */
enum class Language
{
    english = 0,
    czech = 1
};

inline juce::String pickLanguageText (Language language, const juce::String& czech, const juce::String& english)
{
    return language == Language::czech ? czech : english;
}
} // namespace qelo
