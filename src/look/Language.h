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

/** The Czech form that a count takes: one for 1, few for up to 4 (0 included), many for 5 and more. */
template <typename Word>
Word czechPlural (juce::int64 count, Word one, Word few, Word many)
{
    return count == 1 ? one : (count > 4 ? many : few);
}

inline juce::String pickLanguageText (Language language, const juce::String& czech, const juce::String& english)
{
    return language == Language::czech ? czech : english;
}
} // namespace qelo
