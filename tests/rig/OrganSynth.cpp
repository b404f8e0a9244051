/*
 * Synthesises an organ from sine partials, with layers by velocity and takes by strike. noteOn
 * drops what the settings keep silent and passes the rest to the base class, which picks a voice.
 * The voice asks its owner for the next take, draws one period for each channel and then loops it
 * with interpolation until its level has fallen away. Voices read the owner's settings directly,
 * so setSettings silences them all and restarts the strike counts.
 */
#include "rig/OrganSynth.h"

#include <bit>

namespace qelo::rig
{
namespace
{
constexpr int voiceCount = 24;
constexpr int cycleFrames = 2048;
constexpr auto twoPi = juce::MathConstants<double>::twoPi;

/** The softest layer, from the fundamental up. Each further layer pulls out one more distant partial. */
constexpr std::array<double, 16> drawbars { 1.0, 0.35, 0.25, 0.15, 0.06, 0.05, 0.0, 0.04 };
constexpr double pulledDrawbar = 0.7;

/** How far a take's overtones may stray. Too little for one to outgrow the fundamental. */
constexpr double takeVariation = 0.3;

// 2048 / 12 gives 170 frames, a twelfth of a sine period, by which the second channel's overtones
// are shifted against the first's.
constexpr int stereoSpreadFrames = cycleFrames / 12;
// Stays below 0.5 of the sample rate, where partials would begin to alias.
constexpr double highestPartialPerRate = 0.47;
// This is -120 dB, where a voice is given up.
constexpr double silentLevel = 1.0e-6;

/** One period, and its first frame again for the interpolation. */
using Cycle = std::array<float, cycleFrames + 1>;

const Cycle sineCycle = []
{
    Cycle cycle {};

    for (size_t frame = 0; frame < cycle.size(); ++frame)
        cycle[frame] = (float) std::sin (twoPi * (double) frame / cycleFrames);

    return cycle;
}();

/** From 0 up to 1, and the same for the same arguments on every machine. */
double hashed (int a, int b, int c)
{
    // The final 1 matters: bits of 0 would stay 0 through every round.
    auto bits = ((std::uint64_t) a << 40) + ((std::uint64_t) b << 16) + (std::uint64_t) c + 1;

    for (int round = 0; round < 3; ++round)
        bits = (bits ^ (bits >> 29)) * 0x9e3779b97f4a7c15u;

    // The upper 24 bits divided by 2^24, so the largest result is still just below 1.
    return (double) (bits >> 40) / (double) (1 << 24);
}

/** One period of a layer's take for one channel, with a peak of 1. */
void drawCycle (Cycle& cycle, int layer, int take, int channel, int audiblePartials)
{
    cycle = sineCycle;

    for (int partial = 2; partial <= std::min (audiblePartials, (int) drawbars.size()); ++partial)
    {
        // Layer 0 uses the table as it is. Layer 1 raises partial 3 from 0.25 to 0.7, layer 2
        // raises partial 4, and so on.
        auto level = layer > 0 && partial == layer + 2 ? pulledDrawbar : drawbars[(size_t) partial - 1];

        // Take 0 stays exact, the others scale by 0.7 to 1.3, so a pulled partial reaches at most
        // 0.91. The 100 keeps this draw apart from the one for the offset.
        if (take > 0)
            level *= 1.0 + takeVariation * (2.0 * hashed (layer, take, 100 + partial) - 1.0);

        const auto offset = (int) (hashed (layer, take, partial) * cycleFrames) + channel * stereoSpreadFrames;

        // A whole number of sine periods fits the cycle, so the extra last frame equals the first
        // and the loop closes. Partials at level 0 are skipped.
        for (size_t frame = 0; level > 0.0 && frame < cycle.size(); ++frame)
            cycle[frame] += (float) level * sineCycle[(frame * (size_t) partial + (size_t) offset) % cycleFrames];
    }

    const auto range = juce::FloatVectorOperations::findMinAndMax (cycle.data(), cycle.size());
    juce::FloatVectorOperations::multiply (cycle.data(), 1.0f / std::max (range.getEnd(), -range.getStart()),
                                           cycle.size());
}

/** Each round of strikes has every take once, and starts with one that the round before does not foretell. */
int shuffledTake (int strike, int takes)
{
    const auto round = (unsigned) (strike / takes);
    // With 4 takes, round 0 plays 0 1 2 3, rounds 1 and 2 play 1 2 3 0, and round 3, with two bits
    // set, plays 2 3 0 1.
    return (strike + std::popcount (round)) % takes;
}

bool contains (const std::vector<int>& keys, int key)
{
    return std::ranges::find (keys, key) != keys.end();
}

int toMidiVelocity (float velocity)
{
    // Rounded, because a velocity such as 80 that was divided by 127 may come back slightly below
    // 80.
    return juce::roundToInt (velocity * 127.0f);
}

// The first match wins: a non-finite key stays so even when it is also listed as clipping.
float peakOfStrike (const InstrumentSettings& settings, int key, int velocity)
{
    if (contains (settings.nonFiniteKeys, key))
        return std::numeric_limits<float>::quiet_NaN();

    if (contains (settings.clippingKeys, key) || velocity >= settings.clippingFromVelocity)
        return InstrumentSettings::clippingPeak;

    return settings.peakAt (velocity);
}

// The one sound for all voices. Which notes are heard is decided earlier, in noteOn.
struct EveryNote final : juce::SynthesiserSound
{
    bool appliesToNote (int) override { return true; }
    bool appliesToChannel (int) override { return true; }
};
} // namespace

class OrganSynth::Voice final : public juce::SynthesiserVoice
{
public:
    explicit Voice (OrganSynth& owner) : organ (owner) {}

