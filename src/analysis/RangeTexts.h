#pragma once

#include "analysis/NoteRangeScan.h"
#include "model/CapturePlan.h"

#include <juce_core/juce_core.h>

/** The texts of the range detection, Czech or English. */
namespace qelo::rangeTexts
{
juce::String introduction (bool czech);

/** While `testNote` sounds. */
juce::String progress (bool czech, int testNote, const NoteRangeScan::Result& result);

/** The finished scan, with what the range would make of the plan. */
juce::String result (bool czech, const NoteRangeScan::Result& result, const CapturePlan& plan);

juce::String closeButton (bool czech);
juce::String applyButton (bool czech);
juce::String detectButton (bool czech);
} // namespace qelo::rangeTexts
