#include "Benchmark.h"
#include "support/Fluidsynth.h"
#include "support/SamplerRig.h"
#include "support/Tools.h"

#include <ctime>

namespace qelo::bench
{
namespace
{
using test::SamplerRig;

constexpr int voices = 48;
constexpr int seconds = 60;
constexpr int blockFrames = 256;
constexpr int lowestNote = 36;
constexpr int velocity = 100;
constexpr int rounds = 3;

/** A file of its own for every key, with an envelope, to be played at another rate than its own. */
juce::Array<ZevuraVegion> makeLoopedRegions (SamplerRig& rig)
{
    juce::Array<ZevuraVegion> regions;

    for (int i = 0; i < voices; ++i)
    {
        auto region = rig.regionOf (test::noise (2, 88200, 0.1f, i + 1), 44100);
        region.keyLow = region.keyHigh = lowestNote + i;
        region.rootKey = region.keyLow + i % 7 - 3;
        region.hasLoop = true;
        region.loopStart = 20000;
        region.loopEnd = 80000 + i;
        region.ampEnvelopeEnabled = true;
        region.ampSustainPercent = 70.0f;
        regions.add (region);
    }

    return regions;
}

double playerCpuSeconds()
{
    // A player steals a voice beyond 32 held notes, so two of them share the notes.
    std::array<SamplerRig, 2> rigs;
    const auto rigFor = [&] (int voice) -> SamplerRig& { return rigs[(size_t) voice % rigs.size()]; };
    const auto regions = makeLoopedRegions (rigs[0]);

    for (auto& rig : rigs)
        require (rig.load (regions) == voices, "Not every zone loaded.");

    for (int i = 0; i < voices; ++i)
        rigFor (i).noteOn (lowestNote + i, velocity);

    test::Audio block (2, blockFrames);
    const auto start = std::clock();

    for (int frame = 0; frame < seconds * SamplerRig::rate; frame += blockFrames)
        for (auto& rig : rigs)
            rig.renderInto (block);

    const auto used = (double) (std::clock() - start) / CLOCKS_PER_SEC;

    // The read-out names a player's newest voice, so ending them from the top shows that each has lasted.
    for (int i = voices; --i >= 0;)
    {
        auto& rig = rigFor (i);
        require (test::peakOf (rig.render (blockFrames)) > 0.01f && rig.player.lastPlayedZone == i, "A voice died.");
        rig.noteOff (lowestNote + i);
        rig.render (SamplerRig::rate / 2);
    }

    return used;
}

/** Holds the notes, and ends with one more, for which fluidsynth logs how many voices it found playing. */
juce::MidiMessageSequence heldNotes (int notes)
{
    // The organ sustains, and takes just one mono voice for each note.
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::programChange (1, test::GeneralMidi::organ));

    for (int i = 0; i < notes; ++i)
        track.addEvent (juce::MidiMessage::noteOn (1, lowestNote + i, (juce::uint8) velocity));

    track.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 1), seconds);
    track.addEvent (juce::MidiMessage::allSoundOff (1), seconds);
    track.addEvent (juce::MidiMessage::allSoundOff (2), seconds);
    return track;
}

double fluidsynthCpuSeconds (int notes)
{
    const test::ScratchFolder folder;
    const auto midi = test::writeMidiFile (folder / "notes.mid", heldNotes (notes)), wav = folder / "notes.wav";

    juce::StringArray arguments { "-c", "LC_ALL=C; TIMEFORMAT='cpu %U %S'; { time fluidsynth -v \"$@\"; } 2>&1",
                                  "bash" };
    arguments.addArray (test::fluidsynthArguments (test::generalMidiSoundFont(), midi, wav, SamplerRig::rate));

    const auto log = juce::StringArray::fromLines (test::toolOutput ("bash", arguments));
    int voicesAtEnd = -1;
    double used = 0.0;

    for (const auto& line : log)
    {
        const auto words = juce::StringArray::fromTokens (line, false);

        if (words[1] == "noteon")
            voicesAtEnd = words[words.size() - 1].getIntValue();
        else if (words[0] == "cpu")
            used = words[1].getDoubleValue() + words[2].getDoubleValue();
    }

    const auto lastSecond =
        test::slice (test::readTestWav (wav).audio, (seconds - 1) * SamplerRig::rate, SamplerRig::rate);
    require (voicesAtEnd == notes && (notes == 0 || test::rmsOf (lastSecond) > 0.01),
             "fluidsynth held " + juce::String (voicesAtEnd) + " voices to the end, or was silent.");
    return used;
}

void printUpdateTimes()
{
    SamplerRig rig;
    auto region = rig.regionOf (test::noise (2, 1000));
    juce::Array<ZevuraVegion> regions;

    for (const int count : { 2048, 8192, 32768 })
    {
        while (regions.size() < count)
        {
            region.id = newRegionId();
            regions.add (region);
        }

        require (rig.load (regions) == count, "Not every zone loaded.");
        double best = std::numeric_limits<double>::max();

        for (int round = 0; round < rounds; ++round)
            best = std::min (best, wallSeconds ([&] { rig.player.updateRegionParameters (regions); }));

        std::printf ("parameter update of %d regions: %.2f ms\n", count, best * 1000.0);
    }
}

/** The player's CPU time for 48 looping stereo voices over fluidsynth's for 48 held notes. What fluidsynth
    spends without any note, on starting and on writing its file, is not counted against it. */
double measureSampler()
{
    printUpdateTimes();

    double player = std::numeric_limits<double>::max(), playing = player, idle = player;

    for (int round = 0; round < rounds; ++round)
    {
        player = std::min (player, playerCpuSeconds());
        playing = std::min (playing, fluidsynthCpuSeconds (voices));
        idle = std::min (idle, fluidsynthCpuSeconds (0));
    }

    std::printf ("CPU time for %d voices over %d s, best of %d:\n", voices, seconds, rounds);
    std::printf ("    sample player %.3f s\n", player);
    std::printf ("    fluidsynth    %.3f s (%.3f s in all, %.3f s without notes)\n", playing - idle, playing, idle);
    return player / (playing - idle);
}

const Benchmark samplerBenchmark ("sampler", measureSampler);
} // namespace
} // namespace qelo::bench
