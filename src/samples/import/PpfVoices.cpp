/*
 * Reads the voices of an XPFH pack from memory. One pass over the chunks indexes the audio blocks
 * by identifier; a second takes the XML documents from the same bytes, and a VoiceReader matches
 * the key banks of each to those blocks. The audio views point into the pack, which must outlive
 * the voices. A document that does not parse is skipped, but a bad rate, stereo pair or mapping in
 * a key bank with audio and a root fails the whole read.
 */
#include "samples/import/PpfVoices.h"

#include "model/NoteNames.h"
#include "model/VelocityBands.h"
#include "samples/import/XmlNode.h"

#include <charconv>
#include <map>

namespace qelo
{
namespace
{
constexpr std::size_t firstChunkPosition = 8, chunkHeaderBytes = 8, chunkAlignment = 4;
constexpr std::size_t shortestBlobBytes = 65, identifierBytes = 40, labelBytes = 12;
constexpr std::size_t soundFieldsBytes = 8; ///< The offset and the block size that open an "SSND" chunk.

constexpr double lowestSampleRate = 8000.0, highestSampleRate = 192000.0;
constexpr int longestVoiceName = 80;

/** Each voice becomes a folder. A keyboard's bank has 128. */
constexpr std::size_t mostVoices = 2048;

using AudioBlocks = std::map<std::string_view, std::string_view>; ///< The samples by their identifier.

// Does no bounds check: callers first make sure that four bytes follow `position`.
std::size_t readBigEndianU32 (std::string_view bytes, std::size_t position)
{
    return juce::ByteOrder::bigEndianInt (bytes.data() + position);
}

std::optional<std::size_t> findBytes (std::string_view bytes, std::string_view pattern, std::size_t from = 0)
{
    const auto position = bytes.find (pattern, from);
    return position != bytes.npos ? std::optional (position) : std::nullopt;
}

/** The content of the chunk that `bytes` start with; empty when it runs past their end. */
std::optional<std::string_view> chunkContent (std::string_view bytes)
{
    // The length in bytes 4 to 7 does not count the header. It is compared with what remains after
    // the header, so no sum can overflow: 20 bytes may state a length of 12, but not 13.
    if (bytes.size() < chunkHeaderBytes || readBigEndianU32 (bytes, 4) > bytes.size() - chunkHeaderBytes)
        return {};

    return bytes.substr (chunkHeaderBytes, readBigEndianU32 (bytes, 4));
}

std::optional<std::string_view> findSamples (std::string_view bytes)
{
    const auto position = findBytes (bytes, "SSND");
    const auto sound = position ? chunkContent (bytes.substr (*position)) : std::nullopt;

    if (! sound || sound->size() < soundFieldsBytes || readBigEndianU32 (*sound, 0) > sound->size() - soundFieldsBytes)
        return {};

    // The stated offset is skipped after the two fields: a content of 108 bytes with an offset of
    // 4 leaves 96 bytes, or 48 samples.
    const auto samples = sound->substr (soundFieldsBytes + readBigEndianU32 (*sound, 0));

    // An odd size would end in half a sample, and PackAudio counts frames in an int.
    if (samples.size() % PackAudio::bytesPerSample != 0 || ! std::in_range<int> (samples.size()))
        return {};

    return samples;
}

AudioBlocks findAudioBlocks (std::string_view pack)
{
    AudioBlocks blocks;

    for (auto position = firstChunkPosition; position < pack.size();)
    {
        const auto chunk = pack.substr (position);
        const auto content = chunkContent (chunk);

        // Without a valid length the next chunk cannot be found, so the walk ends and keeps the
        // blocks it has.
        if (! content)
            break;

        // The identifier follows an 8-byte header of its own. The least size guarantees that
        // header and identifier lie within the content. If an identifier comes twice, the later
        // block with usable samples wins.
        if (chunk.starts_with ("BLOB") && content->size() >= shortestBlobBytes && content->starts_with ("EUID")
            && readBigEndianU32 (*content, 4) == identifierBytes)
            if (const auto samples = findSamples (content->substr (chunkHeaderBytes + identifierBytes)))
                blocks[content->substr (chunkHeaderBytes, identifierBytes)] = *samples;

        // Content is padded to a multiple of four: 65 bytes take up 68, and 64 take up 64. The
        // header makes every step at least 8 bytes, so the loop ends.
        position += chunkHeaderBytes + (content->size() + chunkAlignment - 1) / chunkAlignment * chunkAlignment;
    }

    return blocks;
}

/** The next voice document in `rest`, which then starts after it. */
std::optional<std::string_view> takeDocument (std::string_view& rest)
{
    constexpr std::string_view closing = "</uvf:voiceData>";
    const auto start = findBytes (rest, "<?xml");
    // The closing tag is sought from the start of the document, so a stray one before it does not
    // count.
    const auto end = start ? findBytes (rest, closing, *start) : std::nullopt;

    if (! end)
        return {};

    const auto document = rest.substr (*start, *end + closing.size() - *start);
    // Both positions count from the old start of `rest`, so the document has to be cut out first.
    rest.remove_prefix (*end + closing.size());
    return document;
}

/** The number that a text starts with, 0 when there is none, and the nearest int when it is beyond one. */
int leadingInt (const std::string& text)
{
    using Limits = std::numeric_limits<int>;
    // For a number beyond long long, strtoll returns the limit on that side, so the clamp still
    // ends at the right int.
    return (int) std::clamp<long long> (std::strtoll (text.c_str(), nullptr, 10), Limits::min(), Limits::max());
}

// from_chars ignores the locale but accepts neither a plus sign nor leading spaces; only the plus
// is stepped over here. Without a number the result stays 0, which the check of the sample rate
// refuses.
double leadingDouble (std::string_view text)
{
    double value = 0.0;
    std::from_chars (text.data() + (text.starts_with ('+') ? 1 : 0), text.data() + text.size(), value);
    return value;
}

// Goes through the whole tree in document order, nested key banks included. The pointers are valid
// only as long as the tree is.
void collectKeybanks (const XmlNode& element, std::vector<const XmlNode*>& keybanks)
{
    if (element.hasTag ("keybank"))
        keybanks.push_back (&element);

    for (const auto& child : element.children)
        collectKeybanks (child, keybanks);
}

/** The sample elements of a key bank; either may be missing. */
struct Channels
{
    explicit Channels (const XmlNode& keybank)
    {
        for (const auto& child : keybank.children)
        {
            const auto position = child.hasTag ("sample") ? child.attribute ("position") : "";

            // A mono sample takes the left place and `right` stays null, which is how later code
            // tells mono from stereo. If a position occurs twice, the last one counts.
            if (position == "LEFT" || position == "MONO")
                left = &child;
            else if (position == "RIGHT")
                right = &child;
        }
    }

