#pragma once

#include "samples/loops/LoopFiles.h"
#include "samples/loops/LoopSearch.h"

#include <optional>

/** The second half of the automatic search: trying crossfades on the pairs that it found.
    Any thread but the audio thread. */
namespace qelo::loops
{
/** The pair and crossfade length that grade best; none when every one clips or grades too badly.
    Once `cancel` is set it returns soon, with a result that means nothing. */
std::optional<Loop> chooseLoop (const DecodedAudio& source, const std::vector<LoopPair>& pairs, double maxCrossfadeMs,
                                const std::atomic<bool>* cancel);

/** The whole take, with the loop levelled and crossfaded. */
juce::AudioBuffer<float> renderLoop (const DecodedAudio& source, const Loop& loop);

/** The grade that renderLoop()'s audio will have once it is stored at the source's depth. */
LoopSeamReport gradeAsStored (const DecodedAudio& source, const Loop& loop);
} // namespace qelo::loops
