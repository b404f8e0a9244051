#pragma once

#include <numbers>

/** PLAY MODE's envelope times beside those of the formats that it imports and exports. Any thread.

    PLAY MODE's release falls 80 dB in the time set for it, steadily in dB, and its decay eases into the sustain
    level: it falls quickly at first and then ever more slowly. SoundFont and SFZ players fall steadily in dB in
    both stages, by a depth of their own in the time that the file states; a decay stops where it reaches the
    sustain level. A release converts exactly. A decay has another shape, so it is converted to end when the file's
    does: both have made nine tenths of their fall in dB at the same moment, which for a sustain 12 dB down is
    where they are within 1.2 dB of it, and for one below PLAY MODE's 80 dB, 72 dB down. Each pair of functions is
    exactly inverse. */
namespace qelo::stageTimes
{
/** What a SoundFont's decay and release fall in their stated time: the standard's whole range of attenuation. */
inline constexpr double soundFontFallDb = 100.0;

/** What an SFZ player's decay and release fall in theirs: the envelope steps down by a factor of e^8 over that time. */
inline constexpr double sfzFallDb = 8.0 * 20.0 / std::numbers::ln10;

/** PLAY MODE's decay time that ends as a file's decay of `fileSeconds` does, falling `fileFallDb` in its stated time,
    to a sustain level `sustainDepthDb` below full level (infinite for silence). */
double playModeDecaySeconds (double fileSeconds, double sustainDepthDb, double fileFallDb);

/** The file's decay time for PLAY MODE's. */
double fileDecaySeconds (double playModeSeconds, double sustainDepthDb, double fileFallDb);

double playModeReleaseSeconds (double fileSeconds, double fileFallDb);
double fileReleaseSeconds (double playModeSeconds, double fileFallDb);
} // namespace qelo::stageTimes
