#pragma once

// A piano-like instrument: every key sounds, a strike decays whether the key is held or not, and velocity
// sets both its level and its brightness. It has no editor; its parameters are its state.
//
// A strike peaks at -6 dBFS at velocity 127 and 27 dB lower at velocity 1 (about -30 dBFS at 16). Most
// of the hammer's energy dies within a tenth of a second; the rest, 16.5 dB below the peak, rings on and
// falls by 60 dB in 10 s at middle C, an octave sooner two octaves up. Releasing a key damps it within
// half a second, unless Sustain is on: then strikes ring on. Like many struck and plucked instruments it
// takes no notice of all notes off or all sound off. So a soft take of the usual plan peaks near -30 dBFS while its
// whole-take RMS is near -50 dBFS. Each partial is an exact multiple of the key's equal-tempered pitch (A = 440 Hz).
//
// Like a sampler that refills its sample buffers whenever it is activated, it ignores the notes that
// arrive within its first Wake-up milliseconds of audio after a host activates or resets it. Its Dead key,
// when there is one, never sounds.
#include "rig/RigProcessor.h"

namespace qelo::rig
{
namespace piano
{
constexpr int voiceCount = 16;
constexpr int partialCount = 8;
constexpr int cyclePoints = 2048; ///< Where a strike's waveform is looked at to find its peak.
constexpr double loudestPeakDb = -6.0, velocityRangeDb = 27.0;
constexpr double hammerShare = 0.85, hammerSeconds = 0.06;
constexpr double ringSecondsAtMiddleC = 10.0, ringHalvesPerOctaves = 2.0;
constexpr double damperSeconds = 0.5; ///< To fall by 60 dB once the key is released.
constexpr double silentLevel = 1.0e-6;
constexpr double highestPartialPerRate = 0.45;
constexpr int longestWakeUpMs = 1000;
constexpr int noDeadKey = -1;
constexpr int midiEventBytes = 4096;
constexpr auto twoPi = juce::MathConstants<double>::twoPi;

inline double peakAt (int velocity)
{
    return juce::Decibels::decibelsToGain (loudestPeakDb - velocityRangeDb * (127 - velocity) / 126.0);
}

/** Per frame, to fall by 60 dB in `seconds`. */
inline double fallPerFrame (double seconds, double rate)
{
    return std::pow (0.001, 1.0 / (seconds * rate));
}

struct EveryNote final : juce::SynthesiserSound
{
    bool appliesToNote (int) override { return true; }
    bool appliesToChannel (int) override { return true; }
};

class Voice final : public juce::SynthesiserVoice
{
public:
    explicit Voice (const juce::AudioParameterBool& sustainToUse) : sustain (sustainToUse) {}

    bool canPlaySound (juce::SynthesiserSound*) override { return true; }
    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}

    void startNote (int key, float floatVelocity, juce::SynthesiserSound*, int) override
    {
        const auto rate = getSampleRate();
        const auto velocity = juce::jlimit (1, 127, juce::roundToInt (floatVelocity * 127.0f));
        const auto hertz = juce::MidiMessage::getMidiNoteInHertz (key);

        // Harder strikes bring out the upper partials.
        const auto brightness = 0.15 + 0.85 * velocity / 127.0;

        for (int partial = 1; partial <= partialCount; ++partial)
        {
            const auto audible = hertz * partial < highestPartialPerRate * rate;
            weights[(size_t) partial - 1] = audible ? std::pow (brightness, partial - 1) / partial : 0.0;
        }

        auto cyclePeak = 0.0;

        for (int point = 0; point < cyclePoints; ++point)
            cyclePeak = std::max (cyclePeak, std::abs (partialSum (twoPi * point / cyclePoints)));

        for (auto& weight : weights)
            weight *= peakAt (velocity) / cyclePeak;

        phase = 0.0;
        step = twoPi * hertz / rate;
        hammer = hammerShare;
        ring = 1.0 - hammerShare;
        hammerFall = std::exp (-1.0 / (hammerSeconds * rate));
        ringFall =
            fallPerFrame (ringSecondsAtMiddleC * std::pow (2.0, -(key - 60) / (12.0 * ringHalvesPerOctaves)), rate);
    }

    void stopNote (float, bool allowTailOff) override
    {
        if (! allowTailOff)
            return clearCurrentNote();

        if (sustain.get())
            return;

        const auto damper = fallPerFrame (damperSeconds, getSampleRate());
        hammerFall = std::min (hammerFall, damper);
        ringFall = std::min (ringFall, damper);
    }

