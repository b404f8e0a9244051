// Takes each preset of a SoundFont through the program's SF2 import and its SF2 export, lets fluidsynth play
// the preset from the original and from the export, note by note, and compares what it plays: pitch, level at
// a hard and a softer velocity, and both channels. It compares the export once more with the original as the
// import reads it, without the generators and modulators that the import passes over, so that what those add
// (filters, modulation, vibrato, hold) is told apart from what the import and the export change.
//
//   soundfont_check FONT WORK_FOLDER [PRESET_INDEX...]
//   soundfont_check --measure WORK_FOLDER     checks the pitch measure on sox sines
//   soundfont_check --regions SF2 WORK_FOLDER  lists the regions that the import makes of a file
//
// It takes one preset at a time, so that a large bank needs little more memory than twice its size. WORK_FOLDER
// keeps every export, MIDI file and rendering, and the one-preset copies of the font when the presets were named:
// each holds all of the font's samples. notes.tsv holds each note's figures and presets.tsv each preset's worst
// ones.

#include "FontCopies.h"
#include "Measure.h"
#include "exporters/InstrumentExport.h"
#include "samples/import/Sf2Import.h"
#include "samples/import/Sf2Tables.h"
#include "support/Fluidsynth.h"
#include "support/Signals.h"
#include "support/Tools.h"

#include <fstream>
#include <iostream>
#include <set>

namespace qelo::check
{
namespace
{
constexpr int sampleRate = 48000;
constexpr int hardVelocity = 127, softVelocity = 64;
constexpr double heldSeconds = 0.8, silencedAfterSeconds = 1.3, slotSeconds = 1.4;
constexpr double levelSeconds = 0.5, pitchFromSeconds = 0.1, pitchSeconds = 0.25;
constexpr std::size_t mostKeysPerVelocity = 20;

/** fluidsynth's drum channel, counted from 1. */
constexpr int drumChannel = 10;

struct Note
{
    int key = 60, velocity = hardVelocity;
};

/** Every sampled root that the preset plays at full velocity and a key halfway to the next; every key of a kit. */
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

    if (played.size() <= mostKeysPerVelocity)
        return played;

    std::vector<int> some;

    for (std::size_t i = 0; i < mostKeysPerVelocity; ++i)
        some.push_back (played[i * (played.size() - 1) / (mostKeysPerVelocity - 1)]);

    return some;
}

struct Playing
{
    int channel = 1, bank = 0, program = 0;
};

std::vector<Audio> render (const juce::File& font, const Playing& playing, const std::vector<Note>& notes,
                           const juce::File& midi, const juce::File& wav)
{
    juce::MidiMessageSequence events;

    if (playing.channel != drumChannel)
        events.addEvent (juce::MidiMessage::controllerEvent (playing.channel, 0, playing.bank), 0.0);

    events.addEvent (juce::MidiMessage::programChange (playing.channel, playing.program), 0.0);

    for (std::size_t i = 0; i < notes.size(); ++i)
    {
        const auto start = 0.1 + slotSeconds * (double) i;
        events.addEvent (juce::MidiMessage::noteOn (playing.channel, notes[i].key, (juce::uint8) notes[i].velocity),
                         start);
        events.addEvent (juce::MidiMessage::noteOff (playing.channel, notes[i].key), start + heldSeconds);
        events.addEvent (juce::MidiMessage::allSoundOff (playing.channel), start + silencedAfterSeconds);
    }

    test::writeMidiFile (midi, events);

    // Half gain keeps loud chords of layers from clipping; no default bank, so a font that fails is silent.
    juce::StringArray arguments { "-g", "0.5", "-o", "synth.default-soundfont=" };
    arguments.addArray (test::fluidsynthArguments (font, midi, wav, sampleRate));
    test::toolOutput ("fluidsynth", arguments);

    auto audio = test::readTestWav (wav).audio;
    const auto slot = juce::roundToInt (slotSeconds * sampleRate);
    audio.setSize (2, juce::roundToInt (0.1 * sampleRate) + slot * (int) notes.size(), true, true);

    std::vector<Audio> played;

    for (std::size_t i = 0; i < notes.size(); ++i)
        played.push_back (test::slice (audio, juce::roundToInt ((0.1 + slotSeconds * (double) i) * sampleRate), slot));

    return played;
}

double cents (double from, double to)
{
    return 1200.0 * std::log2 (to / from);
}

struct NoteFigures
{
    Note note;
    Levels original, exported;
    std::optional<double> originalHz, exportedHz;

    bool sounds() const { return ! original.isSilent(); }
    double levelDifferenceDb() const { return exported.bothDb - original.bothDb; }
    bool isOneSided() const { return original.hasBothSides() && ! exported.hasBothSides(); }

