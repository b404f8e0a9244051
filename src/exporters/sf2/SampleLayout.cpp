#include "exporters/sf2/SampleLayout.h"

#include "model/NoteNames.h"

#include <map>
#include <set>

namespace qelo::sf2
{
namespace
{
/** The field also holds a space, the letter of a side and the closing zero. */
constexpr int longestSampleName = (int) nameBytes - 3;

constexpr auto accentedLetters = u8"áäčďéěíĺľňóôöŕřšťúůüýžÁÄČĎÉĚÍĹĽŇÓÔÖŔŘŠŤÚŮÜÝŽ";
constexpr auto plainLetters = "aacdeeillnooorrstuuuyzAACDEEILLNOOORRSTUUUYZ";

/** Names such as "Piano C#3 v127". What tells them apart is kept, and the instrument's name gives way. */
class SampleNames
{
public:
    explicit SampleNames (const juce::String& instrumentName) : instrument (asciiName (instrumentName)) {}

    juce::String nameFor (const ZevuraVegion& region)
    {
        const auto place = " " + noteName (region.rootKey) + " v" + juce::String (region.velocityHigh);

        for (auto& number = timesTried[place];;)
        {
            const auto ending = ++number == 1 ? place : place + "-" + juce::String (number);
            const auto name = instrument.substring (0, longestSampleName - ending.length()).trimEnd() + ending;

            if (taken.insert (name).second)
                return name.trimStart();
        }
    }

private:
    juce::String instrument;
    std::map<juce::String, int> timesTried;
    std::set<juce::String> taken;
};

/** A loop repeats, so it may begin anywhere in its second turn and last for several. The plan keeps only
    loops of two frames or more; an empty one stays a single frame rather than dividing by zero. */
juce::Range<int> loopForFormat (juce::Range<int> loop)
{
    const auto length = std::max (loop.getLength(), 1);
    const auto turns = (shortestLoop - 1) / length + 1;
    return juce::Range<int>::withStartAndLength (std::max (loop.getStart(), loopMargin), turns * length);
}

void describe (StoredSample& stored, const ZevuraVegion& region, SampleNames& names)
{
    stored.name = names.nameFor (region);
    stored.rootKey = region.rootKey;

    if (region.hasLoop)
    {
        stored.renderedLoop = { region.loopStart, region.loopEnd };
        stored.loop = loopForFormat (stored.renderedLoop);
    }
}

/** What each channel of each zone's sample is scaled by: the data gain of the voice that plays it. */
std::vector<ChannelGains> gainsOfZones (const ExportPlan& plan, const std::vector<Voice>& voices)
{
    std::vector<ChannelGains> gains (plan.zones.size(), { 1.0f, 1.0f });

    for (const auto& voice : voices)
        gains[voice.zone][(size_t) voice.channel] = juce::Decibels::decibelsToGain ((float) voice.dataGainDb);

    return gains;
}
} // namespace

SampleLayout layOutSamples (const ExportPlan& plan, const std::vector<Voice>& voices)
{
    SampleLayout layout;
    SampleNames names (plan.name);
    std::map<std::tuple<int, float, float>, int> copies;
    const auto gains = gainsOfZones (plan, voices);

    for (size_t zone = 0; zone < plan.zones.size(); ++zone)
    {
        const auto source = plan.zones[zone].sample;
        const auto [copy, isNew] =
            copies.try_emplace ({ source, gains[zone][0], gains[zone][1] }, (int) layout.samples.size());
        layout.ofZone.push_back (copy->second);

        if (! isNew)
            continue;

        const auto& rendered = plan.samples[(size_t) source];
        auto& stored = layout.samples.emplace_back (StoredSample { .source = source, .gains = gains[zone] });
        describe (stored, plan.zones[zone].region, names);
        stored.channels = rendered.format.channels;
        stored.sampleRate = rendered.format.sampleRate;
        stored.frames = std::max ({ rendered.frames, shortestSample, stored.loop.getEnd() + loopMargin });

        if (layout.samples.size() > 1)
        {
            const auto& previous = layout.samples[layout.samples.size() - 2];
            stored.firstHeader = previous.firstHeader + previous.channels;
            stored.firstPoint = previous.endPoint();
        }
    }

    return layout;
}

juce::String asciiName (const juce::String& name)
{
    juce::String ascii;

    for (const auto character : name.replaceCharacters (juce::String (accentedLetters), plainLetters))
        if (character >= ' ' && character <= '~')
            ascii += character;

    return ascii.trim().isEmpty() ? "Instrument" : ascii.trim();
}
} // namespace qelo::sf2
