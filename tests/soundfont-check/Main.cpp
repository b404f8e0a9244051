// Takes each preset of a SoundFont through the program's SF2 import and its SF2 export, lets fluidsynth play
// the preset from the original and from the export, plays the imported regions in PLAY MODE's own sampler with
// the same notes at the same times, and compares what each plays with the original: pitch, level at a hard and
// a softer velocity, each channel, and the level over the first 0.3 s. It compares both once more with the
// original as the import reads it, without the generators and modulators that the import passes over, so that
// what those add (filters, modulation, vibrato) is told apart from what the import, the export and PLAY MODE
// change; and PLAY MODE a third time with that copy's attenuation played at the full value that the import reads,
// where fluidsynth plays 0.4 of it, so that what the two readings make apart is told apart too. The export is
// played once more with its own attenuation at full value, to show how far two players that read it either way
// would play it apart.
//
//   soundfont_check FONT WORK_FOLDER [PRESET_INDEX...]
//   soundfont_check --own WORK_FOLDER         the same for small fonts of stacked zones that it makes itself
//   soundfont_check --measure WORK_FOLDER     checks the pitch measure on sox sines
//   soundfont_check --regions SF2 WORK_FOLDER  lists the regions that the import makes of a file
//
// It takes one preset at a time, so that a large bank needs little more memory than twice its size. When presets
// are named, WORK_FOLDER keeps each one's import, export, MIDI file and renderings, and its one-preset copies of
// the font, each of which holds all of the font's samples; a run over the whole font keeps only the tables.
// notes.tsv holds each note's figures and presets.tsv each preset's worst ones.
//
// fluidsynth plays at half gain, so that loud chords of layers do not clip. PLAY MODE is turned by the one gain
// that makes it as loud as fluidsynth on a plain zone (a centred looped sine at no attenuation), found anew on
// each run: all that is left is how the two play the font.

#include "Comparison.h"
#include "FontCopies.h"
#include "OwnFonts.h"
#include "PlayMode.h"
#include "exporters/InstrumentExport.h"
#include "samples/import/Sf2Import.h"
#include "samples/import/Sf2Tables.h"
#include "support/Fluidsynth.h"
#include "support/Signals.h"
#include "support/SoundFontCopies.h"
#include "support/Tools.h"

#include <juce_events/juce_events.h>

#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