    /** Two channels that differ played as one centred sound. */
    bool lostStereo() const { return original.correlation < 0.9 && exported.correlation > 0.999; }

    std::optional<double> pitchDifference() const
    {
        if (! originalHz || ! exportedHz)
            return {};

        return cents (*originalHz, *exportedHz);
    }
};

NoteFigures compare (const Note& note, const Audio& original, const Audio& exported, bool withPitch)
{
    const auto frames = [] (double seconds) { return juce::roundToInt (seconds * sampleRate); };
    NoteFigures figures { note, levelsOf (test::slice (original, 0, frames (levelSeconds))),
                          levelsOf (test::slice (exported, 0, frames (levelSeconds))) };

    if (withPitch && figures.sounds())
    {
        const auto heard = test::slice (exported, frames (pitchFromSeconds), frames (pitchSeconds));
        const auto source = test::slice (original, frames (pitchFromSeconds), frames (pitchSeconds));
        auto& o = figures.originalHz;
        auto& e = figures.exportedHz;
        o = fundamentalOf (source, sampleRate);
        e = fundamentalOf (heard, sampleRate);

        // Partials that one rendering has and the other lacks (the import leaves filters out) can move the free
        // search an octave down. A sound repeats at twice its period too, so only the one found lower is looked
        // at again, near the other's pitch: were it really an octave lower, it would not repeat there.
        if (o && e && cents (*o, *e) < -50.0)
            e = fundamentalNear (heard, sampleRate, *o).value_or (*e);
        else if (o && e && cents (*o, *e) > 50.0)
            o = fundamentalNear (source, sampleRate, *e).value_or (*o);
    }

    return figures;
}

//==============================================================================
struct PresetFigures
{
    FontPreset preset;
    juce::String failure; ///< Of the import or the export.
    double loweredByDb = 0.0;
    int notes = 0, unpitched = 0, oneSided = 0, lostStereo = 0, silentInExport = 0;
    double worstCents = 0.0, worstHardDb = 0.0, worstSoftDb = 0.0;

    /** Against the original with only the generators that the import reads (`withReadGeneratorsOnly`). */
    double worstReadCents = 0.0, worstReadHardDb = 0.0;
    int readOneSided = 0;
};

/** The export's own word on how far it turned every zone down. */
double loweredByDbOf (const ExportResult& result)
{
    for (const auto& text : result.limitations)
        if (text.english.contains ("turned down by "))
            return text.english.fromFirstOccurrenceOf ("turned down by ", false, false).getDoubleValue();

    return 0.0;
}

double worse (double worst, double value)
{
    return std::abs (value) > std::abs (worst) ? value : worst;
}

void write (const juce::File& file, const std::string& bytes)
{
    if (! file.replaceWithData (bytes.data(), bytes.size()))
        throw std::runtime_error ("Could not write " + file.getFullPathName().toStdString());
}

/** Two files of the font with this preset alone: as it is, and as the import reads it. */
struct Copies
{
    juce::File asIs, asRead;
    std::vector<int> keys; ///< To play.
    bool keep = false;

    Copies (const FontPreset& preset, std::string bytes, const juce::File& folder, bool keepThem) : keep (keepThem)
    {
        const auto stem = folder.getFileName();
        asIs = folder.getChildFile (stem + ".sf2");
        asRead = folder.getChildFile (stem + "-read.sf2");
        write (asIs, bytes);
        keys = keysToPlay (bytes, preset.isDrumKit());
        write (asRead, withReadGeneratorsOnly (std::move (bytes)));
    }

    ~Copies()
    {
        if (! keep)
        {
            asIs.deleteFile();
            asRead.deleteFile();
        }
    }

