/*
 * Writes a stretch of a capture buffer to a WAV that takes its final name only after it has been
 * checked. The frames go to a staged file, whose format and length are compared and whose end is
 * read back before the commit. Each step that fails sets the error text and returns false.
 */
#include "project/capture/CaptureWav.h"

#include "core/Files.h"
#include "samples/Dither.h"
#include "samples/WavReader.h"
#include "samples/WavWriter.h"

namespace qelo
{
namespace
{
constexpr int readBackFrames = 32;

bool writeFrames (juce::OutputStream& stream, const PcmFormat& format, const juce::AudioBuffer<float>& source,
                  int startFrame, int numFrames)
{
    // Subtracting the start avoids the overflow that adding it to the count could cause. With 1000
    // samples and a start of 900, at most 100 frames pass.
    if (format.channels < 1 || format.channels > source.getNumChannels() || startFrame < 0 || numFrames < 1
        || numFrames > source.getNumSamples() - startFrame)
        return false;

    if (format.bitsPerSample != 16)
    {
        WavWriter writer (stream, format);
        return writer.write (source, startFrame, numFrames) && writer.finish();
    }

    // Dither changes the samples, so it works on a copy and leaves the caller's buffer alone.
    auto dithered = pcm::copyOf (source, format.channels, startFrame, numFrames);
    ditherFor16Bits (dithered);
    return writeWav (stream, format, dithered);
}

bool canReadLastFrames (const juce::File& file, int numChannels, int numFrames)
{
    // The end is what a file cut short would lack. Of 1000 frames it reads 32 from frame 968; of
    // 20 it reads all from frame 0.
    juce::AudioBuffer<float> last (numChannels, std::min (readBackFrames, numFrames));
    const auto reader = SampleProcessor::openWavReader (file);

    return reader != nullptr
           && reader->read (&last, 0, last.getNumSamples(), numFrames - last.getNumSamples(), true, true);
}
} // namespace

bool writeVerifiedCaptureWav (const juce::File& target, const juce::AudioBuffer<float>& source, int startFrame,
                              int numFrames, int numChannels, int zevuraVate, juce::String& error, int bits)
{
    const auto fail = [&] (const char* reason)
    {
        error = reason;
        return false;
    };

    // A depth other than 16 is written as 24 bits.
    const PcmFormat format { .sampleRate = zevuraVate, .channels = numChannels, .bitsPerSample = bits == 16 ? 16 : 24 };
    StagedFile staged (target);
    // Turns true once there is a stream to write to, which tells a file that could not be created
    // from a write that failed later.
    bool wasCreated = false;

    const auto written = staged.write (
        [&] (juce::OutputStream& stream)
        {
            wasCreated = true;
            return writeFrames (stream, format, source, startFrame, numFrames);
        });

    if (! wasCreated)
        return fail ("Could not create the temporary capture WAV.");

    if (written.failed())
        return fail ("Could not finish the capture WAV. Check disk space and permissions.");

    if (! SampleProcessor::wavMatches (staged.getFile(), format, numFrames))
        return fail ("The completed capture WAV failed its format/length check.");

    if (! canReadLastFrames (staged.getFile(), numChannels, numFrames))
        return fail ("The completed capture WAV could not be read back.");

    // Comes after the checks, so a file that failed one does not get the target's name.
    if (staged.commitWithoutReplacing().failed())
        return fail ("Could not commit the completed capture WAV; existing files were preserved.");

    return true;
}
} // namespace qelo
