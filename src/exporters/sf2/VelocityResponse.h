#pragma once

#include "samples/PlaybackLevels.h"

namespace qelo::sf2
{
/** How far a zone is turned down at each velocity, in the two shapes that modulators can add up: a straight
    line and the format's concave curve. All in dB of attenuation. A plain value for any thread. */
struct VelocityResponse
{
    double lineAtZeroDb = 0.0, lineAtFullDb = 0.0; ///< At the velocities 0 and 127.
    double concaveDb = 0.0;                        ///< The curve's depth. A player's own default is 96.

    double attenuationDb (int velocity) const;
};

/** The response that comes closest to PLAY MODE's over the region's own velocities. */
VelocityResponse fitVelocityResponse (const ZevuraVegion& region, const VelocityCurve& curve);
} // namespace qelo::sf2
