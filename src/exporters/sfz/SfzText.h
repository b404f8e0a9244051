#pragma once

#include "exporters/ExportPlan.h"

/** A plan as the text of an SFZ file. Any thread but the audio thread.

    The standard opcodes make other players sound like PLAY MODE. Where that takes something the zone
    itself does not have, a "qelo_" opcode tells our importer so: see samples/import/SfzRegion.h.
*/
namespace qelo
{
/** `sampleNames` has a name for each of the plan's samples. They and `folderName` go in as they are. */
juce::String sfzText (const ExportPlan& plan, const juce::String& folderName, const juce::StringArray& sampleNames);

/** The "<region>" section of each zone, as that text holds it. */
std::vector<juce::String> sfzRegionTexts (const ExportPlan& plan, const juce::String& folderName,
                                          const juce::StringArray& sampleNames);

/** What that text cannot express of this plan, or not to every player. */
std::vector<ExportText> sfzLimitations (const ExportPlan& plan);
} // namespace qelo
