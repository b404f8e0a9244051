#include "project/capture/WholeTakes.h"

#include "core/Files.h"
#include "project/ProjectFile.h"
#include "project/capture/StepMachine.h"
#include "project/capture/TakeCommit.h"
#include "project/capture/TakeNames.h"
#include "samples/WavReader.h"

namespace qelo
{
namespace
{
constexpr int shortestTakeFrames = 16;
constexpr int mostNumberedNames = 1000; ///< Far more attempts at one take than a capture makes.

/** How far behind the wall clock a file clock may stamp a file: one tick of the system's timer. */
constexpr juce::int64 fileClockTickMs = 20;

/** The files that regions name, found by name first, for a large project names many. */
class NamedFiles
{
public:
    explicit NamedFiles (const juce::Array<juce::File>& files)
    {
        for (const auto& file : files)
            if (file != juce::File())
                byName.emplace (file.getFileName().toLowerCase(), file);
    }

    /** The file system decides, as a letter case or a link can make two paths one file. */
    bool contains (const juce::File& file) const
    {
        const auto [first, last] = byName.equal_range (file.getFileName().toLowerCase());
        return std::any_of (first, last, [&] (const auto& named) { return isSameFile (named.second, file); });
    }

private:
    std::multimap<juce::String, juce::File> byName;
};

/** The names that a commit gives a take in `folder`, in the order that it tries them, as long as they exist or
    are reserved: a commit passes over a name that the project named once, even when its file is gone. */
juce::Array<juce::File> namesInUse (const juce::File& folder, const juce::String& stem, const ReservedNames& reserved)
{
    juce::Array<juce::File> names;

    for (int number = 1; number <= mostNumberedNames; ++number)
    {
        const auto file = numberedFileName (folder, stem, number, ".wav");

        if (file.existsAsFile())
            names.add (file);
        else if (! reserved.contains (file))
            break;
    }

    return names;
}

/** Whether `file` is a write for `target` that was cut off. The older versions' mark may be on a user's own
    file, so such a file counts only when it is plainly not whole. */
bool isUnfinishedWriteOf (const juce::File& file, const juce::File& target)
{
    const auto mark = stagingMarkOf (file, target);
    return mark == StagingMark::current || (mark == StagingMark::older && SampleProcessor::isCutOffWav (file));
}

/** The writes of the take's names that were cut off: what a StagedFile calls them, and nothing else. */
juce::Array<juce::File> unfinishedWrites (const juce::File& folder, const juce::String& stem)
{
    juce::Array<juce::File> unfinished;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, stem + "*.wav"))
    {
        // The name that the write was for: the take's own, or a numbered one beside it.
        const auto target = stagingPlaceOf (file).target.getFileNameWithoutExtension();
        const auto digits = target.substring (target.trimCharactersAtEnd ("0123456789").length());
        const auto number = digits.isEmpty() ? 1 : digits.getIntValue();
        const auto named = folder.getChildFile (target + ".wav");

        if ((target == stem || (number >= 2 && numberedFileName (folder, stem, number, ".wav") == named))
            && isUnfinishedWriteOf (file, named))
            unfinished.add (file);
    }

    return unfinished;
}

/** Whether the file was written since `sinceMs`: its modification time says so, and so does the time it was made,
    where the file system keeps that. A touch, or a copy that keeps the times, sets only the first. */
bool wasWrittenSince (const juce::File& file, juce::int64 sinceMs)
{
    constexpr juce::int64 nanosecondsPerMs = 1'000'000;
    const auto stamp = fileStamp (file);

    return stamp && isWrittenSince (stamp->modifiedMs(), sinceMs)
           && (stamp->bornNs == 0 || isWrittenSince (stamp->bornNs / nanosecondsPerMs, sinceMs));
}

/** The newest of the files written since sinceMs and no later than untilMs that no region names. */
std::optional<juce::File> newestUnnamed (const juce::Array<juce::File>& files, juce::int64 sinceMs, juce::int64 untilMs,
                                         const NamedFiles& named)
{
    std::optional<juce::File> newest;

    for (const auto& file : files)
        if (const auto writtenMs = lastWriteTimeMs (file); wasWrittenSince (file, sinceMs) && writtenMs <= untilMs
                                                           && ! named.contains (file)
                                                           && (! newest || writtenMs >= lastWriteTimeMs (*newest)))
            newest = file;

    return newest;
}