namespace qelo::check
{
namespace
{
constexpr double leadSeconds = 0.1, heldSeconds = 0.8, silencedAfterSeconds = 1.3, slotSeconds = 1.4;
constexpr std::size_t mostKeysPerVelocity = 20;

/** fluidsynth's drum channel, counted from 1. */
constexpr int drumChannel = 10;

/** Every sampled root that the preset plays at full velocity and a key halfway to the next, at most
    `mostKeysPerVelocity` of them spread over its range; every key of a kit, where each key is a sound of its own. */
std::vector<int> keysToPlay (const std::string& font, bool isDrumKit)
{
    const auto tables = sf2::findTables (font);
    const auto zones = tables ? sf2::playedZones (*tables) : std::nullopt;
    std::set<int> keys;

    if (! zones)
        return {};

    for (const auto& zone : *zones)
    {
        if (zone.velocities.high < hardVelocity || zone.keys.isEmpty())
            continue;

        if (isDrumKit)
        {
            for (int key = zone.keys.low; key <= zone.keys.high; ++key)
                keys.insert (key);

            continue;
        }

        const auto sample = sf2::sampleAt (*tables, *zone.sample);
        auto root = zone.playback.rootKey != sf2::noRootKey ? zone.playback.rootKey
                    : sample                                ? sample->originalPitch
                                                            : 60;
        keys.insert (std::clamp (root, std::max (zone.keys.low, 12), std::min (zone.keys.high, 108)));
    }

    std::vector<int> played (keys.begin(), keys.end());

    if (! isDrumKit)
        for (std::size_t i = 0; i + 1 < keys.size(); ++i)
            if (const auto halfway = (played[i] + played[i + 1]) / 2; ! keys.contains (halfway))
                played.push_back (halfway);

    std::ranges::sort (played);

    if (isDrumKit || played.size() <= mostKeysPerVelocity)
        return played;

    std::vector<int> some;

    for (std::size_t i = 0; i < mostKeysPerVelocity; ++i)
        some.push_back (played[i * (played.size() - 1) / (mostKeysPerVelocity - 1)]);

    return some;
}

/** What the zones of a preset use that bears on a comparison. */
struct ZoneFacts
{
    int mostAttenuation = 0;    ///< Centibels, the most that a zone states.
    juce::String leftOut = "-"; ///< What the import passes over by design and a note played alone would show.
};

ZoneFacts factsOf (const std::string& font)
{
    constexpr int filterOpenCents = 13500;
    const auto tables = sf2::findTables (font);
    const auto zones = tables ? sf2::playedZones (*tables) : std::nullopt;
    ZoneFacts facts;
    std::set<juce::String> used;

    for (const auto& zone : zones.value_or (std::vector<sf2::Zone> {}))
    {
        facts.mostAttenuation = std::max (facts.mostAttenuation, zone.playback.attenuation);

        for (const auto& [op, amount] : zone.playback.unread)
        {
            if ((op == 8 && amount < filterOpenCents) || ((op == 9 || op == 10 || op == 11) && amount != 0))
                used.insert ("filter");
            else if (op == 7 && amount != 0)
                used.insert ("pitch envelope");
            else if ((op == 5 || op == 6 || op == 13) && amount != 0)
                used.insert ("LFO");
            else if ((op == 39 || op == 40) && amount != 0)
                used.insert ("key-scaled envelope");
            else if ((op == 46 || op == 47) && amount >= 0)
                used.insert ("fixed key or velocity");
        }
    }

    juce::StringArray names;

    for (const auto& name : used)
        names.add (name);

    if (! names.isEmpty())
        facts.leftOut = names.joinIntoString (", ");

    return facts;
}

//==============================================================================
struct Playing
{
    int channel = 1, bank = 0, program = 0;
};

/** Each note in a slot of its own, held and then silenced; time stamps in seconds. */
juce::MidiMessageSequence scheduleOf (const Playing& playing, const std::vector<Note>& notes)
{
    juce::MidiMessageSequence events;

    if (playing.channel != drumChannel)
        events.addEvent (juce::MidiMessage::controllerEvent (playing.channel, 0, playing.bank), 0.0);

    events.addEvent (juce::MidiMessage::programChange (playing.channel, playing.program), 0.0);

    for (std::size_t i = 0; i < notes.size(); ++i)
    {
        const auto start = leadSeconds + slotSeconds * (double) i;
        events.addEvent (juce::MidiMessage::noteOn (playing.channel, notes[i].key, (juce::uint8) notes[i].velocity),
                         start);
        events.addEvent (juce::MidiMessage::noteOff (playing.channel, notes[i].key), start + heldSeconds);
        events.addEvent (juce::MidiMessage::allSoundOff (playing.channel), start + silencedAfterSeconds);
    }

    return events;
}

int scheduleFrames (std::size_t notes)
{
    return framesOf (leadSeconds) + framesOf (slotSeconds) * (int) notes;
}

std::vector<Audio> slotsOf (Audio audio, std::size_t notes)
{
    audio.setSize (2, scheduleFrames (notes), true, true);
    std::vector<Audio> played;

    for (std::size_t i = 0; i < notes; ++i)
        played.push_back (
            test::slice (audio, framesOf (leadSeconds + slotSeconds * (double) i), framesOf (slotSeconds)));

    return played;
}

std::vector<Audio> render (const juce::File& font, const Playing& playing, const std::vector<Note>& notes,
                           const juce::File& midi, const juce::File& wav)
{
    test::writeMidiFile (midi, scheduleOf (playing, notes));

    // Half gain keeps loud chords of layers from clipping; no default bank, so a font that fails is silent.
    juce::StringArray arguments { "-g", "0.5", "-o", "synth.default-soundfont=" };
    arguments.addArray (test::fluidsynthArguments (font, midi, wav, sampleRate));
    test::toolOutput ("fluidsynth", arguments);

    return slotsOf (test::readTestWav (wav).audio, notes.size());
}

/** The same notes in PLAY MODE, turned by `gain`. Empty when the player cannot load every region, as PLAY MODE
    then refuses to start. */
std::optional<std::vector<Audio>> playInPlayMode (const juce::Array<ZevuraVegion>& regions,
                                                  const std::vector<Note>& notes, float gain, const juce::File& wav)
{
    auto played = renderInPlayMode (regions, scheduleOf ({}, notes), sampleRate, scheduleFrames (notes.size()));

    if (played.zones != regions.size())
        return {};

    played.audio.applyGain (gain);

    if (wav != juce::File())
        test::writeTestWav (wav, played.audio);

    return slotsOf (std::move (played.audio), notes.size());
}

struct PresetFigures
{
    FontPreset preset;
    juce::String failure; ///< Of the import, the export or PLAY MODE.
    double loweredByDb = 0.0;
    int notes = 0;
    ZoneFacts zones;
    Tally exported, playMode;
    std::vector<NoteFigures> exportedNotes, playModeNotes; ///< At velocity 127.

