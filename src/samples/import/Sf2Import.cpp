#include "samples/import/Sf2Import.h"

#include "core/Files.h"
#include "model/NoteNames.h"
#include "model/VelocityBands.h"
#include "samples/Riff.h"
#include "samples/import/Sf2Tables.h"

#include <set>

namespace qelo
{
namespace
{
constexpr int unpitchedRootKey = 60;

/** Headers may share their points, for one recording with several loops, but seldom do. */
constexpr int mostCopiesOfAudio = 8;

constexpr auto fileNameCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-";

/** A mono sample or a stereo pair. */
struct Sound
{
    sf2::Sample first; ///< The left half of a pair.
    PackAudio audio;
};

/** What an import is going to make, worked out before anything is written. */
struct Plan
{
    std::map<std::size_t, Sound> sounds; ///< By the index of their first sample.
    juce::Array<ZevuraVegion> regions;   ///< Still without their files.
    std::vector<std::size_t> soundOfRegion;
    juce::int64 audioBytes = 0;
};

Sound soundOf (const sf2::Sample& sample, const std::optional<sf2::Sample>& partner)
{
    if (! partner)
        return { sample, { sample.points, {}, sample.sampleRate } };

    const bool isLeft =
        sample.type != partner->type ? sample.type == sf2::SampleType::left : sample.index < partner->index;
    const auto& left = isLeft ? sample : *partner;
    const auto& right = isLeft ? *partner : sample;

    return { left, { left.points, right.points, left.sampleRate } };
}

int rootKeyOf (const sf2::Zone& zone, const sf2::Sample& sample)
{
    if (zone.playback.rootKey != sf2::noRootKey)
        return std::min (zone.playback.rootKey, highestMidiNote);

    return sample.originalPitch <= highestMidiNote ? sample.originalPitch : unpitchedRootKey;
}

float millisecondsOf (int timecents)
{
    const double limited = std::clamp (timecents, sf2::shortestTimecents, sf2::longestTimecents);
    return (float) (1000.0 * std::exp2 (limited / sf2::timecentsPerDoubling));
}

void setEnvelope (ZevuraVegion& region, const sf2::Playback& playback)
{
    const auto stageMs = [] (int timecents)
    { return timecents <= sf2::shortestTimecents ? 0.0f : millisecondsOf (timecents); };

    const double sustainCentibels = std::clamp (playback.sustain, 0, sf2::silentCentibels);

    region.ampEnvelopeEnabled = true;
    region.ampAttackMs = stageMs (playback.attack);
    region.ampDecayMs = stageMs (playback.decay);
    region.ampSustainPercent = (float) (100.0 * std::pow (10.0, -sustainCentibels / (20 * sf2::centibelsPerDecibel)));
    region.ampReleaseMs = millisecondsOf (playback.release);
    region.sanitizeAmpEnvelope();
}

/** A loop is cut to its sample, and dropped when nothing of it lies inside. */
void setLoop (ZevuraVegion& region, const sf2::Playback& playback, const sf2::Sample& sample)
{
    const auto start = (int) std::clamp<juce::int64> (sample.loopStart, 0, region.frameCount);
    const auto end = (int) std::clamp<juce::int64> (sample.loopEnd, 0, region.frameCount);

    region.hasLoop = playback.loops && start < end;
    region.loopMode = region.hasLoop ? LoopMode::forward : LoopMode::noLoop;

    if (region.hasLoop)
    {
        region.loopStart = start;
        region.loopEnd = end;
    }
}

ZevuraVegion regionFor (const sf2::Zone& zone, const sf2::Sample& sample, const PackAudio& audio,
                        const juce::String& fileName)
{
    const auto& playback = zone.playback;

    ZevuraVegion region;
    region.id = newRegionId();
    region.imported = true;
    region.sourceName = fileName + ": " + sf2::sf2FixedName (sample.nameField);
    region.rootKey = rootKeyOf (zone, sample);
    region.keyLow = std::clamp (zone.keys.low, 0, highestMidiNote);
    region.keyHigh = std::clamp (zone.keys.high, region.keyLow, highestMidiNote);
    region.velocityLow = std::clamp (zone.velocities.low, 1, highestVelocity);
    region.velocityHigh = std::clamp (zone.velocities.high, region.velocityLow, highestVelocity);
    region.zevuraVate = audio.sampleRate;
    region.channels = audio.channels();
    region.frameCount = audio.frames();
    region.tuneCents = (float) playback.fineTune;
    region.gainDb = (float) -playback.attenuation / sf2::centibelsPerDecibel;

    // The zones of a pair are panned apart only to place its halves.
    if (region.channels == 1)
        region.pan = std::clamp ((float) playback.pan / sf2::fullPan, -1.0f, 1.0f);

    setLoop (region, playback, sample);

    if (playback.hasEnvelope)
        setEnvelope (region, playback);

    return region;
}

Plan planImport (const sf2::Tables& tables, const std::vector<sf2::Zone>& zones, const juce::String& fileName)
{
    Plan plan;
    std::set<std::tuple<std::size_t, int, int, int, int, int>> placed;

    for (const auto& zone : zones)
    {
        const auto sample = sf2::sampleAt (tables, *zone.sample);

        if (! sample)
            continue;

        const auto partner = sf2::stereoPartnerOf (tables, *sample);
        const auto placing = [&] (const sf2::Sample& half)
        {
            return std::tuple (half.index, zone.keys.low, zone.keys.high, zone.velocities.low, zone.velocities.high,
                               rootKeyOf (zone, *sample));
        };

        // The partner's region already plays both channels here.
        if (partner && placed.contains (placing (*partner)))
            continue;

        placed.insert (placing (*sample));
        const auto sound = soundOf (*sample, partner);

        if (plan.sounds.try_emplace (sound.first.index, sound).second)
            plan.audioBytes += sound.audio.bytes();

        plan.regions.add (regionFor (zone, *sample, sound.audio, fileName));
        plan.soundOfRegion.push_back (sound.first.index);
    }

    return plan;
}

juce::Result extractSf2SampleToWav (const Sound& sound, const juce::File& folder, UnpackedFiles& files, juce::File& wav)
{
    const auto name = sf2::sf2FixedName (sound.first.nameField).retainCharacters (fileNameCharacters);
    wav = freeFileName (folder, juce::String ((int) sound.first.index) + "_" + name, ".wav");
    return files.add (wav, writePcm16Wav (wav, sound.audio));
}

/** Writes the plan's sounds and points its regions at them. */
juce::Result unpack (Plan& plan, const juce::File& sf2File, const juce::File& destinationFolder)
{
    // Not getChildFile(), which takes a name that starts with "~" for a home folder.
    const juce::File folder (juce::File::addTrailingSeparator (destinationFolder.getFullPathName())
                             + sf2File.getFileNameWithoutExtension() + "_SF2_samples");
    UnpackedFiles files;

    if (! files.createFolder (destinationFolder) || ! files.createFolder (folder))
        return juce::Result::fail ("Could not create the SF2 sample folder.");

    std::map<std::size_t, juce::File> wavs;

    for (const auto& [index, sound] : plan.sounds)
    {
        auto& wav = wavs[index];

        if (auto written = extractSf2SampleToWav (sound, folder, files, wav); written.failed())
            return written;
    }

    for (int i = 0; i < plan.regions.size(); ++i)
    {
        auto& region = plan.regions.getReference (i);
        region.wav = region.originalWav = wavs.at (plan.soundOfRegion[(std::size_t) i]);
    }

    files.keep();
    return juce::Result::ok();
}

ImportResult failure (const juce::String& message)
{
    ImportResult result;
    result.message = message;
    return result;
}
} // namespace

ImportResult importSf2Instrument (const juce::File& sf2File, const juce::File& destinationFolder)
{
    const auto content = readPack (sf2File, riff::firstChunkPosition);

    if (! content)
        return failure ("SF2 file is unreadable.");

    const auto bytes = bytesOf (*content);

    if (! bytes.starts_with ("RIFF") || ! bytes.substr (riff::chunkHeaderBytes).starts_with ("sfbk"))
        return failure ("This is not a SoundFont 2 (SF2) file.");

    const auto tables = sf2::findTables (bytes);

    if (! tables)
        return failure ("SF2 is missing a playable sample/instrument table.");

    const auto zones = sf2::playedZones (*tables);

    if (! zones)
        return failure ("This SF2 has too many zones to import.");

    auto plan = planImport (*tables, *zones, sf2File.getFileName());

    if (plan.regions.isEmpty())
        return failure ("No supported SF2 instrument zones were found.");

    if (plan.audioBytes > largestUnpackedBytes (bytes, mostCopiesOfAudio))
        return failure ("This SF2 repeats its audio too often to import.");

    if (const auto unpacked = unpack (plan, sf2File, destinationFolder); unpacked.failed())
        return failure (unpacked.getErrorMessage());

    ImportResult result;
    result.ok = true;
    result.regions = std::move (plan.regions);
    result.message =
        "SF2 imported: " + juce::String (result.regions.size()) + " playable zones extracted to project WAV files.";
    return result;
}
} // namespace qelo