/** The format and length of the WAV, when a take of the plan can have them. */
std::optional<PcmFormat> takeFormatOf (const juce::File& wav, const CapturePlan& plan, int zevuraVate,
                                       juce::int64& frames)
{
    const auto reader = SampleProcessor::openWavReader (wav);

    if (reader == nullptr)
        return {};

    const auto format = SampleProcessor::formatOf (*reader);
    frames = reader->lengthInSamples;
    const auto bits = plan.sampleBits == 16 && ! plan.analysisCapture ? 16 : 24;
    const auto rate = zevuraVate > 0 ? zevuraVate : format.sampleRate;

    if (format.isFloat || format.bitsPerSample != bits || format.sampleRate != rate || format.channels < 1
        || format.channels > 2 || frames < shortestTakeFrames || frames > takeBufferFrames (plan, rate)
        || ! SampleProcessor::wavMatches (wav, format, frames))
        return {};

    return format;
}

ZevuraVegion describeLeftTake (const CaptureTake& take, const CapturePlan& plan, const juce::File& wav,
                               const juce::File& raw, const PcmFormat& format, juce::int64 frames)
{
    auto region = regionOfTake (take);
    region.wav = wav;
    region.originalWav = raw;
    region.sourceName = wav.getFileName();
    region.zevuraVate = format.sampleRate;
    region.channels = format.channels;
    region.frameCount = static_cast<int> (frames);

    // A plug-in's take starts at the attack after its note-on, so its note-off lies a note's length in.
    if (! plan.hardwareCapture && ! plan.analysisCapture)
        region.recordedNoteOffFrame = static_cast<int> (
            std::min<juce::int64> (juce::roundToInt (plan.noteLengthSeconds * format.sampleRate), frames - 1));

    if (plan.autoNormalize)
        restoreSourceLevel (region);

    return region;
}
} // namespace

bool isWrittenSince (juce::int64 writtenMs, juce::int64 sinceMs)
{
    for (const juce::int64 secondsMs : { 2000, 1000 })
        if (writtenMs % secondsMs == 0)
            return writtenMs >= sinceMs - sinceMs % secondsMs;

    return writtenMs >= sinceMs - fileClockTickMs;
}

LeftTakes findLeftTakes (const CapturePlan& plan, const juce::Array<CaptureTake>& missing,
                         const juce::File& takesFolder, juce::int64 sinceMs, const juce::Array<juce::File>& named,
                         int zevuraVate)
{
    LeftTakes left;

    if (sinceMs <= 0 || takesFolder == juce::File())
        return left;

    const auto samples = takeSubfolder (takesFolder, "samples");
    const auto originals = takeSubfolder (takesFolder, "Originals");
    const NamedFiles namedFiles (named);
    const NamedFiles nothing ({});
    ReservedNames reserved;

    for (const auto& file : named)
        reserved.add (file);

    constexpr auto anyTime = std::numeric_limits<juce::int64>::max();

    for (const auto& take : missing)
    {
        const auto stem = takeFileStem (plan.instrumentName, take);

        for (const auto& folder : { samples, originals })
            for (const auto& file : unfinishedWrites (folder, stem))
                if (wasWrittenSince (file, sinceMs))
                    left.unfinished.add (file);

        const auto takeNames = namesInUse (samples, stem, reserved);
        const auto wav = newestUnnamed (takeNames, sinceMs, anyTime, namedFiles);
        juce::int64 frames = 0;
        const auto format = wav ? takeFormatOf (*wav, plan, zevuraVate, frames) : std::nullopt;

        // The raw take is written before the take it was made from.
        const auto raw = newestUnnamed (namesInUse (originals, stem, reserved), sinceMs,
                                        format ? lastWriteTimeMs (*wav) : anyTime, namedFiles);

        if (format)
            left.regions.add (describeLeftTake (take, plan, *wav, raw.value_or (*wav), *format, frames));
        else if (raw && ! newestUnnamed (takeNames, lastWriteTimeMs (*raw), anyTime, nothing))
            left.rawWithoutTake.add (*raw);
    }

    return left;
}
} // namespace qelo
