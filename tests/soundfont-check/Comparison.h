#pragma once

#include "Measure.h"

#include <juce_core/juce_core.h>

#include <array>

/** One note of a preset as the original plays it against a copy of the preset (the export played by fluidsynth,
    or PLAY MODE), and a copy's worst notes. Plain values and functions, any thread. */
namespace qelo::check
{
inline constexpr int sampleRate = 48000;
inline constexpr int hardVelocity = 127, softVelocity = 64;
inline constexpr double levelSeconds = 0.5, pitchFromSeconds = 0.1, pitchSeconds = 0.25;
inline constexpr int earlyWindows = 3;
inline constexpr double earlyWindowSeconds = 0.1; ///< The level over time, where envelopes differ.
inline constexpr double centsBound = 5.0, levelBoundDb = 2.0;

int framesOf (double seconds);
double cents (double from, double to);

struct Note
{
    int key = 60, velocity = hardVelocity;
};

/** How one rendering of a note sounds, apart from its pitch. */
struct Heard
{
    Levels levels;                            ///< Over the first `levelSeconds`.
    std::array<double, earlyWindows> earlyDb; ///< Both channels, in windows from the note's start.

    static Heard of (const Audio& note);
};

struct NoteFigures
{
    Note note;
    Heard original, copy;
    std::optional<double> originalHz, copyHz;
    std::array<std::optional<double>, 2> originalSideHz, copySideHz; ///< Where the original's channels differ.

    bool sounds() const { return ! original.levels.isSilent(); }
    bool isSilent() const { return sounds() && copy.levels.isSilent(); }
    bool isOneSided() const { return original.levels.hasBothSides() && ! copy.levels.hasBothSides(); }

    /** Two channels that differ played as one centred sound. */
    bool lostStereo() const { return original.levels.correlation < 0.9 && copy.levels.correlation > 0.999; }

    /** -200 where the copy is silent. */
    double levelDifferenceDb() const;

    /** Of a channel that sounds in the original, no further than `Levels::sideDb` below the other; -200 where the
        copy's is silent. */
    std::optional<double> sideDifferenceDb (int side) const;

    double earlyDifferenceDb (int window) const;
    std::optional<double> pitchDifference() const;
    std::optional<double> sidePitchDifference (int side) const;
};

/** Pitch only when asked, and of each channel too where the original's channels differ. */
NoteFigures compare (const Note& note, const Audio& original, const Audio& copy, bool withPitch);

/** How a copy of a preset plays against the original, note by note: the worst of each figure. */
struct Tally
{
    int oneSided = 0, lostStereo = 0, unpitched = 0, silentNotes = 0;
    int silentKeys = 0; ///< At velocity 127.
    double worstCents = 0.0, worstHardDb = 0.0, worstSoftDb = 0.0;
    double worstSideDb = 0.0, worstEarlyDb = 0.0; ///< At velocity 127.

    /** Against the original with only the generators that the import reads (`withReadGeneratorsOnly`). */
    double worstReadCents = 0.0, worstReadHardDb = 0.0;
    int readOneSided = 0;

    /** At velocity 127, against the original as read with its attenuation played at full value, as the import
        reads it, where fluidsynth plays 0.4 of it. */
    double worstFullAttenuationDb = 0.0;

    /** A note that sounds in the original, compared with it as it is and as the import reads it. */
    void add (const NoteFigures& note, const NoteFigures& asRead, bool isDrumKit);
    void addAtFullAttenuation (const NoteFigures& asRead);

    bool isWithinBounds (bool isDrumKit) const;
    bool isWithinBoundsAsRead (bool isDrumKit) const;

    /** "ok"; "by design" where only what the import leaves out makes it miss the bounds; else "off". */
    juce::String verdict (bool isDrumKit) const;
};
} // namespace qelo::check