    bool canPlaySound (juce::SynthesiserSound*) override { return true; }
    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}

    void startNote (int key, float floatVelocity, juce::SynthesiserSound*, int) override
    {
        const auto& chosen = organ.settings;
        const auto velocity = toMidiVelocity (floatVelocity);
        const auto layer = chosen.layerAt (velocity);
        // Advances the key's strike count, so it is called once per note and not once per channel.
        const auto take = organ.nextTake (key);
        const auto periodsPerFrame = juce::MidiMessage::getMidiNoteInHertz (key) / getSampleRate();

        // At 48000 Hz a note of 4186 Hz has room for 22560 / 4186, so 5 partials; drawCycle caps
        // low notes at its 16 drawbars.
        for (size_t channel = 0; channel < cycles.size(); ++channel)
            drawCycle (cycles[channel], (int) layer, take, (int) channel,
                       (int) (highestPartialPerRate / periodsPerFrame));

        position = 0.0;
        // Table frames per output frame: 440 Hz at 48000 Hz gives about 18.8. The fmod keeps it
        // below one cycle, so a single subtraction is enough to wrap the position.
        step = std::fmod (periodsPerFrame, 1.0) * cycleFrames;
        peak = peakOfStrike (chosen, key, velocity);
        attack = 0.0;
        level = 1.0;
        fall = chosen.decaySeconds > 0.0 ? fallPerFrame (chosen.decaySeconds) : 1.0;
    }

    void stopNote (float, bool allowTailOff) override
    {
        // The smaller factor falls faster, so a release never slows down a note that is already
        // decaying quickly.
        if (allowTailOff && organ.settings.releaseSeconds > 0.0)
            fall = std::min (fall, fallPerFrame (organ.settings.releaseSeconds));
        else
            clearCurrentNote();
    }

    using SynthesiserVoice::renderNextBlock;

