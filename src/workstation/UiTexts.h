#pragma once

#include "workstation/WorkstationState.h"

#include <span>

namespace qelo
{
/** One text of the workstation in both languages. */
struct UiTextEntry
{
    const char* key;      ///< An English display word, or an upper-case name with underscores.
    const char8_t* czech; ///< UTF-8.
    const char* english;  ///< Null where the key itself is the English text.
};

/** The texts of the workstation that are looked up by key, in English and Czech, and the pick of one of
    two texts given side by side. The language is the workstation's current one. No lookup fails: a key
    that the table does not hold comes back as it is. Message thread only; the static lookups may be
    called from any thread. */
class UiTexts
{
public:
    explicit UiTexts (const WorkstationState& workstation) : state (workstation) {}

    /** The text of `key` in the current language. */
    juce::String uiText (const juce::String& key) const;

    /** The text of `key` in `language`: the Czech text when the language is Czech and the table has one,
        else the English text, else the key itself. Keys are compared exactly. */
    static juce::String uiText (Language language, const juce::String& key);

    /** `czech` when the current language is Czech, else `english`. A null text gives the empty string. */
    juce::String pickLanguageText (const char8_t* czech, const char8_t* english) const;
    juce::String pickLanguageText (const juce::String& czech, const juce::String& english) const;

    /** Every entry of the table, in its order. */
    static std::span<const UiTextEntry> entries();

private:
    const WorkstationState& state;
};
} // namespace qelo
