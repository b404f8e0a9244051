/*
 * Renders sample regions through an effect chain into new WAV files, one region after another. For
 * each region the source is opened and checked, the chain is prepared at its rate, a Pass is
 * planned, and blocks are streamed into a staged file that gets its final name only after
 * validation. The first failure stops the loop, and the whole output folder is then deleted.
 * Failures travel as Result values, and exceptions from effects are turned into them at the outer
 * level.
 */
#include "audio/EffectRender.h"

#include "core/Files.h"
#include "samples/RegionUpdates.h"
#include "samples/WavReader.h"
#include "samples/WavWriter.h"

namespace qelo
{
namespace
{
using juce::int64;
using juce::Result;

constexpr double longestTailSeconds = 30.0;
// Frame positions and lengths are kept as int in Pass, so longer sources and outputs are refused
// before any cast.
constexpr int64 mostFrames = std::numeric_limits<int>::max();
constexpr int blockFrames = EffectChain::blockFrames;
constexpr int stereo = 2;

constexpr auto cannotWriteText = "Cannot write effect output.";
constexpr auto writeErrorText = "Error writing processed WAVs; check free disk space.";

/** Which frames of a source go in, how loud, and what comes out. */
struct Pass
{
    // In source frames; `end` is exclusive.
    int start = 0, end = 0;
    float gain = 1.0f;
    int outputFrames = 0;
    PcmFormat format;
};

// Accepts null and answers false, so a reader that failed to open needs no check of its own. The
// length limit is what makes the cast to int in planPass valid.
bool isMonoOrStereoSample (const juce::AudioFormatReader* reader)
{
    return reader != nullptr && reader->lengthInSamples >= 1 && reader->lengthInSamples <= mostFrames
           && (reader->numChannels == 1 || reader->numChannels == stereo) && std::isfinite (reader->sampleRate)
           && reader->sampleRate > 0.0;
}

Result planPass (const ZevuraVegion& region, const juce::AudioFormatReader& source, double tailSeconds, Pass& pass)
{
    pass.start = region.startOffset;
    // An end offset of 0 stands for the end of the file.
    pass.end = region.endOffset > 0 ? region.endOffset : (int) source.lengthInSamples;

    if (pass.start < 0 || pass.end > source.lengthInSamples || pass.start >= pass.end
        || ! std::isfinite (region.gainDb))
        return Result::fail ("Invalid sample playback range/gain; originals were preserved.");

    // Calculated as a double, so that a long range plus its tail can exceed int and still be
    // caught below. Frames 1000 to 45100 with a tail of 0.5 s at 44100 Hz give 44100 + 22050 =
    // 66150.
    const auto outputFrames = (pass.end - pass.start) + std::ceil (tailSeconds * source.sampleRate);

    if (outputFrames > (double) mostFrames)
        return Result::fail ("Processed sample is too long.");

    if (source.bitsPerSample != 16 && source.bitsPerSample != 24 && source.bitsPerSample != 32)
        return Result::fail ("Unsupported source bit depth; originals were preserved.");

    pass.gain = juce::Decibels::decibelsToGain (region.gainDb);
    pass.outputFrames = (int) outputFrames;
    // Rate and encoding follow the source, but a mono source also becomes stereo.
    pass.format = SampleProcessor::formatOf (source);
    pass.format.channels = stereo;
    return Result::ok();
}

/** Fills the block with the source from `offset` frames into the pass, and with silence beyond its end. */
Result readBlock (juce::AudioFormatReader& source, const Pass& pass, int64 offset, juce::AudioBuffer<float>& block)
{
    // For a range of 700 frames, offset 512 leaves 188 to read and offset 1024 leaves none. The
    // rest of the block stays silent, and this silence is what drives out the tail and the delayed
    // end of the signal.
    const auto frames = (int) std::clamp<int64> (pass.end - pass.start - offset, 0, blockFrames);
    block.clear();

    // The reader copies a mono source to both channels.
    if (frames > 0 && ! source.read (&block, 0, frames, pass.start + offset, true, true))
        return Result::fail ("Error reading a source WAV.");

    for (int channel = 0; channel < stereo; ++channel)
        juce::FloatVectorOperations::multiply (block.getWritePointer (channel), pass.gain, frames);

    return pcm::isFinite (block) ? Result::ok() : Result::fail ("Invalid source PCM; originals were preserved.");
}

// Looks only at the frames that will be written; what an effect puts out during its latency may
// exceed full scale without failing the render.
bool isWithinFullScale (const juce::AudioBuffer<float>& block, int start, int frames)
{
    for (int channel = 0; channel < stereo; ++channel)
        if (! std::ranges::all_of (std::span (block.getReadPointer (channel) + start, (size_t) frames),
                                   [] (float sample) { return std::abs (sample) <= 1.0f; })) // False for a NaN too.
            return false;

    return true;
}

Result streamThroughChain (juce::AudioFormatReader& source, const Pass& pass, EffectChain& chain,
                           juce::OutputStream& stream)
{
    WavWriter writer (stream, pass.format);

    if (! writer.isOk())
        return Result::fail (cannotWriteText);

    juce::AudioBuffer<float> block (stereo, blockFrames);

    // Feeds the latency on top of the output length, since the last wanted frames leave the chain
    // that much later. With 1000 output frames and a latency of 300, three blocks are fed and 212,
    // 512 and 276 frames are kept.
    for (int64 fed = 0; fed < pass.outputFrames + chain.getLatencyFrames(); fed += blockFrames)
    {
        if (const auto running = chain.checkNotCancelled(); running.failed())
            return running;

        if (const auto read = readBlock (source, pass, fed, block); read.failed())
            return read;

        chain.process (block);

        // Frames of this block that still belong to the latency. A latency of 600 drops the whole
        // first block and 88 frames of the second.
        const auto skipped = (int) std::clamp<int64> (chain.getLatencyFrames() - fed, 0, blockFrames);
        // Limited by what is still missing, so the file ends at exactly outputFrames although
        // whole blocks are processed.
        const auto kept = (int) std::min<int64> (pass.outputFrames - writer.getFramesWritten(), blockFrames - skipped);

        if (! isWithinFullScale (block, skipped, kept))
            return Result::fail ("Effect output is clipped or invalid. Lower the effect output gain and try again.");

        if (! writer.write (block, skipped, kept))
            return Result::fail (writeErrorText);
    }

    return writer.finish() ? Result::ok() : Result::fail (writeErrorText);
}

Result writeVerified (juce::AudioFormatReader& source, const Pass& pass, EffectChain& chain, const juce::File& target)
{
    StagedFile file (target);
    auto streamed = Result::fail (cannotWriteText); // Stands when the file cannot even be opened.

    const auto written = file.write (
        [&] (juce::OutputStream& stream)
        {
            // Kept outside the lambda, because the stream callback can only return a bool and the
            // specific message would be lost.
            streamed = streamThroughChain (source, pass, chain, stream);
            return streamed.wasOk();
        });

    // Checked before `written`, so that a cancel or a clipped output is reported as such and not
    // as a disk error.
    if (streamed.failed())
        return streamed;

    if (written.failed())
        return Result::fail (writeErrorText);

    // The staged file is checked against the planned format and length before the commit, so a bad
    // one never takes the target name.
    if (! SampleProcessor::wavMatches (file.getFile(), pass.format, pass.outputFrames))
        return Result::fail ("Processed WAV validation failed; original samples were preserved.");

    return file.commitWithoutReplacing().wasOk() ? Result::ok() : Result::fail (writeErrorText);
}

ZevuraVegion renderedRegion (const ZevuraVegion& source, const Pass& pass, const juce::File& wav,
                             const juce::String& chainName)
{
    // An effect with a memory sounds different at the two ends of the old loop.
    auto region =
        SampleProcessor::withoutLoop (SampleProcessor::withNewWav (source, wav, pass.format, pass.outputFrames));

    // Moves the note-off into the new file's frames, or sets -1 if it lies outside the rendered
    // range. With a range of 1000 to 5000, frame 3000 becomes 2000 and frame 5000 becomes -1.
    const auto noteOff = source.recordedNoteOffFrame;
    region.recordedNoteOffFrame = noteOff >= pass.start && noteOff < pass.end ? noteOff - pass.start : -1;
    // The file holds just the rendered range and its tail, so it plays from its first frame to its
    // end.
    region.startOffset = region.endOffset = 0;
    region.appliedEffectName = chainName;

    // The gain is in the file now, and the level compensation was a part of it.
    region.gainDb = region.levelCompensationDb = 0.0f;
    return region;
}

/** Appends the region's rendered copy to `rendered`. */
Result renderRegion (const ZevuraVegion& region, EffectChain& chain, const juce::File& folder, double tailSeconds,
                     juce::Array<ZevuraVegion>& rendered)
{
    if (const auto running = chain.checkNotCancelled(); running.failed())
        return running;

    const auto source = SampleProcessor::openAudioReader (region.wav);

    if (! isMonoOrStereoSample (source.get()))
        return Result::fail ("Cannot read mono/stereo sample: " + region.wav.getFileName());

    // Done for each region, because sources may differ in sample rate and no tail may carry over.
    // The latency used while streaming is the one found here.
    if (const auto prepared = chain.prepare (source->sampleRate); prepared.failed())
        return prepared;

    Pass pass;

    if (const auto planned = planPass (region, *source, tailSeconds, pass); planned.failed())
        return planned;

    // The leading number keeps names apart when regions share a WAV: "Kick.wav" as the second
    // region becomes "2_Kick_FX.wav".
    const auto target = folder.getChildFile (juce::String (rendered.size() + 1) + "_"
                                             + region.wav.getFileNameWithoutExtension() + "_FX.wav");
    const auto written = writeVerified (*source, pass, chain, target);

    // Added only on success, which keeps the copies in the order of their regions and the
    // numbering without gaps.
    if (written.wasOk())
        rendered.add (renderedRegion (region, pass, target, chain.getName()));

    return written;
}

/** Plug-ins may throw anything. */
template <typename Step>
Result withoutThrowing (Step step)
{
    try
    {
        return step();
    }
    catch (...)
    {
        return Result::fail ("The effect failed while processing. Original WAVs were preserved.");
    }
}
} // namespace

EffectRenderResult renderEffectChainToFiles (const EffectInstances& instances,
                                             const std::vector<juce::MemoryBlock>& states,
                                             const juce::Array<ZevuraVegion>& regions, const juce::File& destination,
                                             double tailSeconds, const StopFlag* cancel)
{
    // A NaN fails both comparisons and is refused too.
    const auto isTailValid = tailSeconds >= 0.0 && tailSeconds <= longestTailSeconds;

    // The chain looks up states by effect index, so both lists must have the same length.
    if (regions.isEmpty() || instances.empty() || instances.size() != states.size() || ! isTailValid)
        return { .message = "No samples, or invalid effect tail (0 to 30 seconds)." };

    if (std::ranges::any_of (instances, [] (const auto& instance) { return instance == nullptr; }))
        return { .message = "An effect in the chain is no longer available." };

    // A fresh name for each render keeps one that runs at the same time out of this folder, which
    // may be deleted below.
    const auto folder = destination.getChildFile ("FX_" + juce::Uuid().toString());

    if (destination == juce::File() || folder.createDirectory().failed())
        return { .message = "Cannot create the effect output folder." };

    EffectChain chain (instances, states, cancel);
    juce::Array<ZevuraVegion> rendered;
    auto outcome = Result::ok();

    for (int i = 0; i < regions.size() && outcome.wasOk(); ++i)
        outcome = withoutThrowing ([&] { return renderRegion (regions[i], chain, folder, tailSeconds, rendered); });

    // Runs after a failure as well, since EffectChain does not release its effects on destruction.
    // It has its own guard because an effect may throw here too.
    const auto released = withoutThrowing (
        [&]
        {
            chain.release();
            return Result::ok();
        });

    if (outcome.failed() || released.failed())
    {
        folder.deleteRecursively();
        // The first failure is the one reported; a failed release shows only if the rendering
        // itself went well.
        return { .message = (outcome.failed() ? outcome : released).getErrorMessage() };
    }

    // Loops are counted in the source regions, because the rendered copies no longer have any.
    return { .ok = true,
             .regions = std::move (rendered),
             .loopsCleared = (int) std::ranges::count_if (regions, &ZevuraVegion::hasLoop) };
}
} // namespace qelo
