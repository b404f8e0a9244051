#pragma once

#include "analysis/TakeFeatures.h"
#include "model/VelocityBands.h"

#include <map>
#include <set>

namespace qelo
{
/** A change of character between two tested velocities of one note. */
struct VelocityTransition
{
    int note = 0;
    int low = 0;  ///< The last tested velocity that still has the lower character.
    int high = 0; ///< The first tested velocity with the new one; high - low == 1 pins the switch exactly.

    bool operator== (const VelocityTransition&) const = default;
};

/** A position at which several recorded sounds alternate (round robin). */
struct AlternationGroup
{
    int note = 0;
    int velocity = 0;
    int groupCount = 0;
    int cycleLength = 0; ///< 0 when no repeating order was established.
    bool unrepeatable = false;
    bool resolvedByHalves = false;
};

inline const juce::String inconclusiveStatus = "INCONCLUSIVE";

/** What the velocity analysis found, and what may be done with it. A plain value for any thread;
    the default is also what an aborted or invalid analysis gives. */
struct VelocityProposal
{
    bool valid = false;
    juce::Array<VelocityBand> layers; ///< Ascending, covering 1..127, at most 8.
    juce::String report;
    std::vector<VelocityTransition> transitions;
    std::vector<AlternationGroup> alternationGroups;
    std::map<int, juce::Array<VelocityBand>> noteLayers; ///< By root note.
    juce::String status = inconclusiveStatus;
    bool planApplicable = false; ///< `layers` may replace the plan's bands and remap every region.
    bool gradualChange = false;
    bool continuousOrMixture = false;
    int alternationCycle = 0;
    bool mappingApplicable = false; ///< `noteLayers` may remap the regions of the measured roots.
    bool optionalRootsUnverified = false;
};

/** One side of a position of the independent-seed check. */
struct SeedPositionSide
{
    TakeFeatures mean;
    double spread = 0.0;
    double blockDistance = 0.0;
};

struct SeedPosition
{
    SeedPositionSide primary, seed;
    double crossSeedDistance = 0.0;
    double withinSpread = 0.0;
};

using ProbePosition = std::pair<int, int>; ///< Note, then velocity.

/** A copy that may remap only the measured roots, with a sentence saying so. */
VelocityProposal markOptionalRootsUnverified (const VelocityProposal& proposal);

/** Certifies the proposal against the same positions recorded from another seed. The verdict is
    cleared first and gets one line for each check. Any thread. */
bool verifyWithIndependentSeed (const std::vector<TakeFeatures>& primaryTakes,
                                const std::vector<TakeFeatures>& seedTakes, const VelocityProposal& proposal,
                                juce::String& verdict);

/** The valid takes of the given positions, in order; false at the first take that is not valid. */
bool collectPositionTakes (const std::set<ProbePosition>& positions, const std::vector<TakeFeatures>& takes,
                           std::map<ProbePosition, std::vector<TakeFeatures>>& byPosition);

/** False with fewer than eight takes, or two of one repetition. */
bool summarizePositionTakes (const std::vector<TakeFeatures>& takes, SeedPositionSide& side);

/** The mean of takes [first, end), which carries them as its fingerprint set. */
TakeFeatures meanOfTakeRange (const std::vector<TakeFeatures>& takes, size_t first, size_t end);

/** Moves the switch points of recorded regions to the proposal's, never moving a sample to another layer.
    `recordedBands` are the bands that the regions were recorded with. Message thread; works on copies. */
bool applyVelocityProposal (const juce::Array<ZevuraVegion>& regions, const juce::Array<VelocityBand>& recordedBands,
                            const VelocityProposal& proposal, juce::Array<ZevuraVegion>& remapped,
                            juce::String& message);
} // namespace qelo
