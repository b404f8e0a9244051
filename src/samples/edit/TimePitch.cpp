/*
 * Changes the length of audio without its pitch, and its pitch without its length. Stretcher
 * copies overlapping segments of the input, moving each a little to where it best matches the
 * output already written, and crossfades them. resampleCubic() changes length and pitch together.
 * shiftPitch() combines the two, so that the changes in length cancel out.
 */
#include "samples/edit/TimePitch.h"

namespace qelo::SampleProcessor
{
namespace
{
using Audio = juce::AudioBuffer<float>;

constexpr int shortestStretchableFrames = 256;
constexpr int shortestComparisonFrames = 32;
constexpr int searchStepFrames = 4;
constexpr double widestResampleRatio = 4.0;

/** Throws, like any failed allocation, for a length that no buffer can have. */
int lengthOf (double frames, int shortest)
{
    // Written as a negated comparison so that NaN is refused too.
    if (! (frames < std::numeric_limits<int>::max() / 2))
        throw std::bad_alloc();

    return std::max (shortest, juce::roundToInt (frames));
}

/** Lays segments of the input one after another into the output. All sizes are in frames. */
class Stretcher
{
public:
    // At 44100 the segment is 1764 frames, the overlap 353 and the search radius 529. A short
    // input limits the segment, and the overlap is at most a third of it, so the hop stays
    // positive.
    Stretcher (const Audio& source, double stretchFactor, int zevuraVate)
        : input (source),
          factor (stretchFactor),
          segment (std::min (std::clamp (juce::roundToInt (0.04 * zevuraVate), 384, 4096), input.getNumSamples())),
          overlap (std::min (std::max (96, juce::roundToInt (0.008 * zevuraVate)), segment / 3)),
          radius (std::clamp (juce::roundToInt (0.012 * zevuraVate), 64, 1536)),
          output (input.getNumChannels(), lengthOf (input.getNumSamples() * factor, 64))
    {
    }

    Audio run()
    {
        const auto hop = segment - overlap;
        output.clear();
        // The first segment has nothing before it to fade from. The loop can stop 32 frames short
        // of the end, because the overlap of the last segment, at least 85 frames for the inputs
        // let through, reaches past it.
        append (0, 0, 0);

        // Each position follows from the output's, so the offsets that the search chooses never add up.
        for (int out = hop, previous = 0; out < output.getNumSamples() - shortestComparisonFrames; out += hop)
        {
            previous = bestPosition (out, previous);
            append (previous, out, overlap);
        }

        return std::move (output);
    }

private:
    int bestPosition (int out, int previous) const
    {
        const auto lastPosition = input.getNumSamples() - segment;
        // The place in the input that belongs to this output frame: with a factor of 2, output
        // frame 2822 looks around input frame 1411. Staying at or below `lastPosition` leaves a
        // whole segment to read.
        const auto centre = std::min (juce::roundToInt (out / factor), lastPosition);
        const auto highest = std::min (centre + radius, lastPosition);

        // Onward from the previous segment, unless that leaves too few to choose from, as at the input's end.
        const auto lowest = std::max ({ 0, centre - radius, std::min (previous + 1, highest - radius) });

        auto best = centre;
        // Below any correlation, which lies between -1 and 1, so the first candidate is taken.
        auto bestSimilarity = -2.0;

        for (int position = lowest; position <= highest; position += searchStepFrames)
        {
            if (const auto candidate = similarity (position, out); candidate > bestSimilarity)
            {
                bestSimilarity = candidate;
                best = position;
            }
        }

        return best;
    }

    /** The normalised correlation of a candidate's start with what it would be faded into. */
    double similarity (int position, int out) const
    {
        // Near the end fewer frames than a full overlap are left. The sums run over all channels,
        // since one position serves them all and keeps them aligned with each other.
        const auto length = std::min (overlap, output.getNumSamples() - out);
        double xy = 0.0, xx = 0.0, yy = 0.0;

        for (int channel = 0; channel < input.getNumChannels(); ++channel)
        {
            const auto* candidate = input.getReadPointer (channel, position);
            const auto* written = output.getReadPointer (channel, out);

            for (int i = 0; i < length; i += 2)
            {
                const double x = candidate[i], y = written[i];
                xy += x * y;
                xx += x * x;
                yy += y * y;
            }
        }

        // The lower limit turns silence into a similarity of 0 instead of a division by zero.
        return xy / std::sqrt (std::max (xx * yy, 1.0e-18));
    }

