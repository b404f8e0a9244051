#include "samples/import/NameTags.h"

#include "model/NoteNames.h"
#include "model/VelocityBands.h"

#include <charconv>

// With the address sanitizer, GCC finds an uninitialised value in its own <regex> where there is none.
#if JUCE_GCC
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <regex>

namespace qelo
{
namespace
{
constexpr int mostRoundRobins = 32;
constexpr int lowestOctaveInNames = -2;

constexpr std::array articulations { "sustain", "staccato", "marcato", "growl", "fall",    "bend",
                                     "shake",   "legato",   "short",   "long",  "release", "breath" };

/** A pattern that matches only between separators or the ends of the name. */
std::regex tagPattern (const std::string& tag)
{
    return std::regex (R"((?:^|[_\- ]))" + tag + R"((?:$|[_\- ]))");
}

std::string lowerCased (const juce::String& name)
{
    return name.toLowerCase().toStdString();
}

bool readGroup (const std::ssub_match& group, int& value)
{
    const auto digits = group.str();
    return std::from_chars (digits.data(), digits.data() + digits.size(), value).ec == std::errc();
}

/** Reads the number in the first group of the first match. */
bool regexSearchInt (const std::string& text, const std::regex& pattern, int& value)
{
    std::smatch match;
    return std::regex_search (text, match, pattern) && readGroup (match[1], value);
}

int limitVelocity (int velocity)
{
    return std::clamp (velocity, 1, highestVelocity);
}
} // namespace

std::optional<int> keyOfNote (char letter, std::string_view accidental, juce::int64 octavesAboveLowest)
{
    constexpr std::string_view letters = "CDEFGABcdefgab";
    constexpr std::array semitones { 0, 2, 4, 5, 7, 9, 11 };
    const auto index = letters.find (letter);

    if (index == letters.npos)
        return {};

    const int shift = accidental == "#" ? 1 : (accidental == "b" ? -1 : 0);
    const auto key = semitones[index % semitones.size()] + shift + 12 * octavesAboveLowest;
    return (int) std::clamp<juce::int64> (key, 0, highestMidiNote);
}

int parseKeyFromName (const juce::String& name)
{
    static const auto keyNumber = tagPattern (R"([kK](\d{1,3}))");
    static const std::regex note ("(?:^|[^a-zA-Z])([A-Ga-g])([#b]?)(-?[0-8])(?:[^0-9]|$)");
    const auto text = name.toStdString();

    if (int key = 0; regexSearchInt (text, keyNumber, key) && key <= highestMidiNote)
        return key;

    std::smatch match;
    int octave = 0;

    if (! std::regex_search (text, match, note) || ! readGroup (match[3], octave))
        return -1;

    return keyOfNote (*match[1].first, match.str (2), octave - lowestOctaveInNames).value_or (-1);
}

int parseVelocityFromName (const juce::String& name)
{
    static const auto threeDigits = tagPattern (R"(v(\d{3}))");
    static const std::regex spelledOut (R"((?:vel|velocity)[ _-]?(\d{1,3}))");
    const auto text = lowerCased (name);
    int velocity = 0;

    if (regexSearchInt (text, threeDigits, velocity) && velocity == limitVelocity (velocity))
        return velocity;

    return regexSearchInt (text, spelledOut, velocity) ? limitVelocity (velocity) : -1;
}

bool parseVelocityRangeFromName (const juce::String& name, int& low, int& high)
{
    static const auto range = tagPattern (R"((?:v|vel|velocity)[ _-]?(\d{1,3})[ _-]+(\d{1,3}))");
    const auto text = lowerCased (name);
    std::smatch match;
    int first = 0, second = 0;

    if (! std::regex_search (text, match, range) || ! readGroup (match[1], first) || ! readGroup (match[2], second))
        return false;

    low = limitVelocity (std::min (first, second));
    high = limitVelocity (std::max (first, second));
    return true;
}

int parseLayerNumberFromName (const juce::String& name)
{
    static const auto layerNumber = tagPattern ("v([1-8])");

    if (int low = 0, high = 0; parseVelocityRangeFromName (name, low, high))
        return -1;

    int layer = 0;
    return regexSearchInt (lowerCased (name), layerNumber, layer) ? layer : -1;
}

int parseRoundRobinFromName (const juce::String& name)
{
    static const auto roundRobin = tagPattern (R"((?:rr|roundrobin)[ _-]?(\d{1,2}))");
    int take = 0;

    return regexSearchInt (lowerCased (name), roundRobin, take) && take >= 2 && take <= mostRoundRobins ? take : 0;
}

juce::String detectArticulation (const juce::String& name)
{
    for (const auto* word : articulations)
        if (name.containsIgnoreCase (word))
            return word;

    return {};
}
} // namespace qelo
