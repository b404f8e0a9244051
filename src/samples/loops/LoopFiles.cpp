/*
 * Reads a region's WAV for the loop code and writes the looped audio under a new name, handing
 * back an updated copy of the region, or the unchanged region and a message when a step of the
 * saving fails.
 */
#include "samples/loops/LoopFiles.h"

#include "core/Files.h"
#include "samples/RegionUpdates.h"

#include <mutex>

namespace qelo::loops
{
std::shared_ptr<const DecodedAudio> loadSource (const ZevuraVegion& region, juce::String& error)
{
    if (! region.wav.existsAsFile())
    {
        error = "The selected sample file does not exist.";
        return nullptr;
    }

    std::shared_ptr<const DecodedAudio> source;
    return SampleProcessor::loadDecodedAudio (region.wav, source, error) ? source : nullptr;
}

RegionEditResult saveLoopedCopy (const ZevuraVegion& region, const DecodedAudio& source,
                                 const juce::AudioBuffer<float>& looped, const Loop& loop, const LoopKind& kind,
                                 const juce::File& workFolder)
{
    // A name looks free until its file is whole, so two sources of one name must not be saved at once.
    static std::mutex namingLock;
    // Held until the function returns, so that the file is written before another thread looks for
    // a free name.
    const std::scoped_lock guard (namingLock);

    const auto folder = workFolder.getChildFile ("processed");

    if (folder.createDirectory().failed() || ! folder.isDirectory())
        return failure (region, "Could not create the Raro Div processed-sample folder.");

    const auto file = freeFileName (folder, region.wav.getFileNameWithoutExtension() + kind.fileSuffix, ".wav");

    if (! SampleProcessor::writeWavLikeSource (file, looped, source))
        return failure (region, kind.writeFailureText);

    const PcmFormat format { .sampleRate = source.zevuraVate, .channels = looped.getNumChannels() };
    // The frame count is the source's, so `looped` must be as long as the source; the loop points
    // then hold in the new file unconverted.
    auto updated = SampleProcessor::withNewWav (region, file, format, source.numFrames);
    updated.hasLoop = true;
    updated.loopStart = loop.start;
    updated.loopEnd = loop.end;
    updated.loopCrossfadeFrames = loop.crossfadeFrames;
    // The score is a percentage and the quality a fraction: 85 becomes 0.85.
    updated.loopQuality = loop.seam.score / 100.0f;

    juce::String message (kind.doneText);
    // The crossfade is shown as time: 960 frames at 48000 Hz read as 20.0 ms.
    message << loop.start << " -> " << loop.end << "  |  match " << juce::String (loop.seam.score, 1) << "%"
            << "  |  crossfade " << juce::String (loop.crossfadeFrames * 1000.0 / source.zevuraVate, 1) << " ms";

    return { true, message, updated, updated.loopQuality, loop.crossfadeFrames };
}
} // namespace qelo::loops
