#include "exporters/SourceSurvey.h"

#include "exporters/ReadBlocks.h"
#include "exporters/SizeScan.h"
#include "samples/PlaybackZones.h"
#include "samples/WavReader.h"

#include <numeric>

namespace qelo
{
namespace
{
using Audio = juce::AudioBuffer<float>;

constexpr int blockFrames = 16384;
constexpr int shortestSpanFrames = 2;

constexpr double longestReleaseSeconds = 10.0;
constexpr double releaseStepSeconds = 0.002;
constexpr double releaseFallDb = 80.0;
constexpr double measuredFallDb = 20.0;   ///< Further down a recording is mostly noise.
constexpr double silentReleaseDb = -60.0; ///< Against the start of the take.

ExportText unplayable (const juce::File& sample)
{
    return { sample.getFileName()
                 + " cannot be played: check its start and end, gain, pan and tuning, then export again.",
             sample.getFileName()
                 + u8" nelze přehrát: zkontrolujte jeho začátek a konec, hlasitost, panorama a ladění a export "
                   u8"zopakujte." };
}

int endOf (const ZevuraVegion& region)
{
    return region.endOffset > 0 ? region.endOffset : region.frameCount;
}

ZevuraVegion asPlayed (const ZevuraVegion& source, const PcmFormat& format, int frames)
{
    auto region = withValidRanges (source);
    region.zevuraVate = format.sampleRate;
    region.channels = format.channels;
    region.frameCount = frames;

    if (region.startOffset < 0 || region.startOffset >= frames - 2)
        region.startOffset = 0;

    region.endOffset = std::clamp (region.endOffset, 0, frames);
    region.loopStart = std::clamp (region.loopStart, 0, endOf (region) - 1);
    region.loopEnd = std::clamp (region.loopEnd, region.loopStart + 1, endOf (region));
    region.hasLoop = region.hasLoop && region.loopMode != LoopMode::noLoop && region.loopEnd > region.loopStart + 1;

    if (! region.hasLoop)
        region.loopStart = region.loopEnd = 0;

    return region;
}

bool playsRecordedRelease (const ZevuraVegion& region)
{
    return ! region.ampEnvelopeEnabled && isCaptureTake (region) && region.recordedNoteOffFrame >= region.startOffset
           && region.recordedNoteOffFrame < endOf (region);
}

/** At most so many seconds of the file from a frame on. */
juce::Range<juce::int64> stretchOf (const ZevuraVegion& region, int first, double seconds, int end)
{
    return { first, std::min<juce::int64> (end, first + (juce::int64) std::ceil (seconds * region.zevuraVate)) };
}

/** From the energy that is still to come, which falls smoothly however the level wavers. */
double releaseSecondsOf (const std::vector<double>& stepPowers, double stepSeconds, double takeDb)
{
    const auto isAudible = [floor = std::pow (10.0, (takeDb + silentReleaseDb) / 10.0)] (double power)
    { return power > floor; };

    if (std::ranges::none_of (stepPowers, isAudible))
        return noteOffSeconds;

    auto remaining = std::accumulate (stepPowers.begin(), stepPowers.end(), 0.0);
    const auto goal = remaining * std::pow (10.0, -measuredFallDb / 10.0);
    size_t steps = 0;

    while (steps < stepPowers.size() && remaining > goal)
        remaining -= stepPowers[steps++];

    return std::clamp ((double) steps * stepSeconds * releaseFallDb / measuredFallDb, noteOffSeconds,
                       longestReleaseSeconds);
}

bool measureRelease (juce::AudioFormatReader& reader, double takeDb, SourceSurvey& survey)
{
    constexpr int stepsPerBlock = 128;

    const auto& region = survey.region;
    const int stepFrames = std::max (1, juce::roundToInt (releaseStepSeconds * region.zevuraVate));
    std::vector<double> stepPowers;

    const auto addSteps = [&] (const Audio& block)
    {
        for (int first = 0; first < block.getNumSamples(); first += stepFrames)
        {
            const int frames = std::min (stepFrames, block.getNumSamples() - first);
            auto& power = stepPowers.emplace_back();

            for (int channel = 0; channel < region.channels; ++channel)
                power += juce::square ((double) block.getRMSLevel (channel, first, frames)) / region.channels;
        }

        return true;
    };

    const auto release = stretchOf (region, region.recordedNoteOffFrame, longestReleaseSeconds, endOf (region));

    if (! readBlocks (reader, release, stepFrames * stepsPerBlock, addSteps))
        return false;

    survey.recordedReleaseSeconds = releaseSecondsOf (stepPowers, (double) stepFrames / region.zevuraVate, takeDb);
    return true;
}

bool measureTake (juce::AudioFormatReader& reader, SourceSurvey& survey)
{
    const auto& region = survey.region;
    const auto start = stretchOf (region, region.startOffset, startLevelSeconds, region.frameCount);
    double takeDb = 0.0;

    const auto measure = [&] (const Audio& audio)
    {
        takeDb = startLevelDb (audio, reader.sampleRate, 0);
        return true;
    };

    if (! readBlocks (reader, start, (int) start.getLength(), measure))
        return false;

    if (shapesVelocityCurve (region))
        survey.takeLevel = takeLevelOf (region, takeDb);

    return ! playsRecordedRelease (region) || measureRelease (reader, takeDb, survey);
}

bool findDeadSide (juce::AudioFormatReader& reader, SourceSurvey& survey)
{
    std::array peaks { 0.0f, 0.0f };

    const auto addPeaks = [&] (const Audio& block)
    {
        for (const size_t side : { 0u, 1u })
            peaks[side] = std::max (peaks[side], block.getMagnitude ((int) side, 0, block.getNumSamples()));

        // Integers cannot pass full scale, so most files are known after one block to have two live sides.
        return survey.format.isFloat || loneChannelOf ({ 1.0f, std::ranges::min (peaks) }).has_value();
    };

    if (! readBlocks (reader, { 0, reader.lengthInSamples }, blockFrames, addPeaks))
        return false;

    survey.isOneSided = loneChannelOf (peaks).has_value();
    return true;
}

bool measureSpan (juce::AudioFormatReader& reader, sizeopt::Settings rules, SourceSurvey& survey)
{
    auto wholeSpan = survey.region;
    wholeSpan.startOffset = survey.span.getStart();
    survey.info = sizeopt::describeSample (wholeSpan, reader);

    if (! rules.monoWhereFakeStereo || rules.everythingMono)
        return true;

    const auto isFake = sizeopt::isFakeStereo (wholeSpan, reader);
    survey.info.fakeStereo = isFake.value_or (false);
    return isFake.has_value();
}
} // namespace

ExportFailure surveySource (const ZevuraVegion& source, sizeopt::Settings rules, SourceSurvey& survey)
{
    const auto reader = SampleProcessor::openAudioReader (source.wav);

    if (reader == nullptr || ! isPlayable (*reader) || reader->sampleRate < 1.0)
        return exportTexts::cannotRead (source.wav);

    survey.format = SampleProcessor::formatOf (*reader);
    survey.isPcmWav = reader->getFormatName() == juce::WavAudioFormat().getFormatName();
    survey.region = asPlayed (source, survey.format, (int) reader->lengthInSamples);

    const auto& region = survey.region;
    const int start = region.hasLoop ? std::min (region.startOffset, region.loopStart) : region.startOffset;
    survey.span = { start, std::max (start, endOf (region)) };

    if (! hasFiniteSettings (region) || endOf (region) - region.startOffset < shortestSpanFrames)
        return unplayable (source.wav);

    const bool isRead = measureSpan (*reader, rules, survey)
                        && (isCaptureTake (region) ? measureTake (*reader, survey)
                                                   : region.channels == 1 || findDeadSide (*reader, survey));

    return isRead ? ExportFailure() : exportTexts::cannotRead (source.wav);
}
} // namespace qelo
