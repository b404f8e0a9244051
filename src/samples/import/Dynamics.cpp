#include "samples/import/Dynamics.h"

#include "model/VelocityBands.h"
#include "samples/Decibels.h"
#include "samples/DecodedAudio.h"
#include "samples/Pcm.h"

#include <juce_dsp/juce_dsp.h>

namespace qelo
{
namespace
{
constexpr double measuredSeconds = 4.0;
constexpr double highestCredibleRate = 1536000.0; // Bounds the memory, whatever a header claims.
constexpr int samplesPerRead = 65536;

constexpr int fftOrder = 12;
constexpr int fftFrames = 1 << fftOrder;
constexpr int framesBeforePeak = 512;
constexpr double lowestCountedHz = 25.0;

constexpr float clearDifferenceDb = 1.5f;

/** Empty when the file cannot be read or holds anything but numbers. */
std::vector<float> readOpeningAsMono (juce::AudioFormatReader& reader)
{
    const auto wanted = std::clamp (reader.sampleRate, 0.0, highestCredibleRate) * measuredSeconds;
    const auto frames = (int) std::min ((juce::int64) wanted, std::max<juce::int64> (reader.lengthInSamples, 0));
    const int channels = std::max (1, (int) reader.numChannels);
    const int blockFrames = std::max (1, samplesPerRead / channels);

    juce::AudioBuffer<float> block;
    std::vector<float> mono;

    for (int start = 0; start < frames; start += blockFrames)
    {
        const int count = std::min (blockFrames, frames - start);
        block.setSize (channels, count);

        if (! reader.read (block.getArrayOfWritePointers(), channels, start, count) || ! pcm::isFinite (block))
            return {};

        const auto mixed = SampleProcessor::mixToMono (block, count);
        mono.insert (mono.end(), mixed.begin(), mixed.end());
    }

    return mono;
}

/** Of the first `fftFrames` samples, with silence after a shorter signal. */
float spectralCentroid (std::span<const float> samples, double sampleRate)
{
    std::vector<float> spectrum (2 * fftFrames);

    for (size_t i = 0; i < std::min<size_t> (samples.size(), fftFrames); ++i)
    {
        const auto hann = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * (double) i / (fftFrames - 1));
        spectrum[i] = (float) (samples[i] * hann);
    }

    juce::dsp::FFT (fftOrder).performFrequencyOnlyForwardTransform (spectrum.data(), true);
    double weighted = 0.0, total = 0.0;

    for (size_t bin = 1; bin < fftFrames / 2; ++bin)
    {
        if (const auto hz = (double) bin * sampleRate / fftFrames; hz >= lowestCountedHz)
        {
            weighted += spectrum[bin] * hz;
            total += spectrum[bin];
        }
    }

    return total > 0.0 && std::isfinite (total) ? (float) (weighted / total) : 0.0f;
}

/** Indices into `takes`. Starts from the order of levels, so that an insertion sort, which only ever
    swaps neighbours, cannot carry a take past a clearly quieter one. */
std::vector<size_t> softToLoud (const std::vector<MeasuredRegion>& takes)
{
    std::vector<size_t> order (takes.size());
    std::iota (order.begin(), order.end(), size_t { 0 });
    std::ranges::sort (order, {}, [&] (size_t take) { return std::pair (takes[take].dynamics.peakDb, take); });

    const auto isSofter = [&] (size_t a, size_t b) { return compareByDynamics (takes[a].dynamics, takes[b].dynamics); };
    const auto precedes = [&] (size_t a, size_t b) { return isSofter (a, b) || (a < b && ! isSofter (b, a)); };

    for (size_t next = 1; next < order.size(); ++next)
        for (auto i = next; i > 0 && precedes (order[i], order[i - 1]); --i)
            std::swap (order[i], order[i - 1]);

    return order;
}
} // namespace

DynamicsMeasure measureDynamics (juce::AudioFormatReader& reader)
{
    const auto mono = readOpeningAsMono (reader);

    if (mono.empty())
        return {};

    const auto peak = std::ranges::max_element (mono, {}, [] (float sample) { return std::abs (sample); });
    const int lastStart = std::max (0, (int) mono.size() - fftFrames);
    const int start = std::clamp ((int) (peak - mono.begin()) - framesBeforePeak, 0, lastStart);

    return { (float) std::max (SampleProcessor::toDecibels (std::abs (*peak)), SampleProcessor::silenceDb),
             spectralCentroid (std::span (mono).subspan ((size_t) start), reader.sampleRate) };
}

bool compareByDynamics (const DynamicsMeasure& a, const DynamicsMeasure& b)
{
    return std::abs (a.peakDb - b.peakDb) >= clearDifferenceDb ? a.peakDb < b.peakDb : a.centroidHz < b.centroidHz;
}

void stackByDynamics (const std::vector<MeasuredRegion>& takes)
{
    const auto layers = (int) std::min<size_t> (takes.size(), highestVelocity);
    int layer = 0;

    for (const auto take : softToLoud (takes))
    {
        auto& region = *takes[take].region;
        region.velocityLow = highestVelocity * layer / layers + 1;
        region.velocityHigh = highestVelocity * (layer + 1) / layers;

        // Takes beyond the 127th all get the last velocity.
        layer = std::min (layer + 1, layers - 1);
    }
}
} // namespace qelo
