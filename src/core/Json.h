#pragma once

#include <juce_core/juce_core.h>

#include <span>

/** Reading and building the JSON of stores. Any thread but the audio thread. */
namespace qelo::json
{
/** A void var when the file is missing, is no JSON, or is nested deeply enough to overflow the stack. */
juce::var parseFile (const juce::File& file);
juce::var parseText (const juce::String& text);

/** Such a text is not parsed either: JUCE takes time by the square of the number of different names. */
bool hasTooManyNames (std::string_view text);

/** True for an object whose "format" is exactly `tag`. */
bool hasFormat (const juce::var& value, const char* tag);

/** The elements of an array; none for any other value. */
std::span<const juce::var> elementsOf (const juce::var& value);

/** A number, a text that holds one, or a flag as 1. Anything else is 0. The result need not be finite. */
double toDouble (const juce::var& value);

/** toDouble() cut toward zero, and to the type's range. juce::var's own casts wrap or are undefined. */
int toInt (const juce::var& value);
juce::int64 toInt64 (const juce::var& value);

/** A flag, a number other than 0, or the text "true" or "yes". */
bool toFlag (const juce::var& value);

/** Empty for null, an array or an object. */
juce::String toText (const juce::var& value);

/** The number with the fewest digits that reads back as this float: 0.1, not 0.10000000149. */
juce::var fromFloat (float value);

/** An object with these properties, in this order. */
juce::var object (std::initializer_list<std::pair<const char*, juce::var>> properties);

template <typename Range, typename Convert>
juce::var array (const Range& items, Convert convert)
{
    juce::Array<juce::var> elements;

    for (const auto& item : items)
        elements.add (convert (item));

    return elements;
}

/** Writes indented JSON with "\n" line ends through writeStore(). A finite number reads back exactly;
    any other is written as null. */
juce::Result writeFile (const juce::File& file, const juce::var& value);
} // namespace qelo::json