    /** The export with its attenuation at full value against the export as fluidsynth plays it, at worst. */
    double worstExportFullyDb = 0.0;
    juce::int64 exportBytes = 0;
};

/** How far the export parts from itself when its attenuation is heard in full. */
constexpr double fullyBoundDb = 0.5;

/** The export's own word on how far it turned every zone down. */
double loweredByDbOf (const ExportResult& result)
{
    for (const auto& text : result.limitations)
        if (text.english.contains ("turned down by "))
            return text.english.fromFirstOccurrenceOf ("turned down by ", false, false).getDoubleValue();

    return 0.0;
}

void write (const juce::File& file, const std::string& bytes)
{
    if (! file.replaceWithData (bytes.data(), bytes.size()))
        throw std::runtime_error ("Could not write " + file.getFullPathName().toStdString());
}

/** What a run checks and keeps. */
struct Options
{
    std::set<int> only;    ///< Preset indices; empty for all.
    std::vector<int> keys; ///< To play; empty for those that `keysToPlay` finds.
    float playModeGain = 1.0f;

    bool keepsFiles() const { return ! only.empty(); }
};

/** A preset's folder, with files of the font with this preset alone: as it is, as the import reads it, and so
    once more with its attenuation played at the full value that the import reads. Unless kept, the folder goes
    once the preset is measured. */
struct Copies
{
    juce::File folder, asIs, asRead, asReadFully;
    bool keep = false;

    Copies (std::string bytes, const juce::File& presetFolder, bool keepThem) : folder (presetFolder), keep (keepThem)
    {
        folder.deleteRecursively();
        folder.createDirectory();
        const auto stem = folder.getFileName();
        asIs = folder.getChildFile (stem + ".sf2");
        asRead = folder.getChildFile (stem + "-read.sf2");
        asReadFully = folder.getChildFile (stem + "-read-full.sf2");
        write (asIs, bytes);
        bytes = withReadGeneratorsOnly (std::move (bytes));
        write (asRead, bytes);
        write (asReadFully, test::withAttenuationAtFullValue (std::move (bytes)));
    }

    ~Copies()
    {
        if (! keep)
            folder.deleteRecursively();
    }

