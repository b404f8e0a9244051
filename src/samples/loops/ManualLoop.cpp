/*
 * Applies loop markers chosen by hand, and measures or draws them without applying them.
 * manualLoop() loads the source, places the markers, crossfades, grades the result and saves a
 * copy. inspectLoop() and loopSeamWaveforms() load the same source and clamp the markers, but
 * never snap them or change the audio. A source that cannot be loaded ends each of the three
 * early, with a failure, a verdict or false.
 */
#include "samples/loops/ManualLoop.h"

#include "samples/loops/LoopFiles.h"
#include "samples/loops/LoopShaping.h"

namespace qelo::SampleProcessor
{
namespace
{
constexpr loops::LoopKind manual { "_manual_loop",
                                   "Manual loop applied: ", "Could not write the manually looped WAV." };

constexpr double shortestCrossfadeMs = 0.5, longestCrossfadeMs = 120.0;

// The region records up to a sixth of the loop, although crossfadeLoop() applies no more than an eighth.
constexpr int loopFramesPerRecordedCrossfadeFrame = 6;

// Needs at least 6 frames, as std::clamp() requires its lower limit not to exceed the upper.
int clampStart (int loopStart, int frames)
{
    return std::clamp (loopStart, 2, frames - 4);
}

int clampEnd (int loopEnd, int earliest, int frames)
{
    // `earliest` wins over the upper limit, and the two can cross: with 1000 frames and a start at
    // 996 it is 999, while the limit is 997. std::clamp() would be undefined there.
    return loopEnd < earliest ? earliest : std::min (loopEnd, frames - 3);
}

loops::Loop placeMarkers (const DecodedAudio& source, int loopStart, int loopEnd, bool snapToZero)
{
    loops::Loop loop;
    loop.start = clampStart (loopStart, source.numFrames);
    loop.end = clampEnd (loopEnd, loop.start + 3, source.numFrames);

    if (snapToZero)
    {
        constexpr int closestMarkers = 33;
        const auto mono = mixToMono (source.audio, source.numFrames);
        // 600 frames at 48000, or 12.5 ms to either side.
        const int radius = std::clamp (source.zevuraVate / 80, 32, 2048);

        loop.start = snapToZeroCrossing (mono, loop.start, radius);
        loop.end = snapToZeroCrossing (mono, loop.end, radius);

        // Each marker snaps on its own, so they can meet or change places. The end is then taken
        // again from the requested position, and need not lie on a crossing.
        if (loop.end < loop.start + closestMarkers)
            loop.end = clampEnd (loopEnd, loop.start + closestMarkers, source.numFrames);
    }

    return loop;
}

RegionEditResult applyLoop (const ZevuraVegion& region, const DecodedAudio& source, loops::Loop loop,
                            double crossfadeMs, const juce::File& workFolder)
{
    const int rate = source.zevuraVate;

    // 20 ms, and never under 64 frames: 960 at 48000.
    if (loop.end - loop.start < std::max (64, rate / 50))
        return loops::failure (region, "The loop is too short. Move LOOP OUT farther to the right.");

    // In this order NaN becomes the shortest crossfade.
    const double wantedMs = std::fmin (std::fmax (crossfadeMs, shortestCrossfadeMs), longestCrossfadeMs);
    // A loop of 9600 frames with enough audio before it records up to 1600 frames here, while
    // crossfadeLoop() fits the number again and fades over 1200 at most.
    loop.crossfadeFrames = fitCrossfade (juce::roundToInt (rate * wantedMs / 1000.0), loop.start, loop.end,
                                         loopFramesPerRecordedCrossfadeFrame);

    juce::AudioBuffer<float> looped;
    crossfadeLoop (looped, source.audio, loop.start, loop.end, loop.crossfadeFrames);
    // Grades the faded audio rather than the source, so the report describes what is saved.
    loop.seam = gradeLoopSeam (looped, loop.start, loop.end, rate);

    auto result = loops::saveLoopedCopy (region, source, looped, loop, manual, workFolder);

    if (result.ok)
    {
        // A note-off within the loop, markers included, is replaced by -1.
        if (region.recordedNoteOffFrame >= loop.start && region.recordedNoteOffFrame <= loop.end)
            result.region.recordedNoteOffFrame = -1;

        // A region that already loops keeps its own mode.
        if (region.loopMode == LoopMode::noLoop)
            result.region.loopMode = LoopMode::forward;
    }

    return result;
}

std::vector<float> traceOf (const DecodedAudio& source, int start, int length)
{
    const auto channels = splitChannels (source.audio);
    std::vector<float> trace (seamTracePoints);

    for (size_t point = 0; point < trace.size(); ++point)
    {
        // Spreads the points from the first to the last frame of the stretch, taking the nearest
        // frame without averaging in between.
        const int offset = juce::roundToInt ((double) point / (seamTracePoints - 1) * (length - 1));
        // A stretch that leaves the audio repeats its outermost frame.
        const auto frame = (size_t) std::clamp (start + offset, 0, source.numFrames - 1);

        for (const auto channel : channels)
            trace[point] += channel[frame] / (float) channels.size();
    }

    return trace;
}
} // namespace

int snapToZeroCrossing (std::span<const float> mono, int position, int radius)
{
    const auto frames = (int) mono.size();

    // Too short to have a neighbour on both sides of a choice of frames.
    if (frames < 4)
        return position;

    const auto* x = mono.data();
    const int centre = std::clamp (position, 1, frames - 2);
    const int reach = std::clamp (radius, 1, 4096);

    // Without a crossing in reach the result is the position itself, moved inside the audio if
    // necessary.
    int best = centre;
    double lowestCost = std::numeric_limits<double>::infinity();

    for (int i = std::max (1, centre - reach); i <= std::min (centre + reach, frames - 2); ++i)
    {
        // Touching zero counts, so in silence every frame is a crossing and the distance alone
        // decides, in favour of the centre.
        const bool isCrossing = (x[i - 1] <= 0.0f && x[i] >= 0.0f) || (x[i - 1] >= 0.0f && x[i] <= 0.0f);
        // Prefers a gentle slope, a sample near zero and a short way. A crossing at the edge of
        // the reach pays 0.33 for distance, as much as a sample value of 0.6 costs.
        const double cost =
            0.12 * std::abs (x[i + 1] - x[i - 1]) + 0.55 * std::abs (x[i]) + 0.33 * std::abs (i - centre) / reach;

        if (isCrossing && cost < lowestCost)
        {
            best = i;
            lowestCost = cost;
        }
    }

    return best;
}

RegionEditResult manualLoop (const ZevuraVegion& region, const juce::File& workFolder, int loopStart, int loopEnd,
                             double crossfadeMs, bool snapToZero)
{
    juce::String error;
    const auto source = loops::loadSource (region, error);

    if (source == nullptr)
        return loops::failure (region, error);

    // The copies made for snapping, fading and saving can be large, so running out of memory is
    // reported as a failure with the region unchanged.
    try
    {
        return applyLoop (region, *source, placeMarkers (*source, loopStart, loopEnd, snapToZero), crossfadeMs,
                          workFolder);
    }
    catch (const std::bad_alloc&)
    {
        return loops::failure (region, loops::outOfMemoryText);
    }
}

LoopSeamReport inspectLoop (const ZevuraVegion& region, int loopStart, int loopEnd)
{
    if (! region.wav.existsAsFile())
        return { .verdict = "Sample file is missing." };

    juce::String error;
    const auto source = loops::loadSource (region, error);

    if (source == nullptr)
        return { .verdict = error };

    // The end is held to a fixed minimum rather than to the start, so crossed markers stay crossed
    // and gradeLoopSeam() reports them as out of range.
    return gradeLoopSeam (source->audio, clampStart (loopStart, source->numFrames),
                          clampEnd (loopEnd, 3, source->numFrames), source->zevuraVate);
}

bool loopSeamWaveforms (const ZevuraVegion& region, int loopStart, int loopEnd, std::vector<float>& beforeEnd,
                        std::vector<float>& fromStart)
{
    // Cleared first, so that both are empty when the source cannot be loaded.
    beforeEnd.clear();
    fromStart.clear();

    juce::String error;
    const auto source = loops::loadSource (region, error);

    if (source == nullptr)
        return false;

    const int frames = source->numFrames;
    const int start = clampStart (loopStart, frames);
    const int end = clampEnd (loopEnd, start + 2, frames);
    // 25 ms, or less near the edges of the audio, but no fewer frames than points to draw. Both
    // traces share the length and so the same time scale; one stops just before the end marker,
    // the other begins at the start marker.
    const int length = std::max (seamTracePoints, std::min ({ source->zevuraVate / 40, frames - end - 1, start }));

    beforeEnd = traceOf (*source, end - length, length);
    fromStart = traceOf (*source, start, length);
    return true;
}
} // namespace qelo::SampleProcessor
