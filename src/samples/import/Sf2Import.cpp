#include "samples/import/Sf2Import.h"

#include "core/Files.h"
#include "model/NoteNames.h"
#include "model/VelocityBands.h"
#include "samples/PlaybackLevels.h"
#include "samples/Riff.h"
#include "samples/StageTimes.h"
#include "samples/import/Sf2Tables.h"

#include <map>
#include <numbers>

namespace qelo
{
namespace
{
constexpr int unpitchedRootKey = 60;

/** Key scaling leaves the hold and the decay of this key as they are. */
constexpr int unscaledKey = 60;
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

/** All that sets how a zone, or the two zones of a pair, sounds: every generator, also those that the import does
    not read. Of a mono zone all but its pan and its level, which one region can hold for several zones together. */
struct Voicing
{
    SoundKey sound;
    sf2::Range keys, velocities;
    sf2::Playback playback, otherHalf;

    auto operator<=> (const Voicing&) const = default;
};

/** What zones put on each side, as gains. */
struct Sides
{
    double left = 0.0, right = 0.0;

    /** A mono zone placed by the pan law of players, which keeps a sound's power wherever it lies. PLAY MODE
        pans a mono region by the same law. */
    static Sides of (const ZevuraVegion& region)
    {
        const auto angle = ((double) region.pan + 1.0) * std::numbers::pi / 4.0;
        const auto gain = juce::Decibels::decibelsToGain ((double) region.gainDb);
        return { gain * std::cos (angle), gain * std::sin (angle) };
    }

    Sides& operator+= (const Sides& other)
    {
        left += other.left;
        right += other.right;
        return *this;
    }

    float gainDb() const { return (float) juce::Decibels::gainToDecibels (std::hypot (left, right)); }

    /** To a millionth, so that a sound with equal sides lies exactly in the middle. */
    float pan() const
    {
        const auto pan = std::atan2 (right, left) * 4.0 / std::numbers::pi - 1.0;
        return (float) std::clamp (std::round (pan * 1e6) / 1e6, -1.0, 1.0);
    }
};

/** The regions made for one voicing of the preset, and the zones that play them. */
struct Voiced
{
    int firstRegion = 0, endRegion = 0, zones = 1;
    float gainDb = 0.0f; ///< Of one zone of a pair.
    Sides sides {};      ///< What mono zones put on each side together.
};

/** What an import is going to make, worked out before anything is written. */
struct Plan
{
    std::map<SoundKey, Sound> sounds;
    juce::Array<ZevuraVegion> regions; ///< Still without their files.
    std::vector<SoundKey> soundOfRegion;
    juce::int64 audioBytes = 0;