    // Needs both elements. The values are compared as text, so "0" and "00" count as different.
    bool haveSameTiming() const
    {
        const auto isSame = [this] (const char* tag) { return left->childValue (tag) == right->childValue (tag); };
        return isSame ("loopStartPoint") && isSame ("loopEndPoint") && isSame ("startPoint");
    }

    const XmlNode* left = nullptr;
    const XmlNode* right = nullptr;
};

int noteOf (const XmlNode& keybank, const char* tag)
{
    return parsePpfNote (textFromBytes (keybank.childValue (tag)));
}

// Takes start and loop from the left sample alone, which is why addZone() first makes sure that
// the right one agrees. Nothing is checked here: a missing note gives -1 and a missing velocity 0,
// for hasValidMapping() to refuse.
ZevuraVegion regionFor (const XmlNode& keybank, const XmlNode& leftSample, const PpfVoice::Wave& wave)
{
    ZevuraVegion region;
    region.id = newRegionId();
    region.imported = true;
    region.sourceName = "PPF " + wave.label;
    region.rootKey = noteOf (keybank, "centerNote");
    region.keyLow = noteOf (keybank, "noteLimitLo");
    region.keyHigh = noteOf (keybank, "noteLimitHi");
    region.velocityLow = leadingInt (keybank.childValue ("velocityLimitLo"));
    region.velocityHigh = leadingInt (keybank.childValue ("velocityLimitHi"));
    region.zevuraVate = wave.audio.sampleRate;
    region.channels = wave.audio.channels();
    region.frameCount = wave.audio.frames();
    region.startOffset = leadingInt (leftSample.childValue ("startPoint"));
    // Only the exact text "ON" turns the loop off; a key bank without this element loops.
    region.hasLoop = keybank.childValue ("oneShot") != "ON";
    region.loopStart = leadingInt (leftSample.childValue ("loopStartPoint"));
    region.loopEnd = leadingInt (leftSample.childValue ("loopEndPoint"));
    return region;
}

// A missing note is -1 and fails either the lower bound or the order of the keys. The highest key
// needs no upper bound, because parsePpfNote() clamps it. A start offset of 100 in a wave of 100
// frames fails, as no frame would be left to play.
bool hasValidMapping (const ZevuraVegion& region)
{
    return 0 <= region.keyLow && region.keyLow <= region.keyHigh && 1 <= region.velocityLow
           && region.velocityLow <= region.velocityHigh && region.velocityHigh <= highestVelocity
           && 0 <= region.startOffset && region.startOffset < region.frameCount;
}

// Fills one voice from one document. The wave indices refer to the `waves` of that voice, so each
// voice needs a new reader. After a failure the voice may hold some zones already, and the caller
// has to drop it.
class VoiceReader
{
public:
    VoiceReader (const AudioBlocks& packBlocks, PpfVoice& voiceToFill) : blocks (packBlocks), voice (voiceToFill) {}

