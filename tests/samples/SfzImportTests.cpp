#include "WavBytes.h"
#include "core/Files.h"
#include "samples/StageTimes.h"
#include "samples/import/SfzImport.h"
#include "samples/import/SfzOpcodes.h"
#include "support/Signals.h"
#include "support/Test.h"
#include "support/Tools.h"

namespace qelo
{
namespace
{
using testing::ElementsAre;
using testing::FloatNear;
namespace bytes = test::bytes;

struct Sfz : testing::Test
{
    Sfz() { addSample ("a.wav"); }

    juce::File addSample (const juce::String& path)
    {
        return test::writeTestWav (scratch / path, test::noise (1, 1000));
    }

    ImportResult import (const juce::String& text)
    {
        EXPECT_TRUE (writeStore (scratch / "Piano.sfz", text).wasOk());
        return importSfzInstrument (scratch / "Piano.sfz");
    }

    void expectRefusal (const juce::String& text, const juce::String& messageStart)
    {
        const auto result = import (text);
        EXPECT_FALSE (result.ok);
        EXPECT_TRUE (result.regions.isEmpty());
        EXPECT_TRUE (result.czechMessage.isNotEmpty()) << result.message;
        EXPECT_TRUE (result.message.startsWith (messageStart)) << text.substring (0, 80) << "\n" << result.message;
    }