    /** Of the preset being planned: the latest regions made for each voicing. */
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
    bool staysMono = false; ///< Its sample's other half sounds through another zone, so each plays on its own.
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

/** How far players turn a zone down. They keep the summed attenuation in the standard's range, so that a preset
    cannot make a zone louder than its sample, nor quieter than silence; and they play 0.4 of it, as the hardware
    that the format was made for did, on which fonts are voiced. */
double attenuationDbOf (const sf2::Playback& playback)
{
    constexpr double playedShare = 0.4;
    return playedShare * std::clamp (playback.attenuation, 0, sf2::silentCentibels) / sf2::centibelsPerDecibel;
}

float millisecondsOf (int timecents)
{
    const double limited = std::clamp (timecents, sf2::shortestTimecents, sf2::longestTimecents);
    return (float) (1000.0 * std::exp2 (limited / sf2::timecentsPerDoubling));
}

/** PLAY MODE plays the delay, the attack and the hold as players do; its decay and its release are set to end
    where theirs do. The hold and the decay are those of `key`. */
void setEnvelope (ZevuraVegion& region, const sf2::Playback& playback, int key = unscaledKey)
{
    const auto stageMs = [] (int timecents)
    { return timecents <= sf2::shortestTimecents ? 0.0f : millisecondsOf (timecents); };

    const int keysUp = key - unscaledKey;
    const double sustainDepthDb =
        (double) std::clamp (playback.sustain, 0, sf2::silentCentibels) / sf2::centibelsPerDecibel;
    const double decaySeconds = stageMs (playback.decay - playback.decayPerKey * keysUp) / 1000.0;
    const double releaseSeconds = millisecondsOf (playback.release) / 1000.0;

    region.ampEnvelopeEnabled = true;
    region.ampDelayMs = stageMs (playback.delay);
    region.ampAttackMs = stageMs (playback.attack);
    region.ampHoldMs = stageMs (playback.hold - playback.holdPerKey * keysUp);
    region.ampDecayMs =
        (float) (1000.0 * stageTimes::playModeDecaySeconds (decaySeconds, sustainDepthDb, stageTimes::soundFontFallDb));
    region.ampSustainPercent = (float) (100.0 * std::pow (10.0, -sustainDepthDb / 20.0));
    region.ampReleaseMs =
        (float) (1000.0 * stageTimes::playModeReleaseSeconds (releaseSeconds, stageTimes::soundFontFallDb));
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

    region.gainDb = (float) -attenuationDbOf (playback);

    // The zones of a pair are panned apart only to place its halves.
    if (region.channels == 1)
        region.pan = std::clamp ((float) playback.pan / sf2::fullPan, -1.0f, 1.0f);

    setSpanAndLoop (region, playback, sample);

    if (playback.hasEnvelope)
        setEnvelope (region, playback);

    return region;
}

/** A region plays its sample on the usual scale from its root key, and holds and decays alike on all its keys. A
    zone that tunes its keys on any other scale, or that holds or decays for shorter times up the keyboard, gets a
    region for each key, tuned to where that key lies on the zone's scale and shaped as that key is. */
juce::Array<ZevuraVegion> spreadOverKeys (const ZevuraVegion& region, const sf2::Playback& playback)
{
    const bool scalesPitch = playback.scaleTuning != sf2::semitoneScaleTuning;
    const bool scalesEnvelope = playback.hasEnvelope && (playback.holdPerKey != 0 || playback.decayPerKey != 0);

    if (! scalesPitch && ! scalesEnvelope)
        return { region };

    juce::Array<ZevuraVegion> keys;

    for (int key = region.keyLow; key <= region.keyHigh; ++key)
    {
        auto one = region;
        one.id = key == region.keyLow ? region.id : newRegionId();
        one.keyLow = one.keyHigh = key;

        if (scalesPitch)
        {
            one.rootKey = key;
            one.tuneCents = region.tuneCents + (float) (playback.scaleTuning * (key - region.rootKey));
        }

        if (scalesEnvelope)
            setEnvelope (one, playback, key);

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

int sideOf (const Placed& placed)
{
    return (placed.zone->playback.pan > 0 ? 1 : 0) - (placed.zone->playback.pan < 0 ? 1 : 0);
}

/** Two mono samples that the zones place on opposite sides, as fonts store a stereo sound that they do not mark. */
bool areOppositeMonoSides (const Placed& one, const Placed& other)
{
    return one.sample.type == sf2::SampleType::mono && other.sample.type == sf2::SampleType::mono
           && one.sample.index != other.sample.index && sideOf (one) * sideOf (other) < 0;
}

bool canPair (const Placed& one, const Placed& other)
{
    return ! other.otherHalf && (sf2::areOppositeSides (one.sample, other.sample) || areOppositeMonoSides (one, other))
           && one.zone->keys == other.zone->keys && one.zone->velocities == other.zone->velocities
           && one.sample.frames() == other.sample.frames() && one.sample.sampleRate == other.sample.sampleRate;
}

/** What plays a zone's keys apart from each other. */
auto keyScalingOf (const sf2::Playback& playback)
{
    return std::tie (playback.scaleTuning, playback.holdPerKey, playback.decayPerKey);
}

/** Whether `one` is the left half of the pair that it makes with `other`: by their types, or else by the side on
    which their zones place them. */
bool isLeftOf (const Placed& one, const Placed& other)
{
    if (sf2::areOppositeSides (one.sample, other.sample))
        return one.sample.type == sf2::SampleType::left;

    return sideOf (one) < sideOf (other);
}

/** One stereo region plays the two halves of a pair as their zones do only where those zones play them alike in
    every generator but their levels, the left half at the far left and the right half at the far right: each
    side then sounds its own half alone, at its own zone's level. Halves tuned, looped or shaped apart, by a cent,
    a frame or a millisecond, or placed nearer the middle, where players mix some of each half into the other
    side, sound as their zones say only as two regions, each with its own zone's values. */
bool playAsOneStereoSound (const Placed& one, const Placed& other)
{
    const auto alone = [] (const Placed& half)
    {
        const PackAudio audio { half.sample.points, {}, half.sample.sampleRate };
        return regionFor (*half.zone, half.sample, audio, {});
    };

    const auto& left = isLeftOf (one, other) ? one : other;
    const auto& right = &left == &one ? other : one;
    const auto& leftPlayback = left.zone->playback;
    const auto& rightPlayback = right.zone->playback;

    const auto a = alone (left);
    auto b = alone (right);
    b.id = a.id;
    b.sourceName = a.sourceName;
    b.pan = a.pan;
    b.gainDb = a.gainDb;

    return a == b && keyScalingOf (leftPlayback) == keyScalingOf (rightPlayback)
           && leftPlayback.unread == rightPlayback.unread && leftPlayback.pan <= -sf2::fullPan
           && rightPlayback.pan >= sf2::fullPan;
}

/** Whether some note at some velocity sounds both. */
bool overlap (const sf2::Zone& one, const sf2::Zone& other)
{
    return ! (one.keys & other.keys).isEmpty() && ! (one.velocities & other.velocities).isEmpty();
}

/** A left and a right zone of one visit with the same ranges play one stereo sample, even where the file does
    not link their samples; so do two mono samples of one length on opposite sides. Only halves that one stereo
    region plays as their zones do pair. A half whose other half sounds through another zone where it sounds
    stays mono, so that no side is heard twice. Of several that fit, the linked one wins, then the one with the
    closer name. */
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

        bool otherHalfSounds = false;

        for (auto& other : visit)
        {
            if (&other == &one)
                continue;

            const bool fits = canPair (one, other);

            if (fits && playAsOneStereoSound (one, other))
            {
                if (! best || rank (other) > rank (*best))
                    best = &other;
            }
            else if (fits || (sf2::linkEachOther (one.sample, other.sample) && overlap (*one.zone, *other.zone)))
            {
                otherHalfSounds = true;
            }
        }

        one.staysMono = ! best && otherHalfSounds;

        if (best)
        {
            one.otherHalf = best;
            best->otherHalf = &one;
            best->isSecondHalf = true;
        }
    }
}

/** Zones of one preset that play a sample alike in every generator sound as one sound does: one region stands for
    them all, exactly, as long as it stays within full level. Copies of a pair add up to one as many times as
    loud. Mono zones may lie at any pans and levels: they add up on each side, and the region puts on each side
    what they put there. A zone that differs from the others in anything else, even in a generator that the
    import does not read, such as a filter, is a layer of its own; so is one that would take the region above
    full level, which only a layer of its own plays as loud everywhere the region goes, and the zones alike that
    follow join that layer. False when the zone needs a region of its own. */
bool joinsAlikeZones (Plan& plan, const Voicing& voicing, const sf2::Zone& zone, const ZevuraVegion& region)
{
    if (zone.preset != plan.preset)
        plan.voicedInPreset.clear();

    plan.preset = zone.preset;
    const auto found = plan.voicedInPreset.find (voicing);

    if (found == plan.voicedInPreset.end())
        return false;

    auto& voiced = found->second;
    const bool isMono = region.channels == 1;
    auto sides = voiced.sides;
    auto joined = plan.regions[voiced.firstRegion];

    if (isMono)
    {
        sides += Sides::of (region);
        joined.gainDb = sides.gainDb();
        joined.pan = sides.pan();
    }
    else
    {
        joined.gainDb = alikeZonesGainDb (voiced.gainDb, voiced.zones + 1);
    }

    if (! isWithinFullLevel (joined))
        return false;

    voiced.sides = sides;
    ++voiced.zones;

    for (int i = voiced.firstRegion; i < voiced.endRegion; ++i)
        std::tie (plan.regions.getReference (i).gainDb, plan.regions.getReference (i).pan) =
            std::tie (joined.gainDb, joined.pan);

    return true;
}

/** A pair whose halves lie at the far sides takes the values of its left half's zone, but for the level of each
    side, which its own zone sets: the region's gain and balance give each side that level. */
void balanceSides (ZevuraVegion& region, const sf2::Playback& left, const sf2::Playback& right)
{
    const auto gainOf = [] (const sf2::Playback& half)
    { return juce::Decibels::decibelsToGain (-attenuationDbOf (half)); };

    if (left.attenuation == right.attenuation)
        return;

    const auto leftGain = gainOf (left), rightGain = gainOf (right);
    const auto angle = std::atan2 (rightGain, leftGain);

    region.pan = (float) std::clamp (angle * 4.0 / std::numbers::pi - 1.0, -1.0, 1.0);
    region.gainDb = (float) juce::Decibels::gainToDecibels (std::hypot (leftGain, rightGain) / std::numbers::sqrt2);
}

/** The generators of a mono zone that one region can hold for several zones together. */
sf2::Playback placedNowhere (sf2::Playback playback)
{
    playback.pan = playback.attenuation = 0;
    return playback;
}

/** A pair of two zones takes the values of its left half's zone. */
void addRegions (Plan& plan, const Placed& placed, const sf2::Tables& tables, const juce::String& fileName)
{
    const auto* otherHalf = placed.otherHalf;
    const auto& main = otherHalf && isLeftOf (*otherHalf, placed) ? *otherHalf : placed;
    const auto* right = otherHalf ? (&main == &placed ? otherHalf : &placed) : nullptr;

    const auto partner = right              ? std::optional (right->sample)
                         : placed.staysMono ? std::nullopt
                                            : sf2::stereoPartnerOf (tables, main.sample);
    const auto key = right ? SoundKey { main.sample.index, right->sample.index } : keyOf (main.sample, partner);
    const auto sound = right
                           ? Sound { main.sample, { main.sample.points, right->sample.points, main.sample.sampleRate } }
                           : soundOf (main.sample, partner);

    const auto& zone = *main.zone;
    auto region = regionFor (zone, main.sample, sound.audio, fileName);

    if (right)
        balanceSides (region, zone.playback, right->zone->playback);

    const bool isMono = region.channels == 1;
    const Voicing voicing { key, zone.keys, zone.velocities, isMono ? placedNowhere (zone.playback) : zone.playback,
                            right ? right->zone->playback : sf2::Playback {} };

    if (joinsAlikeZones (plan, voicing, zone, region))
        return;

    if (plan.sounds.try_emplace (key, sound).second)
        plan.audioBytes += sound.audio.bytes();

    const int firstRegion = plan.regions.size();

    for (const auto& one : spreadOverKeys (region, zone.playback))
    {
        plan.regions.add (one);
        plan.soundOfRegion.push_back (key);
    }

    // Alike zones that follow join this one, the latest.
    plan.voicedInPreset.insert_or_assign (
        voicing, Voiced { firstRegion, plan.regions.size(), 1, region.gainDb, isMono ? Sides::of (region) : Sides {} });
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

    // A compressed font is named as such even when its other tables are missing or broken.
    const auto tables = sf2::tablesIn (bytes);

    if (sf2::hasCompressedSamples (tables))
        return failure ("This SoundFont stores its samples compressed (SF3), which cannot be imported. "
                        "Import an uncompressed SF2 copy of it.");

    if (! sf2::isComplete (tables))
        return failure ("SF2 is missing a playable sample/instrument table.");

    const auto zones = sf2::playedZones (tables);

    if (! zones)
        return failure ("This SF2 has too many zones to import.");

    auto plan = planImport (tables, *zones, sf2File.getFileName());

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
