#include "exporters/sfz/SfzText.h"

#include "core/Product.h"
#include "exporters/sfz/SfzNames.h"
#include "samples/StageTimes.h"

#include <charconv>
#include <numbers>

namespace qelo
{
namespace
{
// The ranges that every player takes.
constexpr double lowestVolumeDb = -144.0;
constexpr double highestVolumeDb = 6.0;
constexpr double widestTuneCents = 100.0;
constexpr double longestReleaseSeconds = 100.0;

constexpr double velocityToleranceDb = 0.2;
constexpr double msPerSecond = 1000.0;
constexpr double fullPercent = 100.0;
constexpr const char* lineEnd = "\r\n";

/** With a point whatever the locale is, which juce::String does not promise, and without an exponent or closing zeros.
 */
juce::String decimal (double value, int places)
{
    char digits[64] {}; // Holds the largest float.
    std::to_chars (digits, std::end (digits) - 1, value, std::chars_format::fixed, places);

    const auto text = juce::String (digits).trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    return text == "-0" ? "0" : text;
}

bool isPingPong (const ExportZone& zone)
{
    return zone.region.hasLoop && zone.region.loopMode == LoopMode::pingPong;
}

/** `tune` is an integer in SFZ, and some players drop the whole of one that has a fraction. */
double wholeCents (const ZevuraVegion& region)
{
    return std::round (region.tuneCents);
}

/** The highest gain that velocity gives the zone. An SFZ curve cannot go above 1, so `volume` holds this. */
double topVelocityGain (const ExportZone& zone, const VelocityCurve& curve)
{
    return velocityGain (zone.region, curve, zone.region.velocityHigh);
}

/** An SFZ player gives mono and stereo samples the same level on each side; PLAY MODE does not always. */
double fullVolumeDb (const ExportZone& zone, const VelocityCurve& curve)
{
    const auto centreGain = std::hypot (zone.panGains[0], zone.panGains[1]) / std::numbers::sqrt2;
    return zone.region.gainDb + juce::Decibels::gainToDecibels (topVelocityGain (zone, curve) * centreGain);
}

/** How far all zones are turned down together, so that the loudest is within the range of `volume`. */
double commonCutDb (const ExportPlan& plan)
{
    double cutDb = 0.0;

    for (const auto& zone : plan.zones)
        cutDb = std::max (cutDb, fullVolumeDb (zone, plan.velocityCurve) - highestVolumeDb);

    return cutDb;
}

juce::String mappingOpcodes (const ExportZone& zone)
{
    const auto& region = zone.region;

    juce::String text;
    text << "lokey=" << region.keyLow << " hikey=" << region.keyHigh << " pitch_keycenter=" << region.rootKey
         << " lovel=" << region.velocityLow << " hivel=" << region.velocityHigh;

    if (zone.roundRobinLength > 1)
        text << " seq_length=" << zone.roundRobinLength << " seq_position=" << zone.roundRobinPosition;

    return text;
}

/** SFZ names the last frame, a zone the one after it. */
juce::String spanOpcodes (const ExportZone& zone)
{
    const auto& region = zone.region;
    juce::String text;

    if (region.startOffset > 0)
        text << "offset=" << region.startOffset << " ";

    if (region.endOffset > 0)
        text << "end=" << region.endOffset - 1 << " ";

    // Said outright, because a player would otherwise take a loop that it finds in the WAV.
    if (! region.hasLoop)
        return text + "loop_mode=no_loop";

    text << "loop_mode=loop_continuous loop_start=" << region.loopStart << " loop_end=" << region.loopEnd - 1;
    return isPingPong (zone) ? text + " loop_type=alternate" : text;
}

juce::String mixOpcodes (const ZevuraVegion& region, double volumeDb)
{
    auto text = "volume=" + decimal (volumeDb, 4);

    if (const auto pan = decimal (region.pan * fullPercent, 3); pan != "0")
        text << " pan=" << pan;

    if (const auto tune = decimal (wholeCents (region), 1); tune != "0")
        text << " tune=" << tune;

    return text;
}

/** As few points as keep a player's straight lines between them close to the gain of PLAY MODE. */
juce::String velocityOpcodes (const ExportZone& zone, const VelocityCurve& curve)
{
    const auto gainAt = [&] (int velocity)
    { return velocityGain (zone.region, curve, velocity) / topVelocityGain (zone, curve); };

    const auto isStraight = [&] (int from, int to)
    {
        for (int velocity = from + 1; velocity < to; ++velocity)
        {
            const auto line = std::lerp (gainAt (from), gainAt (to), (double) (velocity - from) / (to - from));

            if (std::abs (juce::Decibels::gainToDecibels (line / gainAt (velocity))) > velocityToleranceDb)
                return false;
        }

        return true;
    };

    const int low = zone.region.velocityLow, high = zone.region.velocityHigh;
    juce::StringArray points;

    for (int velocity = low, lastPoint = low; velocity <= high; ++velocity)
    {
        if (velocity == low || velocity == high || ! isStraight (lastPoint, velocity + 1))
        {
            points.add ("amp_velcurve_" + juce::String (velocity) + "=" + decimal (gainAt (velocity), 6));
            lastPoint = velocity;
        }
    }

    return points.joinIntoString (" ");
}

/** Players fall steadily in dB, a decay at the rate of its own time until it reaches the sustain; PLAY MODE's
    stages are written as the times in which theirs end where PLAY MODE's do. */
juce::String releaseOpcode (const ExportZone& zone)
{
    const auto seconds = stageTimes::fileReleaseSeconds (zone.releaseSeconds, stageTimes::sfzFallDb);
    return "ampeg_release=" + decimal (std::min (seconds, longestReleaseSeconds), 6);
}

juce::String decayOpcode (const ZevuraVegion& region)
{
    const auto sustainLevel = region.ampSustainPercent / fullPercent;
    const auto sustainDepthDb = sustainLevel > 0.0 ? -20.0 * std::log10 (sustainLevel) : (double) INFINITY;
    const auto seconds =
        stageTimes::fileDecaySeconds (region.ampDecayMs / msPerSecond, sustainDepthDb, stageTimes::sfzFallDb);

    return "ampeg_decay=" + decimal (seconds, 6);
}

/** Without a release, a player would cut the note off as soon as its key is let go. */
juce::String envelopeOpcodes (const ExportZone& zone)
{
    const auto& region = zone.region;
    juce::String text;

    if (! region.ampEnvelopeEnabled)
        return text + releaseOpcode (zone);

    if (region.ampDelayMs > 0.0f)
        text << "ampeg_delay=" << decimal (region.ampDelayMs / msPerSecond, 6) << " ";

    text << "ampeg_attack=" << decimal (region.ampAttackMs / msPerSecond, 6) << " ";

    if (region.ampHoldMs > 0.0f)
        text << "ampeg_hold=" << decimal (region.ampHoldMs / msPerSecond, 6) << " ";

    text << decayOpcode (region) << " ampeg_sustain=" << decimal (region.ampSustainPercent, 3) << " ";

    return text + releaseOpcode (zone);
}

juce::String ownOpcodes (const ExportZone& zone, double volumeDb)
{
    const auto& region = zone.region;
    auto text = "qelo_volume_offset=" + decimal (volumeDb - region.gainDb, 4);

    if (const auto rounding = decimal (wholeCents (region) - region.tuneCents, 4); rounding != "0")
        text << " qelo_tune_offset=" << rounding;

    if (! region.ampEnvelopeEnabled)
        text << " qelo_no_envelope=1";

    if (isPingPong (zone))
        text << " qelo_ping_pong=1";

    if (isCaptureTake (region))
        text << " qelo_recorded_velocity=" << region.recordedMidiVelocity;

    if (juce::isPositiveAndBelow (region.recordedNoteOffFrame, region.frameCount))
        text << " qelo_noteoff_frame=" << region.recordedNoteOffFrame;

    return text;
}
} // namespace

std::vector<juce::String> sfzRegionTexts (const ExportPlan& plan, const juce::String& folderName,
                                          const juce::StringArray& sampleNames)
{
    const auto cutDb = commonCutDb (plan);
    std::vector<juce::String> texts;

    for (const auto& zone : plan.zones)
    {
        const auto volumeDb = std::max (fullVolumeDb (zone, plan.velocityCurve) - cutDb, lowestVolumeDb);
        juce::String text;
        text << "<region>" << lineEnd;

        for (const auto& line :
             { "sample=" + folderName + "/" + sampleNames[zone.sample], mappingOpcodes (zone), spanOpcodes (zone),
               mixOpcodes (zone.region, volumeDb), velocityOpcodes (zone, plan.velocityCurve), envelopeOpcodes (zone),
               ownOpcodes (zone, volumeDb) })
            text << line << lineEnd;

        texts.push_back (text);
    }

    return texts;
}

juce::String sfzText (const ExportPlan& plan, const juce::String& folderName, const juce::StringArray& sampleNames)
{
    juce::MemoryOutputStream text;
    text << "// " << plainSfzName (plan.name) << ", exported by " << productName << lineEnd
         << "// Keep this file beside the folder " << folderName << lineEnd;

    for (const auto& region : sfzRegionTexts (plan, folderName, sampleNames))
        text << lineEnd << region;

    return text.toUTF8();
}

std::vector<ExportText> sfzLimitations (const ExportPlan& plan)
{
    std::vector<ExportText> limitations;

    const auto addForZones = [&] (auto applies, const juce::String& english, const juce::String& czech)
    {
        if (const auto count = (int) std::ranges::count_if (plan.zones, applies); count > 0)
            limitations.push_back ({ english + " (zones: " + juce::String (count) + ").",
                                     czech + u8" (počet zón: " + juce::String (count) + ")." });
    };

    addForZones (isPingPong, "Ping-pong loops need a player that supports them in SFZ 2; others loop forward",
                 u8"Ping-pong smyčky vyžadují přehrávač, který je v SFZ 2 podporuje; ostatní je hrají jen dopředu");

    addForZones ([] (const ExportZone& zone) { return std::abs (zone.region.tuneCents) > widestTuneCents; },
                 "Some SFZ players do not follow a tuning of more than 100 cents",
                 u8"Některé přehrávače SFZ nedodrží doladění o více než 100 centů");

    if (const auto cutDb = decimal (commonCutDb (plan), 1); cutDb != "0")
        limitations.push_back ({ "SFZ allows a gain of +6 dB at most, so the whole instrument is " + cutDb
                                     + " dB quieter. The balance between its zones is kept.",
                                 u8"SFZ dovoluje zesílení nejvýše +6 dB, proto je celý nástroj o "
                                     + cutDb.replaceCharacter ('.', ',')
                                     + u8" dB tišší. Poměry hlasitostí mezi zónami zůstávají." });

    return limitations;
}
} // namespace qelo
