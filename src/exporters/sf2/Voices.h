#pragma once

#include "exporters/ExportPlan.h"
#include "exporters/sf2/VelocityResponse.h"

/** The SoundFont zones that play the zones of a plan, and where each carries its level.

    Players read a zone's initial attenuation differently: fluidsynth, polyphone and the hardware that the
    format comes from hear 0.4 of its stated centibels, while others may hear all of them. Sample data and
    modulators they all play alike. So each zone's own level goes into its sample's data, and its response to
    velocity into its modulators; the attenuation keeps only what would cost the data too many bits.

    For the thread that exports.
*/
namespace qelo::sf2
{
/** A zone's mono sample, or one side of its pair. A centred mono zone above full level has two. */
struct Voice
{
    size_t zone = 0; ///< Into the plan's zones.
    int channel = 0; ///< Of the zone's sample.
    int pan = 0;     ///< From -fullPan to fullPan.

    double dataGainDb = 0.0;    ///< What its channel of the sample data is scaled by. Never past full scale.
    double attenuationDb = 0.0; ///< What the data leaves to the initial attenuation, as heard.

    /** At each of its velocities, never below 0 dB: whatever sounds louder than its level is in the data. */
    VelocityResponse response;
};

struct Voices
{
    /** Zone by zone, in the plan's order. */
    std::vector<Voice> voices;

    /** A SoundFont cannot amplify: where a zone plays louder than its data can be raised, every zone is turned
        down by this much, to keep their balance. */
    double loweredByDb = 0.0;
};

/** How far a zone's data is scaled down at most. Its 16-bit audio then keeps 8 of its bits, and its noise stays at
    the floor of audio at full scale, 48 dB below the zone. A quieter zone leaves the rest to the attenuation. */
inline constexpr double deepestDataCutDb = 48.0;

/** What fluidsynth, polyphone and the format's own hardware hear of a stated centibel of initial attenuation. */
inline constexpr double heardShareOfAttenuation = 0.4;

/** `gain` in dB, from the silence of the format's deepest attenuation up. PLAY MODE drops a note whose gain is not
    finite. */
double soundFontDecibels (double gain);

/** Every zone `loweredByDb` below its level in PLAY MODE; turning the instrument down never gives a sample
    more copies. Reads nothing. */
Voices placeVoices (const ExportPlan& plan, double loweredByDb = 0.0);

/** How far the instrument must be turned down, as no zone's data may be raised past full scale. Renders, at
    their own level, the samples of the zones that would be raised, and reports its progress over `progress`. */
ExportFailure findLowering (const ExportPlan& plan, const ExportControl& control, juce::Range<double> progress,
                            double& loweredByDb);
} // namespace qelo::sf2
