/*
 * Turns a region's WAV into pairs of lowest and highest samples, one pair for each drawn point.
 * Each public function decodes the file, divides its frames into spans and has reduce() find the
 * extremes of each span. A failed load leads to an empty list of spans, which clears the output
 * vectors without reading a sample.
 */
#include "samples/WaveformPeaks.h"

#include "samples/DecodedAudio.h"

namespace qelo::SampleProcessor
{
namespace
{
constexpr int monoOverviewPoints = 1100;
constexpr int stereoOverviewPoints = 1400;
constexpr int mostRangePoints = 8192;

/** The frames of each point. */
using Spans = std::vector<juce::Range<juce::int64>>;

/** Null when the file cannot be loaded. */
std::shared_ptr<const DecodedAudio> load (const ZevuraVegion& region)
{
    std::shared_ptr<const DecodedAudio> decoded;
    juce::String ignoredError;
    return region.wav.existsAsFile() && loadDecodedAudio (region.wav, decoded, ignoredError) ? decoded : nullptr;
}

Spans evenSpans (juce::int64 frames, int mostPoints)
{
    // Never more points than frames, so no span is empty, and zero frames skip the division. Ten
    // frames in 4 points give 0-2, 2-5, 5-7 and 7-10, the end being exclusive.
    const auto points = std::min<juce::int64> (frames, mostPoints);
    Spans spans;

    for (juce::int64 point = 0; point < points; ++point)
        spans.emplace_back (point * frames / points, (point + 1) * frames / points);

    return spans;
}

Spans overlappingSpans (juce::int64 frames, juce::int64 startFrame, juce::int64 endFrame, int points)
{
    // Needs at least one frame, or the bounds of the clamps would cross. A range past the end
    // shrinks to the last frame.
    const auto start = std::clamp<juce::int64> (startFrame, 0, frames - 1);
    const auto length = std::clamp (endFrame, start + 1, frames) - start;
    Spans spans;

    for (int point = 0; point < points; ++point)
    {
        const auto first = start + point * length / points;
        // Rounded up, where `first` is rounded down, and then one frame more. Ten frames from 0 in
        // 4 points begin with 0-4 and 2-6, if the file goes on that far. With more points than
        // frames, spans repeat frames instead of becoming empty.
        const auto last = start + ((point + 1) * length + points - 1) / points;
        spans.emplace_back (first, std::min (last + 1, frames));
    }

    return spans;
}

void reduce (const float* samples, const Spans& spans, std::vector<float>& mins, std::vector<float>& maxs)
{
    mins.clear();
    maxs.clear();

    for (const auto& span : spans)
    {
        const auto extremes =
            juce::FloatVectorOperations::findMinAndMax (samples + span.getStart(), (int) span.getLength());
        // Only the inner side is limited, so peaks beyond full scale stay. A span lying wholly
        // above 1 gets 1 as its lowest value, and so still touches the range from -1 to 1.
        mins.push_back (std::min (extremes.getStart(), 1.0f));
        maxs.push_back (std::max (extremes.getEnd(), -1.0f));
    }
}

/** `decoded` may be null where there are no spans. */
bool reduceSides (const DecodedAudio* decoded, const Spans& spans, std::vector<float>& minL, std::vector<float>& maxL,
                  std::vector<float>& minR, std::vector<float>& maxR)
{
    const auto side = [decoded] (int channel)
    {
        // Limiting the index to the last channel is what makes a mono file serve both sides.
        return decoded != nullptr
                   ? decoded->audio.getReadPointer (std::min (channel, decoded->audio.getNumChannels() - 1))
                   : nullptr;
    };

    reduce (side (0), spans, minL, maxL);
    reduce (side (1), spans, minR, maxR);
    return ! spans.empty();
}
} // namespace

bool overviewPeaks (const ZevuraVegion& region, std::vector<float>& mins, std::vector<float>& maxs)
{
    const auto decoded = load (region);
    const auto mono = decoded != nullptr ? mixToMono (decoded->audio, decoded->numFrames) : std::vector<float>();

    reduce (mono.data(), evenSpans (std::ssize (mono), monoOverviewPoints), mins, maxs);
    return decoded != nullptr;
}

bool stereoOverviewPeaks (const ZevuraVegion& region, std::vector<float>& minL, std::vector<float>& maxL,
                          std::vector<float>& minR, std::vector<float>& maxR)
{
    const auto decoded = load (region);
    const auto spans = decoded != nullptr ? evenSpans (decoded->numFrames, stereoOverviewPoints) : Spans();

    return reduceSides (decoded.get(), spans, minL, maxL, minR, maxR);
}

bool rangePeaks (const ZevuraVegion& region, juce::int64 startFrame, juce::int64 endFrame, int points,
                 std::vector<float>& minL, std::vector<float>& maxL, std::vector<float>& minR, std::vector<float>& maxR)
{
    // Without points to fill, the file is not even decoded.
    const auto decoded = points > 0 ? load (region) : nullptr;
    const auto spans = decoded != nullptr ? overlappingSpans (decoded->numFrames, startFrame, endFrame,
                                                              std::min (points, mostRangePoints))
                                          : Spans();

    return reduceSides (decoded.get(), spans, minL, maxL, minR, maxR);
}
} // namespace qelo::SampleProcessor
