#include "exporters/sfz/SfzNames.h"

#include "model/NoteNames.h"

#include <set>
#include <string_view>

namespace qelo
{
namespace
{
/** In characters. It is in a sample's path twice, and older players stop at 260. */
constexpr int longestName = 40;

constexpr const char8_t* accentedLetters = u8"áäčďéěíĺľňóôöŕřšťúůüýžÁÄČĎÉĚÍĹĽŇÓÔÖŔŘŠŤÚŮÜÝŽ";
constexpr const char* theirPlainLetters = "aacdeeillnooorrstuuuyzAACDEEILLNOOORRSTUUUYZ";

bool isPlain (juce::juce_wchar character)
{
    return character == '-' || character == '#'
           || (character < 0x80 && juce::CharacterFunctions::isLetterOrDigit (character));
}

/** Reads what it expects from the front of a text, and tells whether it was there. */
struct Reading
{
    std::string_view rest;

    bool take (std::string_view expected)
    {
        if (! rest.starts_with (expected))
            return false;

        rest.remove_prefix (expected.size());
        return true;
    }

    bool takeOneOf (std::string_view characters)
    {
        return ! rest.empty() && characters.find (rest.front()) != std::string_view::npos && take (rest.substr (0, 1));
    }

    /** At least `least` digits, and as many more as follow when `least` is not also the most. */
    bool takeDigits (std::size_t least, bool exactly = false)
    {
        std::size_t count = 0;

        while (count < rest.size() && rest[count] >= '0' && rest[count] <= '9' && ! (exactly && count == least))
            ++count;

        if (count < least)
            return false;

        rest.remove_prefix (count);
        return true;
    }
};

/** Whether the text is all of what a name below adds to its stem: "_060_C3_v1-63", then "_rr2" for a round robin
    and "_2" where two names would be the same. */
bool isOwnEnding (std::string_view text)
{
    Reading reading { text };

    if (! (reading.take ("_") && reading.takeDigits (3, true) && reading.take ("_") && reading.takeOneOf ("ABCDEFG")))
        return false;

    reading.take ("#");
    reading.take ("-");

    if (! (reading.takeDigits (1) && reading.take ("_v") && reading.takeDigits (1) && reading.take ("-")
           && reading.takeDigits (1)))
        return false;

    if (auto roundRobin = reading; roundRobin.take ("_rr") && roundRobin.takeDigits (1))
        reading = roundRobin;

    if (auto apart = reading; apart.take ("_") && apart.takeDigits (1) && apart.rest.empty())
        reading = apart;

    return reading.rest.empty();
}

/** A sample of an earlier export, imported again, comes back under the name that it was given. Without what the
    export added, it gets the same name again, not a longer one each time round. */
juce::String withoutOwnEnding (const juce::String& name)
{
    auto stem = name.toStdString();

    for (;;)
    {
        std::size_t start = 0;

        while (start < stem.size() && ! isOwnEnding (std::string_view (stem).substr (start)))
            ++start;

        if (start == 0 || start >= stem.size())
            return stem;

        stem.resize (start);
    }
}

/** An imported file keeps its own name, which may be all that tells a kick drum from a snare. */
juce::String tellingStem (const ExportPlan& plan, const ExportZone& zone)
{
    const auto& region = zone.region;
    const auto& source = plan.samples[(size_t) zone.sample].source;

    auto stem = plainSfzName (region.imported ? withoutOwnEnding (source.getFileNameWithoutExtension()) : plan.name);
    stem << "_" << juce::String (region.rootKey).paddedLeft ('0', 3) << "_" << noteName (region.rootKey) << "_v"
         << region.velocityLow << "-" << region.velocityHigh;

    if (zone.roundRobinLength > 1)
        stem << "_rr" << zone.roundRobinPosition;

    return stem;
}
} // namespace

juce::String plainSfzName (const juce::String& text)
{
    juce::String name;

    for (const auto character : text.replaceCharacters (juce::String (accentedLetters), theirPlainLetters))
    {
        if (isPlain (character))
            name += character;
        else if (! name.endsWithChar ('_'))
            name += '_';
    }

    // An opening "#" is a directive to an SFZ player, and an opening "-" an option to a command.
    name = name.trimCharactersAtStart ("_#-").substring (0, longestName).trimCharactersAtEnd ("_");
    return name.isEmpty() ? "Instrument" : name;
}

juce::StringArray sfzSampleNames (const ExportPlan& plan)
{
    std::vector<juce::String> stems (plan.samples.size());

    for (const auto& zone : plan.zones)
        if (auto& stem = stems[(size_t) zone.sample]; stem.isEmpty())
            stem = tellingStem (plan, zone);

    juce::StringArray names;
    std::set<juce::String> taken;

    for (const auto& stem : stems)
    {
        auto name = stem;

        for (int number = 2; ! taken.insert (name.toLowerCase()).second; ++number)
            name = stem + "_" + juce::String (number);

        names.add (name + ".wav");
    }

    return names;
}
} // namespace qelo
