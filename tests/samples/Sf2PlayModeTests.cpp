#include "samples/import/Sf2Import.h"
#include "support/Fluidsynth.h"
#include "support/PackBuilders.h"
#include "support/SamplerRig.h"
#include "support/Test.h"

/** Small fonts imported and played in PLAY MODE's own sampler beside fluidsynth playing the file itself. */
namespace qelo::test
{
namespace
{
using namespace bytes;

constexpr int fileRate = 44100, period = 100, rate = SamplerRig::rate;

/** RMS levels in dB of 20 ms around each millisecond: over two periods of the lowest tone played. */
std::vector<double> levelsDb (const Audio& audio)
{
    constexpr int step = rate / 1000, window = rate / 50;
    std::vector<double> levels;

    for (int centre = 0; centre < audio.getNumSamples(); centre += step)
    {
        const auto start = std::clamp (centre - window / 2, 0, audio.getNumSamples() - window);
        const auto rms = audio.getRMSLevel (0, start, window);
        levels.push_back (juce::Decibels::gainToDecibels ((double) rms, -200.0));
    }

    return levels;
}

double secondsAt (std::size_t index)
{
    return (double) index / 1000.0;
}

/** The first moment from `from` on at which the level is at or below `db`; infinite when it never is. */
double firstAtOrBelow (const std::vector<double>& levels, double db, double from)
{
    for (auto i = (std::size_t) juce::roundToInt (from * 1000.0); i < levels.size(); ++i)
        if (levels[i] <= db)
            return secondsAt (i);

    return INFINITY;
}

double averageDb (const std::vector<double>& levels, double from, double to)
{
    double sum = 0.0;
    const auto first = (std::size_t) juce::roundToInt (from * 1000.0),
               end = (std::size_t) juce::roundToInt (to * 1000.0);

    for (auto i = first; i < end; ++i)
        sum += levels[i];

    return sum / (double) (end - first);
}

/** When each stage of a note held for `heldSeconds` ends, as a listener tells it, from the note's start: the attack
    at the peak, or where the level comes within 1 dB of it; the hold where it has fallen 2 dB below the peak; the
    decay where it has made nine tenths of its fall in dB to the sustain level; and the release where it has fallen
    40 dB below that. The margins keep clear of the ripple that a window leaves on a low tone. */
struct StageEnds
{
    double peak = 0.0, attack = 0.0, hold = 0.0, decay = 0.0, release = 0.0;

    StageEnds (const Audio& note, double heldSeconds)
    {
        const auto levels = levelsDb (note);
        const auto held = levels.begin() + juce::roundToInt (heldSeconds * 1000.0);
        const auto loudest = std::max_element (levels.begin(), held);
        const auto peakDb = *loudest;
        const auto sustainDb = averageDb (levels, heldSeconds - 0.1, heldSeconds - 0.02);

        peak = secondsAt ((std::size_t) (loudest - levels.begin()));
        attack = secondsAt ((std::size_t) (
            std::find_if (levels.begin(), held, [&] (double db) { return db >= peakDb - 1.0; }) - levels.begin()));
        hold = firstAtOrBelow (levels, peakDb - 2.0, attack);
        decay = firstAtOrBelow (levels, peakDb - 0.9 * (peakDb - sustainDb), attack);
        release = firstAtOrBelow (levels, sustainDb - 40.0, heldSeconds);
    }
};

struct Sf2PlayMode : testing::Test
{
    using enum Sf2::Op;

    ScratchFolder folder;
    Sf2 font;

    /** A tone of 441 Hz that loops, played by one instrument of `zones`. */
    juce::File save (std::vector<Sf2::Zone> zones)
    {
        font.bankName = std::string ("Tones", 6); // Other players want a name of even length.
        font.smpl.clear();

        for (int i = 0; i < period * 100; ++i)
            font.smpl.push_back ((short) std::lround (16000.0 * std::sin (2.0 * std::numbers::pi * i / period)));

        const auto frames = (juce::uint32) font.smpl.size();
        font.headers = { { .start = 0,
                           .end = frames,
                           .startLoop = period,
                           .endLoop = frames - period,
                           .rate = fileRate,
                           .pitch = 60 } };

        for (auto& zone : zones)
        {
            zone.push_back ({ modes, 1 });
            zone.push_back ({ sample, 0 });
        }

        font.instruments = { zones };
        font.presets = { { { { Sf2::instrument, 0 } } } };
        return bytes::save (folder / "Tones.sf2", font.build());
    }

    juce::Array<ZevuraVegion> import (const juce::File& file)
    {
        auto result = importSf2Instrument (file, folder / "imported");

        if (! result.ok)
            throw std::runtime_error (result.message.toStdString());

        return result.regions;
    }

