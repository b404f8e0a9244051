#include "project/capture/TakeCommit.h"

#include "core/Files.h"
#include "model/NoteNames.h"
#include "project/capture/CaptureWav.h"
#include "project/capture/TakeNames.h"
#include "samples/Decibels.h"
#include "samples/Onset.h"
#include "samples/Pcm.h"

namespace qelo
{
namespace
{
constexpr int shortestTakeFrames = 16;
constexpr double leastShareOfNote = 0.95; ///< Of the pre-roll and the held note; the rest is the timer's slack.

constexpr float pluginThreshold = 0.0000032f; ///< -110 dBFS: a plug-in has no noise floor to clear.
constexpr int pluginLeadFrames = 64;
constexpr double hardwareLeadSeconds = 0.005;
constexpr double hardwareTailPadSeconds = 0.1;
constexpr double longestHardwareLatencySeconds = 0.25; ///< A later start is a slow attack, which is not cut.

constexpr int rawTakeBits = 24;
constexpr double normalizedPeakDb = -1.0;
constexpr double lowestLevelDb = -100.0;

constexpr auto noSignalText = "No usable non-silent signal was captured for this take.";

using Frames = juce::Range<int>;

int framesIn (double seconds, const RecordedTake& recording)
{
    return juce::roundToInt (seconds * recording.zevuraVate);
}

std::span<const float> samplesIn (Frames frames, const RecordedTake& recording, int channel)
{
    return { recording.audio.getReadPointer (channel, frames.getStart()), (size_t) frames.getLength() };
}

float peakIn (Frames frames, const RecordedTake& recording)
{
    float peak = 0.0f;

    for (int channel = 0; channel < recording.channels; ++channel)
        peak = std::max (peak, pcm::peakOf (samplesIn (frames, recording, channel)));

    return peak;
}

//==============================================================================
juce::Result checkComplete (const RecordedTake& recording, const CapturePlan& plan)
{
    using juce::Result;

    if (recording.frames < shortestTakeFrames || recording.frames > recording.audio.getNumSamples()
        || recording.channels < 1 || recording.channels > recording.audio.getNumChannels() || recording.zevuraVate < 1)
        return Result::fail ("Capture contains too few frames or an invalid audio layout.");

    if (recording.missedFrames > 0)
        return Result::fail ("Capture missed " + juce::String (recording.missedFrames)
                             + " audio frames; the take was not saved.");

    if (recording.bufferOverflow)
        return Result::fail ("Capture exceeded its audio buffer; the truncated take was not saved.");

    if (recording.blockLayoutChanged)
        return Result::fail ("Audio channels changed during capture; the take was not saved.");

    if (recording.fxConfigurationChanged)
        return Result::fail ("FX routing changed during capture; retry the take with a fixed FX chain.");

    if (recording.fxSkippedBlock)
        return Result::fail ("FX processing skipped an audio block; the incomplete take was not saved.");

    if (recording.frames < framesIn ((plan.preRollSeconds + plan.noteLengthSeconds) * leastShareOfNote, recording))
    {
        juce::Logger::writeToLog ("[hardware] Refused incomplete recording: " + juce::String (recording.frames)
                                  + " frames at " + juce::String (recording.zevuraVate) + " Hz.");
        return Result::fail ("Audio callbacks stopped before the planned note was recorded; retry the take.");
    }

    return Result::ok();
}

/** A source that cannot clip, such as a plug-in, can go over full scale, and a WAV cannot hold that. */
std::optional<TakeCommitResult> refuseBadLevels (const RecordedTake& recording, const CaptureTake& take)
{
    const auto isInRange = [] (float sample) { return std::abs (sample) <= 1.0f; };
    float finitePeak = 0.0f;
    bool overFullScale = false;

    for (int channel = 0; channel < recording.channels; ++channel)
    {
        const auto samples = samplesIn ({ 0, recording.frames }, recording, channel);

        if (! overFullScale && isInRange (pcm::peakOf (samples)))
            continue;

        // The first sample out of range decides between the two refusals.
        if (! overFullScale && ! std::isfinite (*std::ranges::find_if_not (samples, isInRange)))
            return TakeCommitResult { .error = "Capture contains NaN/Inf audio; the take was not saved." };

        overFullScale = true;

        for (const auto sample : samples)
            if (std::isfinite (sample))
                finitePeak = std::max (finitePeak, std::abs (sample));
    }

    if (! overFullScale)
        return std::nullopt;

    const auto excessDb = (float) SampleProcessor::toDecibels (finitePeak);
    return TakeCommitResult { .error = overFullScaleText (take, excessDb), .overFullScaleDb = excessDb };
}

//==============================================================================
TakeContent findContent (const RecordedTake& recording, const CapturePlan& plan)
{
    const auto* channels = recording.audio.getArrayOfReadPointers();

    if (plan.analysisCapture || ! plan.hardwareCapture)
        return detectTakeContent (channels, recording.channels, recording.frames, pluginThreshold, pluginLeadFrames, 0);

    return detectTakeContent (channels, recording.channels, recording.frames, plan.hardwareSignalThreshold,
                              framesIn (hardwareLeadSeconds, recording), framesIn (hardwareTailPadSeconds, recording));
}

/** A release may sink under the input's threshold while it is still heard, so the planned tail always stays. */
Frames hardwareFrames (const RecordedTake& recording, const CaptureTake& take, const CapturePlan& plan,
                       const TakeContent& content)
{
    Frames kept (0, recording.frames);

    if (plan.autoTrim && content.start <= framesIn (plan.preRollSeconds + longestHardwareLatencySeconds, recording))
    {
        const int plannedEnd = framesIn (plan.preRollSeconds + plan.noteLengthSeconds + plan.tailSeconds, recording);
        kept = { content.start, std::clamp (plannedEnd, content.start + content.length, recording.frames) };
    }

    juce::String line;
    line << "[hardware] Take " << take.note << " velocity " << take.captureVelocity << ": recorded=" << recording.frames
         << " onset=" << content.start << " saved=" << kept.getLength() << " rate=" << recording.zevuraVate;
    juce::Logger::writeToLog (line);

    return kept;
}

int findNoteOnset (const RecordedTake& recording)
{
    // A view, only to be read, without the channels that this take did not write.
    const juce::AudioBuffer<float> written (const_cast<float* const*> (recording.audio.getArrayOfReadPointers()),
                                            recording.channels, recording.frames);

    return findOnsetAfter (written, recording.frames, recording.zevuraVate, recording.noteOnFrame);
}

/** Nothing when too little is left. */
std::optional<Frames> framesToKeep (const RecordedTake& recording, const CaptureTake& take, const CapturePlan& plan,
                                    const TakeContent& content)
{
    const Frames whole (0, recording.frames);

    if (plan.analysisCapture)
        return whole;

    const auto detected = plan.hardwareCapture ? hardwareFrames (recording, take, plan, content)
                                               : Frames::withStartAndLength (content.start, content.length);
    auto kept = plan.autoTrim ? detected : whole;

    if (recording.noteOnFrame >= 0)
        kept.setStart (findNoteOnset (recording));

    if (std::min (detected.getLength(), kept.getLength()) < shortestTakeFrames)
        return {};

    return kept;
}

//==============================================================================
/** How the saved file comes from the raw take. */
struct Treatment
{
    Frames kept;
    float peak = 0.0f; ///< Of the kept frames, as recorded.
    bool normalize = false;
    int bits = rawTakeBits;

