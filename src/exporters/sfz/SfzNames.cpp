#include "exporters/sfz/SfzNames.h"

#include "model/NoteNames.h"

#include <regex>
#include <set>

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

/** A sample of an earlier export, imported again, comes back under the name that it was given. Without what the
    export added, it gets the same name again, not a longer one each time round. */
juce::String withoutOwnEnding (const juce::String& name)
{
    // What a name below adds to its stem: "_060_C3_v1-63", then "_rr2" for a round robin and "_2" where two
    // names would be the same.
    static const std::regex ownEnding (R"(_[0-9]{3}_[A-G]#?-?[0-9]+_v[0-9]+-[0-9]+(_rr[0-9]+)?(_[0-9]+)?$)");
    auto stem = name.toStdString();

    for (std::smatch ending; std::regex_search (stem, ending, ownEnding) && ending.position() > 0;)
        stem.resize ((size_t) ending.position());

    return stem;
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