    JUCE_DECLARE_NON_COPYABLE (Copies)
};

void writeNote (std::ostream& out, const FontPreset& preset, const NoteFigures& exported,
                const NoteFigures& exportedAsRead, const NoteFigures& playMode)
{
    const auto number = [] (std::optional<double> value, int places)
    { return value ? juce::String (*value, places) : juce::String ("-"); };
    const auto& o = exported.original.levels;
    const auto& e = exported.copy.levels;
    const auto& p = playMode.copy.levels;

    out << preset.index << '\t' << preset.name << '\t' << exported.note.key << '\t' << exported.note.velocity << '\t'
        << number (exported.originalHz, 2) << '\t' << number (exported.copyHz, 2) << '\t'
        << number (exported.pitchDifference(), 1) << '\t' << juce::String (o.bothDb, 2) << '\t'
        << juce::String (e.bothDb, 2) << '\t' << juce::String (exportedAsRead.original.levels.bothDb, 2) << '\t'
        << juce::String (o.leftDb - o.rightDb, 1) << '\t' << juce::String (e.leftDb - e.rightDb, 1) << '\t'
        << juce::String (o.correlation, 3) << '\t' << juce::String (e.correlation, 3) << '\t'
        << number (playMode.copyHz, 2) << '\t' << number (playMode.pitchDifference(), 1) << '\t'
        << juce::String (p.bothDb, 2) << '\t' << juce::String (p.leftDb - p.rightDb, 1) << '\t'
        << juce::String (p.correlation, 3);

    for (const auto* levels : { &o, &e, &p })
        out << '\t' << juce::String (levels->leftDb, 2) << '\t' << juce::String (levels->rightDb, 2);

    for (const auto* heard : { &exported.original, &exported.copy, &playMode.copy })
        for (const auto db : heard->earlyDb)
            out << '\t' << juce::String (db, 2);

    for (int side = 0; side < 2; ++side)
        out << '\t' << number (exported.originalSideHz[(std::size_t) side], 2) << '\t'
            << number (exported.sidePitchDifference (side), 1) << '\t'
            << number (playMode.sidePitchDifference (side), 1);

    out << '\n';
}

PresetFigures checkPreset (const FontPreset& preset, std::string bytes, const juce::File& work, const Options& options,
                           std::ostream& notesOut)
{
    PresetFigures figures { preset };
    figures.zones = factsOf (bytes);
    const auto keys = options.keys.empty() ? keysToPlay (bytes, preset.isDrumKit()) : options.keys;

    const Copies copies (std::move (bytes), work.getChildFile (juce::String::formatted ("%03d", preset.index)),
                         options.keepsFiles());
    const auto& folder = copies.folder;
    const auto imported = importSf2Instrument (copies.asIs, folder.getChildFile ("import"));

    if (! imported.ok)
    {
        figures.failure = "import: " + imported.message;
        return figures;
    }

    ExportRequest request { .regions = imported.regions,
                            .instrumentName = preset.name,
                            .target = sizeopt::Target::soundFontKorg,
                            .fillWholeKeyboard = true,
                            .drumKit = preset.isDrumKit(),
                            .destination = folder.getChildFile ("exported.sf2") };
    const auto exported = exportInstrument (request);

    if (! exported.ok)
    {
        figures.failure = "export: " + exported.message.english;
        return figures;
    }

    figures.loweredByDb = loweredByDbOf (exported);
    figures.exportBytes = exported.file.getSize();

    std::vector<Note> notes;

    for (const auto velocity : { hardVelocity, softVelocity })
        for (const auto key : keys)
            notes.push_back ({ key, velocity });

    const auto playModeWav = options.keepsFiles() ? folder.getChildFile ("play-mode.wav") : juce::File();
    const auto inPlayMode = playInPlayMode (imported.regions, notes, options.playModeGain, playModeWav);

    if (! inPlayMode)
    {
        figures.failure = "PLAY MODE: not every region could be loaded";
        return figures;
    }

    const Playing original { preset.isDrumKit() ? drumChannel : 1, preset.bank, preset.program };
    const auto played = render (copies.asIs, original, notes, folder.getChildFile ("original.mid"),
                                folder.getChildFile ("original.wav"));
    const auto replayed =
        render (exported.file, {}, notes, folder.getChildFile ("exported.mid"), folder.getChildFile ("exported.wav"));
    const auto playedAsRead =
        render (copies.asRead, original, notes, folder.getChildFile ("original.mid"), folder.getChildFile ("read.wav"));
    const auto playedFully = render (copies.asReadFully, original, notes, folder.getChildFile ("original.mid"),
                                     folder.getChildFile ("read-full.wav"));

    juce::MemoryBlock exportBytes;
    exported.file.loadFileAsData (exportBytes);
    const auto exportedFully = folder.getChildFile ("exported-full.sf2");
    write (exportedFully,
           test::withAttenuationAtFullValue ({ (const char*) exportBytes.getData(), exportBytes.getSize() }));
    const auto replayedFully = render (exportedFully, {}, notes, folder.getChildFile ("exported.mid"),
                                       folder.getChildFile ("exported-full.wav"));
    const bool withPitch = ! preset.isDrumKit();

    for (std::size_t i = 0; i < notes.size(); ++i)
    {
        const auto note = compare (notes[i], played[i], replayed[i], withPitch);

        if (! note.sounds())
            continue;

        const auto inPlay = compare (notes[i], played[i], (*inPlayMode)[i], withPitch);
        const auto asRead = compare (notes[i], playedAsRead[i], replayed[i], withPitch);
        const auto inPlayAsRead = compare (notes[i], playedAsRead[i], (*inPlayMode)[i], withPitch);

        ++figures.notes;
        figures.exported.add (note, asRead, preset.isDrumKit());
        figures.playMode.add (inPlay, inPlayAsRead, preset.isDrumKit());
        figures.playMode.addAtFullAttenuation (compare (notes[i], playedFully[i], (*inPlayMode)[i], false));

        if (const auto fully = compare (notes[i], replayed[i], replayedFully[i], false);
            (fully.sounds() || ! fully.copy.levels.isSilent())
            && std::abs (fully.levelDifferenceDb()) > std::abs (figures.worstExportFullyDb))
            figures.worstExportFullyDb = fully.levelDifferenceDb();

        if (notes[i].velocity == hardVelocity)
        {
            figures.exportedNotes.push_back (note);
            figures.playModeNotes.push_back (inPlay);
        }

        writeNote (notesOut, preset, note, asRead, inPlay);
    }

    return figures;
}

//==============================================================================
void printTally (std::ostream& out, const Tally& t, bool isDrumKit)
{
    out << (isDrumKit ? juce::String ("-") : juce::String (t.worstCents, 1)) << '\t' << juce::String (t.worstHardDb, 2)
        << '\t' << juce::String (t.worstSoftDb, 2) << '\t' << t.oneSided << '\t' << t.lostStereo << '\t' << t.unpitched
        << '\t' << t.silentNotes << '\t' << t.silentKeys << '\t' << juce::String (t.worstSideDb, 2) << '\t'
        << juce::String (t.worstEarlyDb, 2) << '\t'
        << (isDrumKit ? juce::String ("-") : juce::String (t.worstReadCents, 1)) << '\t'
        << juce::String (t.worstReadHardDb, 2) << '\t' << t.readOneSided << '\t' << t.verdict (isDrumKit);
}

const char* const tallyHeader = "worst cents\tworst dB at 127\tworst dB at 64\tone-sided notes\t"
                                "notes that lost stereo\tnotes without pitch\tnotes silent\tkeys silent at 127\t"
                                "worst side dB at 127\tworst dB in the first 0.3 s at 127\tworst cents as read\t"
                                "worst dB at 127 as read\tone-sided notes as read\tverdict";

juce::String prefixed (const juce::String& prefix, const juce::String& columns)
{
    auto names = juce::StringArray::fromTokens (columns, "\t", "");

    for (auto& name : names)
        name = prefix + name;

    return names.joinIntoString ("\t");
}

void printPreset (std::ostream& out, const PresetFigures& f)
{
    out << f.preset.index << '\t' << f.preset.bank << ':' << f.preset.program << '\t' << f.preset.name << '\t';

    if (f.failure.isNotEmpty())
    {
        out << "FAILED " << f.failure << '\n';
        return;
    }

    out << f.notes << '\t' << f.zones.leftOut << '\t' << f.zones.mostAttenuation << '\t'
        << juce::String (f.loweredByDb, 1);

    out << '\t';
    printTally (out, f.playMode, f.preset.isDrumKit());
    out << '\t' << juce::String (f.playMode.worstFullAttenuationDb, 2) << '\t';
    printTally (out, f.exported, f.preset.isDrumKit());
    out << '\t' << juce::String (f.worstExportFullyDb, 2) << '\t' << f.exportBytes << '\n';
}

void printSummaryOf (std::ostream& out, const std::vector<PresetFigures>& all, Tally PresetFigures::*copy)
{
    int done = 0, pitched = 0, inTune = 0, level = 0, sided = 0, stereo = 0, inTuneAsRead = 0, levelAsRead = 0,
        sidedAsRead = 0, silentKeys = 0, silentPresets = 0, ok = 0, byDesign = 0, off = 0, levelFully = 0;

    for (const auto& f : all)
    {
        if (f.failure.isNotEmpty())
            continue;

        const auto& t = f.*copy;
        const auto isKit = f.preset.isDrumKit();
        ++done;

        if (! isKit)
        {
            ++pitched;
            inTune += std::abs (t.worstCents) <= centsBound ? 1 : 0;
            inTuneAsRead += std::abs (t.worstReadCents) <= centsBound ? 1 : 0;
        }

        level += std::abs (t.worstHardDb) <= levelBoundDb ? 1 : 0;
        levelAsRead += std::abs (t.worstReadHardDb) <= levelBoundDb ? 1 : 0;
        levelFully += std::abs (t.worstFullAttenuationDb) <= levelBoundDb ? 1 : 0;
        sidedAsRead += t.readOneSided == 0 ? 1 : 0;
        sided += t.oneSided == 0 ? 1 : 0;
        stereo += t.lostStereo == 0 ? 1 : 0;
        silentKeys += t.silentKeys;
        silentPresets += t.silentKeys > 0 ? 1 : 0;
        ok += t.verdict (isKit) == "ok" ? 1 : 0;
        byDesign += t.verdict (isKit) == "by design" ? 1 : 0;
        off += t.verdict (isKit) == "off" ? 1 : 0;
    }

    out << "  pitch within " << centsBound << " cents: " << inTune << " of " << pitched << " melodic presets\n"
        << "  level at velocity 127 within " << levelBoundDb << " dB: " << level << " of " << done << '\n'
        << "  keys silent at velocity 127 that sound in the original: " << silentKeys << ", in " << silentPresets
        << " presets\n"
        << "  both channels where the original has them: " << sided << " of " << done << " (one-sided presets "
        << done - sided << ")\n"
        << "  stereo kept where the original is stereo: " << stereo << " of " << done << '\n'
        << "  against the original with only the generators that the import reads:\n"
        << "    pitch within " << centsBound << " cents: " << inTuneAsRead << " of " << pitched << " melodic presets\n"
        << "    level at velocity 127 within " << levelBoundDb << " dB: " << levelAsRead << " of " << done << '\n'
        << "    both channels where it has them: " << sidedAsRead << " of " << done << '\n';

    if (copy == &PresetFigures::playMode)
        out << "    level at velocity 127 within " << levelBoundDb
            << " dB, its attenuation played at full value, as the "
            << "import reads it: " << levelFully << " of " << done << '\n';

    out << "  within every bound: " << ok
        << "; outside them only through what the import leaves out by design: " << byDesign
        << "; outside them otherwise: " << off << '\n';
}

void printSummary (std::ostream& out, const std::vector<PresetFigures>& all, float playModeGain)
{
    const auto failed = std::ranges::count_if (all, [] (const auto& f) { return f.failure.isNotEmpty(); });
    out << "presets " << all.size() << ", failed to import, export or load " << failed << '\n'
        << "PLAY MODE against the original (turned by "
        << juce::String (juce::Decibels::gainToDecibels (playModeGain), 2)
        << " dB, as fluidsynth plays a plain zone):\n";
    printSummaryOf (out, all, &PresetFigures::playMode);
    out << "the export against the original:\n";
    printSummaryOf (out, all, &PresetFigures::exported);

    const auto alike = std::ranges::count_if (
        all, [] (const auto& f) { return f.failure.isEmpty() && std::abs (f.worstExportFullyDb) <= fullyBoundDb; });
    juce::int64 bytes = 0;

    for (const auto& f : all)
        bytes += f.exportBytes;

    out << "the export with its attenuation at full value, within " << fullyBoundDb
        << " dB of it as fluidsynth plays 0.4 of it, on every note: " << alike << " of " << all.size() - failed << '\n'
        << "bytes of all exports: " << bytes << '\n';
}

/** "0-3, 7, 9-10" */
juce::String rangesOf (const std::vector<int>& indices)
{
    juce::StringArray ranges;

    for (std::size_t i = 0; i < indices.size();)
    {
        auto end = i + 1;

        while (end < indices.size() && indices[end] == indices[end - 1] + 1)
            ++end;

        ranges.add (juce::String (indices[i]) + (end - i > 1 ? "-" + juce::String (indices[end - 1]) : ""));
        i = end;
    }

    return ranges.isEmpty() ? juce::String ("none") : ranges.joinIntoString (", ");
}

std::optional<std::vector<PresetFigures>> checkFont (const juce::File& font, const juce::File& work,
                                                     const Options& options)
{
    juce::MemoryBlock bytes;

    if (! font.loadFileAsData (bytes))
    {
        std::cerr << "Cannot read " << font.getFullPathName() << '\n';
        return {};
    }

    const auto cutter = PresetCutter::of ({ (const char*) bytes.getData(), bytes.getSize() });

    if (! cutter)
    {
        std::cerr << "Not a SoundFont whose presets can be cut apart\n";
        return {};
    }

    std::vector<FontPreset> chosen;

    for (const auto& preset : cutter->presets())
        if (options.only.empty() || options.only.contains (preset.index))
            chosen.push_back (preset);

    std::vector<int> indices;
    std::ranges::transform (chosen, std::back_inserter (indices), &FontPreset::index);
    const auto checking = "checking " + juce::String (indices.size()) + " of the font's "
                          + juce::String (cutter->presets().size() + cutter->uncuttable().size())
                          + " presets: " + rangesOf (indices) + "\npresets whose zones lie outside the font's tables, "
                          + "left out: " + rangesOf (cutter->uncuttable()) + '\n';
    std::cout << checking << std::flush;

    work.createDirectory();
    std::ofstream notesOut (work.getChildFile ("notes.tsv").getFullPathName().toStdString());
    std::ofstream presetsOut (work.getChildFile ("presets.tsv").getFullPathName().toStdString());
    notesOut << "preset\tname\tkey\tvelocity\toriginal Hz\texported Hz\tcents\toriginal dB\texported dB\tas read dB\t"
                "original L-R dB\texported L-R dB\toriginal correlation\texported correlation\t"
                "play mode Hz\tplay mode cents\tplay mode dB\tplay mode L-R dB\tplay mode correlation\t"
                "original L dB\toriginal R dB\texported L dB\texported R dB\tplay mode L dB\tplay mode R dB\t"
                "original dB 0-0.1 s\toriginal dB 0.1-0.2 s\toriginal dB 0.2-0.3 s\t"
                "exported dB 0-0.1 s\texported dB 0.1-0.2 s\texported dB 0.2-0.3 s\t"
                "play mode dB 0-0.1 s\tplay mode dB 0.1-0.2 s\tplay mode dB 0.2-0.3 s\t"
                "original L Hz\texported L cents\tplay mode L cents\toriginal R Hz\texported R cents\t"
                "play mode R cents\n";
    const auto header =
        juce::String ("preset\tbank:program\tname\tnotes\tleft out by design\tmost attenuation cB\t"
                      "export lowered by dB\t")
        + prefixed ("play mode ", tallyHeader) + "\tplay mode worst dB at 127 as read, attenuation at full value\t"
        + prefixed ("export ", tallyHeader) + "\texport worst dB with its attenuation at full value\texport bytes\n";
    presetsOut << checking << header;
    std::cout << header;

    std::vector<PresetFigures> all;

    for (const auto& preset : chosen)
    {
        all.push_back (checkPreset (preset, cutter->copyOf (preset), work, options, notesOut));
        printPreset (std::cout, all.back());
        printPreset (presetsOut, all.back());
        std::cout << std::flush;
        presetsOut.flush();
        notesOut.flush();
    }

    printSummary (std::cout, all, options.playModeGain);
    printSummary (presetsOut, all, options.playModeGain);
    return all;
}

void listRegions (std::ostream& out, const ImportResult& imported)
{
    out << imported.message << '\n';

    for (const auto& r : imported.regions)
        out << r.keyLow << '-' << r.keyHigh << " vel " << r.velocityLow << '-' << r.velocityHigh << " root "
            << r.rootKey << " tune " << r.tuneCents << " gain " << r.gainDb << " pan " << r.pan << " ch " << r.channels
            << " frames " << r.frameCount << " start " << r.startOffset << " end " << r.endOffset << " loop "
            << (r.hasLoop ? juce::String (r.loopStart) + ".." + juce::String (r.loopEnd) : "off") << " env "
            << (r.ampEnvelopeEnabled ? "on" : "off") << ' ' << r.ampAttackMs << '/' << r.ampDecayMs << '/'
            << r.ampSustainPercent << "%/" << r.ampReleaseMs << " " << r.sourceName << '\n';
}

int listRegions (const juce::File& font, const juce::File& work)
{
    const auto imported = importSf2Instrument (font, work);
    listRegions (std::cout, imported);
    return imported.ok ? 0 : 1;
}

/** The gain that makes PLAY MODE as loud as fluidsynth on a plain zone. */
float playModeGainFor (const juce::File& work)
{
    const auto folder = work.getChildFile ("plain");
    folder.deleteRecursively();
    folder.createDirectory();
    const auto font = folder.getChildFile ("plain.sf2");
    write (font, plainFont());

    const auto imported = importSf2Instrument (font, folder.getChildFile ("import"));
    const std::vector<Note> notes { { 60, hardVelocity } };
    const auto inPlayMode = playInPlayMode (imported.regions, notes, 1.0f, {});

    if (! imported.ok || ! inPlayMode)
        throw std::runtime_error ("The plain zone does not play: " + imported.message.toStdString());

    const auto played = render (font, {}, notes, folder.getChildFile ("plain.mid"), folder.getChildFile ("plain.wav"));
    const auto fluidsynthDb = Heard::of (played[0]).levels.bothDb,
               playModeDb = Heard::of ((*inPlayMode)[0]).levels.bothDb;
    folder.deleteRecursively();
    return (float) juce::Decibels::decibelsToGain (fluidsynthDb - playModeDb);
}

/** Every note at velocity 127 of the own fonts, each channel apart: PLAY MODE and the export against the
    original. */
void writeSides (std::ostream& out, const juce::String& font, const PresetFigures& f)
{
    const auto number = [] (std::optional<double> value)
    { return value ? juce::String (*value, 2) : juce::String ("-"); };

    for (std::size_t i = 0; i < f.playModeNotes.size(); ++i)
        for (const auto* note : { &f.playModeNotes[i], &f.exportedNotes[i] })
        {
            const auto& o = note->original.levels;
            out << font << '\t' << note->note.key << '\t' << (note == &f.playModeNotes[i] ? "play mode" : "export")
                << '\t' << juce::String (o.leftDb, 2) << '\t' << juce::String (o.rightDb, 2) << '\t'
                << number (note->sideDifferenceDb (0)) << '\t' << number (note->sideDifferenceDb (1)) << '\t'
                << juce::String (note->levelDifferenceDb(), 2);

            for (int w = 0; w < earlyWindows; ++w)
                out << '\t' << juce::String (note->earlyDifferenceDb (w), 2);

            out << '\t' << number (note->pitchDifference()) << '\t' << number (note->sidePitchDifference (0)) << '\t'
                << number (note->sidePitchDifference (1)) << '\n';
        }
}

/** The bound for the own fonts, whose zones the import reads whole. */
constexpr double ownFontBoundDb = 1.0;

void summariseOwnFont (std::ostream& out, const juce::String& font, const PresetFigures& f)
{
    for (const auto& [copy, tally, notes] : { std::tuple ("PLAY MODE", &f.playMode, &f.playModeNotes),
                                              std::tuple ("export", &f.exported, &f.exportedNotes) })
    {
        double worstSideCents = 0.0;

        for (const auto& note : *notes)
            for (int side = 0; side < 2; ++side)
                if (const auto c = note.sidePitchDifference (side); c && std::abs (*c) > std::abs (worstSideCents))
                    worstSideCents = *c;

        const auto isWithin =
            std::abs (tally->worstSideDb) <= ownFontBoundDb && std::abs (tally->worstHardDb) <= ownFontBoundDb;
        out << font << ", " << copy << " at velocity 127: worst side " << juce::String (tally->worstSideDb, 2)
            << " dB, worst in the first 0.3 s " << juce::String (tally->worstEarlyDb, 2) << " dB, one-sided notes "
            << tally->oneSided << ", keys silent " << tally->silentKeys << ", worst cents "
            << juce::String (tally->worstCents, 1) << " (of a side " << juce::String (worstSideCents, 1)
            << "): " << (isWithin ? "within " : "outside ") << ownFontBoundDb << " dB on every note and side\n";
    }
}

/** The own fonts, each through the whole check, their files kept; sides.tsv holds each note's channels and
    summary.txt each font's worst. */
int checkOwnFonts (const juce::File& work, Options options)
{
    work.createDirectory();
    std::ostringstream summary;
    std::ofstream sides (work.getChildFile ("sides.tsv").getFullPathName().toStdString());
    sides << "font\tkey\tcopy\toriginal L dB\toriginal R dB\tL dB against the original\tR dB against the original\t"
             "dB against the original\tdB 0-0.1 s\tdB 0.1-0.2 s\tdB 0.2-0.3 s\tcents\tL cents\tR cents\n";
    int status = 0;

    for (const auto& font : ownFonts())
    {
        const auto folder = work.getChildFile (font.name);
        folder.deleteRecursively();
        folder.createDirectory();
        const auto file = work.getChildFile (font.name + ".sf2");
        write (file, font.bytes);

        std::ofstream regions (folder.getChildFile ("regions.txt").getFullPathName().toStdString());
        listRegions (regions, importSf2Instrument (file, folder.getChildFile ("listed")));
        folder.getChildFile ("listed").deleteRecursively();

        std::cout << "== " << font.name << '\n';
        options.only = { 0 };
        options.keys = font.keys;
        const auto all = checkFont (file, folder, options);

        if (! all || all->empty() || all->front().failure.isNotEmpty())
        {
            status = 1;
            continue;
        }

        writeSides (sides, font.name, all->front());
        summariseOwnFont (summary, font.name, all->front());
    }

    std::cout << summary.str();
    std::ofstream (work.getChildFile ("summary.txt").getFullPathName().toStdString()) << summary.str();
    return status;
}

/** The measure against sines whose pitch sox knows, from the lowest to the highest key that a preset plays. */
int checkMeasure (const juce::File& work)
{
    work.createDirectory();
    double worst = 0.0;

    for (const auto hz : { 27.5, 32.7, 55.0, 110.0, 261.63, 440.0, 445.0, 1046.5, 2093.0, 3520.0, 4186.0 })
    {
        const auto wav = work.getChildFile ("sine.wav");
        test::toolOutput ("sox", { "-n", "-r", juce::String (sampleRate), "-c", "2", "-b", "24", wav.getFullPathName(),
                                   "synth", juce::String (pitchSeconds), "sine", juce::String (hz, 3), "vol", "0.5" });
        const auto found = fundamentalOf (test::readTestWav (wav).audio, sampleRate);
        const auto error = found ? cents (hz, *found) : 1200.0;
        worst = std::max (worst, std::abs (error));
        std::cout << hz << " Hz: " << (found ? juce::String (*found, 4) : "none") << " Hz, " << juce::String (error, 3)
                  << " cents\n";
    }

    std::cout << "worst error " << juce::String (worst, 3) << " cents\n";
    return worst < 0.5 ? 0 : 1;
}
} // namespace
} // namespace qelo::check

