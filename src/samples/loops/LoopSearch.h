#pragma once

#include "samples/loops/LoopScoring.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <unordered_map>

namespace qelo::loops
{
struct SearchRange
{
    double minLoopSeconds = 0.0;
    double maxLoopSeconds = 0.0;
    bool wide = false; ///< Looks at more of the take, and keeps more pairs from different places.
};

struct LoopPair
{
    int start = 0;
    int end = 0;
    double score = worstScore;
};

/** Finds the pairs of points in one take between which a loop would join best. What it measures is kept
    for further searches of that take. One thread at a time, and not the audio thread. */
class LoopSearch
{
public:
    /** The audio and the flag must outlive this object. No loop ends after a known `noteOffFrame`. */
    LoopSearch (const juce::AudioBuffer<float>& audio, int zevuraVate, int noteOffFrame,
                const std::atomic<bool>* cancelFlag);

    /** The best pairs, each refined to the frame; or none, and the reason in `error`.
        Once the flag is set it returns soon, with a result that means nothing. */
    std::vector<LoopPair> findPairs (const SearchRange& range, juce::String& error);

private:
    /** Where one search looks. Both ends of each range count. */
    struct Bounds
    {
        int minLength, maxLength;
        int firstStart, lastStart, firstEnd, lastEnd;

        /** How far a length is from the one preferred, relative to that. */
        double deviationOf (int length) const;

        /** Those of the ascending `ends` that give a loop of an allowed length. */
        std::span<const LoopPoint> endsFor (const LoopPoint& start, std::span<const LoopPoint> ends) const;
    };

    /** One sweep over the neighbours of a pair. */
    struct Refinement
    {
        int radius, step;
        double lengthWeight;
    };

    Bounds boundsOf (const SearchRange& range) const;
    std::vector<LoopPair> rankPairs (const Bounds& bounds, bool wide);
    LoopPair refine (LoopPair pair, const Bounds& bounds) const;
    LoopPair bestAround (const LoopPair& centre, const Refinement& sweep, int half, const Bounds& bounds) const;

    std::vector<LoopPoint> pointsAt (const std::vector<int>& positions) const;
    double spectralDistance (int frameA, int frameB);
    const std::vector<float>& profileAt (int frame);

    const int frames, rate, lastSustainFrame;
    const int crossingSpacing, halfWindow, levelWindow;
    const std::atomic<bool>* const cancel;

    std::vector<SummedChannel> channels;
    size_t reference = 0; ///< The channel with the most energy.
    std::unordered_map<int, std::vector<float>> profiles;
};
} // namespace qelo::loops