    void renderNextBlock (juce::AudioBuffer<float>& output, int start, int frames) override
    {
        if (! isVoiceActive())
            return;

        const auto attackStep = 1.0 / (InstrumentSettings::attackSeconds * getSampleRate());
        auto* const* channels = output.getArrayOfWritePointers();

        for (int frame = start; frame < start + frames; ++frame)
        {
            attack = std::min (1.0, attack + attackStep);
            level *= fall;

            // Frees the voice for new notes. A held note without decay keeps level 1 and does not
            // get here.
            if (level < silentLevel)
                return clearCurrentNote();

            const auto index = (size_t) position;
            const auto fraction = (float) (position - (double) index);
            const auto gain = peak * (float) (attack * level);

            for (size_t channel = 0; channel < cycles.size(); ++channel)
            {
                const auto& cycle = cycles[channel];
                // Adds, because the voices share the output, which needs a channel for each cycle.
                // index + 1 is at most 2048, the repeated first frame.
                channels[channel][frame] += gain * (cycle[index] + fraction * (cycle[index + 1] - cycle[index]));
            }

            if ((position += step) >= cycleFrames)
                position -= cycleFrames;
        }
    }

private:
    double fallPerFrame (double secondsFor60Db) const
    {
        // 0.001 is -60 dB. A decay of 1.5 s at 48000 Hz spreads it over 72000 frames, and the
        // voice ends at -120 dB after about twice that time.
        return std::pow (0.001, 1.0 / (secondsFor60Db * getSampleRate()));
    }

    OrganSynth& organ;
    std::array<Cycle, 2> cycles {};
    double position = 0.0, step = 0.0;
    double attack = 0.0, level = 0.0, fall = 1.0;
    float peak = 0.0f;
};

OrganSynth::OrganSynth()
{
    addSound (new EveryNote);
    // Lets the base class split a block at any frame, so notes start exactly where their MIDI
    // events lie.
    setMinimumRenderingSubdivisionSize (1, true);

    for (int i = 0; i < voiceCount; ++i)
        addVoice (new Voice (*this));
}

void OrganSynth::setSettings (InstrumentSettings newSettings)
{
    settings = std::move (newSettings);
    // Sounding notes still carry peaks and cycles from the old settings, so they are cut off.
    reset();
}

void OrganSynth::reset()
{
    // Channel 0 stands for all channels, and false means without a release.
    allNotesOff (0, false);
    strikesOfKey.fill (0);
}

void OrganSynth::noteOn (int channel, int key, float velocity)
{
    // The reset key itself makes no sound. Notes that soundsAt rejects take no voice and do not
    // count as strikes.
    if (key == settings.roundRobinResetKey)
        strikesOfKey.fill (0);
    else if (soundsAt (key, toMidiVelocity (velocity)))
        Synthesiser::noteOn (channel, key, velocity);
}

void OrganSynth::handleMidiEvent (const juce::MidiMessage& message)
{
    // The base class would let the notes ring out.
    if (message.isAllSoundOff())
        allNotesOff (message.getChannel(), false);
    else
        Synthesiser::handleMidiEvent (message);
}

/** The oldest voice, released ones first. The base class's search allocates. */
juce::SynthesiserVoice* OrganSynth::findVoiceToSteal (juce::SynthesiserSound*, int, int) const
{
    const auto goesFirst = [] (const juce::SynthesiserVoice* a, const juce::SynthesiserVoice* b)
    { return a->isKeyDown() != b->isKeyDown() ? b->isKeyDown() : a->wasStartedBefore (*b); };

    // Needs at least one voice, which the constructor provides.
    return *std::ranges::min_element (voices, goesFirst);
}

bool OrganSynth::soundsAt (int key, int velocity) const
{
    // The stray key sounds even outside the range, unless it is listed as silent. With
    // silentUpToVelocity at 20, velocity 20 is silent and 21 sounds.
    const auto isInRange = key >= settings.lowestKey && key <= settings.highestKey;

    return (isInRange || key == settings.strayKey) && ! contains (settings.silentKeys, key)
           && velocity > settings.silentUpToVelocity;
}

int OrganSynth::nextTake (int key)
{
    const auto strike = strikesOfKey[(size_t) key]++;
    // At least 1, as the remainders below would otherwise divide by 0.
    const auto takes = std::max (1, settings.roundRobinTakes);

    switch (settings.roundRobin)
    {
        case RoundRobin::alternating: return strike % takes;

        case RoundRobin::shuffled: return shuffledTake (strike, takes);

        // The bare count never repeats until a reset, so each strike is drawn differently.
        case RoundRobin::alwaysDifferent: return strike;

        case RoundRobin::none: break;
    }

    return 0;
}
} // namespace qelo::rig
