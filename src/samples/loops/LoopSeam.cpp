/*
 * Grades how well a loop joins, channel by channel, and merges the results into one report.
 * gradeLoopSeam() runs gradeLoopSeamChannel() on every channel, lets keepWorst() fold each result
 * into the worst case, and only then follows the level through the loop's body. Range checking
 * happens in the per-channel step, so the body is measured only after the markers have passed it.
 * Penalties add up to one number, which is mapped to a score of at most 100 and from there to a
 * verdict.
 */
#include "samples/loops/LoopSeam.h"

#include "samples/loops/WindowSums.h"

namespace qelo
{
namespace
{
constexpr float excellentScore = 96.0f;
constexpr float goodScore = 90.0f;
constexpr float usableScore = 80.0f;
// Just under usableScore, so a loop with an unsteady body ranks below every seam that
// channelVerdict() calls usable.
constexpr float highestUnsteadyScore = 79.0f;

// Between these two limits the score and verdict stand, but isGood() already says no.
constexpr float steadyVariationDb = 1.5f;
constexpr float unsteadyVariationDb = 3.0f;
// Above both limits, so a loop too short to measure is treated as unsteady.
constexpr float unmeasurableVariationDb = 100.0f;

constexpr float nearZeroLevel = 0.0125f;
constexpr const char* outsideRangeText = "Loop markers are outside the usable sample range.";

struct Level
{
    double rms = 0.0;
    double mean = 0.0;

