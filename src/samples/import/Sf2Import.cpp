#include "samples/import/Sf2Import.h"

#include "core/Files.h"
#include "model/NoteNames.h"
#include "model/VelocityBands.h"
#include "samples/Riff.h"
#include "samples/import/Sf2Tables.h"

#include <map>
#include <set>

namespace qelo
{
namespace
{
constexpr int unpitchedRootKey = 60;
constexpr int centsPerSemitone = 100;

/** Headers may share their points, for one recording with several loops, but seldom do. */
constexpr int mostCopiesOfAudio = 8;

constexpr auto fileNameCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-";

constexpr std::size_t noRightHalf = std::numeric_limits<std::size_t>::max();

/** A mono sample or a stereo pair. */
struct Sound
{
    sf2::Sample first; ///< The left half of a pair.
    PackAudio audio;
};

/** The left sample's index and the right one's, or noRightHalf. */
using SoundKey = std::pair<std::size_t, std::size_t>;

/** All that sets how a zone, or the two zones of a pair, sounds. */
struct Voicing
{
    SoundKey sound;
    sf2::Range keys, velocities;
    sf2::Playback playback, otherHalf;

    auto operator<=> (const Voicing&) const = default;
};

/** The regions made for one voicing of the preset, and how many of its zones play it. */
struct Voiced
{
    int firstRegion = 0, endRegion = 0, zones = 1;
    float gainDb = 0.0f; ///< Of one zone.
};

/** What an import is going to make, worked out before anything is written. */
struct Plan
{
    std::map<SoundKey, Sound> sounds;
    juce::Array<ZevuraVegion> regions; ///< Still without their files.
    std::vector<SoundKey> soundOfRegion;
    juce::int64 audioBytes = 0;

