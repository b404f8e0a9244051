/*
 * Turns a PPF pack into one folder of WAVs and a JSON mapping for each voice. importPpfFile loads
 * the pack, has its voices parsed, limits how much audio they may write and then unpacks them in
 * order. The voices are views into the loaded bytes, so that block must outlive them. Whatever is
 * created is listed in one UnpackedFiles, which removes it again on an early return; only the
 * keep() at the end prevents that.
 */
#include "samples/import/PpfImport.h"

#include "core/Files.h"
#include "core/LetterCase.h"
#include "samples/import/PpfVoices.h"

namespace qelo
{
namespace
{
constexpr int shortestPackBytes = 32;

/** Every voice gets its own copy of the audio that it plays, and a whole bank may play the same. */
constexpr int mostCopiesOfAudio = 128;

constexpr auto samplesFolderName = "Samples";
constexpr auto mappingFileName = "PPF_Mapping.json";
constexpr auto folderFailure = "Could not create the PPF import folder.";

// Counts audio once for each voice that plays it, because each voice writes its own files: two
// voices sharing a block of 1 MB count as 2 MB.
juce::int64 audioBytesOf (const std::vector<PpfVoice>& voices)
{
    juce::int64 bytes = 0;

    for (const auto& voice : voices)
        for (const auto& wave : voice.waves)
            bytes += wave.audio.bytes();

    return bytes;
}

/** The first free one of Name, Name(2), Name(3), ... A name that ends in such a number counts on from it. */
juce::File freeVoiceFolder (const juce::File& parent, const PpfVoice& voice)
{
    // Nine digits always fit an int and leave room to count on.
    constexpr int mostDigits = 9;

    const auto name = legalFileName (voice.name, ppfVoiceName ({}, voice.index));
    const auto bracket = name.lastIndexOfChar ('(');
    const auto digits = name.substring (bracket + 1).dropLastCharacters (1);
    // The bracket must not come first, or a name such as "(2)" would leave an empty stem. With no
    // bracket at all the index is -1, which fails here too.
    const bool isNumbered = bracket > 0 && name.endsWithChar (')') && digits.isNotEmpty()
                            && digits.length() <= mostDigits && digits.containsOnly ("0123456789");

    const auto stem = isNumbered ? name.substring (0, bracket) : name;
    auto folder = parent.getChildFile (name);

    // A free name is used as it is. If "Piano" is taken the count starts at 1 and tries
    // "Piano(2)"; if "Piano(2)" is taken it goes on to "Piano(3)". A symbolic link counts as taken
    // even when its target is gone.
    for (int number = isNumbered ? digits.getIntValue() : 1; folder.exists() || folder.isSymbolicLink();)
        folder = parent.getChildFile (stem + "(" + juce::String (++number) + ")");

    return folder;
}

/** Names the WAVs of a new folder as freeFileName() would, but remembers how far each stem has got: all the
    identifiers of a pack may start alike. */
class WavNames
{
public:
    juce::File next (const juce::File& folder, const juce::String& label)
    {
        const auto stem = legalFileName (label, "Sample");
        // Labels that differ only in case share a counter, because some file systems treat such
        // names as one file.
        const int number = ++uses[inCapitals (stem)];
        return freeFileName (folder, numberedFileName (folder, stem, number, {}).getFileName(), ".wav");
    }

private:
    std::map<juce::String, int> uses;
};

juce::String mappingLine (const ZevuraVegion& region)
{
    juce::String line;
    // The path is relative to the folder of the mapping. JSON::toString adds the quotes and
    // escapes what the name contains.
    line << "    {\"sample\": " << juce::JSON::toString (samplesFolderName + ("/" + region.wav.getFileName()))
         << ", \"rootNote\": " << region.rootKey << ", \"lowNote\": " << region.keyLow
         << ", \"highNote\": " << region.keyHigh << ", \"lowVelocity\": " << region.velocityLow
         << ", \"highVelocity\": " << region.velocityHigh << ", \"hasLoop\": " << (region.hasLoop ? "true" : "false")
         << ", \"loopStartFrame\": " << region.loopStart << ", \"loopEndFrame\": " << region.loopEnd << "}";
    return line;
}

// Needs the folder, name and regions of `sound` to be filled in already.
juce::Result writePpfMappingJson (const PpfSound& sound, UnpackedFiles& files)
{
    juce::StringArray zones;

    for (const auto& region : sound.regions)
        zones.add (mappingLine (region));

    const auto file = juce::File (sound.folder).getChildFile (mappingFileName);
    const auto text = "{\r\n  \"name\": " + juce::JSON::toString (sound.name) + ",\r\n  \"zones\": [\r\n"
                      + zones.joinIntoString (",\r\n") + "\r\n  ]\r\n}\r\n";

    return files.add (file, writeStore (file, text));
}

// Writes the bytes that were parsed instead of copying the file again, so the copy matches the
// import even if the source changes meanwhile. It is listed only once the commit has succeeded.
bool preserveSource (const juce::File& ppfFile, std::string_view pack, const juce::File& folder, UnpackedFiles& files)
{
    const auto copy = freeFileName (folder, ppfFile.getFileNameWithoutExtension(), ppfFile.getFileExtension());
    StagedFile staged (copy);

    return staged.write ([&] (juce::OutputStream& out) { return out.write (pack.data(), pack.size()); }).wasOk()
           && files.add (copy, staged.commitWithoutReplacing()).wasOk();
}

juce::Result unpackVoice (const PpfVoice& voice, const juce::File& outputFolder, UnpackedFiles& files, PpfSound& sound)
{
    const auto folder = freeVoiceFolder (outputFolder, voice);
    const auto samplesFolder = folder.getChildFile (samplesFolderName);

    // A name that leads out of `outputFolder` fails here before anything is made. Creating the
    // inner folder makes the voice's own folder too, and both get listed.
    if (folder.getParentDirectory() != outputFolder || ! files.createFolder (samplesFolder))
        return juce::Result::fail (folderFailure);

    WavNames names;
    std::vector<juce::File> wavs;

    // `wavs` grows in step with `voice.waves`, so the wave index of a zone also finds its file
    // below.
    for (const auto& wave : voice.waves)
    {
        const auto& wav = wavs.emplace_back (names.next (samplesFolder, wave.label));

        if (auto written = files.add (wav, writePcm16Wav (wav, wave.audio)); written.failed())
            return written;
    }

    sound.name = voice.name;
    sound.folder = folder.getFullPathName();

    // The region is a copy, as the voice is const. Zones that share a wave end up pointing at the
    // same WAV.
    for (auto [region, wave] : voice.zones)
    {
        region.wav = region.originalWav = wavs[wave];
        sound.regions.add (region);
    }

    return writePpfMappingJson (sound, files);
}

PpfImportResult failure (const juce::String& message)
{
    PpfImportResult result;
    result.message = message;
    return result;
}

PpfImportResult success (const juce::Array<PpfSound>& sounds)
{
    int zones = 0;

    for (const auto& sound : sounds)
        zones += sound.regions.size();

    const auto message = "PPF split into " + juce::String (sounds.size()) + " instruments and " + juce::String (zones)
                         + " mapped PCM zones. Each instrument has its own Samples folder and PPF_Mapping.json. "
                           "Original channel audio and sample rates were preserved; Yamaha voice-level effects and "
                           "synthesis settings are not reproduced by this PCM import.";

    // There is a first sound, because readPpfVoices() fails when it finds no voice with a zone and
    // each voice adds one sound.
    const auto& first = sounds.getReference (0);
    return { true, message, first.name, first.regions, sounds };
}
} // namespace

PpfImportResult importPpfFile (const juce::File& ppfFile, const juce::File& outputFolder)
{
    const auto content = readPack (ppfFile, shortestPackBytes);

    if (! content)
        return failure ("Could not read the PPF file.");

    const auto pack = bytesOf (*content);
    std::vector<PpfVoice> voices;

    if (const auto read = readPpfVoices (pack, voices); read.failed())
        return failure (read.getErrorMessage());

    // Checked before the first folder is made, so a refused pack never touches the disk.
    if (audioBytesOf (voices) > largestUnpackedBytes (pack, mostCopiesOfAudio))
        return failure ("This PPF repeats its audio too often to import.");

    UnpackedFiles files;

    // The output folder is listed only if it is made here; one that existed before stays after a
    // failure.
    if (! files.createFolder (outputFolder))
        return failure (folderFailure);

    if (! preserveSource (ppfFile, pack, outputFolder, files))
        return failure ("Could not preserve the imported PPF source.");

    juce::Array<PpfSound> sounds;

    for (const auto& voice : voices)
    {
        PpfSound sound;

        if (const auto unpacked = unpackVoice (voice, outputFolder, files, sound); unpacked.failed())
            return failure (unpacked.getErrorMessage());

        sounds.add (std::move (sound));
    }

    // Has to follow the last step that can fail, since nothing is removed once the list is empty.
    files.keep();
    return success (sounds);
}
} // namespace qelo
