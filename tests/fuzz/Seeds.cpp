#include "fuzz/Seeds.h"

#include "core/Json.h"
#include "model/NoteNames.h"
#include "project/ProjectFile.h"
#include "samples/Riff.h"
#include "samples/WavWriter.h"
#include "support/PackBuilders.h"
#include "support/Scratch.h"

#include <stdexcept>

namespace qelo::fuzz
{
namespace
{
using namespace test::bytes;

// A large multisample: every key of a piano in eight layers, each played three times.
constexpr int lowestKey = 21, highestKey = 108;
constexpr int layers = 8, roundRobins = 3;

/** The frames of the tone that the fuzz targets put beside an input for it to refer to. */
constexpr int fixtureFrames = 256;

/** SFZ text counts middle C as C4, an octave above the program's own names. */
std::string sfzNoteName (int key)
{
    return noteName (key + 12).toLowerCase().toStdString();
}

/** The layer's highest velocity; the layers share 1 to 127 evenly. */
int layerTop (int layer)
{
    return (layer + 1) * 127 / layers;
}

//==============================================================================
/** A fading tone, a different one in each channel. */
juce::AudioBuffer<float> tone (int channels, int frames, int sampleRate)
{
    juce::AudioBuffer<float> audio (channels, frames);

    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < frames; ++i)
        {
            const double seconds = (double) i / sampleRate;
            const double phase = juce::MathConstants<double>::twoPi * 110.0 * (channel + 2) * seconds;
            audio.setSample (channel, i, (float) (0.8 * std::exp (-3.0 * seconds) * std::sin (phase)));
        }