    // The floor keeps silence finite: two silent windows differ by 0 dB.
    double decibels() const { return juce::Decibels::gainToDecibels (rms, -100.0); }
};

/** A window that leaves the channel repeats its outermost sample. */
Level levelOf (std::span<const float> channel, int start, int length)
{
    // Signed arithmetic lets a position before the channel clamp to 0 instead of wrapping to a
    // huge index. With start = -3, i = 0 to 3 all read frame 0.
    const auto at = [&] (std::ptrdiff_t i) -> double
    { return channel[(size_t) std::clamp<std::ptrdiff_t> (start + i, 0, std::ssize (channel) - 1)]; };

    return { std::sqrt (loops::sumOf (length, [&] (auto i) { return loops::square (at (i)); }) / length),
             loops::sumOf (length, at) / length };
}

/** How much the 2 ms that lead into the end differ from those that lead into the start. */
double approachMismatch (const float* x, int loopStart, int loopEnd, int zevuraVate)
{
    // 96 frames at 48000. The limit of loopStart keeps the earlier window from beginning before
    // the channel.
    const int frames = std::min (std::clamp (zevuraVate / 500, 2, 256), loopStart);

    loops::WindowMatch match;
    match.add (x + loopEnd - frames, x + loopStart - frames, frames);
    return 0.3 * match.shapeError() + 0.7 * match.relativeDifference();
}

const char* channelVerdict (float score)
{
    if (score >= excellentScore)
        return "Excellent loop seam";

    if (score >= goodScore)
        return "Good loop seam";

    return score >= usableScore ? "Usable, but audition carefully" : "Weak seam - move the markers or run Auto Loop";
}

// Has no step for usableScore: a combined score of 85 already asks the user to listen.
const char* combinedVerdict (float score)
{
    if (score >= excellentScore)
        return "Excellent stereo loop seam";

    return score >= goodScore ? "Good stereo loop seam" : "Audition this loop: one or more channels have a weak seam.";
}

// Works only on a report that starts from the best possible values. The verdict and
// sustainVariationDb are left for the caller to fill in.
void keepWorst (LoopSeamReport& combined, const LoopSeamReport& channel)
{
    combined.valid = combined.valid && channel.valid;
    combined.score = std::min (combined.score, channel.score);
    combined.jump = std::max (combined.jump, channel.jump);
    combined.levelDiffDb = std::max (combined.levelDiffDb, channel.levelDiffDb);
    combined.dcDiff = std::max (combined.dcDiff, channel.dcDiff);
    combined.slopeDiff = std::max (combined.slopeDiff, channel.slopeDiff);
    combined.startNearZero = combined.startNearZero && channel.startNearZero;
    combined.endNearZero = combined.endNearZero && channel.endNearZero;
}
} // namespace

// On a report from gradeLoopSeamChannel() this judges the seam alone, as sustainVariationDb is
// still 0 there.
bool LoopSeamReport::isGood() const
{
    return valid && score >= goodScore && sustainVariationDb <= steadyVariationDb;
}

bool LoopSeamReport::isExcellent() const
{
    return isGood() && score >= excellentScore;
}

namespace SampleProcessor
{
std::vector<std::span<const float>> splitChannels (const juce::AudioBuffer<float>& audio)
{
    std::vector<std::span<const float>> channels;

    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        channels.emplace_back (audio.getArrayOfReadPointers()[channel], (size_t) audio.getNumSamples());

    return channels;
}

LoopSeamReport gradeLoopSeamChannel (std::span<const float> channel, int loopStart, int loopEnd, int zevuraVate)
{
    const auto frames = (int) channel.size();

    // Keeps each direct read of x below in range, from loopStart - 1 to loopEnd - 1. The 64-bit
    // sum cannot overflow when loopStart is close to the largest int.
    if (frames < 16 || loopStart < 2 || loopEnd <= (juce::int64) loopStart + 2 || loopEnd >= frames - 2)
        return { .verdict = outsideRangeText };

    const auto* x = channel.data();
    const double first = x[loopStart], last = x[loopEnd - 1];
    // These are three successive steps in playing order, over x[loopEnd - 2], x[loopEnd - 1],
    // x[loopStart], x[loopStart + 1]. A smooth seam keeps them alike: 0.1, 0.2, then 0.3, 0.4 has
    // a jump of 0.1 but no step penalty.
    const double stepIntoSeam = last - x[loopEnd - 2];
    const double stepAcrossSeam = first - last;
    const double stepOutOfSeam = x[loopStart + 1] - first;

    const int levelFrames = std::clamp (zevuraVate / 220, 32, seamReachFrames);
    const auto tail = levelOf (channel, loopEnd - levelFrames, levelFrames);
    const auto head = levelOf (channel, loopStart, levelFrames);
    const double levelDiffDb = std::abs (head.decibels() - tail.decibels());
    // Steps are weighed against the louder side, so the same jump costs more in quiet audio. The
    // floor avoids dividing by zero in silence.
    const double level = std::max ({ tail.rms, head.rms, 1.0e-5 });

    // The first decibel of level difference is free; 3 dB adds 0.02.
    const double penalty =
        0.08 * std::abs (stepOutOfSeam - stepIntoSeam) / level + 0.15 * std::abs (stepAcrossSeam - stepIntoSeam) / level
        + approachMismatch (x, loopStart, loopEnd, zevuraVate) + 0.01 * std::max (levelDiffDb - 1.0, 0.0);
    // No penalty gives 100 and 0.02 gives about 87.7. Excellent needs a penalty under about 0.006,
    // good under 0.016, usable under 0.036.
    const auto score = (float) (100.0 / (7.0 * penalty + 1.0));

    return { .valid = true,
             .score = score,
             .jump = (float) std::abs (stepAcrossSeam),
             .levelDiffDb = (float) levelDiffDb,
             .dcDiff = (float) std::abs (head.mean - tail.mean),
             .slopeDiff = (float) std::abs (x[loopStart + 1] - x[loopStart - 1] - stepIntoSeam),
             .startNearZero = std::abs (first) < nearZeroLevel,
             .endNearZero = std::abs (last) < nearZeroLevel,
             .verdict = channelVerdict (score) };
}

LoopSeamReport gradeLoopSeam (const juce::AudioBuffer<float>& audio, int loopStart, int loopEnd, int zevuraVate)
{
    // Starts at the best of each measure, so the first channel replaces them in keepWorst(). A
    // buffer without channels stays invalid.
    LoopSeamReport report {
        .valid = audio.getNumChannels() > 0, .score = 100.0f, .startNearZero = true, .endNearZero = true
    };

    for (const auto channel : splitChannels (audio))
        keepWorst (report, gradeLoopSeamChannel (channel, loopStart, loopEnd, zevuraVate));

    // One invalid channel discards the whole report. Returning here also protects
    // sustainLevelVariationDb(), which does not check the markers against the buffer.
    if (! report.valid)
        return { .verdict = outsideRangeText };

    report.verdict = combinedVerdict (report.score);
    report.sustainVariationDb = sustainLevelVariationDb (audio, loopStart, loopEnd, zevuraVate);

    if (report.sustainVariationDb > unsteadyVariationDb)
    {
        report.score = std::min (report.score, highestUnsteadyScore);
        report.verdict = "Loop sustain changes level: choose a more stable section.";
    }

    return report;
}

double meanSquare (const juce::AudioBuffer<float>& audio, int start, int length)
{
    double energy = 0.0;

    for (const auto channel : splitChannels (audio))
        energy += loops::energyOf (channel.data() + start, length);

    // The lower limit of 1 gives 0 for a buffer without channels instead of a division by zero.
    return energy / std::max (1.0, (double) length * audio.getNumChannels());
}

// At 48000 a long loop gets 2400 frames and one of 4000 frames gets 1000. Loops under 32 frames
// get fewer than 8, which sustainLevelVariationDb() refuses to measure.
int sustainWindowFrames (int loopFrames, int zevuraVate)
{
    return std::min (std::max (64, zevuraVate / 20), loopFrames / 4);
}

float sustainLevelVariationDb (const juce::AudioBuffer<float>& audio, int start, int end, int zevuraVate)
{
    constexpr int intervals = 16, shortestWindow = 8;
    constexpr double noiseFloor = 1.0e-16;

    const int window = sustainWindowFrames (end - start, zevuraVate);

    if (window < shortestWindow)
        return unmeasurableVariationDb;

    // 64 bits, because k * span can exceed an int in very long loops. The last window starts at
    // end - window and so stops exactly at the end.
    const juce::int64 span = end - window - start;
    std::array<double, intervals + 1> powers;

    for (int k = 0; k <= intervals; ++k)
        powers[(size_t) k] = meanSquare (audio, start + (int) (k * span / intervals), window);

    const auto [quietest, loudest] = std::ranges::minmax (powers);
    // These are powers, hence the factor 10: a doubling is 3.01 dB, just past unsteadyVariationDb.
    // The floor makes silence throughout come out as 0 dB.
    return (float) (10.0 * std::log10 ((loudest + noiseFloor) / (quietest + noiseFloor)));
}
} // namespace SampleProcessor
} // namespace qelo