    test::ScratchFolder scratch;
};

juce::String repeated (const char* text, int times)
{
    return juce::String::repeatedString (text, times);
}

struct FileLoop
{
    int type = 0;
    juce::uint32 start = 0, last = 0;
};

/** A sampler chunk as a sample editor writes it: unity note, pitch fraction, then the loops. */
std::string samplerChunk (juce::uint32 unityNote, juce::uint32 pitchFraction, std::vector<FileLoop> loops = {})
{
    using bytes::number;
    auto content = std::string (12, '\0') + number (unityNote, 4) + number (pitchFraction, 4) + std::string (8, '\0')
                   + number (loops.size(), 4) + number (0, 4);

    for (const auto& loop : loops)
        content += number (0, 4) + number ((juce::uint64) loop.type, 4) + number (loop.start, 4) + number (loop.last, 4)
                   + number (0, 8);

    return bytes::chunk ("smpl", content);
}

/** 1000 frames of silence, mono at 48 kHz, with whatever chunks follow the audio. */
juce::File saveWavWith (const juce::File& file, const std::string& chunks)
{
    return bytes::save (
        file, bytes::wave (bytes::format (1, 1, 48000, 16) + bytes::chunk ("data", std::string (2000, '\0')) + chunks));
}

std::string bigEndian (juce::uint64 value, int width)
{
    auto text = bytes::number (value, width);
    std::ranges::reverse (text);
    return text;
}

std::string aiffChunk (const std::string& id, const std::string& content)
{
    return id + bigEndian (content.size(), 4) + content + std::string (content.size() % 2, '\0');
}

/** An AIFF's instrument chunk with its base note, detune and sustain loop between two markers, and those
    markers, as a sample editor writes them. */
std::string aiffInstrument (int baseNote, int detune, int playMode, juce::uint32 loopStart, juce::uint32 loopEnd)
{
    const auto marker = [] (int id, juce::uint32 position, const std::string& name)
    {
        return bigEndian ((juce::uint64) id, 2) + bigEndian (position, 4) + (char) name.size() + name
               + std::string ((name.size() + 1) % 2, '\0');
    };

    return aiffChunk ("MARK", bigEndian (2, 2) + marker (1, loopStart, "beg loop") + marker (2, loopEnd, "end"))
           + aiffChunk ("INST", std::string { (char) baseNote, (char) detune, 0, 127, 1, 127 } + bigEndian (0, 2)
                                    + bigEndian ((juce::uint64) playMode, 2) + bigEndian (1, 2) + bigEndian (2, 2)
                                    + std::string (6, '\0'));
}

/** The AIFF that sox makes of a WAV, with these chunks after its audio. */
juce::File saveAiffWith (const juce::File& wav, const juce::File& aiff, const std::string& chunks)
{
    test::toolOutput ("sox", { wav.getFullPathName(), aiff.getFullPathName() });
    juce::MemoryBlock content;
    aiff.loadFileAsData (content);
    std::string text ((const char*) content.getData(), content.getSize());
    text += chunks;
    text.replace (4, 4, bigEndian (text.size() - 8, 4));
    return bytes::save (aiff, text);
}

/** A FLAC as the reference encoder makes it of a WAV or an AIFF, keeping the chunks that describe the audio. */
juce::File encodeFlacKeepingChunks (const juce::File& source, const juce::File& flac)
{
    test::toolOutput ("flac", { "--silent", "--force", "--keep-foreign-metadata", source.getFullPathName(), "-o",
                                flac.getFullPathName() });
    return flac;
}
} // namespace

TEST_F (Sfz, KeysAreNumbersOrNotesWithMiddleCInOctaveFour)
{
    const std::pair<const char*, int> cases[] = {
        { " 62 ", 62 },         { "+200", 127 }, { "-3", 0 },
        { "c4", 60 },           { "C#4", 61 },   { "db4", 61 },
        { "bb3", 58 },          { "C-1", 0 },    { "b", 23 },
        { "h4", -7 },           { "", -7 },      { "99999999999999999999", 127 },
        { "c2147483647", 127 },
    };

    for (const auto& [text, key] : cases)
        EXPECT_EQ (parseSfzKey (text, -7), key) << text;
}

TEST_F (Sfz, EveryHonouredOpcodeReachesTheZone)
{
    const auto result = import (R"(<region> sample=a.wav KEY=62 lokey=c4 lovel=10 hivel=90 volume=-6.5dB pan=-150
        tune=+12.5 offset=20 end=999 loop_start=100 loop_end=199 loop_mode=no_loop ampeg_attack=0.25
        ampeg_sustain=150 seq_position=100 amp_veltrack=0 qelo_recorded_velocity=90 qelo_noteoff_frame=999
        <region>sample=a.wav end=-1 loop_start=-5 seq_position=0)");

    ASSERT_EQ (result.message, "SFZ imported: 2 playable zones (original WAV files are referenced read-only). 1 "
                               "round-robin take(s) (seq_position above 1) were imported; QELO alternates them.");
    const auto wav = scratch / "a.wav";

    // The format's release of 1 ms, as long as players make it.
    const auto defaultReleaseMs = (float) (1000.0 * stageTimes::playModeReleaseSeconds (0.001f, stageTimes::sfzFallDb));

    EXPECT_EQ (result.regions[0], (ZevuraVegion { .id = result.regions[0].id,
                                                  .wav = wav,
                                                  .rootKey = 62,
                                                  .keyLow = 60,
                                                  .keyHigh = 62,
                                                  .velocityLow = 10,
                                                  .velocityHigh = 90,
                                                  .zevuraVate = 48000,
                                                  .channels = 1,
                                                  .frameCount = 1000,
                                                  .hasLoop = true,
                                                  .loopStart = 100,
                                                  .loopEnd = 200,
                                                  .originalWav = wav,
                                                  .gainDb = -6.5f,
                                                  .recordedMidiVelocity = 90,
                                                  .recordedNoteOffFrame = 999,
                                                  .pan = -1.0f,
                                                  .tuneCents = 12.5f,
                                                  .startOffset = 20,
                                                  .endOffset = 1000,
                                                  .loopMode = LoopMode::noLoop,
                                                  .ampEnvelopeEnabled = true,
                                                  .ampAttackMs = 250.0f,
                                                  .ampDecayMs = 0.0f,
                                                  .ampReleaseMs = defaultReleaseMs,
                                                  .repeatIndex = 64,
                                                  .sourceName = "Piano.sfz: a.wav",
                                                  .imported = true }));
    EXPECT_EQ (result.regions[1], (ZevuraVegion { .id = result.regions[1].id,
                                                  .wav = wav,
                                                  .keyLow = 0,
                                                  .keyHigh = 127,
                                                  .zevuraVate = 48000,
                                                  .channels = 1,
                                                  .frameCount = 1000,
                                                  .originalWav = wav,
                                                  .sourceName = "Piano.sfz: a.wav",
                                                  .imported = true }));
    EXPECT_NE (result.regions[0].id, result.regions[1].id);
}

TEST_F (Sfz, RegionsInheritFromTheSectionsInForce)
{
    const auto result = import ("tune=1\r<control> sample=a.wav\r\n<control> hikey=100\n"
                                "< GLOBAL > volume=-6 <group> lokey=36 // hikey=40 <region>\n"
                                "<master> volume=3 <region>\n"
                                "<group> volume=-1 <region> hikey=80 hikey=90\n"
                                "<global> <region>");
    std::vector<std::array<float, 4>> found;

    for (const auto& region : result.regions)
        found.push_back ({ region.gainDb, (float) region.keyLow, (float) region.keyHigh, region.tuneCents });

    // The master replaces the global volume and ends the group before it; the next global ends the master.
    EXPECT_THAT (found, ElementsAre (ElementsAre (3.0f, 0.0f, 100.0f, 0.0f), ElementsAre (-1.0f, 0.0f, 90.0f, 0.0f),
                                     ElementsAre (0.0f, 0.0f, 100.0f, 0.0f)));
}

TEST_F (Sfz, AMasterReachesEveryRegionUnderItAndANewOneStartsAfresh)
{
    const auto result = import ("<global> volume=-10 pan=-50 <master> pan=30 volume=-6 cutoff=500\n"
                                "<group> lokey=40 <region> sample=a.wav <region> sample=a.wav key=50\n"
                                "<group> volume=-2 <region> sample=a.wav lokey=60\n"
                                "<master> tune=7 <region> sample=a.wav hikey=70\n"
                                "<global> <region> sample=a.wav lokey=80");
    std::vector<std::array<float, 5>> found;

    for (const auto& region : result.regions)
        found.push_back (
            { region.pan, region.gainDb, region.tuneCents, (float) region.keyLow, (float) region.keyHigh });

    EXPECT_THAT (found, ElementsAre (ElementsAre (0.3f, -6.0f, 0.0f, 40.0f, 127.0f),
                                     ElementsAre (0.3f, -6.0f, 0.0f, 50.0f, 50.0f),
                                     ElementsAre (0.3f, -2.0f, 0.0f, 60.0f, 127.0f),
                                     ElementsAre (-0.5f, -10.0f, 7.0f, 0.0f, 70.0f),
                                     ElementsAre (0.0f, 0.0f, 0.0f, 80.0f, 127.0f)));
    EXPECT_TRUE (result.message.endsWith ("ignored: cutoff. Original SFZ and WAV files remain unchanged."))
        << result.message;
}

/** A key stands for the range and root of its own section, and replaces those of the sections above it. */
TEST_F (Sfz, AKeyReplacesTheRangeAndRootItInherits)
{
    const std::pair<const char*, std::array<int, 3>> cases[] = {
        { "<group> lokey=36 hikey=40 <region> sample=a.wav key=60", { 60, 60, 60 } },
        { "<group> lokey=36 hikey=40 pitch_keycenter=38 <region> sample=a.wav key=c5", { 72, 72, 72 } },
        { "<group> key=60 <region> sample=a.wav lokey=55", { 55, 60, 60 } },
        { "<group> key=60 <region> sample=a.wav lokey=55 hikey=65 pitch_keycenter=58", { 55, 65, 58 } },
        { "<master> key=50 <group> hikey=52 <region> sample=a.wav", { 50, 52, 50 } },
        { "<group> key=60 lokey=58 <region> sample=a.wav", { 58, 60, 60 } },
        { "<group> lokey=36 <region> sample=a.wav key=60 hikey=62", { 60, 62, 60 } },
    };

    for (const auto& [text, keys] : cases)
    {
        const auto result = import (text);
        ASSERT_TRUE (result.ok) << text << "\n" << result.message;
        const auto& region = result.regions[0];
        EXPECT_EQ ((std::array { region.keyLow, region.keyHigh, region.rootKey }), keys) << text;
    }
}

TEST_F (Sfz, RegionsThatPlayAlikeBecomeOneLouderRegion)
{
    const auto result = import ("<group> volume=-3 <region> sample=a.wav <region> sample=a.wav\n"
                                "<region> sample=a.wav pan=20 <region> sample=a.wav seq_position=2\n"
                                "<group> volume=-3 <region> sample=a.wav");
    std::vector<std::array<float, 3>> found;

    for (const auto& region : result.regions)
        found.push_back ({ region.gainDb, region.pan, (float) region.repeatIndex });

    EXPECT_THAT (found, ElementsAre (ElementsAre (FloatNear (-3.0f + 9.5424f, 0.001f), 0.0f, 1.0f),
                                     ElementsAre (-3.0f, 0.2f, 1.0f), ElementsAre (-3.0f, 0.0f, 2.0f)));
    EXPECT_TRUE (result.message.startsWith ("SFZ imported: 3 playable zones")) << result.message;
}

/** A player sounds a region by its key switch, its controller range and its trigger too, which a zone cannot hold.
    Two regions that differ in one are never sounded together, and each keeps its own level. */
TEST_F (Sfz, OnlyRegionsAlikeInEveryOpcodeInForcePlayAsOne)
{
    const float twice = 20.0f * std::log10 (2.0f);
    const std::pair<const char*, std::vector<float>> cases[] = {
        { "<region> sample=a.wav sw_last=36 <region> sample=a.wav sw_last=37", { 0.0f, 0.0f } },
        { "<region> sample=a.wav hicc64=63 <region> sample=a.wav locc64=64", { 0.0f, 0.0f } },
        { "<region> sample=a.wav volume=-3 <region> sample=a.wav volume=-3 trigger=release", { -3.0f, -3.0f } },
        { "<region> sample=a.wav lochan=10 hichan=10 <region> sample=a.wav", { 0.0f, 0.0f } },
        { "<group> sw_last=36 <region> sample=a.wav <group> sw_last=37 <region> sample=a.wav", { 0.0f, 0.0f } },
        { "<master> sw_last=36 <region> sample=a.wav <master> sw_last=37 <region> sample=a.wav", { 0.0f, 0.0f } },
        { "<master> sw_last=36 <region> sample=a.wav <global> <region> sample=a.wav", { 0.0f, 0.0f } },
        { "<group> sw_last=36 volume=-3 <region> sample=a.wav <group> <region> sample=a.wav sw_last=36 volume=-3",
          { -3.0f + twice } },
        { "<master> trigger=release <region> sample=a.wav <master> trigger=release <region> sample=a.wav", { twice } },
    };

    for (const auto& [text, gains] : cases)
    {
        const auto result = import (text);
        std::vector<float> found;

        for (const auto& region : result.regions)
            found.push_back (region.gainDb);

        EXPECT_EQ (found.size(), gains.size()) << text;

        for (size_t i = 0; i < std::min (found.size(), gains.size()); ++i)
            EXPECT_NEAR (found[i], gains[i], 0.001f) << text;
    }
}

/** A player opens the file that a path finds, so spellings of one file sound it together, and never other files. */
TEST_F (Sfz, RegionsAreAlikeByTheFileTheirSampleFinds)
{
    addSample ("Vzorky/b.wav");
    const float twice = 20.0f * std::log10 (2.0f), thrice = 20.0f * std::log10 (3.0f);
    const std::pair<const char*, std::vector<float>> cases[] = {
        { "<region> sample=a.wav <region> sample=A.WAV <region> sample=./a.wav", { thrice } },
        { "<region> sample=Vzorky/b.wav <region> sample=vzorky\\B.wav <region> sample=\"./Vzorky//b.wav\"",
          { thrice } },
        { "<region> sample=Vzorky/b.wav <region> default_path=Vzorky sample=b.wav", { twice } },
        { "<region> sample=Vzorky/../a.wav <region> default_path=Vzorky sample=../A.wav", { twice } },
        { "<region> sample=a.wav <region> sample=Vzorky/b.wav", { 0.0f, 0.0f } },
        { "<region> sample=a.wav <region> sample=./A.wav pan=10", { 0.0f, 0.0f } },
    };

    for (const auto& [text, gains] : cases)
    {
        const auto result = import (text);
        std::vector<float> found;

        for (const auto& region : result.regions)
            found.push_back (region.gainDb);

        EXPECT_EQ (found.size(), gains.size()) << text << "\n" << result.message;

        for (size_t i = 0; i < std::min (found.size(), gains.size()); ++i)
            EXPECT_NEAR (found[i], gains[i], 0.001f) << text;
    }
}

TEST_F (Sfz, SamplesAreFoundHoweverTheirPathsAreSpelled)
{
    const auto piano = addSample (u8"Vzorky/Můj klavír C4.wav");
    const auto odd = addSample ("Vzorky/x key=1.wav");
    const auto flac = scratch / "a.flac";
    test::toolOutput ("sox", { piano.getFullPathName(), flac.getFullPathName() });

    const std::pair<juce::String, juce::File> cases[] = {
        { u8"sample=Vzorky/Můj klavír C4.wav  lokey=60", piano },
        { u8"sample=.\\VZORKY\\MŮJ KLAVÍR c4.WAV", piano },
        { "sample=\"Vzorky//x key=1.wav\" // a comment", odd },
        { u8"default_path=vzorky\\ sample=Můj klavír C4.wav", piano },
        { "default_path=Vzorky sample=../a.flac", flac },
        { "default_path=Elsewhere sample=" + piano.getFullPathName(), piano },
    };

    for (const auto& [opcodes, file] : cases)
    {
        const auto result = import ("<region>" + opcodes);
        ASSERT_TRUE (result.ok) << result.message;
        EXPECT_TRUE (isSameFile (result.regions[0].wav, file)) << opcodes;
        EXPECT_EQ (result.regions[0].frameCount, 1000);
    }
}

TEST_F (Sfz, IgnoredOpcodesAreNamedOnceInTheOrderMet)
{
    const auto result = import ("<group> cutoff=1 <group> sample=a.wav trigger=attack pitch_keytrack=0 seq_length=2\n"
                                "<region> pitch_keytrack=100 sw_last=1 loop_mode=loop_continuous ampeg_decay=1\n"
                                "<region> loop_mode=one_shot fileg_hold=1");

    EXPECT_EQ (result.message,
               "SFZ imported: 2 playable zones (original WAV files are referenced read-only). WARNING: source "
               "behaviour is not fully reproduced. These trigger, envelope, filter, switch or performance opcodes were "
               "ignored: sw_last, trigger, fileg_hold, loop_mode, pitch_keytrack. Original SFZ and WAV files remain "
               "unchanged.");
}

TEST_F (Sfz, WhatAZoneCannotHoldStopsTheWholeImport)
{
    expectRefusal ("", "SFZ file is empty or unreadable.");
    expectRefusal ("<group> sample=a.wav", "No readable WAV regions");

    const juce::String good = "<region> sample=a.wav\n";
    const std::pair<const char*, const char*> cases[] = {
        { "  #include \"x.sfz\"", "SFZ preprocessor directives" },
        { "<region\n>", "SFZ has an incomplete section tag." },
        { "<region> key=1", "SFZ region has no sample." },
        { "<region> sample=x\\gone.wav", "SFZ sample is missing or unreadable: x\\gone.wav. Import stopped" },
        { "<region> sample=Piano.sfz", "SFZ sample is missing or unreadable" },
        { "<region> sample=gone.wav hirand=1", "Random SFZ sample selection" },
        { "xfout_hivel=1", "SFZ velocity crossfade" },
        { "amp_veltrack=0", "SFZ uses a velocity gain curve" },
        { "amp_veltrack=50 qelo_recorded_velocity=90", "SFZ uses a velocity gain curve" },
    };

    for (const auto& [text, message] : cases)
        expectRefusal (good + good + text, message);

    for (const auto* opcodes : { "lokey=61 hikey=60", "lovel=2 hivel=1", "volume=1e99", "pan=nan", "tune=-inf",
                                 "offset=1000", "offset=4294967297", "end=1000", "end=-2", "end=2147483647",
                                 "offset=10 end=9", "qelo_recorded_velocity=128", "qelo_noteoff_frame=1000" })
        expectRefusal (good + good + opcodes, "SFZ region has invalid mapping or playback parameters.");
}

TEST_F (Sfz, HostileTextCannotHangTheImportOrFillTheMemory)
{
    expectRefusal ("<global> sample=a.wav" + repeated ("<region>", 100001), "SFZ file is too large.");
    expectRefusal ("<global> sample=a.wav x=" + repeated ("y", 4000000) + repeated ("<region>", 90000),
                   "SFZ file is too large.");
    expectRefusal ("<region> sample=" + repeated ("x/", 1000000), "SFZ sample is missing or unreadable");

    std::string generated;

    for (int region = 0; region < 90000; ++region)
        generated += "<region> sample=*" + std::to_string (region) + "\n";

    expectRefusal (juce::String (generated), "This SFZ generates its sounds (sample=*0, sample=*1, ");

    EXPECT_TRUE (import ("<region> sample=a.wav x=" + repeated (" ", 1000000) + repeated ("y", 1000000)).ok);

#if ! JUCE_WINDOWS
    test::toolOutput ("mkfifo", { (scratch / "pipe.wav").getFullPathName() });
    expectRefusal ("<region> sample=pipe.wav", "SFZ sample is missing or unreadable");
#endif
}

TEST_F (Sfz, ASampleGivesTheRootNoteAndLoopThatTheOpcodesLeaveOpen)
{
    saveWavWith (scratch / "looped.wav", samplerChunk (67, 0x40000000, { { 0, 100, 199 }, { 0, 5, 9 } }));
    saveWavWith (scratch / "swings.wav", samplerChunk (300, 0, { { 1, 0, 1000 } }));
    saveWavWith (scratch / "backwards.wav", samplerChunk (40, 0, { { 2, 100, 199 } }));
    saveWavWith (scratch / "inverted.wav", samplerChunk (40, 0, { { 0, 199, 100 } }));
    saveWavWith (scratch / "cut.wav", samplerChunk (40, 0, { { 0, 100, 199 } }).substr (0, 50));
    saveWavWith (scratch / "plain.wav", bytes::chunk ("LIST", "INFO"));

    struct Case
    {
        const char* opcodes;
        int rootKey;
        float tuneCents;
        bool hasLoop;
        int loopStart, loopEnd, loopMode;
    };

    const Case cases[] = {
        { "sample=looped.wav", 60, 0, true, 100, 200, LoopMode::forward },
        { "sample=looped.wav loop_mode=no_loop", 60, 0, false, 0, 0, LoopMode::noLoop },
        { "sample=looped.wav loop_mode=one_shot", 60, 0, false, 0, 0, LoopMode::noLoop },
        { "sample=swings.wav loop_mode=one_shot", 60, 0, false, 0, 0, LoopMode::noLoop },
        { "sample=looped.wav loop_mode=one_shot loop_start=10 loop_end=19", 60, 0, true, 10, 20, LoopMode::noLoop },
        { "sample=looped.wav loop_mode=loop_sustain", 60, 0, true, 100, 200, LoopMode::forward },
        { "sample=looped.wav loop_start=10 loop_end=19", 60, 0, true, 10, 20, LoopMode::forward },
        { "sample=looped.wav loop_start=150", 60, 0, true, 150, 200, LoopMode::forward },
        { "sample=looped.wav loop_end=299", 60, 0, true, 100, 300, LoopMode::forward },
        { "sample=looped.wav pitch_keycenter=sample", 67, -25, true, 100, 200, LoopMode::forward },
        { "sample=looped.wav key=40 tune=10 pitch_keycenter=Sample", 67, -15, true, 100, 200, LoopMode::forward },
        { "sample=looped.wav pitch_keycenter=61", 61, 0, true, 100, 200, LoopMode::forward },
        { "sample=swings.wav pitch_keycenter=sample", 60, 0, true, 0, 1000, LoopMode::pingPong },
        { "sample=swings.wav loop_start=10", 60, 0, true, 10, 1000, LoopMode::forward },
        { "sample=backwards.wav pitch_keycenter=sample", 40, 0, false, 0, 0, LoopMode::forward },
        { "sample=inverted.wav", 60, 0, false, 0, 0, LoopMode::forward },
        { "sample=cut.wav pitch_keycenter=sample", 60, 0, false, 0, 0, LoopMode::forward },
        { "sample=plain.wav pitch_keycenter=sample loop_start=10", 60, 0, false, 10, 0, LoopMode::forward },
        { "sample=plain.wav pitch_keycenter=sample key=10", 10, 0, false, 0, 0, LoopMode::forward },
        { "sample=cut.wav key=d#0 pitch_keycenter=sample", 15, 0, false, 0, 0, LoopMode::forward },
        // A region takes what its headers give as if it were its own.
        { "<group> key=10 <region> sample=plain.wav pitch_keycenter=sample", 10, 0, false, 0, 0, LoopMode::forward },
        { "<group> pitch_keycenter=sample <region> sample=plain.wav key=10", 10, 0, false, 0, 0, LoopMode::forward },
        // A lower key is a lower pitch_keycenter, and a lower pitch_keycenter=sample replaces a higher key.
        { "<global> pitch_keycenter=sample <group> key=10 <region> sample=looped.wav", 10, 0, true, 100, 200,
          LoopMode::forward },
        { "<global> key=10 <group> pitch_keycenter=sample <region> sample=looped.wav", 67, -25, true, 100, 200,
          LoopMode::forward },
        { "<control> pitch_keycenter=sample <region> sample=plain.wav", 60, 0, false, 0, 0, LoopMode::forward },
        { "<global> loop_mode=one_shot <group> <region> sample=looped.wav", 60, 0, false, 0, 0, LoopMode::noLoop },
        { "<group> loop_mode=no_loop <region> sample=looped.wav loop_mode=loop_continuous", 60, 0, true, 100, 200,
          LoopMode::forward },
        { "<group> loop_mode=one_shot <region> sample=plain.wav <group> <region> sample=looped.wav", 60, 0, true, 100,
          200, LoopMode::forward },
        { "sample=a.wav pitch_keycenter=sample", 60, 0, false, 0, 0, LoopMode::forward },
    };

    for (const auto& expected : cases)
    {
        // Opcodes alone are those of one region; a text with headers is checked by its last region.
        const juce::String text (expected.opcodes);
        const auto result = import (text.containsChar ('<') ? text : "<region> " + text);
        ASSERT_TRUE (result.ok) << expected.opcodes << ": " << result.message;
        const auto& region = result.regions.getLast();

        EXPECT_EQ (std::tuple (region.rootKey, region.tuneCents, region.hasLoop, region.loopStart, region.loopEnd,
                               region.loopMode),
                   std::tuple (expected.rootKey, expected.tuneCents, expected.hasLoop, expected.loopStart,
                               expected.loopEnd, expected.loopMode))
            << expected.opcodes;
    }
}

TEST_F (Sfz, AGeneralMidiSetConvertedByAnotherProgramImports)
{
    test::toolOutput ("env",
                      { "QT_QPA_PLATFORM=offscreen", "polyphone", "-3", "-i", "/usr/share/sounds/sf2/TimGM6mb.sf2",
                        "-d", scratch.root().getFullPathName(), "-o", "set" });
    const auto files = scratch.root().findChildFiles (juce::File::findFiles, true, "*.sfz");
    ASSERT_EQ (files.size(), 136);

    int alikeRegions = 0;

    for (const auto& file : files)
    {
        // The program writes each region as its own block of lines; a kit that plays a drum twice writes the
        // same block twice, and one region plays both.
        juce::StringArray blocks;

        for (const auto& block : juce::StringArray::fromTokens (file.loadFileAsString(), "<", ""))
            if (block.startsWith ("region>"))
                blocks.add (block.trim());

        const auto regionBlocks = blocks.size();
        blocks.removeDuplicates (false);
        alikeRegions += regionBlocks - blocks.size();

        const auto result = importSfzInstrument (file);
        EXPECT_TRUE (result.ok) << file.getFileName() << ": " << result.message;
        EXPECT_EQ (result.regions.size(), blocks.size()) << file.getFileName();
    }

    // As many as the SoundFont has zones that a preset plays twice.
    EXPECT_EQ (alikeRegions, 242);
}

/** The other program stores each sample's root note and loop in its WAV as well as in the opcodes. Left to the
    WAVs, they must be what a third program reads in the original SoundFont's sample headers. */
TEST_F (Sfz, ASetThatLeavesRootsAndLoopsToItsSamplesMatchesTheOriginalSoundFont)
{
    const auto original = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    test::toolOutput ("env", { "QT_QPA_PLATFORM=offscreen", "polyphone", "-3", "-i", original, "-d",
                               scratch.root().getFullPathName(), "-o", "set" });

    struct Header
    {
        int cents = 0; ///< At which the recording sounds.
        int loopStart = 0, loopEnd = 0;
    };

    std::map<juce::String, Header> headers;
    const auto dump = test::toolOutput ("sf2dump", { original });
    const auto dumpLines = juce::StringArray::fromLines (juce::String (dump));

    // Each header is two lines: "\tName (Depth: 16, SampleRate: 22500, Pitch: 79, Pitch Correction: 43" and
    // "\t\tStart: 0, End: 9320, Start Loop: 3924, End Loop: 7954".
    for (int i = 0; i + 1 < dumpLines.size(); ++i)
    {
        const auto& first = dumpLines[i];

        if (! first.startsWithChar ('\t') || ! first.contains (" (Depth: ") || ! first.contains ("Pitch Correction: "))
            continue;

        const auto& second = dumpLines[i + 1];
        const auto field = [] (const juce::String& line, const char* label)
        { return line.fromFirstOccurrenceOf (label, false, false).getIntValue(); };

        const auto name = first.substring (1).upToFirstOccurrenceOf (" (Depth: ", false, false);
        const auto correction = (int) (juce::int8) field (first, "Pitch Correction: "); // Printed as an unsigned byte.
        const auto start = field (second, "Start: ");
        headers[name] = { 100 * field (first, "Pitch: ") - correction, field (second, "Start Loop: ") - start,
                          field (second, "End Loop: ") - start };
    }

    ASSERT_EQ (headers.size(), 520u);
    int regions = 0, playedThrough = 0;

    for (const auto& file : scratch.root().findChildFiles (juce::File::findFiles, true, "*.sfz"))
    {
        juce::StringArray lines { "<control> pitch_keycenter=sample" };

        for (const auto& line : juce::StringArray::fromLines (file.loadFileAsString()))
            if (! line.startsWith ("loop_start=") && ! line.startsWith ("loop_end=") && ! line.startsWith ("tune=")
                && ! line.startsWith ("pitch_keycenter="))
                lines.add (line);

        ASSERT_TRUE (writeStore (file, lines.joinIntoString ("\n")).wasOk());
        const auto result = importSfzInstrument (file);
        ASSERT_TRUE (result.ok) << file.getFileName() << ": " << result.message;

        for (const auto& region : result.regions)
        {
            const auto name = region.wav.getFileNameWithoutExtension();
            ASSERT_TRUE (headers.contains (name)) << name;
            const auto& header = headers[name];

            EXPECT_NEAR (100.0f * (float) region.rootKey - region.tuneCents, (float) header.cents, 0.01f) << name;
            ++regions;

            // The drums and effects that the font plays through are said to with loop_mode=no_loop.
            if (region.loopMode == LoopMode::noLoop)
            {
                EXPECT_FALSE (region.hasLoop) << name;
                ++playedThrough;
                continue;
            }

            EXPECT_TRUE (region.hasLoop) << name;
            EXPECT_EQ (std::pair (region.loopStart, region.loopEnd), std::pair (header.loopStart, header.loopEnd))
                << name;
        }
    }

    // Of the 2,063 zones, a kit's second of a drum plays as one region with the first (242). Two zones of 5th Saw
    // Wave, whose layer a fifth up differs in the tuning that was taken out here, stay two: their filters differ.
    EXPECT_EQ (regions, 2063 - 242);
    EXPECT_EQ (playedThrough, 289);
}
} // namespace qelo