    return audio;
}

std::string bytesOf (const juce::MemoryBlock& block)
{
    return { static_cast<const char*> (block.getData()), block.getSize() };
}

WavMetadataChunk metadataChunk (const char (&id)[5], const std::string& content)
{
    return { riff::id (id), juce::MemoryBlock (content.data(), content.size()) };
}

std::string words (std::initializer_list<juce::uint32> values)
{
    std::string text;

    for (const auto value : values)
        text += number (value, 4);

    return text;
}

/** A sampler chunk with a unity note and loops of {type, first frame, last frame}. */
WavMetadataChunk samplerChunk (int unityNote, juce::uint32 pitchFraction,
                               std::initializer_list<std::array<juce::uint32, 3>> loops)
{
    auto content =
        words ({ 0, 0, 20833, (juce::uint32) unityNote, pitchFraction, 0, 0, (juce::uint32) loops.size(), 0 });

    for (juce::uint32 cue = 1; const auto& [type, first, last] : loops)
        content += words ({ cue++, type, first, last, 0, 0 });

    return metadataChunk ("smpl", content);
}

WavMetadataChunk cueChunk (std::initializer_list<juce::uint32> frames)
{
    auto content = number (frames.size(), 4);

    for (juce::uint32 cue = 1; const auto frame : frames)
        content += words ({ cue++, frame }) + "data" + words ({ 0, 0, frame });

    return metadataChunk ("cue ", content);
}

/** A LIST of text chunks, each ended by a zero. */
WavMetadataChunk listChunk (const std::string& type, std::initializer_list<std::pair<const char*, std::string>> items)
{
    auto content = type;

    for (const auto& [id, value] : items)
        content += chunk (id, value + '\0');

    return metadataChunk ("LIST", content);
}

std::string wavFile (const PcmFormat& format, int frames, const WavMetadata& metadata)
{
    juce::MemoryOutputStream stream;
    WavWriter writer (stream, format, metadata);

    if (! writer.write (tone (format.channels, frames, format.sampleRate), 0, frames) || ! writer.finish())
        throw std::runtime_error ("A WAV seed could not be written.");

    return bytesOf (stream.getMemoryBlock());
}

std::vector<Seed> wavSeeds()
{
    const auto info = listChunk ("INFO", { { "INAM", "Grand C3 v96" },
                                           { "ISFT", "Recorder 4.2" },
                                           { "ICMT", "Room mics, 24 bit" },
                                           { "ICRD", "2024-05-17" } });
    const auto labels =
        listChunk ("adtl", { { "labl", words ({ 1 }) + "Attack" }, { "labl", words ({ 2 }) + "Loop" } });
    const auto instrument = metadataChunk ("inst", std::string ("\x3c\xfb\x00\x30\x48\x01\x7f", 7));
    const auto acid = metadataChunk ("acid", words ({ 0x1 }) + number (60, 2) + number (0x8000, 2) + words ({ 0, 4 })
                                                 + number (4, 2) + number (4, 2) + words ({ 0x42f00000 }));
    const auto broadcast =
        metadataChunk ("bext", padded ("Piano C3, close pair", 256) + padded ("Studio A", 32) + padded ("REF000123", 32)
                                   + "2024-05-1714:03:22" + std::string (8, '\0') + number (1, 2)
                                   + std::string (254, '\0') + "A=PCM,F=96000,W=24,M=mono\r\n");
    const auto ixml = metadataChunk ("iXML", "<?xml version=\"1.0\"?><BWFXML><PROJECT>Grand</PROJECT>"
                                             "<SCENE>C3</SCENE><TAKE>2</TAKE></BWFXML>");

    // Long enough to be read in more than one block. Only the last is long enough for the pitch to be measured
    // at several places, which is slow at high rates, so it has a low one.
    return {
        { "stereo24-looped.wav",
          wavFile ({ 48000, 2, 24 }, 9000,
                   { samplerChunk (60, 0, { { 0, 3000, 8999 } }), cueChunk ({ 0, 3000 }), labels, info }) },
        { "mono24-ping-pong.wav",
          wavFile ({ 96000, 1, 24 }, 9000,
                   { broadcast, ixml, samplerChunk (48, 0x40000000, { { 1, 2000, 8000 } }), instrument, acid }) },
        { "quad24.wav", wavFile ({ 44100, 4, 24 }, 3000, { samplerChunk (72, 0, {}), info }) },
        { "stereo32-float.wav",
          wavFile ({ 44100, 2, 32, true }, 6000, { samplerChunk (64, 0, { { 0, 100, 5900 } }) }) },
        { "stereo16-two-loops.wav",
          wavFile ({ 44100, 2, 16 }, 10000,
                   { cueChunk ({ 1000, 5000, 9000 }), samplerChunk (55, 0, { { 0, 1000, 4999 }, { 1, 5000, 8999 } }),
                     info }) },
        { "mono16-long.wav", wavFile ({ 22050, 1, 16 }, 40000, { samplerChunk (45, 0, { { 0, 20000, 39000 } }) }) },
        { "rf64-24.wav", rf64 (format (1, 2, 48000, 24), std::string (6 * 9000, '\x11'), 6 * 9000) },
    };
}

//==============================================================================
/** A decaying sine of a period in samples, followed by the 46 zero points that a SoundFont keeps after each. */
void addSf2Sample (Sf2& font, const std::string& name, int frames, int period, int rootKey, Sf2::Type type,
                   int link = 0, bool isLooped = false)
{
    const auto start = (juce::uint32) font.smpl.size();

    for (int i = 0; i < frames; ++i)
        font.smpl.push_back ((short) (20000.0 * std::exp (-2.0 * i / frames)
                                      * std::sin (juce::MathConstants<double>::twoPi * i / period)));

    font.smpl.insert (font.smpl.end(), 46, 0);

    const auto end = start + (juce::uint32) frames;
    font.headers.push_back ({ .name = name,
                              .start = start,
                              .end = end,
                              .startLoop = isLooped ? end - (juce::uint32) (8 * period) : start,
                              .endLoop = isLooped ? end - 8 : start,
                              .rate = 44100,
                              .pitch = rootKey,
                              .correction = (rootKey % 5) - 2,
                              .link = link,
                              .type = type });
}

/** A piano of stereo pairs in two layers, strings of looped mono samples, a kit of one-shots, and a preset that
    plays the piano and the strings together. */
std::string soundFont()
{
    using enum Sf2::Op;

    Sf2 font;
    font.smpl.clear();
    font.headers.clear();
    font.bankName = "Studio Set";

    Sf2::Zones piano { { { attack, -12000 }, { decay, 2000 }, { sustain, 960 }, { release, 1500 } } };
    constexpr int pairs = 8, pianoSpan = 11;

    for (int pair = 0; pair < pairs; ++pair)
    {
        const int root = 30 + pair * pianoSpan, first = (int) font.headers.size();
        const auto name = "Piano " + std::to_string (root);
        addSf2Sample (font, name + "L", 2400, 40 + pair * 3, root, Sf2::left, first + 1);
        addSf2Sample (font, name + "R", 2400, 41 + pair * 3, root, Sf2::right, first);

        for (const auto& [low, high, loss] : { std::array { 0, 80, 60 }, std::array { 81, 127, 0 } })
            for (const auto& [half, side] : { std::pair { first, -500 }, std::pair { first + 1, 500 } })
                piano.push_back ({ { keys, root - 5, root + 5 },
                                   { velocities, low, high },
                                   { pan, side },
                                   { attenuation, loss },
                                   { sample, half } });
    }

    Sf2::Zones strings { { { attack, -3000 }, { release, -2000 }, { modes, 1 } } };

    for (int voice = 0; voice < 6; ++voice)
    {
        const int root = 40 + voice * 12;
        addSf2Sample (font, "Strings " + std::to_string (root), 1600, 30 + voice, root, Sf2::mono, 0, true);
        strings.push_back ({ { keys, root - 6, root + 5 },
                             { fineTune, voice - 3 },
                             { loopStartOffset, voice },
                             { sample, (int) font.headers.size() - 1 } });
    }

    Sf2::Zones kit;

    for (int drum = 0; drum < 10; ++drum)
    {
        addSf2Sample (font, "Drum " + std::to_string (drum), 700, 8 + drum, 36 + drum, Sf2::mono);
        kit.push_back ({ { keys, 36 + drum, 36 + drum },
                         { pan, drum * 80 - 400 },
                         { scaleTuning, 0 },
                         { rootKey, 36 + drum },
                         { sample, (int) font.headers.size() - 1 } });
    }

    font.instruments = { piano, strings, kit };
    font.presets = { { { { instrument, 0 } } },
                     { { { attenuation, 20 } }, { { keys, 0, 127 }, { instrument, 1 } } },
                     { { { instrument, 2 } } },
                     { { { keys, 21, 108 }, { instrument, 0 } },
                       { { keys, 48, 96 }, { coarseTune, 12 }, { instrument, 1 } } } };
    return font.build();
}

//==============================================================================
/** Key-switched sustains in every layer and round robin, a release sample for every key, and a layer of looped
    pads, in the headers, inheritance and notations that real instruments use. */
std::string sfzInstrument()
{
    std::string text =
        "// Grand piano: " + std::to_string (highestKey - lowestKey + 1) + " keys, " + std::to_string (layers)
        + " layers, " + std::to_string (roundRobins) + " round robins\r\n"
        + "<control>\r\ndefault_path=./ // beside this file\r\nlabel_cc64=Sustain\r\n"
        + "<global> ampeg_attack=0.002 ampeg_decay=1.5 ampeg_sustain=40 ampeg_release=0.8 amp_veltrack=100\r\n";

    text += "<master> sw_lokey=c1 sw_hikey=d1 sw_default=c1 volume=-2\r\n";

    for (int layer = 0; layer < layers; ++layer)
        for (int take = 1; take <= roundRobins; ++take)
        {
            text += "<group> sw_last=c1 lovel=" + std::to_string (layer == 0 ? 1 : layerTop (layer - 1) + 1)
                    + " hivel=" + std::to_string (layerTop (layer)) + " seq_length=" + std::to_string (roundRobins)
                    + " seq_position=" + std::to_string (take)
                    + " qelo_recorded_velocity=" + std::to_string (layerTop (layer) - 4) + "\r\n";

            for (int key = lowestKey; key <= highestKey; ++key)
                text += "<region> sample=a.wav key=" + (key % 3 == 0 ? sfzNoteName (key) : std::to_string (key))
                        + " tune=" + std::to_string (key % 7 - 3) + " offset=" + std::to_string (take)
                        + " end=" + std::to_string (fixtureFrames - 1 - layer) + "\r\n";
        }

    text += "<master> volume=-12\r\n<group> trigger=release rt_decay=2 ampeg_release=0.3\r\n";

    for (int key = lowestKey; key <= highestKey; ++key)
        text += "<region> sample=\"A.WAV\" lokey=" + std::to_string (key) + " hikey=" + std::to_string (key)
                + " pitch_keycenter=" + std::to_string (key) + " loop_mode=one_shot\n";

    text += "<master> sw_last=d1\n<group> loop_mode=loop_continuous qelo_ping_pong=1 loop_type=alternate\n";

    for (int key = lowestKey; key <= highestKey; key += 3)
        text += "<region> sample=.\\a.wav lokey=" + std::to_string (key) + " hikey=" + std::to_string (key + 2)
                + " pitch_keycenter=" + std::to_string (key + 1) + " loop_start=" + std::to_string (key % 50)
                + " loop_end=" + std::to_string (200 + key % 50) + " pan=" + std::to_string (key % 41 - 20) + "\n";

    return text;
}

//==============================================================================
/** Voices of stereo and mono keybanks over shared audio blocks, as a pack of several instruments has them. */
std::string pack()
{
    constexpr int banks = 10, frames = 1200;
    std::string blocks, grand, soft, pad;

    for (int bank = 0; bank < banks; ++bank)
    {
        const auto id = std::to_string (bank);
        blocks += ppf::block ("L" + id, points (frames, bank)) + ppf::block ("R" + id, points (frames, bank + 50));

        const auto range = ppf::element ("centerNote", noteName (36 + bank * 6).toStdString())
                           + ppf::element ("noteLimitLo", noteName (33 + bank * 6).toStdString())
                           + ppf::element ("noteLimitHi", noteName (38 + bank * 6).toStdString());
        const auto stereo = ppf::sample ("LEFT", "L" + id) + ppf::sample ("RIGHT", "R" + id);

        grand += ppf::keybank (stereo, range + ppf::element ("velocityLimitLo", "64"));
        soft += ppf::keybank (stereo, range + ppf::element ("velocityLimitHi", "63"));
        pad +=
            ppf::keybank (ppf::sample ("MONO", "L" + id, ppf::element ("loopEndPoint", std::to_string (frames - 10))),
                          range + ppf::element ("samplingFrequency", "48000"));
    }

    return ppf::pack (blocks + ppf::voice ("Grand", grand + soft) + ppf::voice ("Soft &amp; Warm", soft)
                      + ppf::voice ("Pad", pad));
}

//==============================================================================
/** A pack's mapping of every take of a large multisample, in which the two files beside it have their zones. */
std::string mappingFile()
{
    juce::Array<juce::var> zones;

    const auto zone = [&] (const juce::String& name, int root, int low, int high, int bottom, int top, bool isLooped)
    {
        auto properties = json::object ({ { "source_name", name },
                                          { "root_midi", root },
                                          { "key_min", low },
                                          { "key_max", high },
                                          { "velocity_min_playable", bottom },
                                          { "velocity_max", top },
                                          { "sample_start_frame", 0 },
                                          { "sample_end_frame_inclusive", fixtureFrames - 1 } });

        if (isLooped)
        {
            properties.getDynamicObject()->setProperty ("loop_start_frame", 16);
            properties.getDynamicObject()->setProperty ("loop_end_frame_inclusive", 240);
            properties.getDynamicObject()->setProperty ("loop_mode", "forward");
        }
        else
        {
            properties.getDynamicObject()->setProperty ("loop_mode_raw", 3);
        }

        zones.add (properties);
    };

    for (int key = lowestKey; key <= highestKey; ++key)
        for (int layer = 0; layer < layers / 2; ++layer)
            zone ("Takes\\Grand_" + juce::String (key) + "_v"
                      + juce::String (layerTop (2 * layer + 1)).paddedLeft ('0', 3) + ".wav",
                  key, key, key, layer * 32 + 1, layer * 32 + 32, layer % 2 == 0);

    zone ("Takes\\a.wav", 48, 21, 59, 1, 127, true);
    zone ("b.wav", 72, 60, 108, 1, 127, false);

    const auto document = json::object ({ { "display_name", "Grand Piano" },
                                          { "properties_hex", "0a1b2c3d4e5f60718293a4b5c6d7e8f9" },
                                          { "zones", zones } });
    return juce::JSON::toString (document, false).toStdString();
}

//==============================================================================
/** The take files of a capture as the capture names them: the note in octaves from middle C as C3, then the
    velocity played and, for a round robin, its number. */
juce::String takeName (int note, int velocity, int take)
{
    return "Kridlo_" + noteName (note) + "_v" + juce::String (velocity).paddedLeft ('0', 3)
           + (take > 1 ? "_take" + juce::String (take) : juce::String());
}

/** The project of a finished capture of the plan. Its first take is the file beside the input; the others are
    missing there. */
ProjectContent capturedProject (const CapturePlan& plan, const juce::File& folder)
{
    ProjectContent content { .plan = plan };

    for (int note = plan.firstMidiNote; note <= plan.lastMidiNote; note += plan.semitoneInterval)
        for (const auto& band : plan.velocityBands)
            for (int take = 1; take <= plan.roundRobinTakes; ++take)
            {
                const auto name = takeName (note, band.playedVelocity(), take) + ".wav";

                content.regions.add ({ .id = newRegionId(),
                                       .wav = content.regions.isEmpty() ? folder.getChildFile ("a.wav")
                                                                        : folder.getChildFile ("samples/" + name),
                                       .rootKey = note,
                                       .keyLow = note - plan.semitoneInterval / 2,
                                       .keyHigh = note + (plan.semitoneInterval - 1) / 2,
                                       .velocityLow = band.low,
                                       .velocityHigh = band.high,
                                       .zevuraVate = 48000,
                                       .frameCount = 96000 + note * 10,
                                       .hasLoop = plan.autoLoop,
                                       .loopStart = 24000,
                                       .loopEnd = 90000,
                                       .originalWav = folder.getChildFile ("Originals/" + name),
                                       .loopCrossfadeFrames = 256,
                                       .loopQuality = 0.92f,
                                       .gainDb = -1.5f,
                                       .recordedMidiVelocity = band.playedVelocity(),
                                       .recordedNoteOffFrame = 76800,
                                       .repeatIndex = take,
                                       .sourceName = name });
            }

    return content;
}

/** A project of the usual plan, and the crash-recovery copy of a capture with round robins that was cut off. */
std::vector<Seed> projects()
{
    const test::ScratchFolder scratch;
    const auto project = scratch / "Kridlo.qsproj", recovery = scratch / "recovery.qsproj";

    CapturePlan plan;
    plan.instrumentName = "Kridlo";
    plan.autoLoop = true;

    CapturePlan cutOff = plan;
    cutOff.instrumentName = u8"Křídlo";
    cutOff.roundRobinTakes = 2;
    auto unfinished = capturedProject (cutOff, scratch.root());
    unfinished.captureActive = true;
    unfinished.regions.removeRange (100, unfinished.regions.size());

    if (! writeProjectFile (project, capturedProject (plan, scratch.root()))
        || ! writeProjectFile (recovery, unfinished, RecoveryOrigin { project, scratch.root(), 1715950000000 }))
        throw std::runtime_error ("A project seed could not be written.");

    return { { "capture.qsproj", bytesOf (test::readBytes (project)) },
             { "recovery.qsproj", bytesOf (test::readBytes (recovery)) } };
}
} // namespace

std::map<std::string, std::vector<Seed>> makeLargeSeeds()
{
    return { { "wav", wavSeeds() },
             { "sf2", { { "studio-set.sf2", soundFont() } } },
             { "sfz", { { "grand.sfz", sfzInstrument() } } },
             { "ppf", { { "three-voices.ppf", pack() } } },
             { "mapping", { { "grand.json", mappingFile() } } },
             { "project", projects() } };
}
} // namespace qelo::fuzz
