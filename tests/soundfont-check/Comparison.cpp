#include "Comparison.h"

#include "support/Signals.h"

namespace qelo::check
{
namespace
{
/** Below it, a level counts as silence in a comparison of windows. */
constexpr double floorDb = -120.0;

Audio channelOf (const Audio& audio, int channel)
{
    Audio one (1, audio.getNumSamples());
    one.copyFrom (0, 0, audio, channel, 0, audio.getNumSamples());
    return one;
}

/** The pitch of the original and of a copy. Partials that one rendering has and the other lacks (the import
    leaves filters out) can move the free search an octave down. A sound repeats at twice its period too, so only
    the one found lower is looked at again, near the other's pitch: were it really an octave lower, it would not
    repeat there. */
std::pair<std::optional<double>, std::optional<double>> pitchesOf (const Audio& source, const Audio& heard)
{
    auto o = fundamentalOf (source, sampleRate);
    auto e = fundamentalOf (heard, sampleRate);

    if (o && e && cents (*o, *e) < -50.0)
        e = fundamentalNear (heard, sampleRate, *o).value_or (*e);
    else if (o && e && cents (*o, *e) > 50.0)
        o = fundamentalNear (source, sampleRate, *e).value_or (*o);

    return { o, e };
}

double worse (double worst, double value)
{
    return std::abs (value) > std::abs (worst) ? value : worst;
}
} // namespace

int framesOf (double seconds)
{
    return juce::roundToInt (seconds * sampleRate);
}

double cents (double from, double to)
{
    return 1200.0 * std::log2 (to / from);
}

Heard Heard::of (const Audio& note)
{
    Heard heard { levelsOf (test::slice (note, 0, framesOf (levelSeconds))), {} };

    for (int w = 0; w < earlyWindows; ++w)
    {
        const auto window = test::slice (note, framesOf (w * earlyWindowSeconds), framesOf (earlyWindowSeconds));
        heard.earlyDb[(std::size_t) w] = std::max (floorDb, levelsOf (window).bothDb);
    }

    return heard;
}

double NoteFigures::levelDifferenceDb() const
{
    return copy.levels.isSilent() ? -200.0 : copy.levels.bothDb - original.levels.bothDb;
}

std::optional<double> NoteFigures::sideDifferenceDb (int side) const
{
    const auto& o = original.levels;
    const auto& c = copy.levels;
    const auto originalDb = side == 0 ? o.leftDb : o.rightDb, copyDb = side == 0 ? c.leftDb : c.rightDb;

    // A channel far below the other is the residue of a pan, which players leave at levels of their own.
    if (originalDb < Levels::silentDb || originalDb < std::max (o.leftDb, o.rightDb) - Levels::sideDb)
        return {};

    return copyDb < Levels::silentDb ? -200.0 : copyDb - originalDb;
}

double NoteFigures::earlyDifferenceDb (int window) const
{
    return copy.earlyDb[(std::size_t) window] - original.earlyDb[(std::size_t) window];
}

std::optional<double> NoteFigures::pitchDifference() const
{
    return originalHz && copyHz ? std::optional (cents (*originalHz, *copyHz)) : std::nullopt;
}

std::optional<double> NoteFigures::sidePitchDifference (int side) const
{
    const auto& o = originalSideHz[(std::size_t) side];
    const auto& c = copySideHz[(std::size_t) side];
    return o && c ? std::optional (cents (*o, *c)) : std::nullopt;
}

NoteFigures compare (const Note& note, const Audio& original, const Audio& copy, bool withPitch)
{
    NoteFigures figures { note, Heard::of (original), Heard::of (copy) };

    if (! withPitch || ! figures.sounds())
        return figures;

    const auto heard = test::slice (copy, framesOf (pitchFromSeconds), framesOf (pitchSeconds));
    const auto source = test::slice (original, framesOf (pitchFromSeconds), framesOf (pitchSeconds));
    std::tie (figures.originalHz, figures.copyHz) = pitchesOf (source, heard);

    // Each channel of a stereo sound may have a pitch of its own.
    if (figures.original.levels.hasBothSides() && figures.original.levels.correlation < 0.99)
        for (int side = 0; side < 2; ++side)
            std::tie (figures.originalSideHz[(std::size_t) side], figures.copySideHz[(std::size_t) side]) =
                pitchesOf (channelOf (source, side), channelOf (heard, side));

    return figures;
}

void Tally::add (const NoteFigures& note, const NoteFigures& asRead, bool isDrumKit)
{
    const bool isHard = note.note.velocity == hardVelocity;

    if (const auto pitch = note.pitchDifference())
        worstCents = worse (worstCents, *pitch);
    else if (! isDrumKit)
        ++unpitched;

    silentNotes += note.isSilent() ? 1 : 0;
    silentKeys += note.isSilent() && isHard ? 1 : 0;
    auto& worstDb = isHard ? worstHardDb : worstSoftDb;
    worstDb = worse (worstDb, note.levelDifferenceDb());
    oneSided += note.isOneSided() ? 1 : 0;
    lostStereo += note.lostStereo() ? 1 : 0;

    if (isHard)
    {
        for (int side = 0; side < 2; ++side)
            worstSideDb = worse (worstSideDb, note.sideDifferenceDb (side).value_or (0.0));

        for (int w = 0; w < earlyWindows; ++w)
            worstEarlyDb = worse (worstEarlyDb, note.earlyDifferenceDb (w));
    }

    if (! asRead.sounds())
        return;

    if (const auto readPitch = asRead.pitchDifference())
        worstReadCents = worse (worstReadCents, *readPitch);

    if (isHard)
        worstReadHardDb = worse (worstReadHardDb, asRead.levelDifferenceDb());

    readOneSided += asRead.isOneSided() ? 1 : 0;
}

void Tally::addAtFullAttenuation (const NoteFigures& asRead)
{
    if (asRead.sounds() && asRead.note.velocity == hardVelocity)
        worstFullAttenuationDb = worse (worstFullAttenuationDb, asRead.levelDifferenceDb());
}

bool Tally::isWithinBounds (bool isDrumKit) const
{
    return std::abs (worstHardDb) <= levelBoundDb && (isDrumKit || std::abs (worstCents) <= centsBound)
           && oneSided == 0;
}

bool Tally::isWithinBoundsAsRead (bool isDrumKit) const
{
    return std::abs (worstReadHardDb) <= levelBoundDb && (isDrumKit || std::abs (worstReadCents) <= centsBound)
           && readOneSided == 0;
}

juce::String Tally::verdict (bool isDrumKit) const
{
    return isWithinBounds (isDrumKit) ? "ok" : isWithinBoundsAsRead (isDrumKit) ? "by design" : "off";
}
} // namespace qelo::check