    juce::Result read (const XmlNode& root)
    {
        std::vector<const XmlNode*> keybanks;
        collectKeybanks (root, keybanks);

        for (const auto* keybank : keybanks)
            if (auto added = addZone (*keybank); added.failed())
                return added;

        return juce::Result::ok();
    }

private:
    /** Empty when the element or its block is missing. */
    std::string_view samplesOf (const XmlNode* sample) const
    {
        const auto block = sample != nullptr ? blocks.find (sample->childValue ("waveFilePath")) : blocks.end();
        return block != blocks.end() ? block->second : std::string_view();
    }

    /** A key bank without audio of this pack or without a root is passed over; a damaged one fails. */
    juce::Result addZone (const XmlNode& keybank)
    {
        const Channels channels (keybank);
        const auto left = samplesOf (channels.left), right = samplesOf (channels.right);

        // `left` is empty also when the key bank has only a right sample, so that one is passed
        // over too. Past this line `channels.left` is not null.
        if (left.empty() || noteOf (keybank, "centerNote") < 0)
            return juce::Result::ok();

        const auto rate = leadingDouble (keybank.childValue ("samplingFrequency"));

        // Written as a negated range so that NaN, which from_chars reads from "nan", fails as
        // well.
        if (! (rate >= lowestSampleRate && rate <= highestSampleRate))
            return juce::Result::fail (
                "PPF has missing or unsupported sample-rate metadata. No replacement mapping returned.");

        // When the right element is there but its block is not, the sizes differ and the import
        // fails instead of turning the sound into mono.
        if (channels.right != nullptr && (right.size() != left.size() || ! channels.haveSameTiming()))
            return juce::Result::fail (
                "PPF stereo channels have missing audio or incompatible timing. No partial stereo import returned.");

        const auto wave = waveFor (*channels.left, { left, right, (int) std::lround (rate), true });
        const auto region = regionFor (keybank, *channels.left, voice.waves[wave]);

        if (! hasValidMapping (region))
            return juce::Result::fail ("PPF contains invalid zone mapping. No replacement mapping returned.");

        voice.zones.push_back ({ region, wave });
        return juce::Result::ok();
    }