    JUCE_DECLARE_NON_COPYABLE (Copies)
};

PresetFigures checkPreset (const FontPreset& preset, std::string bytes, const juce::File& work, bool keepCopies,
                           std::ostream& notesOut)
{
    PresetFigures figures { preset };
    const auto folder = work.getChildFile (juce::String::formatted ("%03d", preset.index));
    folder.deleteRecursively();
    folder.createDirectory();

    const Copies copies (preset, std::move (bytes), folder, keepCopies);
    const auto& copy = copies.asIs;
    const auto& readCopy = copies.asRead;
    const auto imported = importSf2Instrument (copy, folder.getChildFile ("import"));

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

    std::vector<Note> notes;

    for (const auto velocity : { hardVelocity, softVelocity })
        for (const auto key : copies.keys)
            notes.push_back ({ key, velocity });

    const Playing original { preset.isDrumKit() ? drumChannel : 1, preset.bank, preset.program };
    const auto played =
        render (copy, original, notes, folder.getChildFile ("original.mid"), folder.getChildFile ("original.wav"));
    const auto replayed =
        render (exported.file, {}, notes, folder.getChildFile ("exported.mid"), folder.getChildFile ("exported.wav"));
    const auto playedAsRead =
        render (readCopy, original, notes, folder.getChildFile ("original.mid"), folder.getChildFile ("read.wav"));

    for (std::size_t i = 0; i < notes.size(); ++i)
    {
        const auto note = compare (notes[i], played[i], replayed[i], ! preset.isDrumKit());

        if (! note.sounds())
            continue;

        ++figures.notes;
        const auto pitch = note.pitchDifference();

        if (pitch)
            figures.worstCents = worse (figures.worstCents, *pitch);
        else if (! preset.isDrumKit())
            ++figures.unpitched;

        if (note.exported.isSilent())
            ++figures.silentInExport;

        auto& worstDb = note.note.velocity == hardVelocity ? figures.worstHardDb : figures.worstSoftDb;
        worstDb = worse (worstDb, note.exported.isSilent() ? -200.0 : note.levelDifferenceDb());
        figures.oneSided += note.isOneSided() ? 1 : 0;
        figures.lostStereo += note.lostStereo() ? 1 : 0;

        const auto asRead = compare (notes[i], playedAsRead[i], replayed[i], ! preset.isDrumKit());

        if (asRead.sounds())
        {
            if (const auto readPitch = asRead.pitchDifference())
                figures.worstReadCents = worse (figures.worstReadCents, *readPitch);

            if (note.note.velocity == hardVelocity)
                figures.worstReadHardDb =
                    worse (figures.worstReadHardDb, note.exported.isSilent() ? -200.0 : asRead.levelDifferenceDb());

            figures.readOneSided += asRead.isOneSided() ? 1 : 0;
        }

        notesOut << preset.index << '\t' << preset.name << '\t' << note.note.key << '\t' << note.note.velocity << '\t'
                 << (note.originalHz ? juce::String (*note.originalHz, 2) : "-") << '\t'
                 << (note.exportedHz ? juce::String (*note.exportedHz, 2) : "-") << '\t'
                 << (pitch ? juce::String (*pitch, 1) : "-") << '\t' << juce::String (note.original.bothDb, 2) << '\t'
                 << juce::String (note.exported.bothDb, 2) << '\t' << juce::String (asRead.original.bothDb, 2) << '\t'
                 << juce::String (note.original.leftDb - note.original.rightDb, 1) << '\t'
                 << juce::String (note.exported.leftDb - note.exported.rightDb, 1) << '\t'
                 << juce::String (note.original.correlation, 3) << '\t' << juce::String (note.exported.correlation, 3)
                 << '\n';
    }

    return figures;
}

//==============================================================================
constexpr double centsBound = 5.0, levelBoundDb = 2.0;

void printPreset (std::ostream& out, const PresetFigures& f)
{
    out << f.preset.index << '\t' << f.preset.bank << ':' << f.preset.program << '\t' << f.preset.name << '\t';

    if (f.failure.isNotEmpty())
    {
        out << "FAILED " << f.failure << '\n';
        return;
    }

    out << f.notes << '\t' << (f.preset.isDrumKit() ? juce::String ("-") : juce::String (f.worstCents, 1)) << '\t'
        << juce::String (f.worstHardDb, 2) << '\t' << juce::String (f.worstSoftDb, 2) << '\t' << f.oneSided << '\t'
        << f.lostStereo << '\t' << f.unpitched << '\t' << f.silentInExport << '\t' << juce::String (f.loweredByDb, 1)
        << '\t' << (f.preset.isDrumKit() ? juce::String ("-") : juce::String (f.worstReadCents, 1)) << '\t'
        << juce::String (f.worstReadHardDb, 2) << '\t' << f.readOneSided << '\n';
}

void printSummary (std::ostream& out, const std::vector<PresetFigures>& all)
{
    int failed = 0, pitched = 0, inTune = 0, level = 0, sided = 0, stereo = 0, inTuneAsRead = 0, levelAsRead = 0,
        sidedAsRead = 0;

    for (const auto& f : all)
    {
        if (f.failure.isNotEmpty())
        {
            ++failed;
            continue;
        }

        if (! f.preset.isDrumKit())
        {
            ++pitched;
            inTune += std::abs (f.worstCents) <= centsBound ? 1 : 0;
            inTuneAsRead += std::abs (f.worstReadCents) <= centsBound ? 1 : 0;
        }

        level += std::abs (f.worstHardDb) <= levelBoundDb ? 1 : 0;
        levelAsRead += std::abs (f.worstReadHardDb) <= levelBoundDb ? 1 : 0;
        sidedAsRead += f.readOneSided == 0 ? 1 : 0;
        sided += f.oneSided == 0 ? 1 : 0;
        stereo += f.lostStereo == 0 ? 1 : 0;
    }

    const auto done = (int) all.size() - failed;
    out << "presets " << all.size() << ", failed to import or export " << failed << '\n'
        << "pitch within " << centsBound << " cents: " << inTune << " of " << pitched << " melodic presets\n"
        << "level at velocity 127 within " << levelBoundDb << " dB: " << level << " of " << done << '\n'
        << "both channels where the original has them: " << sided << " of " << done << '\n'
        << "stereo kept where the original is stereo: " << stereo << " of " << done << '\n'
        << "against the original with only the generators that the import reads:\n"
        << "  pitch within " << centsBound << " cents: " << inTuneAsRead << " of " << pitched << " melodic presets\n"
        << "  level at velocity 127 within " << levelBoundDb << " dB: " << levelAsRead << " of " << done << '\n'
        << "  both channels where it has them: " << sidedAsRead << " of " << done << '\n';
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

int checkFont (const juce::File& font, const juce::File& work, const std::set<int>& only)
{
    juce::MemoryBlock bytes;

    if (! font.loadFileAsData (bytes))
    {
        std::cerr << "Cannot read " << font.getFullPathName() << '\n';
        return 2;
    }

    const auto cutter = PresetCutter::of ({ (const char*) bytes.getData(), bytes.getSize() });

    if (! cutter)
    {
        std::cerr << "Not a SoundFont whose presets can be cut apart\n";
        return 2;
    }

    std::vector<FontPreset> chosen;

    for (const auto& preset : cutter->presets())
        if (only.empty() || only.contains (preset.index))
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
                "original L-R dB\texported L-R dB\toriginal correlation\texported correlation\n";
    const auto header = "preset\tbank:program\tname\tnotes\tworst cents\tworst dB at 127\tworst dB at 64\t"
                        "one-sided notes\tnotes that lost stereo\tnotes without pitch\tnotes silent in export\t"
                        "export lowered by dB\tworst cents as read\tworst dB at 127 as read\t"
                        "one-sided notes as read\n";
    presetsOut << checking << header;
    std::cout << header;

    std::vector<PresetFigures> all;

    for (const auto& preset : chosen)
    {
        all.push_back (checkPreset (preset, cutter->copyOf (preset), work, ! only.empty(), notesOut));
        printPreset (std::cout, all.back());
        printPreset (presetsOut, all.back());
        std::cout << std::flush;
        notesOut.flush();
    }

    printSummary (std::cout, all);
    printSummary (presetsOut, all);
    return 0;
}

int listRegions (const juce::File& font, const juce::File& work)
{
    const auto imported = importSf2Instrument (font, work);
    std::cout << imported.message << '\n';

    for (const auto& r : imported.regions)
        std::cout << r.keyLow << '-' << r.keyHigh << " vel " << r.velocityLow << '-' << r.velocityHigh << " root "
                  << r.rootKey << " tune " << r.tuneCents << " gain " << r.gainDb << " pan " << r.pan << " ch "
                  << r.channels << " frames " << r.frameCount << " start " << r.startOffset << " end " << r.endOffset
                  << " loop " << (r.hasLoop ? juce::String (r.loopStart) + ".." + juce::String (r.loopEnd) : "off")
                  << " env " << (r.ampEnvelopeEnabled ? "on" : "off") << ' ' << r.ampAttackMs << '/' << r.ampDecayMs
                  << '/' << r.ampSustainPercent << "%/" << r.ampReleaseMs << " " << r.sourceName << '\n';

    return imported.ok ? 0 : 1;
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

    try
    {
        if (args.size() == 2 && args[0] == "--measure")
            return checkMeasure (juce::File::getCurrentWorkingDirectory().getChildFile (args[1]));

        if (args.size() == 3 && args[0] == "--regions")
            return listRegions (juce::File::getCurrentWorkingDirectory().getChildFile (args[1]),
                                juce::File::getCurrentWorkingDirectory().getChildFile (args[2]));

        if (args.size() < 2)
        {
            std::cerr << "usage: soundfont_check FONT WORK_FOLDER [PRESET_INDEX...]\n"
                         "       soundfont_check --measure WORK_FOLDER\n";
            return 2;
        }

        std::set<int> only;

        for (int i = 2; i < args.size(); ++i)
            only.insert (args[i].getIntValue());

        const auto cwd = juce::File::getCurrentWorkingDirectory();
        return checkFont (cwd.getChildFile (args[0]), cwd.getChildFile (args[1]), only);
    }
    catch (const std::exception& e)
    {
        std::cerr << e.what() << '\n';
        return 1;
    }
}