    /** Of the preset being planned. */
    std::size_t preset = 0;
    std::map<Voicing, Voiced> voicedInPreset;
};

/** A zone with its sample, and the zone that plays the other half of a pair with it. */
struct Placed
{
    const sf2::Zone* zone = nullptr;
    sf2::Sample sample;
    const Placed* otherHalf = nullptr;
    bool isSecondHalf = false;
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

SoundKey keyOf (const sf2::Sample& sample, const std::optional<sf2::Sample>& partner)
{
    if (! partner)
        return { sample.index, noRightHalf };

    const bool isLeft =
        sample.type != partner->type ? sample.type == sf2::SampleType::left : sample.index < partner->index;

    return isLeft ? SoundKey { sample.index, partner->index } : SoundKey { partner->index, sample.index };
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

/** The zone's offsets move the start, the end and the loop; all stay inside the sample, the loop inside what
    plays, and a loop with nothing left of it is dropped. */
void setSpanAndLoop (ZevuraVegion& region, const sf2::Playback& playback, const sf2::Sample& sample)
{
    using sf2::Address;
    const juce::int64 frames = region.frameCount;
    const auto start = std::clamp<juce::int64> (playback.offsetOf (Address::start), 0, frames - 1);
    const auto end = std::clamp<juce::int64> (frames + playback.offsetOf (Address::end), start + 1, frames);

    region.startOffset = (int) start;
    region.endOffset = end < frames ? (int) end : 0;

    const auto loopStart = (int) std::clamp (sample.loopStart + playback.offsetOf (Address::loopStart), start, end);
    const auto loopEnd = (int) std::clamp (sample.loopEnd + playback.offsetOf (Address::loopEnd), start, end);

    region.hasLoop = playback.loops && loopStart < loopEnd;
    region.loopMode = region.hasLoop ? LoopMode::forward : LoopMode::noLoop;

    if (region.hasLoop)
    {
        region.loopStart = loopStart;
        region.loopEnd = loopEnd;
    }
}

/** The cents by which the zone moves its sample at the root key: both tunings and the header's correction. */
float tuneAtRootOf (const sf2::Playback& playback, const sf2::Sample& sample)
{
    return (float) (playback.coarseTune * centsPerSemitone + playback.fineTune + sample.pitchCorrection);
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
    region.tuneCents = tuneAtRootOf (playback, sample);
    region.gainDb = (float) -playback.attenuation / sf2::centibelsPerDecibel;

    // The zones of a pair are panned apart only to place its halves.
    if (region.channels == 1)
        region.pan = std::clamp ((float) playback.pan / sf2::fullPan, -1.0f, 1.0f);

    setSpanAndLoop (region, playback, sample);

    if (playback.hasEnvelope)
        setEnvelope (region, playback);

    return region;
}

/** A region plays its sample on the usual scale from its root key. Any other scale tuning gets a region for
    each key, tuned to where that key lies on the zone's scale. */
juce::Array<ZevuraVegion> spreadOverScale (const ZevuraVegion& region, int scaleTuning)
{
    if (scaleTuning == sf2::semitoneScaleTuning)
        return { region };

    juce::Array<ZevuraVegion> keys;

    for (int key = region.keyLow; key <= region.keyHigh; ++key)
    {
        auto one = region;
        one.id = key == region.keyLow ? region.id : newRegionId();
        one.keyLow = one.keyHigh = one.rootKey = key;
        one.tuneCents = region.tuneCents + (float) (scaleTuning * (key - region.rootKey));
        keys.add (one);
    }

    return keys;
}

/** How much of their names two samples share at the start and at the end, such as "Piano " and " C4". */
std::size_t sharedNameLength (const sf2::Sample& one, const sf2::Sample& other)
{
    const auto a = sf2::sf2FixedName (one.nameField).toStdString();
    const auto b = sf2::sf2FixedName (other.nameField).toStdString();
    const auto shorter = std::min (a.size(), b.size());
    const auto front = (std::size_t) (std::ranges::mismatch (a, b).in1 - a.begin());
    const auto back = (std::size_t) (std::mismatch (a.rbegin(), a.rend(), b.rbegin(), b.rend()).first - a.rbegin());

    return std::min (front + back, shorter);
}

bool canPair (const Placed& one, const Placed& other)
{
    return ! other.otherHalf && sf2::areOppositeSides (one.sample, other.sample) && one.zone->keys == other.zone->keys
           && one.zone->velocities == other.zone->velocities && one.sample.frames() == other.sample.frames()
           && one.sample.sampleRate == other.sample.sampleRate;
}

/** A left and a right zone of one visit with the same ranges play one stereo sample, even where the file does
    not link their samples. Of several that fit, the linked one wins, then the one with the closer name. */
void pairHalves (std::vector<Placed>& visit)
{
    for (auto& one : visit)
    {
        if (one.otherHalf)
            continue;

        Placed* best = nullptr;
        const auto rank = [&] (const Placed& candidate)
        {
            return std::pair (sf2::linkEachOther (one.sample, candidate.sample),
                              sharedNameLength (one.sample, candidate.sample));
        };

        for (auto& other : visit)
            if (&other != &one && canPair (one, other) && (! best || rank (other) > rank (*best)))
                best = &other;

        if (best)
        {
            one.otherHalf = best;
            best->otherHalf = &one;
            best->isSecondHalf = true;
        }
    }
}

/** Zones of one preset that play alike sound together, as one zone twice as loud: one region says so, where
    two would each play alone in PLAY MODE. False when no zone of the preset has played this way yet. */
bool joinsAlikeZones (Plan& plan, const Voicing& voicing, std::size_t preset)
{
    if (preset != plan.preset)
        plan.voicedInPreset.clear();

    plan.preset = preset;
    const auto same = plan.voicedInPreset.find (voicing);

    if (same == plan.voicedInPreset.end())
        return false;

    auto& voiced = same->second;
    const auto gainDb = alikeZonesGainDb (voiced.gainDb, ++voiced.zones);

    for (int i = voiced.firstRegion; i < voiced.endRegion; ++i)
        plan.regions.getReference (i).gainDb = gainDb;

    return true;
}

void addRegions (Plan& plan, const Placed& placed, const sf2::Tables& tables, const juce::String& fileName)
{
    const auto* other = placed.otherHalf;
    const auto& main = other && placed.sample.type != sf2::SampleType::left ? *other : placed;
    const auto partner = other ? std::optional (other == &main ? placed.sample : other->sample)
                               : sf2::stereoPartnerOf (tables, placed.sample);

    const auto key = keyOf (main.sample, partner);
    const auto& zone = *main.zone;
    const Voicing voicing { key, zone.keys, zone.velocities, zone.playback,
                            other ? (other == &main ? placed : *other).zone->playback : sf2::Playback {} };

    if (joinsAlikeZones (plan, voicing, zone.preset))
        return;

    const auto sound = soundOf (main.sample, partner);

    if (plan.sounds.try_emplace (key, sound).second)
        plan.audioBytes += sound.audio.bytes();

    auto region = regionFor (zone, main.sample, sound.audio, fileName);

    // Each half sits where its zone places it, which for most pairs leaves the pair in the middle.
    if (other)
        region.pan = std::clamp (
            (float) (placed.zone->playback.pan + other->zone->playback.pan) / (2.0f * sf2::fullPan), -1.0f, 1.0f);

    const int firstRegion = plan.regions.size();

    for (const auto& one : spreadOverScale (region, zone.playback.scaleTuning))
    {
        plan.regions.add (one);
        plan.soundOfRegion.push_back (key);
    }

    plan.voicedInPreset.try_emplace (voicing, Voiced { firstRegion, plan.regions.size(), 1, region.gainDb });
}

Plan planImport (const sf2::Tables& tables, const std::vector<sf2::Zone>& zones, const juce::String& fileName)
{
    Plan plan;

    for (auto first = zones.begin(); first != zones.end();)
    {
        const auto end =
            std::find_if (first, zones.end(), [&] (const sf2::Zone& z) { return z.visit != first->visit; });
        std::vector<Placed> visit;

        for (auto zone = first; zone != end; ++zone)
            if (const auto sample = sf2::sampleAt (tables, *zone->sample))
                visit.push_back ({ &*zone, *sample });

        pairHalves (visit);

        for (const auto& placed : visit)
            if (! placed.isSecondHalf)
                addRegions (plan, placed, tables, fileName);

        first = end;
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

    std::map<SoundKey, juce::File> wavs;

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

    if (sf2::hasCompressedSamples (*tables))
        return failure ("This SoundFont stores its samples compressed (SF3), which cannot be imported. "
                        "Import an uncompressed SF2 copy of it.");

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
