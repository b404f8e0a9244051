#include "support/Fluidsynth.h"

#include "support/Scratch.h"
#include "support/Tools.h"

namespace qelo::test
{
juce::File generalMidiSoundFont()
{
    return juce::File ("/usr/share/sounds/sf2/TimGM6mb.sf2");
}

juce::File writeMidiFile (const juce::File& file, const juce::MidiMessageSequence& events)
{
    constexpr int ticksPerQuarter = 480;
    constexpr double ticksPerSecond = ticksPerQuarter * 2.0; // At the default tempo.

    auto track = events;

    for (auto* event : track)
        event->message.setTimeStamp (event->message.getTimeStamp() * ticksPerSecond);

    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (ticksPerQuarter);
    midi.addTrack (track);

    juce::MemoryOutputStream bytes;

    if (! midi.writeTo (bytes) || ! file.replaceWithData (bytes.getData(), bytes.getDataSize()))
        throw std::runtime_error ("Could not write the MIDI file");

    return file;
}

juce::StringArray fluidsynthArguments (const juce::File& soundFont, const juce::File& midi, const juce::File& wav,
                                       int sampleRate)
{
    auto arguments = juce::StringArray::fromTokens ("-ni -R0 -C0 -O s24 -r " + juce::String (sampleRate), false);
    arguments.addArray (
        juce::StringArray { "-F", wav.getFullPathName(), soundFont.getFullPathName(), midi.getFullPathName() });
    return arguments;
}

Audio fluidsynthNote (const PlayedNote& note, const juce::File& soundFont)
{
    return fluidsynthNotes ({ note }, soundFont).front();
}

std::vector<Audio> fluidsynthNotes (const std::vector<PlayedNote>& notes, const juce::File& soundFont)
{
    const auto sampleRate = notes.front().sampleRate;
    juce::MidiMessageSequence events;
    std::vector<juce::Range<int>> spans;

    for (int frame = 0; const auto& note : notes)
    {
        const auto start = (double) frame / sampleRate;
        events.addEvent (juce::MidiMessage::programChange (1, note.program), start);
        events.addEvent (juce::MidiMessage::noteOn (1, note.key, (juce::uint8) note.velocity), start);
        events.addEvent (juce::MidiMessage::noteOff (1, note.key), start + note.heldSeconds);
        events.addEvent (juce::MidiMessage::allSoundOff (1), start + note.seconds);

        spans.emplace_back (frame, frame + juce::roundToInt (note.seconds * sampleRate));
        frame = spans.back().getEnd() + sampleRate / 10; // A pause, so that no note reaches into the next.
    }

    const ScratchFolder scratch;
    const auto midi = writeMidiFile (scratch / "notes.mid", events), wav = scratch / "notes.wav";

    // Full gain in place of the default fifth. Without a default bank, a SoundFont that fails to load is silent.
    juce::StringArray arguments { "-g", "1", "-o", "synth.default-soundfont=" };
    arguments.addArray (fluidsynthArguments (soundFont, midi, wav, sampleRate));
    toolOutput ("fluidsynth", arguments);

    auto audio = readTestWav (wav).audio;
    audio.setSize (audio.getNumChannels(), spans.back().getEnd(), true, true);
    std::vector<Audio> played;

    for (const auto span : spans)
        played.push_back (slice (audio, span.getStart(), span.getLength()));

    return played;
}
} // namespace qelo::test
