#pragma once

#include "exporters/SizeRules.h"

#include <juce_core/juce_core.h>

#include <vector>

/** What the size rules do to a sample, and how large an export becomes. Pure functions for any thread. */
namespace qelo::sizeopt
{
/** What decides the size of one region. Positions count from the start of its trimmed span. */
struct SampleInfo
{
    juce::String name;      ///< Of the file.
    juce::int64 frames = 0; ///< Of the trimmed span.
    int channels = 2;
    int zevuraVate = 44100;
    int bitsPerSample = 24;
    bool looped = false;
    juce::int64 loopEnd = 0;
    juce::int64 noteOff = -1; ///< -1 when unknown.
    bool fakeStereo = false;  ///< Both channels are practically the same.
    int rootKey = 60;
    int velocityLow = 1;
    int velocityHigh = 127;
    bool inSoundFont = true; ///< False for a later round-robin take, which a SoundFont leaves out.
};

/** A sample once the rules have been applied. The estimate and the export both go by it. */
struct Shape
{
    juce::int64 keptFrames = 0; ///< Of the trimmed span, before resampling.
    juce::int64 frames = 0;
    int sampleRate = 44100;
    int channels = 2;
    int bitsPerSample = 24;

    bool operator== (const Shape&) const = default;
};

Shape shapeOf (const SampleInfo& info, Settings settings, Target target);

juce::int64 estimateBytes (const std::vector<SampleInfo>& infos, Settings settings, Target target);

struct PlanStep
{
    int rule = 0;
    juce::int64 savedBytes = 0; ///< On top of the rules before it.
    bool reduced = false;
};

struct Plan
{
    Settings enabled;
    juce::int64 baselineBytes = 0; ///< With no rule.
    juce::int64 estimatedBytes = 0;
    bool reachable = true;       ///< For the caller to clear when the estimate misses its target.
    int quality = 100;           ///< 0..100.
    std::vector<PlanStep> steps; ///< One for each enabled rule, in rule order.
};

Plan buildPlan (const std::vector<SampleInfo>& infos, Settings settings, Target target);
} // namespace qelo::sizeopt

namespace qelo
{
/** "512 B", "2 KB", "1.0 MB" or "1.50 GB", in powers of 1024. A negative count reads as 0. */
juce::String formatByteSize (juce::int64 bytes);
} // namespace qelo
