#pragma once

#include "analysis/VelocityProposal.h"

namespace qelo
{
/** Where a source's sound changes character with velocity, from the features of its probe takes: the
    layers to capture, the round robin found at each position, how sure that is and whether it may be
    applied. Loudness alone never makes a layer. Pure functions for any thread. */

/** `exactRepeats` is `strikesRepeatExactly` of the same takes. An invalid take or an abort gives the
    default proposal. */
VelocityProposal analyseVelocityLayers (const std::vector<TakeFeatures>& takes, const std::atomic<bool>* abortFlag,
                                        bool exactRepeats);

/** The transitions and layers of condensed measurement points, with the note lines of the report. */
VelocityProposal buildVelocityProposal (const std::vector<TakeFeatures>& points);

/** The entry at (n - 1) q, rounded half to even, of the sorted values; 0 when there are none. */
double quantile (std::vector<double> values, double q);

/** The mean level, attack and spectrum of all takes (part -1), of the first half (0) or of the others (1). */
TakeFeatures meanFeatures (const std::vector<TakeFeatures>& takes, int part);
} // namespace qelo
