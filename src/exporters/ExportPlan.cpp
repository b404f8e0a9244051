#include "exporters/ExportPlan.h"

#include "core/Parallel.h"
#include "exporters/SourceSurvey.h"
#include "exporters/ZoneLayout.h"
#include "samples/PlaybackZones.h"

namespace qelo
{
namespace
{
using sizeopt::Target;

constexpr double releaseCutFadeSeconds = 0.5;
constexpr int shortestLoopFrames = 2;

/** The ways in which a plan may differ from PLAY MODE. Each is followed by how many zones it concerns. */
struct Limitation
{
    const char* english;
    const char8_t* czech;
};

constexpr Limitation droppedTakes {
    "A SoundFont has no round robin, so only the first take of each key and layer was exported and the rest left out",
    u8"SoundFont nepodporuje round robin, proto se z každé klávesy a vrstvy exportovala jen první nahrávka a ostatní "
    u8"byly vynechány"
};
constexpr Limitation recordedReleases {
    "When a key is released, PLAY MODE jumps to the recorded release; the export fades the note out instead",
    u8"Po uvolnění klávesy přejde PLAY MODE na nahrané doznění; export místo toho tón plynule ztiší"
};
constexpr Limitation earlyLoops {
    "Where a loop begins before the sample's start, the exported sample starts at LOOP IN",
    u8"Kde smyčka začíná před začátkem samplu, hraje exportovaný sample už od LOOP IN"
};
constexpr Limitation oneSidedSamples {
    "Stereo samples with a silent channel sound on one side only; PLAY MODE plays them on both",
    u8"Stereo samply s jedním tichým kanálem znějí jen na jedné straně; PLAY MODE je hraje na obou"
};

ExportText filledUnlikePlayMode()
{
    return { "Keys that a velocity layer lacks were filled from that layer; PLAY MODE plays a nearer key of another "
             "layer there.",
             u8"Klávesy, které v některé velocity vrstvě chybějí, byly doplněny z téže vrstvy; PLAY MODE na nich hraje "
             u8"bližší klávesu z jiné vrstvy." };
}

ExportText nothingToExport()
{
    return { "There is nothing to export. Capture or import samples first.",
             u8"Není co exportovat. Nejprve samply nahrajte nebo importujte." };
}

ExportFailure surveyAll (const ExportRequest& request, const ExportControl& control, std::vector<SourceSurvey>& surveys)
{
    surveys.resize ((size_t) request.regions.size());
    ExportFailure failure;

    forEachInParallel (
        request.regions.size(),
        [&] (int index)
        { return surveySource (request.regions.getReference (index), request.sizeRules, surveys[(size_t) index]); },
        [&] (int, ExportFailure result)
        {
            failure = control.isCancelled() ? exportTexts::cancelled() : std::move (result);
            return ! failure.has_value();
        });

    return failure;
}

VelocityCurve velocityCurveOf (const std::vector<SourceSurvey>& surveys)
{
    std::vector<TakeLevel> levels;

    for (const auto& survey : surveys)
        if (survey.takeLevel)
            levels.push_back (*survey.takeLevel);

    return buildVelocityCurve (levels);
}

ZoneLayout layoutOf (const std::vector<SourceSurvey>& surveys, const ExportRequest& request)
{
    std::vector<ZevuraVegion> regions;

    for (const auto& survey : surveys)
        regions.push_back (survey.region);

    return layOutZones (regions, { .fillGaps = request.fillWholeKeyboard,
                                   .stayOnKeys = request.drumKit,
                                   .firstTakeOnly = request.target != Target::sfz });
}

/** The nearest encoding that a WAV can hold: other formats have depths such as 20 bits. */
PcmFormat formatFor (const sizeopt::Shape& shape, const PcmFormat& source)
{
    const int bits = (shape.bitsPerSample + 7) / 8 * 8;
    return { shape.sampleRate, shape.channels, bits, source.isFloat && bits == 32 };
}

int fadeOutFramesOf (const SourceSurvey& source, juce::Range<int> kept)
{
    const auto& region = source.region;

    if (region.hasLoop || kept.getEnd() == region.frameCount)
        return 0;

    const auto seconds = kept != source.span ? releaseCutFadeSeconds : isCaptureTake (region) ? 0.0 : endFadeSeconds;
    return std::min (kept.getLength(), juce::roundToInt (seconds * region.zevuraVate));
}

double rateRatioOf (const ExportSample& sample)
{
    return (double) sample.format.sampleRate / sample.sourceFormat.sampleRate;
}

/** A loop that is a fraction of a frame too long or too short clicks, and a short one is out of tune. */
void fitRatioToLoop (ExportSample& sample)
{
    const int sourceFrames = sample.sourceLoop.getLength();
    const int frames = std::max (shortestLoopFrames, juce::roundToInt (sourceFrames * sample.ratio));

    sample.ratio = (double) frames / sourceFrames;
    sample.frames = (int) (((juce::int64) sample.span.getLength() * frames + sourceFrames - 1) / sourceFrames);
}

ExportSample sampleFor (const SourceSurvey& source, const ExportRequest& request)
{
    const auto& region = source.region;
    const auto shape = sizeopt::shapeOf (source.info, request.sizeRules, request.target);

    ExportSample sample { .source = region.wav, .sourceFormat = source.format };
    sample.format = formatFor (shape, source.format);
    sample.isVerbatim = request.target == Target::sfz && source.isPcmWav && sample.format == source.format
                        && shape.keptFrames == source.span.getLength();

    if (sample.isVerbatim)
    {
        sample.span = { 0, region.frameCount };
        sample.frames = region.frameCount;
        return sample;
    }

    sample.span = source.span.withLength ((int) shape.keptFrames);
    sample.fadeOutFrames = fadeOutFramesOf (source, sample.span);
    sample.frames = (int) shape.frames;
    sample.ratio = rateRatioOf (sample);

    if (region.hasLoop)
    {
        sample.sourceLoop = { region.loopStart, region.loopEnd };
        sample.isPingPong = region.loopMode == LoopMode::pingPong;
        fitRatioToLoop (sample);
    }

    return sample;
}

bool isMixedFromOneSide (const SourceSurvey& source, const ExportSample& sample)
{
    return source.isOneSided && sample.format.channels == 1;
}

/** The region as it describes the written sample. */
ZevuraVegion regionFor (const SourceSurvey& source, const ExportSample& sample)
{
    auto region = source.region;
    region.loopCrossfadeFrames = 0; // It is in the audio already.

    if (sample.isVerbatim)
        return region;

    const auto written = [&] (int frame) { return juce::roundToInt ((frame - sample.span.getStart()) * sample.ratio); };

    region.zevuraVate = sample.format.sampleRate;
    region.channels = sample.format.channels;
    region.frameCount = sample.frames;
    region.startOffset = region.endOffset = 0;
    region.tuneCents += (float) (1200.0 * std::log2 (sample.ratio / rateRatioOf (sample)));
    region.recordedNoteOffFrame = sample.span.contains (region.recordedNoteOffFrame)
                                      ? std::min (written (region.recordedNoteOffFrame), sample.frames - 1)
                                      : -1;

    if (region.hasLoop)
    {
        region.loopStart = written (sample.sourceLoop.getStart());
        region.loopEnd = region.loopStart + juce::roundToInt (sample.sourceLoop.getLength() * sample.ratio);
    }

    // The mix halves a channel that PLAY MODE plays in full on both sides.
    if (isMixedFromOneSide (source, sample))
        region.gainDb += juce::Decibels::gainToDecibels (2.0f);

    return region;
}

int shareOrAdd (const ExportSample& sample, std::vector<ExportSample>& samples)
{
    const auto index = (int) (std::ranges::find (samples, sample) - samples.begin());

    if (index == std::ssize (samples))
        samples.push_back (sample);

    return index;
}

ExportZone zoneFor (const PlacedZone& place, const SourceSurvey& source, const ExportRequest& request,
                    std::vector<ExportSample>& samples)
{
    const auto sample = sampleFor (source, request);

    ExportZone zone { .region = regionFor (source, sample),
                      .sample = shareOrAdd (sample, samples),
                      .roundRobinPosition = place.roundRobinPosition,
                      .roundRobinLength = place.roundRobinLength,
                      .releaseSeconds = source.region.ampEnvelopeEnabled
                                            ? source.region.ampReleaseMs / 1000.0
                                            : source.recordedReleaseSeconds.value_or (noteOffSeconds),
                      .panGains = panGains (source.region) };

    zone.region.keyLow = place.keyLow;
    zone.region.keyHigh = place.keyHigh;
    zone.region.velocityLow = place.velocityLow;
    zone.region.velocityHigh = place.velocityHigh;
    return zone;
}

std::vector<ExportText> limitationsOf (const ExportPlan& plan, const ZoneLayout& layout,
                                       const std::vector<SourceSurvey>& surveys, Target target)
{
    // The Yamaha voice has no release at all, which its writer reports.
    const bool hasReleases = target != Target::yamahaUvn;
    int withRecordedRelease = 0, withEarlyLoop = 0, oneSided = 0;

    for (size_t zone = 0; zone < plan.zones.size(); ++zone)
    {
        const auto& source = surveys[(size_t) layout.zones[zone].region];
        const auto& sample = plan.samples[(size_t) plan.zones[zone].sample];

        withRecordedRelease += hasReleases && source.recordedReleaseSeconds.has_value();
        withEarlyLoop += ! sample.isVerbatim && source.span.getStart() < source.region.startOffset;
        oneSided += source.isOneSided && ! isMixedFromOneSide (source, sample);
    }

    std::vector<ExportText> texts;

    for (const auto& [text, count] :
         { std::pair (droppedTakes, layout.droppedTakes), std::pair (recordedReleases, withRecordedRelease),
           std::pair (earlyLoops, withEarlyLoop), std::pair (oneSidedSamples, oneSided) })
        if (count > 0)
            texts.push_back ({ juce::String (text.english) + " (zones: " + juce::String (count) + ").",
                               juce::String (text.czech) + u8" (počet zón: " + juce::String (count) + ")." });

    if (layout.fillsUnlikePlayMode)
        texts.push_back (filledUnlikePlayMode());

    return texts;
}
} // namespace

ExportFailure prepareExport (const ExportRequest& request, const ExportControl& control, ExportPlan& plan)
{
    if (request.regions.isEmpty())
        return nothingToExport();

    std::vector<SourceSurvey> surveys;

    if (auto failure = surveyAll (request, control, surveys))
        return failure;

    const auto name = request.instrumentName.trim();
    const auto layout = layoutOf (surveys, request);

    plan = { .name = name.isEmpty() ? "Qelo Instrument" : name, .velocityCurve = velocityCurveOf (surveys) };

    for (const auto& place : layout.zones)
        plan.zones.push_back (zoneFor (place, surveys[(size_t) place.region], request, plan.samples));

    plan.limitations = limitationsOf (plan, layout, surveys, request.target);
    return std::nullopt;
}
} // namespace qelo