int main (int argc, char** argv)
{
    using namespace qelo::check;
    const juce::StringArray args (argv + 1, argc - 1);
    const juce::ScopedJuceInitialiser_GUI juceLifetime; // PLAY MODE's player finishes its loads on the message thread.
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    try
    {
        if (args.size() == 2 && args[0] == "--measure")
            return checkMeasure (cwd.getChildFile (args[1]));

        if (args.size() == 3 && args[0] == "--regions")
            return listRegions (cwd.getChildFile (args[1]), cwd.getChildFile (args[2]));

        if (args.size() < 2)
        {
            std::cerr << "usage: soundfont_check FONT WORK_FOLDER [PRESET_INDEX...]\n"
                         "       soundfont_check --own WORK_FOLDER\n"
                         "       soundfont_check --measure WORK_FOLDER\n"
                         "       soundfont_check --regions SF2 WORK_FOLDER\n";
            return 2;
        }

        const auto work = cwd.getChildFile (args[1]);
        work.createDirectory();
        Options options { .playModeGain = playModeGainFor (work) };
        std::cout << "PLAY MODE is turned by "
                  << juce::String (juce::Decibels::gainToDecibels (options.playModeGain), 2)
                  << " dB to fluidsynth's level\n";

        if (args.size() == 2 && args[0] == "--own")
            return checkOwnFonts (work, options);

        for (int i = 2; i < args.size(); ++i)
            options.only.insert (args[i].getIntValue());

        return checkFont (cwd.getChildFile (args[0]), work, options) ? 0 : 2;
    }
    catch (const std::exception& e)
    {
        std::cerr << e.what() << '\n';
        return 1;
    }
}