    using SynthesiserVoice::renderNextBlock;

    void renderNextBlock (juce::AudioBuffer<float>& output, int start, int frames) override
    {
        if (! isVoiceActive())
            return;

        for (int frame = start; frame < start + frames; ++frame)
        {
            const auto level = hammer + ring;

            if (level < silentLevel)
                return clearCurrentNote();

            const auto sample = partialSum (phase);

            for (int channel = 0; channel < output.getNumChannels(); ++channel)
                output.addSample (channel, frame, (float) (level * sample));

            phase = std::fmod (phase + step, twoPi);
            hammer *= hammerFall;
            ring *= ringFall;
        }
    }

private:
    const juce::AudioParameterBool& sustain;

    double partialSum (double atPhase) const
    {
        auto sum = 0.0;

        for (size_t partial = 0; partial < weights.size(); ++partial)
            sum += weights[partial] * std::sin ((double) (partial + 1) * atPhase);

        return sum;
    }

    std::array<double, partialCount> weights {};
    double phase = 0.0, step = 0.0;
    double hammer = 0.0, ring = 0.0, hammerFall = 1.0, ringFall = 1.0;
};

class PianoSynth final : public juce::Synthesiser
{
public:
    explicit PianoSynth (const juce::AudioParameterBool& sustain)
    {
        addSound (new EveryNote);
        setMinimumRenderingSubdivisionSize (1, true);

        for (int i = 0; i < voiceCount; ++i)
            addVoice (new Voice (sustain));
    }

private:
    void handleMidiEvent (const juce::MidiMessage& message) override
    {
        if (! message.isAllNotesOff() && ! message.isAllSoundOff())
            Synthesiser::handleMidiEvent (message);
    }
};
} // namespace piano

class Piano final : public RigProcessor
{
public:
    /** The parameters in this order: Sustain, Wake-up (ms), Dead key (-1 for none). */
    explicit Piano (int wakeUpMs = 0)
        : RigProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo()))
    {
        addParameter (sustain);
        addParameter (
            wakeUp = new juce::AudioParameterInt ({ "wakeUp", 1 }, "Wake-up", 0, piano::longestWakeUpMs, wakeUpMs));
        addParameter (deadKey = new juce::AudioParameterInt ({ "deadKey", 1 }, "Dead key", piano::noDeadKey, 127,
                                                             piano::noDeadKey));
    }

    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }

    void prepareToPlay (double newRate, int) override
    {
        rate = newRate;
        synth.setCurrentPlaybackSampleRate (rate);
        heard.ensureSize (piano::midiEventBytes);
        reset();
    }

    /** Silences every strike: a host's reset is the one thing that does. Then the piano wakes up again. */
    void reset() override
    {
        synth.allNotesOff (0, false);
        framesAsleep = (juce::int64) (wakeUp->get() * rate / 1000.0);
    }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        buffer.clear();
        heard.clear();

        for (const auto event : midi)
        {
            const auto message = event.getMessage();
            const auto asleep = event.samplePosition < framesAsleep;

            if (! message.isNoteOn() || (! asleep && message.getNoteNumber() != deadKey->get()))
                heard.addEvent (message, event.samplePosition);
        }

        framesAsleep = std::max<juce::int64> (0, framesAsleep - buffer.getNumSamples());
        synth.renderNextBlock (buffer, heard, 0, buffer.getNumSamples());
    }

    void getStateInformation (juce::MemoryBlock& state) override
    {
        juce::MemoryOutputStream out (state, false);
        out.writeBool (sustain->get());
        out.writeInt (wakeUp->get());
        out.writeInt (deadKey->get());
    }

    void setStateInformation (const void* data, int size) override
    {
        juce::MemoryInputStream in (data, (size_t) size, false);
        *sustain = in.readBool();
        *wakeUp = in.readInt();
        *deadKey = in.readInt();
    }

private:
    juce::AudioParameterBool* sustain = new juce::AudioParameterBool ({ "sustain", 1 }, "Sustain", false);
    juce::AudioParameterInt* wakeUp = nullptr;
    juce::AudioParameterInt* deadKey = nullptr;
    piano::PianoSynth synth { *sustain };
    double rate = 48000.0;
    juce::int64 framesAsleep = 0;
    juce::MidiBuffer heard;
};
} // namespace qelo::rig