namespace qelo
{
namespace
{
struct Mapping
{
    int keyLow, keyHigh, rootKey;
    float tuneCents;

    bool operator== (const Mapping&) const = default;
};

Mapping mappingOf (const ZevuraVegion& region)
{
    return { region.keyLow, region.keyHigh, region.rootKey, region.tuneCents };
}

void PrintTo (const Mapping& mapping, std::ostream* out)
{
    *out << mapping.keyLow << ".." << mapping.keyHigh << " root " << mapping.rootKey << " tune " << mapping.tuneCents;
}
} // namespace

/** A player moves each region's keys and root by the offsets: the region that the text puts on c4 plays from
    MIDI note 48 after octave_offset=-1, at the pitch that its sample has there. */
TEST_F (Sfz, NoteAndOctaveOffsetsMoveEveryRegionAsAPlayerDoes)
{
    saveWavWith (scratch / "rooted.wav", samplerChunk (67, 0x40000000));

    const std::pair<const char*, Mapping> cases[] = {
        { "<control> octave_offset=-1 <region> sample=a.wav lokey=48 hikey=59 pitch_keycenter=55", { 36, 47, 43, 0 } },
        { "<control> note_offset=2 octave_offset=1 <region> sample=a.wav lokey=c4 hikey=e4", { 74, 78, 74, 0 } },
        { "<control> note_offset=12 <region> sample=a.wav", { 0, 127, 72, 0 } },
        { "<control> octave_offset=20 <region> sample=a.wav key=0", { 120, 120, 120, 0 } },
        { "<control> octave_offset=1 <region> sample=rooted.wav pitch_keycenter=sample lokey=60 hikey=72",
          { 72, 84, 79, -25 } },
        // A root pushed off the keyboard stays on its edge, and the tuning keeps every note's pitch.
        { "<control> note_offset=10 <region> sample=a.wav lokey=100 hikey=127 pitch_keycenter=125",
          { 110, 127, 127, -800 } },
        { "<control> note_offset=3 <global> note_offset=1 <region> sample=a.wav key=60 tune=5", { 61, 61, 61, 5 } },
    };

    for (const auto& [text, mapping] : cases)
    {
        const auto result = import (text);
        ASSERT_TRUE (result.ok) << text << "\n" << result.message;
        EXPECT_EQ (mappingOf (result.regions[0]), mapping) << text;
    }

    const auto moved = import ("<control> note_offset=-5 <region> sample=a.wav key=3 <region> sample=a.wav key=64");
    ASSERT_EQ (moved.regions.size(), 1);
    EXPECT_EQ (mappingOf (moved.regions[0]), (Mapping { 59, 59, 59, 0 }));
    EXPECT_TRUE (
        moved.message.contains (" 1 region(s) that note_offset / octave_offset move off the keyboard were left out."))
        << moved.message;
}

TEST_F (Sfz, TheOlderLoopSpellingsAreTheSameOpcodes)
{
    struct Case
    {
        const char* text;
        bool hasLoop;
        int loopStart, loopEnd, loopMode;
    };

    const Case cases[] = {
        { "<region> sample=a.wav loopstart=100 loopend=199", true, 100, 200, LoopMode::forward },
        { "<region> sample=a.wav loopstart=100 loop_end=199 loopmode=no_loop", true, 100, 200, LoopMode::noLoop },
        // Whichever comes later in a section wins, and a lower section's replaces a higher one's.
        { "<region> sample=a.wav loop_start=10 loopstart=20 loopend=99 loop_end=89", true, 20, 90, LoopMode::forward },
        { "<group> loopstart=10 loopend=99 <region> sample=a.wav loop_start=30", true, 30, 100, LoopMode::forward },
        { "<group> loop_start=10 loop_end=99 <region> sample=a.wav loopend=49", true, 10, 50, LoopMode::forward },
    };

    for (const auto& expected : cases)
    {
        const auto result = import (expected.text);
        ASSERT_TRUE (result.ok) << expected.text << "\n" << result.message;
        const auto& region = result.regions[0];

        EXPECT_EQ (std::tuple (region.hasLoop, region.loopStart, region.loopEnd, region.loopMode),
                   std::tuple (expected.hasLoop, expected.loopStart, expected.loopEnd, expected.loopMode))
            << expected.text;
    }

    EXPECT_EQ (import ("<region> sample=a.wav loopstart=1 loopend=9").message,
               "SFZ imported: 1 playable zones (original WAV files are referenced read-only).");
}

/** A FLAC keeps the root note and loop of the WAV or AIFF it was made from only when its encoder was told to. */
TEST_F (Sfz, ARootNoteIsTakenFromEveryKindOfFileThatNamesOne)
{
    const auto rooted = saveWavWith (scratch / "rooted.wav", samplerChunk (38, 0, { { 0, 100, 199 } }));
    const auto plain = saveWavWith (scratch / "plain.wav", {});
    const auto aiff = saveAiffWith (plain, scratch / "rooted.aif", aiffInstrument (41, 10, 2, 300, 600));
    saveAiffWith (plain, scratch / "plain.aif", {});
    encodeFlacKeepingChunks (rooted, scratch / "rooted.flac");
    encodeFlacKeepingChunks (aiff, scratch / "rootedAiff.flac");
    encodeFlacKeepingChunks (plain, scratch / "plain.flac");
    test::toolOutput ("flac", { "--silent", "--force", rooted.getFullPathName(), "-o",
                                (scratch / "stripped.flac").getFullPathName() });

    struct Case
    {
        const char* sample;
        int rootKey;
        float tuneCents;
        bool hasLoop;
        int loopStart, loopEnd, loopMode;
    };

    const Case cases[] = {
        { "rooted.flac", 38, 0, true, 100, 200, LoopMode::forward },
        { "rooted.aif", 41, 10, true, 300, 600, LoopMode::pingPong },
        { "rootedAiff.flac", 41, 10, true, 300, 600, LoopMode::pingPong },
        { "plain.flac", 60, 0, false, 0, 0, LoopMode::forward },
        { "stripped.flac", 60, 0, false, 0, 0, LoopMode::forward },
        { "plain.aif", 60, 0, false, 0, 0, LoopMode::forward },
    };

    for (const auto& expected : cases)
    {
        const auto result = import (juce::String ("<region> pitch_keycenter=sample sample=") + expected.sample);
        ASSERT_TRUE (result.ok) << expected.sample << ": " << result.message;
        const auto& region = result.regions[0];

        EXPECT_EQ (std::tuple (region.rootKey, region.tuneCents, region.hasLoop, region.loopStart, region.loopEnd,
                               region.loopMode),
                   std::tuple (expected.rootKey, expected.tuneCents, expected.hasLoop, expected.loopStart,
                               expected.loopEnd, expected.loopMode))
            << expected.sample;
        EXPECT_EQ (result.message.contains ("name no root note"), expected.rootKey == 60) << result.message;
    }

    EXPECT_EQ (import ("<group> pitch_keycenter=sample <region> sample=plain.flac <region> sample=rooted.flac "
                       "<region> sample=plain.wav <region> sample=plain.flac lokey=52")
                   .message,
               "SFZ imported: 4 playable zones (original WAV files are referenced read-only). These samples name no "
               "root note for pitch_keycenter=sample, so their regions play from key= or from 60 (C4): plain.flac, "
               "plain.wav.");
}

TEST_F (Sfz, GeneratedSoundsAreNamedAndMakeNoRegion)
{
    const auto mixed = import ("<region> sample=a.wav key=60 <region> sample=*sine <region> sample=*saw\n"
                               "<region> sample=*sine lokey=70 <region> sample=a.wav oscillator=on\n"
                               "<region> sample=*silence lorand=0.5 <region> sample=a.wav oscillator=off key=61");

    ASSERT_TRUE (mixed.ok) << mixed.message;
    EXPECT_EQ (mixed.regions.size(), 2);
    EXPECT_EQ (mixed.message, "SFZ imported: 2 playable zones (original WAV files are referenced read-only). 5 "
                              "region(s) that generate their sound (sample=*sine, sample=*saw, oscillator=on, "
                              "sample=*silence) were left out: generated sounds are not imported.");
    EXPECT_EQ (mixed.czechMessage,
               juce::String (u8"SFZ importováno: 2 hratelných zón (na původní soubory WAV se odkazuje jen pro čtení). "
                             u8"Vynechané oblasti, které svůj zvuk generují (sample=*sine, sample=*saw, oscillator=on, "
                             u8"sample=*silence): 5; generované zvuky se neimportují."));

    expectRefusal ("<global> ampeg_release=1 <region> sample=*noise <region> sample=*triangle default_path=x",
                   "This SFZ generates its sounds (sample=*noise, sample=*triangle) instead of playing samples, and "
                   "generated sounds are not imported. Original mapping preserved.");
}

/** The other program reads loops in both spellings; its keys stay where the text puts them, since it takes no
    offset of the incoming notes. */
TEST_F (Sfz, LoopsInEitherSpellingAreWhatAnotherProgramReads)
{
    test::writeTestWav (scratch / "pluck.wav", test::noise (1, 24000));
    const auto sfz = scratch / "Loops.sfz";
    ASSERT_TRUE (writeStore (sfz, "<region> sample=pluck.wav lokey=48 hikey=59 pitch_keycenter=55 loopstart=100 "
                                  "loopend=1999\n<region> sample=pluck.wav lokey=60 hikey=71 pitch_keycenter=65 "
                                  "loop_start=200 loop_end=2999 loop_mode=loop_continuous\n")
                     .wasOk());
    test::toolOutput ("env", { "QT_QPA_PLATFORM=offscreen", "polyphone", "-1", "-i", sfz.getFullPathName(), "-d",
                               scratch.root().getFullPathName(), "-o", "Loops" });

    // "Sample: pluck, Fine Tune: 0, Overriding Root Key: 55, Loop Start: 100, Loop End: 2000" and then
    // "Key range=48-59, Velocity range=None" for each zone.
    std::vector<std::array<int, 5>> theirs;
    const auto dump = juce::StringArray::fromLines (
        juce::String (test::toolOutput ("sf2dump", { (scratch / "Loops.sf2").getFullPathName() })));

    for (int i = 0; i + 1 < dump.size(); ++i)
        if (dump[i].contains ("Overriding Root Key: ") && dump[i + 1].contains ("Key range="))
        {
            const auto field = [&] (const juce::String& line, const char* label)
            { return line.fromFirstOccurrenceOf (label, false, false).getIntValue(); };
            const auto range = dump[i + 1].fromFirstOccurrenceOf ("Key range=", false, false);

            theirs.push_back ({ range.getIntValue(), range.fromFirstOccurrenceOf ("-", false, false).getIntValue(),
                                field (dump[i], "Overriding Root Key: "), field (dump[i], "Loop Start: "),
                                field (dump[i], "Loop End: ") });
        }

    std::vector<std::array<int, 5>> ours;

    for (const auto& region : importSfzInstrument (sfz).regions)
        ours.push_back ({ region.keyLow, region.keyHigh, region.rootKey, region.loopStart, region.loopEnd });

    EXPECT_THAT (theirs, ElementsAre (ElementsAre (48, 59, 55, 100, 2000), ElementsAre (60, 71, 65, 200, 3000)));
    EXPECT_EQ (ours, theirs);
}
} // namespace qelo