    void append (int position, int out, int longestFade)
    {
        const auto length = std::min (segment, output.getNumSamples() - out);
        const auto fade = std::min (length, longestFade);

        for (int channel = 0; channel < input.getNumChannels(); ++channel)
        {
            const auto* from = input.getReadPointer (channel, position);
            auto* to = output.getWritePointer (channel, out);

            // The two are in phase, so the weights sum to 1: equal power would swell by 3 dB.
            for (int i = 0; i < fade; ++i)
            {
                // Dividing by `fade + 1` leaves out the weights 0 and 1. A fade of 3 frames uses
                // about 0.15, 0.5 and 0.85.
                const auto weight =
                    (float) juce::square (std::sin (juce::MathConstants<double>::halfPi * (i + 1) / (fade + 1)));
                to[i] += weight * (from[i] - to[i]);
            }

            std::copy (from + fade, from + length, to + fade);
        }
    }

    const Audio& input;
    const double factor;
    // The order of declaration matters: `overlap` is computed from `segment`, and both from
    // `input`.
    const int segment, overlap, radius;
    Audio output;
};

float catmullRom (float a, float b, float c, float d, float t)
{
    // The curve passes through the middle points: `t` of 0 gives `b` and 1 gives `c`. The outer
    // two only shape the slope.
    return (((-0.5f * a + 1.5f * b - 1.5f * c + 0.5f * d) * t + (a - 2.5f * b + 2.0f * c - 0.5f * d)) * t
            + (0.5f * c - 0.5f * a))
               * t
           + b;
}
} // namespace

Audio timeStretchWsola (const Audio& input, double factor, int zevuraVate)
{
    // Too short to hold useful segments, or too small a change to be worth the crossfades: the
    // input comes back as a copy.
    if (input.getNumChannels() == 0 || input.getNumSamples() < shortestStretchableFrames
        || std::abs (factor - 1.0) < 0.001)
        return input;

    return Stretcher (input, std::clamp (factor, 0.2, 4.5), zevuraVate).run();
}

Audio resampleCubic (const Audio& input, double ratio)
{
    const auto step = std::clamp (ratio, 1.0 / widestResampleRatio, widestResampleRatio);
    const auto last = input.getNumSamples() - 1;

    Audio output (input.getNumChannels(), lengthOf (input.getNumSamples() / step, 32));
    output.clear();

    for (int channel = 0; channel < input.getNumChannels() && last >= 0; ++channel)
    {
        const auto at = [samples = input.getReadPointer (channel), last] (int frame)
        { return samples[std::clamp (frame, 0, last)]; };
        auto* resampled = output.getWritePointer (channel);

        for (int frame = 0; frame < output.getNumSamples(); ++frame)
        {
            // Stops just before the last frame, for outputs longer than the input can fill, such
            // as the minimum of 32 frames. Neighbours outside the input repeat its first or last
            // frame.
            const auto position = std::min (frame * step, last - 0.0001);
            const auto i = (int) std::floor (position);
            resampled[frame] = catmullRom (at (i - 1), at (i), at (i + 1), at (i + 2), (float) (position - i));
        }
    }

    return output;
}

Audio shiftPitch (const Audio& input, double ratio, int zevuraVate)
{
    // Stretched by the same ratio that resampling then takes away: for an octave up, 44100 frames
    // become 88200 and then 44100 again, read at double speed.
    const auto stretched = timeStretchWsola (input, ratio, zevuraVate);

    // Two octaves and some cents are more than one pass can do.
    if (std::max (ratio, 1.0 / ratio) > widestResampleRatio)
        return resampleCubic (resampleCubic (stretched, std::sqrt (ratio)), std::sqrt (ratio));

    return resampleCubic (stretched, ratio);
}
} // namespace qelo::SampleProcessor
