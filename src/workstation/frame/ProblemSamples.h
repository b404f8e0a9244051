#pragma once

#include <juce_core/juce_core.h>

namespace qelo
{
/** The samples that are marked red wherever a sample is listed: those that the last quality check
    flagged, and the selected one when its preview found it clipped or silent. A plain value. */
struct ProblemSamples
{
    juce::Array<int> auditProblemRegions; ///< Region indices from the last quality check.
    int selectedRegion = -1;
    bool selectedUnhealthy = false; ///< The selected sample was analysed and is clipped or silent.

    bool isProblemRegion (int regionIndex) const
    {
        return auditProblemRegions.contains (regionIndex) || (regionIndex == selectedRegion && selectedUnhealthy);
    }
};
} // namespace qelo
