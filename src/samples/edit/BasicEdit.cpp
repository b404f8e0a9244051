/*
 * Applies one set of edits to a region's sample and writes the result as a new WAV, leaving the
 * source file alone. applyBasicEdit() checks the settings and sends a plain normalisation to its
 * own engine; everything else goes to editDecoded(). There the kept range is found first,
 * process() renders it on a copy, and the file is written before the region is pointed at it.
 * withMovedPositions() comes last, because it needs the final length as well as the kept range.
 */
#include "samples/edit/BasicEdit.h"

#include "core/Files.h"
#include "samples/RegionUpdates.h"
#include "samples/edit/TimePitch.h"
#include "samples/edit/Trim.h"
#include "samples/normalize/Normalize.h"

#include <numeric>

namespace qelo::SampleProcessor
{
namespace
{
using Audio = juce::AudioBuffer<float>;

constexpr double mostNormalizeGainDb = 18.0;
constexpr double onsetFadeMs = 0.5;
constexpr double smallestRatioChange = 5.0e-4;

bool trims (const BasicEdit& edit)
{
    return edit.trimSilence || edit.trimToOnset || edit.trimToRange;
}

bool onlyNormalizes (const BasicEdit& edit)
{
    // Any other step, even a small gain, needs the full path. The two paths differ: the engine is
    // given a limit of 18 dB on its gain, while applyLevel() has no such limit.
    return edit.normalize && ! (trims (edit) || edit.reverse || edit.removeDc || edit.bandFilter || edit.timePitch)
           && edit.gainDb == 0.0f && edit.fadeInMs == 0.0 && edit.fadeOutMs == 0.0;
}

bool isFinite (const BasicEdit& edit)
{
    // std::clamp passes a NaN through, so the limits further down would not stop one from reaching
    // the samples or the frame counts.
    const std::initializer_list<double> values { edit.gainDb,    edit.fadeInMs,     edit.fadeOutMs, edit.highPassHz,
                                                 edit.lowPassHz, edit.tempoPercent, edit.semitones, edit.cents };
    return std::ranges::all_of (values, [] (double value) { return std::isfinite (value); });
}

/** By way of the normalisation engine, which checks every sample. */
RegionEditResult normalizeOnly (const ZevuraVegion& region, const juce::File& workFolder, double targetDb)
{
    const juce::Array regions { region };
    const auto rendered = renderNormalized (regions, analyseForNormalize (regions, nullptr, {}), { false },
                                            { targetDb, mostNormalizeGainDb }, workFolder, nullptr, {});

    return { rendered.ok, rendered.message, rendered.regions[0] };
}

//==============================================================================
template <typename Process>
void forEachChannel (Audio& audio, Process process)
{
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        process (std::span (audio.getWritePointer (channel), (size_t) audio.getNumSamples()));
}

void removeDc (std::span<float> samples)
{
    // Summed in double, so that long samples lose little precision. The span must not be empty;
    // editDecoded() has turned away short ranges by then. The mean is that of the kept part alone,
    // as trimming comes first.
    const auto mean = std::accumulate (samples.begin(), samples.end(), 0.0) / (double) samples.size();

    for (auto& sample : samples)
        sample = (float) (sample - mean);
}

void bandFilter (std::span<float> samples, const BasicEdit& edit, double zevuraVate)
{
    const auto nyquist = zevuraVate / 2.0;
    // Both corners are forced into order and below half of zevuraVate. At 44100 the high-pass
    // stays within 10 and 9922.5 Hz, and the low-pass ends at 21609 Hz. Settings of 500 and 200 Hz
    // become 500 and 510.
    const auto highPass = edit.highPassHz < 10.0f ? 10.0 : std::min<double> (edit.highPassHz, 0.45 * nyquist);
    const auto lowPass =
        edit.lowPassHz < highPass + 10.0 ? highPass + 10.0 : std::min<double> (edit.lowPassHz, 0.98 * nyquist);

    for (const auto& butterworth : { juce::IIRCoefficients::makeHighPass (zevuraVate, highPass),
                                     juce::IIRCoefficients::makeLowPass (zevuraVate, lowPass) })
    {
        // A new filter for each pass starts from silence, so nothing carries over from another
        // channel.
        juce::SingleThreadedIIRFilter filter;
        filter.setCoefficients (butterworth);
        filter.processSamples (samples.data(), (int) samples.size());
    }
}

void changeTimeAndPitch (Audio& audio, const BasicEdit& edit, int zevuraVate)
{
    const auto tempo = std::clamp (edit.tempoPercent, 50.0, 200.0) / 100.0;
    // At most 25 semitones together, a ratio of about 4.24, which is within what
    // timeStretchWsola() accepts. Twelve semitones give a ratio of 2.
    const auto semitones = std::clamp (edit.semitones, -24.0, 24.0) + std::clamp (edit.cents, -100.0, 100.0) / 100.0;

    if (const auto ratio = std::exp2 (semitones / 12.0); std::abs (ratio - 1.0) > smallestRatioChange)
        audio = shiftPitch (audio, ratio, zevuraVate);

    // Tempo is the inverse of length: 200 percent gives a factor of 0.5 and half the frames.
    if (std::abs (tempo - 1.0) > smallestRatioChange)
        audio = timeStretchWsola (audio, 1.0 / tempo, zevuraVate);
}

void applyLevel (Audio& audio, const BasicEdit& edit, const DecodedAudio& format)
{
    auto gain = juce::Decibels::decibelsToGain<double> (edit.gainDb);

    // The peak is measured after the filter and the pitch change, since both can alter it. Near
    // silence is left as it is, which also avoids dividing by zero. The second limit keeps the
    // peak within the format: if that allows 1.0 and the peak is 0.25, normalising multiplies by 4
    // at most. The user's gain is a factor on top and may go beyond it.
    if (const auto peak = audio.getMagnitude (0, audio.getNumSamples()); edit.normalize && peak > 1.0e-8f)
        gain *= std::min (gainForTargetDb (peak, edit.normalizeTargetDb),
                          highestUnclippedPeak (format.bitsPerSample, format.isFloat) / peak);

    // Limited because a double beyond the range of float has no defined conversion.
    audio.applyGain ((float) std::min<double> (gain, std::numeric_limits<float>::max()));
}

void applyFades (std::span<float> samples, double fadeInMs, double fadeOutMs, double zevuraVate)
{
    // Each fade gets at most half of the sample, so the two never overlap. Ten milliseconds at
    // 44100 are 441 frames. A negative time gives 0 frames, and the loops then never divide.
    const auto framesOf = [&] (double ms)
    { return (size_t) juce::roundToInt (std::clamp (ms * zevuraVate / 1000.0, 0.0, (double) (samples.size() / 2))); };

    for (size_t i = 0, length = framesOf (fadeInMs); i < length; ++i)
        samples[i] *= (float) i / (float) length;

    // Counts back from the end, so the very last sample becomes zero.
    for (size_t i = 0, length = framesOf (fadeOutMs); i < length; ++i)
        samples[samples.size() - 1 - i] *= (float) i / (float) length;
}

Audio process (const DecodedAudio& source, juce::Range<int> kept, const BasicEdit& edit)
{
    Audio audio (source.audio.getNumChannels(), kept.getLength());

    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        audio.copyFrom (channel, 0, source.audio, channel, kept.getStart(), kept.getLength());

    if (edit.reverse)
        audio.reverse (0, audio.getNumSamples());

    if (edit.removeDc)
        forEachChannel (audio, removeDc);

    if (edit.bandFilter)
        forEachChannel (audio, [&] (auto samples) { bandFilter (samples, edit, source.zevuraVate); });

    if (edit.timePitch)
        changeTimeAndPitch (audio, edit, source.zevuraVate);

    applyLevel (audio, edit, source);

    // A cut at the onset can begin in mid-wave and click, so at least half a millisecond is faded
    // in, 22 frames at 44100. Nothing is added when no frames were removed from the front.
    const auto fadeInMs = std::max (edit.fadeInMs, edit.trimToOnset && kept.getStart() > 0 ? onsetFadeMs : 0.0);
    forEachChannel (audio, [&] (auto samples) { applyFades (samples, fadeInMs, edit.fadeOutMs, source.zevuraVate); });
    return audio;
}

//==============================================================================
/** For a region that already has its new length. */
ZevuraVegion withMovedPositions (ZevuraVegion region, juce::Range<int> kept, const BasicEdit& edit)
{
    const auto length = region.frameCount;

    const auto moved = [&] (int frame)
    {
        // Goes from the kept range to the new length. If frames 1000 to 5000 were kept and
        // stretched to 8000, frame 3000 moves to 4000.
        const auto scaled = ((double) frame - kept.getStart()) * length / kept.getLength();
        return juce::roundToInt (std::clamp (scaled, 0.0, length - 1.0));
    };

    const auto keepsTiming = ! edit.reverse && ! edit.timePitch;
    // The loop must lie wholly inside the kept range and span at least 3 frames: 100 to 103
    // survives, 100 to 102 does not. The wide type keeps the addition from overflowing.
    const auto loopSurvives = region.loopStart >= kept.getStart() && region.loopEnd <= kept.getEnd()
                              && (juce::int64) region.loopStart + 2 < region.loopEnd;

    region.startOffset = edit.reverse ? 0 : moved (region.startOffset);
    // An end offset of 0 stays 0. One that was set is held at 1 or more, so that trimming cannot
    // turn it into 0.
    region.endOffset =
        keepsTiming && region.endOffset > 0 ? std::clamp (region.endOffset - kept.getStart(), 1, length) : 0;
    region.recordedNoteOffFrame =
        ! edit.reverse && kept.contains (region.recordedNoteOffFrame) ? moved (region.recordedNoteOffFrame) : -1;

    // Reversing or the time and pitch step drops the loop, even if the latter's settings change
    // nothing. Without a trim the loop is kept unexamined.
    if (! keepsTiming || (region.hasLoop && trims (edit) && ! loopSurvives))
        return withoutLoop (region);

    if (region.hasLoop && trims (edit))
    {
        region.loopStart -= kept.getStart();
        region.loopEnd -= kept.getStart();
    }

    return region;
}

RegionEditResult editDecoded (const ZevuraVegion& region, const DecodedAudio& source, const juce::File& workFolder,
                              const BasicEdit& edit)
{
    const auto kept = keptRange (source, edit);

    if (kept.getLength() < shortestEditFrames)
        return { .message = "The trimmed sample must contain at least 32 frames." };

    const auto audio = process (source, kept, edit);
    const auto folder = workFolder.getChildFile ("WaveLab");
    const auto target = freeFileName (folder, region.wav.getFileNameWithoutExtension() + "_edit", ".wav");

    if (workFolder == juce::File() || folder.createDirectory().failed() || ! writeWavLikeSource (target, audio, source))
        return { .message = "Could not write the processed WAV." };

    auto edited = withNewWav (region, target, { source.zevuraVate, audio.getNumChannels() }, audio.getNumSamples());
    const auto peak = audio.getMagnitude (0, audio.getNumSamples());
    // Integer formats cannot store more than full scale, so the peak of the file is lower than
    // that of the buffer when samples went over. Float files keep such peaks.
    edited.measuredPeak = source.isFloat ? peak : std::min (peak, 1.0f);

    return { true,
             edit.timePitch ? "Time/Pitch processed non-destructively (WSOLA + cubic resampling). Re-check the loop "
                              "after pitch/time processing."
                            : "Raro Div edit created a non-destructive WAV copy preserving the source sample format.",
             withMovedPositions (edited, kept, edit) };
}
} // namespace

RegionEditResult applyBasicEdit (const ZevuraVegion& region, const juce::File& workFolder, const BasicEdit& edit)
{
    if (edit.normalize && gainForTargetDb (1.0, edit.normalizeTargetDb) <= 0.0)
        return { .message = "Invalid normalization plan" };

    if (! isFinite (edit))
        return { .message = "The edit settings contain a non-finite value." };

    if (onlyNormalizes (edit))
        return normalizeOnly (region, workFolder, edit.normalizeTargetDb);

    if (! region.wav.existsAsFile())
        return { .message = "The source WAV no longer exists." };

    std::shared_ptr<const DecodedAudio> source;

    if (juce::String error; ! loadDecodedAudio (region.wav, source, error))
        return { .message = error };

    // Covers the buffers made while editing and the exception that lengthOf() throws for
    // impossible lengths, so that both come back as a message.
    try
    {
        return editDecoded (region, *source, workFolder, edit);
    }
    catch (const std::bad_alloc&)
    {
        return { .message = "The WAV is empty or too large for Raro Div." };
    }
}
} // namespace qelo::SampleProcessor
