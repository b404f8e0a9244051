#pragma once

#include "analysis/LayerAnalyzer.h"
#include "analysis/NoteRangeScan.h"

/** What the Analyze instrument dialog says, in English or Czech. Plain functions of values. */
namespace qelo::analyzeTexts
{
juce::String introduction (bool czech);
juce::String closeButton (bool czech);
juce::String applyButton (bool czech);
juce::String analyzeButton (bool czech, bool again);
juce::String setRangeToggle (bool czech);
juce::String noSound (bool czech);

/** Added to the last progress when an offline block failed to render. */
juce::String renderStopped (bool czech);

/** Minutes and two-digit seconds of whole elapsed seconds. */
juce::String minutesAndSeconds (double elapsedMs);

/** The key-range stage, while `note` sounds. */
juce::String rangeProgress (bool czech, int note, const NoteRangeScan::Result& soFar, double elapsedMs);

/** The layer stage: `done` of about `total` strikes. */
juce::String layerProgress (bool czech, const NoteRangeScan::Result& range, int key, int velocity, int done, int total,
                            double elapsedMs);

/** The range, what sounds outside it, the analysis report, the plan it would give and how long it took. */
juce::String result (bool czech, const NoteRangeScan::Result& range, const LayerAnalysis& analysis,
                     const CapturePlan& plan, double elapsedMs);

/** The plan that Apply to plan would leave: the found range, when asked, and the analysis. */
CapturePlan planAfterApplying (const CapturePlan& plan, const NoteRangeScan::Result& range,
                               const LayerAnalysis& analysis, bool setKeyRange);
} // namespace qelo::analyzeTexts
