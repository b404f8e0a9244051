#include "exporters/sf2/SampleLayout.h"

#include "model/NoteNames.h"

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
} // namespace

std::vector<StoredSample> layOutSamples (const ExportPlan& plan)
{
    std::vector<StoredSample> samples (plan.samples.size());
    SampleNames names (plan.name);

    for (const auto& zone : plan.zones)
        if (auto& stored = samples[(size_t) zone.sample]; stored.name.isEmpty())
            describe (stored, zone.region, names);

    for (size_t i = 0; i < samples.size(); ++i)
    {
        const auto& rendered = plan.samples[i];
        auto& stored = samples[i];

        stored.channels = rendered.format.channels;
        stored.sampleRate = rendered.format.sampleRate;
        stored.frames = std::max ({ rendered.frames, shortestSample, stored.loop.getEnd() + loopMargin });

        if (i > 0)
        {
            stored.firstHeader = samples[i - 1].firstHeader + samples[i - 1].channels;
            stored.firstPoint = samples[i - 1].endPoint();
        }
    }

    return samples;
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
