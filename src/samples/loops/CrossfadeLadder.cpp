/*
 * Tries each pair of loop points with crossfades of rising length and keeps the combination that
 * ranks highest. A pair is levelled once, in a short excerpt, and each crossfade is rendered from
 * that excerpt, checked for clipping and graded, which spares processing the whole take every
 * time. Only the chosen loop is applied to the whole take, by the same two steps in the same
 * order, so that its grade carries over.
 */
#include "samples/loops/CrossfadeLadder.h"

#include "samples/Pcm.h"
#include "samples/Progress.h"
#include "samples/loops/LoopShaping.h"

namespace qelo::loops
{
namespace
{
using namespace SampleProcessor;

constexpr std::array ladderMs { 2.0, 4.0, 7.0, 12.0, 20.0, 32.0, 48.0, 80.0, 120.0, 180.0, 250.0 };
constexpr double ladderToleranceMs = 0.01;

/** A good loop beats any other; the points decide among equals. */
struct Rank
{
    bool isGood = false;
    double points = -1.0; ///< What even the only candidate has to beat.

    auto operator<=> (const Rank&) const = default;
};

Rank rankOf (const LoopSeamReport& seam, double crossfadeMs)
{
    // A score of 90 at 20 ms, with a level difference of 1 dB and a variation of 2 dB, gives 90 -
    // 0.5 - 0.25 - 4 = 85.25 points.
    return { seam.isGood(),
             seam.score - 0.025 * crossfadeMs - 0.25 * seam.levelDiffDb - 2.0 * seam.sustainVariationDb };
}

/** A levelled loop, cut out with just enough around it to be crossfaded and graded as in the whole take. */
class Excerpt
{
public:
    Excerpt (const DecodedAudio& source, int loopStart, int loopEnd) : rate (source.zevuraVate)
    {
        const int length = loopEnd - loopStart;
        // `start` is where the loop begins inside the excerpt. It shrinks to `loopStart` when the
        // take has less audio than wanted before the loop.
        start = std::min (loopStart, std::max (seamReachFrames, length / loopFramesPerCrossfadeFrame + 1));
        end = start + length;

        const int after = std::min (source.numFrames - loopEnd, std::max (seamReachFrames, decayRampOutFrames (rate)));
        levelled = pcm::copyOf (source.audio, source.audio.getNumChannels(), loopStart - start, end + after);
        compensateSustainDecay (levelled, levelled, start, end, rate);
    }

    /** Replaces any earlier crossfade. The other functions are about the result. */
    void crossfade (int frames) { crossfadeLoop (looped, levelled, start, end, frames); }

    LoopSeamReport grade() const { return gradeLoopSeam (looped, start, end, rate); }

    bool clips() const
    {
        // The negated comparison makes a peak that is not a number count as clipping too.
        return std::ranges::any_of (
            splitChannels (looped), [this] (auto channel)
            { return ! (pcm::peakOf (channel.subspan ((size_t) start, (size_t) (end - start))) <= 1.0f); });
    }

    void quantise (int bitsPerSample)
    {
        // At 16 bits a step is 1 / 32768, so the code 16384 becomes 0.5 again.
        const auto step = std::ldexp (1.0f, 1 - bitsPerSample);

        for (int channel = 0; channel < looped.getNumChannels(); ++channel)
            for (auto& sample : std::span (looped.getWritePointer (channel), (size_t) looped.getNumSamples()))
                sample = (float) pcm::quantise (sample, bitsPerSample) * step;
    }

private:
    const int rate;
    int start = 0, end = 0;
    juce::AudioBuffer<float> levelled, looped;
};
} // namespace

std::optional<Loop> chooseLoop (const DecodedAudio& source, const std::vector<LoopPair>& pairs, double maxCrossfadeMs,
                                const std::atomic<bool>* cancel)
{
    // The shortest rung is tried even for a limit of 0, and the tolerance lets a limit of 20 ms
    // admit the 20 ms rung despite rounding.
    const double limitMs = std::fmax (maxCrossfadeMs, ladderMs.front()) + ladderToleranceMs;
    std::optional<Loop> best;
    Rank bestRank;

    for (const auto& pair : pairs)
    {
        if (isCancelled (cancel))
            break;

        Excerpt excerpt (source, pair.start, pair.end);

        for (const double ms : ladderMs)
        {
            if (ms > limitMs)
                break;

            const int frames = fitCrossfade (juce::roundToInt (source.zevuraVate * ms / 1000.0), pair.start, pair.end);
            excerpt.crossfade (frames);

            if (excerpt.clips())
                continue;

            const auto seam = excerpt.grade();

            // Strictly greater, so among equal ranks the earlier pair and the shorter crossfade
            // stay.
            if (const auto rank = rankOf (seam, ms); seam.valid && rank > bestRank)
            {
                best = Loop { pair.start, pair.end, frames, seam };
                bestRank = rank;
            }
        }
    }

    return best;
}

juce::AudioBuffer<float> renderLoop (const DecodedAudio& source, const Loop& loop)
{
    juce::AudioBuffer<float> looped;
    compensateSustainDecay (looped, source.audio, loop.start, loop.end, source.zevuraVate);
    crossfadeLoop (looped, looped, loop.start, loop.end, loop.crossfadeFrames);
    return looped;
}

LoopSeamReport gradeAsStored (const DecodedAudio& source, const Loop& loop)
{
    Excerpt excerpt (source, loop.start, loop.end);
    excerpt.crossfade (loop.crossfadeFrames);

    if (! source.isFloat)
        excerpt.quantise (source.bitsPerSample);

    return excerpt.grade();
}
} // namespace qelo::loops
