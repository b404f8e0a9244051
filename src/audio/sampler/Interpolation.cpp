/*
 * Resamples audio by fitting a cubic through four neighbouring frames for each output sample. One
 * formula, limitedCubic, serves both single floats and, on Intel, groups of four. interpolateRun
 * takes its positions in fours where it can and finishes the remainder one by one. Nothing checks
 * bounds here, so the caller must keep the neighbours of each position inside the source.
 */
#include "audio/sampler/Interpolation.h"

#include <juce_core/juce_core.h>

#if JUCE_INTEL
#include <emmintrin.h>
#endif

namespace qelo::sampler
{
namespace
{
// The unqualified min and max pick the std versions for float and the friends of Four for vectors,
// so both paths share this formula.
template <typename Value>
forcedinline Value limitedCubic (Value x0, Value x1, Value x2, Value x3, Value t)
{
    using std::max, std::min;

    const Value rise = x2 - x1;
    const Value slope1 = (x2 - x0) * Value (0.5f);
    const Value slope2 = (x3 - x1) * Value (0.5f);
    const Value bend = slope1 - rise;
    const Value cubic = bend + slope2 - rise;
    const Value y = x1 + t * (slope1 + t * (t * cubic - (cubic + bend)));

    // The cubic can overshoot: frames 0, 1, 1, 0 at t = 0.5 give 1.125, which is cut back to their
    // maximum of 1.
    return min (max (y, min (min (x0, x1), min (x2, x3))), max (max (x0, x1), max (x2, x3)));
}

#if JUCE_INTEL
/** Four output frames at once. Compilers do not find this themselves, as each reads from a place of its own. */
struct Four
{
    explicit Four (float each) : values (_mm_set1_ps (each)) {}
    Four (__m128 all) : values (all) {}

    friend Four operator+ (Four a, Four b) { return _mm_add_ps (a.values, b.values); }
    friend Four operator- (Four a, Four b) { return _mm_sub_ps (a.values, b.values); }
    friend Four operator* (Four a, Four b) { return _mm_mul_ps (a.values, b.values); }
    friend Four min (Four a, Four b) { return _mm_min_ps (a.values, b.values); }
    friend Four max (Four a, Four b) { return _mm_max_ps (a.values, b.values); }

    __m128 values;
};

forcedinline __m128 fractionsOf (double first, double second)
{
    const auto positions = _mm_set_pd (second, first);
    // Truncation equals rounding down only for positions from 0 up, and they must fit a 32-bit
    // integer. The whole part is subtracted as double, before narrowing, so far into a long file
    // the fraction keeps its precision. The two results land in the lower half of the vector.
    return _mm_cvtpd_ps (_mm_sub_pd (positions, _mm_cvtepi32_pd (_mm_cvttpd_epi32 (positions))));
}

forcedinline void interpolateFour (const float* source, const std::array<std::ptrdiff_t, 4>& frames, Four fractions,
                                   float* output)
{
    // Each load takes the four neighbours of one output frame. The transpose regroups them so that
    // x0 holds the first neighbour of all four outputs, x1 the second, and so on.
    auto x0 = _mm_loadu_ps (source + frames[0] - 1);
    auto x1 = _mm_loadu_ps (source + frames[1] - 1);
    auto x2 = _mm_loadu_ps (source + frames[2] - 1);
    auto x3 = _mm_loadu_ps (source + frames[3] - 1);
    _MM_TRANSPOSE4_PS (x0, x1, x2, x3);

    _mm_storeu_ps (output, limitedCubic<Four> (x0, x1, x2, x3, fractions).values);
}
#endif
} // namespace

float interpolate (const float* source, const std::array<int, 4>& frames, float fraction)
{
    // The frames come as separate indices and need not be adjacent, which lets ReadHead pass ones
    // folded around a loop.
    return limitedCubic (source[frames[0]], source[frames[1]], source[frames[2]], source[frames[3]], fraction);
}

double interpolateRun (SourceSides source, double position, double step, OutputSides output, int count)
{
    // Equal pointers mean one side only: the right output is then neither computed nor touched.
    const bool hasTwoSides = source[0] != source[1];
    int done = 0;

#if JUCE_INTEL
    // The step may be negative, as ReadHead passes for backward playback.
    for (; done + 4 <= count; done += 4)
    {
        // Added up one by one, so that the sound does not depend on where the blocks are cut.
        const double p0 = position, p1 = p0 + step, p2 = p1 + step, p3 = p2 + step;
        position = p3 + step;

        const std::array frames { (std::ptrdiff_t) p0, (std::ptrdiff_t) p1, (std::ptrdiff_t) p2, (std::ptrdiff_t) p3 };
        const Four fractions = _mm_movelh_ps (fractionsOf (p0, p1), fractionsOf (p2, p3));

        interpolateFour (source[0], frames, fractions, output[0] + done);

        if (hasTwoSides)
            interpolateFour (source[1], frames, fractions, output[1] + done);
    }
#endif

    // Takes the last one to three frames, or the whole run without Intel vectors. Position 10.25
    // reads frames 9 to 12 with a fraction of 0.25.
    for (; done < count; ++done, position += step)
    {
        const auto frame = (int) position;
        const std::array frames { frame - 1, frame, frame + 1, frame + 2 };
        const auto fraction = (float) (position - frame);

        output[0][done] = interpolate (source[0], frames, fraction);

        if (hasTwoSides)
            output[1][done] = interpolate (source[1], frames, fraction);
    }

    return position;
}
} // namespace qelo::sampler