    /** Each key played alone, held for `heldSeconds`, and `seconds` long with the release. */
    static std::vector<Audio> playMode (const juce::Array<ZevuraVegion>& regions, const std::vector<int>& keys,
                                        double heldSeconds, double seconds)
    {
        SamplerRig rig;

        if (rig.load (regions) != regions.size())
            throw std::runtime_error ("PLAY MODE did not take every region.");

        std::vector<Audio> notes;

        for (const auto key : keys)
        {
            const auto held = juce::roundToInt (heldSeconds * rate);
            auto note = rig.play (key, 127, held);
            rig.noteOff (key);
            const auto release = rig.render (juce::roundToInt (seconds * rate) - held);

            note.setSize (2, held + release.getNumSamples(), true);

            for (int channel = 0; channel < 2; ++channel)
                note.copyFrom (channel, held, release, channel, 0, release.getNumSamples());

            notes.push_back (note);
        }

        return notes;
    }

    static std::vector<Audio> fluidsynth (const juce::File& file, const std::vector<int>& keys, double heldSeconds,
                                          double seconds)
    {
        std::vector<PlayedNote> notes;

        for (const auto key : keys)
            notes.push_back ({ .key = key, .velocity = 127, .heldSeconds = heldSeconds, .seconds = seconds });

        return fluidsynthNotes (notes, file);
    }
};

/** Players turn a zone down by 0.4 of the attenuation that it states, and fonts are voiced on them. */
TEST_F (Sf2PlayMode, EachZoneIsAsMuchQuieterAsFluidsynthPlaysIt)
{
    const std::vector notes { 60, 61, 62, 63 };
    std::vector<Sf2::Zone> zones;

    for (const auto key : notes)
        zones.push_back ({ { keys, key, key }, { rootKey, key }, { attenuation, 100 * (key - 60) } });

    const auto file = save (zones);
    const auto original = fluidsynth (file, notes, 0.5, 0.5);
    const auto played = playMode (import (file), notes, 0.5, 0.5);

    const auto steadyDb = [] (const Audio& note) { return averageDb (levelsDb (note), 0.1, 0.4); };

    for (std::size_t i = 1; i < notes.size(); ++i)
    {
        SCOPED_TRACE (notes[i]);
        const auto fluidsynthDb = steadyDb (original[i]) - steadyDb (original[0]);
        EXPECT_NEAR (fluidsynthDb, -4.0 * (double) i, 0.1);
        EXPECT_NEAR (steadyDb (played[i]) - steadyDb (played[0]), fluidsynthDb, 0.5);
    }
}

/** A SoundFont's decay and release fall steadily in dB; PLAY MODE's decay eases into the sustain level. Each stage
    ends when fluidsynth ends it. */
TEST_F (Sf2PlayMode, EachStageOfTheEnvelopeEndsWhenFluidsynthEndsIt)
{
    constexpr double held = 2.5, seconds = 4.0;

    // Stages of 1 s, to a sustain 12 dB down.
    const auto file = save ({ { { attack, 0 }, { decay, 0 }, { sustain, 120 }, { release, 0 } } });
    const StageEnds original (fluidsynth (file, { 60 }, held, seconds)[0], held);
    const StageEnds played (playMode (import (file), { 60 }, held, seconds)[0], held);

    EXPECT_NEAR (played.peak, original.peak, 0.15);
    EXPECT_NEAR (played.decay - played.peak, original.decay - original.peak, 0.15 * (original.decay - original.peak));
    EXPECT_NEAR (played.release - held, original.release - held, 0.15 * (original.release - held));
}

/** Keys up the keyboard hold and decay for shorter times, as far as the zone's key scaling says: here the hold
    halves over two octaves and the decay over one. */
TEST_F (Sf2PlayMode, KeyScaledHoldAndDecayEndWhenFluidsynthEndsThem)
{
    constexpr double held = 3.0, seconds = 3.2;
    const std::vector notes { 36, 48, 60, 72, 84, 96 };

    const auto file =
        save ({ { { hold, -2400 }, { keynumToHold, 50 }, { decay, 0 }, { keynumToDecay, 100 }, { sustain, 480 } } });
    const auto regions = import (file);
    EXPECT_EQ (regions.size(), 128);
    const auto original = fluidsynth (file, notes, held, seconds);
    const auto played = playMode (regions, notes, held, seconds);

    for (std::size_t i = 0; i < notes.size(); ++i)
    {
        SCOPED_TRACE (notes[i]);
        const StageEnds fromFile (original[i], held), fromRegion (played[i], held);
        const auto holdSeconds = fromFile.hold - fromFile.attack, decaySeconds = fromFile.decay - fromFile.hold;

        EXPECT_NEAR (fromRegion.hold - fromRegion.attack, holdSeconds, 0.15 * holdSeconds);
        EXPECT_NEAR (fromRegion.decay - fromRegion.hold, decaySeconds, 0.15 * decaySeconds);
    }
}
} // namespace
} // namespace qelo::test
