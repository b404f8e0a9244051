#include "samples/import/SfzRegion.h"

#include "model/NoteNames.h"
#include "model/VelocityBands.h"
#include "samples/StageTimes.h"

#include <span>

namespace qelo
{
namespace
{
using Names = std::span<const std::string_view>;

constexpr std::string_view envelopeNames[] { "ampeg_delay", "ampeg_attack",  "ampeg_hold",
                                             "ampeg_decay", "ampeg_sustain", "ampeg_release" };
constexpr std::string_view randomNames[] { "lorand", "hirand" };
constexpr std::string_view crossfadeNames[] { "xfin_lovel", "xfout_lovel", "xfin_hivel", "xfout_hivel" };

constexpr std::string_view ignoredNames[] { "trigger",   "cutoff",     "resonance", "transpose", "bend_up",
                                            "bend_down", "group",      "off_by",    "off_mode",  "delay",
                                            "direction", "loop_count", "loop_type" };

constexpr std::string_view ignoredPrefixes[] { "sw_",       "fileg_",        "pitcheg_",   "amplfo_",    "fillfo_",
                                               "pitchlfo_", "amp_velcurve_", "locc",       "hicc",       "xf_cccurve",
                                               "xfin_locc", "xfin_hicc",     "xfout_locc", "xfout_hicc", "fil_",
                                               "cutoff_",   "resonance_",    "delay_" };

constexpr float fullPercent = 100.0f;
constexpr float msPerSecond = 1000.0f;
constexpr float defaultReleaseSeconds = 0.001f;
constexpr int largestInt = std::numeric_limits<int>::max(); ///< A frame past it cannot be named.
constexpr int defaultRootKey = 60;
constexpr int mostRoundRobins = 64;
constexpr int largestNoteOffset = 127;  // Semitones.
constexpr int largestOctaveOffset = 10; // Octaves.
constexpr int semitonesPerOctave = 12;
constexpr float centsPerSemitone = 100.0f;

bool isOneOf (std::string_view name, Names names)
{
    return std::ranges::find (names, name) != names.end();
}

bool hasAnyOf (const SfzOpcodes& opcodes, Names names)
{
    return std::ranges::any_of (names, [&] (std::string_view name) { return opcodes.contains (name); });
}

bool isFlagSet (const SfzOpcodes& opcodes, std::string_view name)
{
    return sfzIntOpcode (opcodes, name, 0) == 1;
}

bool isOwnPingPong (const SfzOpcodes& opcodes)
{
    return isFlagSet (opcodes, "qelo_ping_pong") && sfzTextOpcode (opcodes, "loop_type") == "alternate";
}

bool isIgnored (const SfzOpcodes& opcodes, std::string_view name, const juce::String& value)
{
    if (name == "pitch_keytrack")
        return ! juce::exactlyEqual (sfzFloatOpcode (opcodes, name, fullPercent), fullPercent);

    if (name == "loop_mode")
        return value != "no_loop" && value != "loop_continuous";

    if (name == "loop_type" && isOwnPingPong (opcodes))
        return false;

    if (name.starts_with ("amp_velcurve_") && opcodes.contains ("qelo_volume_offset"))
        return false;

    if (name.starts_with ("ampeg_"))
        return ! isOneOf (name, envelopeNames);

    return isOneOf (name, ignoredNames)
           || std::ranges::any_of (ignoredPrefixes,
                                   [&] (std::string_view prefix) { return name.starts_with (prefix); });
}

using SampleProcessor::SamplerChunk;

void setMapping (const SfzOpcodes& opcodes, const SamplerChunk& sampler, ZevuraVegion& region)
{
    const int key = sfzKeyOpcode (opcodes, "key", defaultRootKey);

    region.keyLow = sfzKeyOpcode (opcodes, "lokey", sfzKeyOpcode (opcodes, "key", 0));
    region.keyHigh = sfzKeyOpcode (opcodes, "hikey", sfzKeyOpcode (opcodes, "key", highestMidiNote));
    // A sample that names no note leaves the root to the key, as if the opcode were absent.
    region.rootKey = takesSfzRootFromSample (opcodes) ? sampler.rootKey.value_or (key)
                                                      : sfzKeyOpcode (opcodes, "pitch_keycenter", key);
    region.velocityLow = sfzKeyOpcode (opcodes, "lovel", 1);
    region.velocityHigh = sfzKeyOpcode (opcodes, "hivel", highestVelocity);
    region.repeatIndex = std::clamp (sfzIntOpcode (opcodes, "seq_position", 1), 1, mostRoundRobins);
    region.recordedMidiVelocity = sfzIntOpcode (opcodes, "qelo_recorded_velocity", 0);
    region.recordedNoteOffFrame = sfzIntOpcode (opcodes, "qelo_noteoff_frame", -1);
}

/** A zone follows velocity fully, or not at all when its own level is that of a known velocity. */
bool hasKnownVelocityCurve (const SfzOpcodes& opcodes, const ZevuraVegion& region)
{
    const auto tracking = sfzFloatOpcode (opcodes, "amp_veltrack", fullPercent);

    return juce::exactlyEqual (tracking, fullPercent)
           || (juce::exactlyEqual (tracking, 0.0f) && region.recordedMidiVelocity >= 1);
}

/** The sample's own loop, cut to the sample: some editors count frames from 1 and name one past the last. */
std::optional<SamplerChunk::Loop> fileLoopOf (const SamplerChunk& sampler, const ZevuraVegion& region)
{
    if (! sampler.loop)
        return {};

    auto loop = *sampler.loop;
    loop.end = std::min<juce::int64> (loop.end, region.frameCount);
    return loop.start < loop.end ? std::optional (loop) : std::nullopt;
}

/** no_loop and one_shot play the sample through once, whatever loop it holds. */
bool playsThrough (const SfzOpcodes& opcodes)
{
    const auto mode = sfzTextOpcode (opcodes, "loop_mode");
    return mode == "no_loop" || mode == "one_shot";
}

/** A loop point that an opcode gives wins over the sample's own, and the loop is whole once both are known.
    Loop points of a region that plays through are kept, as the opcodes give them, but never play. */
void setLoop (const SfzOpcodes& opcodes, const SamplerChunk& sampler, ZevuraVegion& region)
{
    // SFZ names the last frame, a zone the one after it.
    const int lastLoopFrame = sfzIntOpcode (opcodes, "loop_end", -1);
    const bool hasStart = opcodes.contains ("loop_start");
    const bool hasEnd = opcodes.contains ("loop_end");
    const auto fileLoop = playsThrough (opcodes) ? std::nullopt : fileLoopOf (sampler, region);

    region.loopStart =
        hasStart ? std::max (0, sfzIntOpcode (opcodes, "loop_start", 0)) : (fileLoop ? (int) fileLoop->start : 0);
    region.loopEnd = hasEnd ? (lastLoopFrame >= 0 && lastLoopFrame < largestInt ? lastLoopFrame + 1 : 0)
                            : (fileLoop ? (int) fileLoop->end : 0);
    region.hasLoop = (hasStart || fileLoop) && (hasEnd || fileLoop);

    const bool alternates = isOwnPingPong (opcodes) || (fileLoop && fileLoop->alternates && ! hasStart && ! hasEnd);

    if (playsThrough (opcodes))
        region.loopMode = LoopMode::noLoop;
    else
        region.loopMode = alternates ? LoopMode::pingPong : LoopMode::forward;
}

void setPlayback (const SfzOpcodes& opcodes, const SamplerChunk& sampler, ZevuraVegion& region)
{
    region.gainDb = sfzFloatOpcode (opcodes, "volume", 0.0f) - sfzFloatOpcode (opcodes, "qelo_volume_offset", 0.0f);
    region.pan = std::clamp (sfzFloatOpcode (opcodes, "pan", 0.0f) / fullPercent, -1.0f, 1.0f);
    region.tuneCents = sfzFloatOpcode (opcodes, "tune", 0.0f) - sfzFloatOpcode (opcodes, "qelo_tune_offset", 0.0f);

    // A sample that sounds above its unity note plays that much lower to match it.
    if (takesSfzRootFromSample (opcodes) && sampler.rootKey)
        region.tuneCents -= (float) sampler.rootCents;

    region.startOffset = std::max (0, sfzIntOpcode (opcodes, "offset", 0));

    // An end beyond every int stays invalid.
    const int lastFrame = sfzIntOpcode (opcodes, "end", -1);
    region.endOffset = lastFrame < largestInt ? lastFrame + 1 : -1;

    setLoop (opcodes, sampler, region);
}

/** PLAY MODE plays the delay, the attack and the hold as SFZ players do; its decay and its release are set to end
    where theirs do. They fall steadily in dB, by as much in the time that a stage states, and a decay at that rate
    from full level until it reaches the sustain. */
void setEnvelope (const SfzOpcodes& opcodes, ZevuraVegion& region)
{
    const auto sustainPercent = sfzFloatOpcode (opcodes, "ampeg_sustain", fullPercent);
    const auto sustainLevel = std::clamp (sustainPercent, 0.0f, fullPercent) / (double) fullPercent;
    const auto sustainDepthDb = sustainLevel > 0.0 ? -20.0 * std::log10 (sustainLevel) : (double) INFINITY;

    region.ampEnvelopeEnabled = true;
    region.ampDelayMs = sfzFloatOpcode (opcodes, "ampeg_delay", 0.0f) * msPerSecond;
    region.ampAttackMs = sfzFloatOpcode (opcodes, "ampeg_attack", 0.0f) * msPerSecond;
    region.ampHoldMs = sfzFloatOpcode (opcodes, "ampeg_hold", 0.0f) * msPerSecond;
    region.ampDecayMs = (float) (msPerSecond
                                 * stageTimes::playModeDecaySeconds (sfzFloatOpcode (opcodes, "ampeg_decay", 0.0f),
                                                                     sustainDepthDb, stageTimes::sfzFallDb));
    region.ampSustainPercent = sustainPercent;
    region.ampReleaseMs =
        (float) (msPerSecond
                 * stageTimes::playModeReleaseSeconds (sfzFloatOpcode (opcodes, "ampeg_release", defaultReleaseSeconds),
                                                       stageTimes::sfzFallDb));
    region.sanitizeAmpEnvelope();
}

/** The loop is not held to the sample: many instruments overshoot it a little, and the player clamps it. */
bool isValid (const ZevuraVegion& region)
{
    const int end = region.endOffset == 0 ? region.frameCount : region.endOffset;

    return region.keyLow <= region.keyHigh && region.velocityLow <= region.velocityHigh && std::isfinite (region.gainDb)
           && std::isfinite (region.pan) && std::isfinite (region.tuneCents) && region.startOffset < end
           && end <= region.frameCount && region.recordedMidiVelocity >= 0
           && region.recordedMidiVelocity <= highestVelocity && region.recordedNoteOffFrame >= -1
           && region.recordedNoteOffFrame < region.frameCount;
}
} // namespace

bool isGeneratedSfzSound (const SfzOpcodes& opcodes)
{
    return sfzTextOpcode (opcodes, "sample").startsWithChar ('*')
           || sfzTextOpcode (opcodes, "oscillator").equalsIgnoreCase ("on");
}

bool takesSfzRootFromSample (const SfzOpcodes& opcodes)
{
    // Wherever the opcode stands: a lower key does not replace it, as a lower pitch_keycenter would.
    return sfzTextOpcode (opcodes, "pitch_keycenter").equalsIgnoreCase ("sample");
}

int sfzNoteOffset (const SfzOpcodes& opcodes)
{
    return std::clamp (sfzIntOpcode (opcodes, "note_offset", 0), -largestNoteOffset, largestNoteOffset)
           + semitonesPerOctave
                 * std::clamp (sfzIntOpcode (opcodes, "octave_offset", 0), -largestOctaveOffset, largestOctaveOffset);
}

bool applySfzNoteOffset (int semitones, ZevuraVegion& region)
{
    // Players move the keys and the root, and leave a region that spans the whole keyboard spanning it.
    const bool spansKeyboard = region.keyLow == 0 && region.keyHigh == highestMidiNote;
    const int low = region.keyLow + semitones, high = region.keyHigh + semitones, root = region.rootKey + semitones;

    if (! spansKeyboard && (high < 0 || low > highestMidiNote))
        return false;

    if (! spansKeyboard)
    {
        region.keyLow = std::max (low, 0);
        region.keyHigh = std::min (high, highestMidiNote);
    }

    region.rootKey = std::clamp (root, 0, highestMidiNote);
    region.tuneCents += (float) (region.rootKey - root) * centsPerSemitone;
    return true;
}

std::vector<std::string> ignoredSfzOpcodes (const SfzOpcodes& opcodes)
{
    std::vector<std::string> names;

    for (const auto& [name, value] : opcodes)
        if (isIgnored (opcodes, name, value))
            names.push_back (name);

    return names;
}

SfzRefusal checkSfzSampleSelection (const SfzOpcodes& opcodes)
{
    if (sfzTextOpcode (opcodes, "sample").isEmpty())
        return SfzText { "SFZ region has no sample. Import stopped; original mapping preserved.",
                         u8"Oblast SFZ nemá sample. Import byl zastaven; původní mapování zůstalo zachováno." };

    if (hasAnyOf (opcodes, randomNames))
        return SfzText { "Random SFZ sample selection (lorand / hirand) is not supported. "
                         "Import stopped without replacing the source map.",
                         u8"Náhodný výběr samplu v SFZ (lorand / hirand) není podporován. "
                         u8"Import byl zastaven a zdrojová mapa nebyla nahrazena." };

    if (hasAnyOf (opcodes, crossfadeNames))
        return SfzText { "SFZ velocity crossfade is unsupported by the current Mapping Editor. "
                         "Import stopped without replacing the source map.",
                         u8"Prolínání podle velocity v SFZ současný editor mapování nepodporuje. "
                         u8"Import byl zastaven a zdrojová mapa nebyla nahrazena." };

    return {};
}

SfzRefusal applySfzOpcodes (const SfzOpcodes& opcodes, const SamplerChunk& sampler, ZevuraVegion& region)
{
    setMapping (opcodes, sampler, region);

    if (! hasKnownVelocityCurve (opcodes, region))
        return SfzText { "SFZ uses a velocity gain curve not represented by the current Mapping Editor. "
                         "Original mapping preserved.",
                         u8"SFZ používá křivku hlasitosti podle velocity, kterou současný editor mapování neumí "
                         u8"vyjádřit. Původní mapování zůstalo zachováno." };

    setPlayback (opcodes, sampler, region);

    if (hasAnyOf (opcodes, envelopeNames) && ! isFlagSet (opcodes, "qelo_no_envelope"))
        setEnvelope (opcodes, region);

    if (! isValid (region))
        return SfzText { "SFZ region has invalid mapping or playback parameters. "
                         "Import stopped; original mapping preserved.",
                         u8"Oblast SFZ má neplatné mapování nebo parametry přehrávání. "
                         u8"Import byl zastaven; původní mapování zůstalo zachováno." };

    return {};
}
} // namespace qelo