    // Gives key banks that play the same audio one shared wave. Blocks are told apart by their
    // address in the pack, and mono has a null right address, so a left block used alone and in a
    // pair makes two waves. The rate counts as well: two key banks on one pair at 44100 and a
    // third at 48000 get the indices 0, 0 and 1.
    std::size_t waveFor (const XmlNode& leftSample, const PackAudio& audio)
    {
        // The current size is the index that a new wave gets from the push below.
        const auto [entry, isNew] =
            waveIndices.try_emplace ({ audio.left.data(), audio.right.data(), audio.sampleRate }, voice.waves.size());

        if (isNew)
            voice.waves.push_back (
                { textFromBytes (leftSample.childValue ("waveFilePath").substr (0, labelBytes)), audio });

        return entry->second;
    }

    const AudioBlocks& blocks;
    PpfVoice& voice;
    std::map<std::tuple<const void*, const void*, int>, std::size_t> waveIndices; ///< By blocks and rate.
};
} // namespace

// On failure `voices` may already hold some voices, which the caller must not use.
juce::Result readPpfVoices (std::string_view pack, std::vector<PpfVoice>& voices)
{
    if (! pack.starts_with ("XPFH"))
        return juce::Result::fail ("This PPF is protected or is not an unprotected Yamaha XPFH file.");

    const auto blocks = findAudioBlocks (pack);

    if (blocks.empty())
        return juce::Result::fail ("No unprotected PCM data was found in this PPF.");

    int index = 0;

    for (auto rest = pack; const auto document = takeDocument (rest);)
    {
        const auto root = XmlNode::parse (*document);

        // A document that does not parse takes no index, while a voice without zones does, so
        // numbers can be missing among the voices returned.
        if (! root)
            continue;

        PpfVoice voice;
        voice.index = index++;
        voice.name = ppfVoiceName (textFromBytes (root->childValue ("name")), voice.index);

        if (auto read = VoiceReader (blocks, voice).read (*root); read.failed())
            return read;

        if (! voice.zones.empty())
            voices.push_back (std::move (voice));

        // Checked after each voice is added: 2048 pass, and the next one fails.
        if (voices.size() > mostVoices)
            return juce::Result::fail ("This PPF has too many voices to import.");
    }

    return voices.empty() ? juce::Result::fail ("No playable zones were found in this unprotected PPF.")
                          : juce::Result::ok();
}

int parsePpfNote (const juce::String& text)
{
    constexpr std::pair<const char*, int> semitones[] = {
        { "C", 0 },  { "C#", 1 }, { "DB", 1 },  { "D", 2 },   { "D#", 3 }, { "EB", 3 },
        { "E", 4 },  { "F", 5 },  { "F#", 6 },  { "GB", 6 },  { "G", 7 },  { "G#", 8 },
        { "AB", 8 }, { "A", 9 },  { "A#", 10 }, { "BB", 10 }, { "B", 11 },
    };

    // Makes C-2 key 0, so "C3" is 5 octaves up: 5 * 12 + 0 = 60.
    constexpr juce::int64 lowestOctave = -2;

    const auto note = text.trim().toUpperCase();
    // After the change to capitals a flat is a "B" in second place: "Bb2" becomes "BB2" and gives
    // 4 * 12 + 10 = 58. In "B2" the second character is a digit, so the name is one letter long.
    const int nameLength = note.length() > 1 && (note[1] == '#' || note[1] == 'B') ? 2 : 1;
    // The 64-bit subtraction keeps an extreme octave from overflowing before the clamp. Text
    // without a number counts as octave 0, so "C" gives 24.
    const auto octavesUp = leadingInt (note.substring (nameLength).toStdString()) - lowestOctave;

    for (const auto& [name, semitone] : semitones)
        if (note.substring (0, nameLength) == name)
            return (int) std::clamp<juce::int64> (octavesUp * 12 + semitone, 0, highestMidiNote);

    // Spellings outside the table, such as "E#" or "Cb", end here, and so does empty text.
    return -1;
}

// Index 0 gives "Voice 1". Names need not be unique: voices with the same name are told apart only
// when their folders are made.
juce::String ppfVoiceName (const juce::String& name, int index)
{
    const auto kept = name.trim().removeCharacters ("\"#@,;:<>*^|?\\/").substring (0, longestVoiceName);
    return kept.isNotEmpty() ? kept : "Voice " + juce::String (index + 1);
}
} // namespace qelo