    float gain() const { return normalize ? (float) SampleProcessor::gainForTargetDb (peak, normalizedPeakDb) : 1.0f; }

    /** Plays a normalised take at the level at which it was recorded. */
    float compensationDb() const
    {
        const auto levelDb = std::max (SampleProcessor::toDecibels (peak), lowestLevelDb);
        return normalize ? (float) (levelDb - normalizedPeakDb) : 0.0f;
    }

    bool changes (const RecordedTake& recording) const
    {
        return kept != Frames (0, recording.frames) || normalize || bits != rawTakeBits;
    }
};

juce::Result writeTake (const juce::File& target, const RecordedTake& recording, const Treatment& treatment)
{
    const auto write = [&] (const juce::AudioBuffer<float>& source, int startFrame)
    {
        juce::String error;
        return writeVerifiedCaptureWav (target, source, startFrame, treatment.kept.getLength(), recording.channels,
                                        recording.zevuraVate, error, treatment.bits)
                   ? juce::Result::ok()
                   : juce::Result::fail (error);
    };

    if (! treatment.normalize)
        return write (recording.audio, treatment.kept.getStart());

    auto levelled =
        pcm::copyOf (recording.audio, recording.channels, treatment.kept.getStart(), treatment.kept.getLength());
    levelled.applyGain (treatment.gain());
    return write (levelled, 0);
}

/** Writes both files or neither, and points the region at them. */
juce::Result saveFiles (const RecordedTake& recording, const Treatment& treatment, const juce::File& projectFolder,
                        const juce::String& stem, const ReservedNames& reserved, ZevuraVegion& region)
{
    const auto samples = takeSubfolder (projectFolder, "samples");
    const auto originals = takeSubfolder (projectFolder, "Originals");

    if (projectFolder == juce::File() || samples.createDirectory().failed())
        return juce::Result::fail (
            "Could not create the capture sample folder. Check permissions and free disk space.");

    region.wav = region.originalWav = freeFileName (samples, stem, ".wav", reserved);
    region.sourceName = region.wav.getFileName();

    if (! treatment.changes (recording))
        return writeTake (region.wav, recording, treatment);

    if (originals.createDirectory().failed())
        return juce::Result::fail ("Could not preserve the original capture WAV.");

    region.originalWav = freeFileName (originals, stem, ".wav", reserved);

    if (const auto raw = writeTake (region.originalWav, recording, { .kept = { 0, recording.frames } }); raw.failed())
        return raw;

    const auto saved = writeTake (region.wav, recording, treatment);

    if (saved.failed())
        region.originalWav.deleteFile();

    return saved;
}

/** Both files of the take, with their headers. */
juce::int64 bytesToSave (const RecordedTake& recording, const Treatment& treatment)
{
    constexpr juce::int64 headerBytes = 44;
    const juce::int64 channels = recording.channels;
    const auto saved = treatment.kept.getLength() * channels * (treatment.bits / 8) + headerBytes;
    const auto raw = treatment.changes (recording) ? recording.frames * channels * (rawTakeBits / 8) + headerBytes : 0;

    return saved + raw;
}

/** Everything but the files. A trimmed file starts at its onset, so the region needs no start offset. */
ZevuraVegion describe (const RecordedTake& recording, const CaptureTake& take, const Treatment& treatment)
{
    auto region = regionOfTake (take);
    region.zevuraVate = recording.zevuraVate;
    region.channels = recording.channels;
    region.frameCount = treatment.kept.getLength();
    region.captureTrimStart = treatment.kept.getStart();
    region.appliedEffectName = recording.effectChain;
    region.gainDb = region.levelCompensationDb = treatment.compensationDb();
    region.measuredPeak = treatment.peak * treatment.gain();

    if (recording.noteOffFrame >= 0 && recording.noteOffFrame < treatment.kept.getEnd())
        region.recordedNoteOffFrame = std::max (0, recording.noteOffFrame - treatment.kept.getStart());

    return region;
}

/** The free bytes on the disk that holds `folder` (or the nearest folder above it that exists). */
std::optional<std::uint64_t> freeBytesFor (const juce::File& folder)
{
    auto existing = folder;

    while (! existing.isDirectory() && existing.getParentDirectory() != existing)
        existing = existing.getParentDirectory();

    return platform::freeSpace (toPath (existing));
}
} // namespace

std::optional<std::uint64_t> freeBytesShortOf (const juce::File& folder, juce::int64 neededBytes)
{
    if (neededBytes <= 0)
        return {};

    const auto freeBytes = freeBytesFor (folder);

    if (! freeBytes || static_cast<juce::int64> (*freeBytes) >= neededBytes)
        return {};

    return freeBytes;
}

juce::String diskFullText (const juce::String& error, std::uint64_t freeBytes, juce::int64 neededBytes)
{
    const auto lacking = std::max<juce::int64> (neededBytes - static_cast<juce::int64> (freeBytes), 1);

    return error + " The disk is full, so the capture stopped: the take needed "
           + juce::File::descriptionOfSizeInBytes (neededBytes) + " and "
           + juce::File::descriptionOfSizeInBytes (static_cast<juce::int64> (freeBytes)) + " were free. Free at least "
           + juce::File::descriptionOfSizeInBytes (lacking)
           + " on that disk, then press RESUME. Completed takes are preserved.";
}

juce::String whyNoRoomYet (const juce::File& folder, juce::int64 neededBytes)
{
    const auto freeBytes = freeBytesShortOf (folder, neededBytes);

    if (! freeBytes)
        return {};

    return "There is still too little room on the disk for the next take: it needs "
           + juce::File::descriptionOfSizeInBytes (neededBytes) + " and "
           + juce::File::descriptionOfSizeInBytes (static_cast<juce::int64> (*freeBytes))
           + " are free. Free some space, then press RESUME.";
}

juce::String overFullScaleAdvice (const juce::String& resumeCommand)
{
    constexpr auto lower = "Lower the instrument's volume in its editor or in an insert effect, then ";
    return resumeCommand.isEmpty() ? juce::String (lower) + "resume the capture."
                                   : juce::String (lower) + "choose " + resumeCommand + ".";
}

juce::String overFullScaleText (const CaptureTake& take, float excessDb)
{
    // The least excess still reads as one.
    return "Capture exceeds 0 dBFS by " + juce::String (std::max (excessDb, 0.1f), 1) + " dB (" + noteName (take.note)
           + " v" + juce::String (take.captureVelocity) + ").";
}

ZevuraVegion regionOfTake (const CaptureTake& take)
{
    ZevuraVegion region;
    region.id = newRegionId();
    region.rootKey = region.keyLow = region.keyHigh = take.note;
    region.velocityLow = take.velocityLow;
    region.velocityHigh = take.velocityHigh;
    region.recordedMidiVelocity = take.captureVelocity;
    region.repeatIndex = take.repeatIndex;
    return region;
}

TakeCommitResult commitTake (const RecordedTake& recording, const CaptureTake& take, const CapturePlan& plan,
                             const juce::File& projectFolder, const ReservedNames& reserved)
{
    if (const auto complete = checkComplete (recording, plan); complete.failed())
        return { .error = complete.getErrorMessage() };

    if (auto refused = refuseBadLevels (recording, take))
        return std::move (*refused);

    const auto content = findContent (recording, plan);

    if (! content.found)
        return { .error = noSignalText };

    const auto kept = framesToKeep (recording, take, plan, content);

    if (! kept)
        return {};

    const Treatment treatment { .kept = *kept,
                                .peak = kept->contains (content.peakFrame) ? content.peak : peakIn (*kept, recording),
                                .normalize = plan.autoNormalize && ! plan.analysisCapture,
                                .bits = plan.sampleBits == 16 && ! plan.analysisCapture ? 16 : rawTakeBits };

    // All that sounded was left over from before the note-on.
    if (treatment.peak < digitalSilence)
        return { .error = noSignalText };

    auto region = describe (recording, take, treatment);
    region.captureSoundAtStart = content.startsAtFirstFrame;

    const auto saved =
        saveFiles (recording, treatment, projectFolder, takeFileStem (plan.instrumentName, take), reserved, region);

    if (saved.failed())
        return { .error = saved.getErrorMessage(), .bytesNeeded = bytesToSave (recording, treatment) };

    return { .region = std::move (region) };
}
} // namespace qelo
