#include "exporters/sf2/SoundFontWriter.h"

#include "core/Files.h"
#include "exporters/sf2/Chunks.h"
#include "exporters/sf2/SampleData.h"
#include "exporters/sf2/Validation.h"

namespace qelo
{
namespace
{
/** The format warns that hardware need not play more. */
constexpr int highestPortableRate = 50000;

/** Nobody would hear less, and it is within the error of a fitted velocity response. */
constexpr double smallestReportedShiftDb = 0.5;

/** Before the samples are written. */
constexpr juce::Range<double> measuringProgress { 0.0, 0.1 };

/** The file's tables, with the samples at the levels that the voices give them. */
ExportFailure layOut (const ExportPlan& plan, const sf2::Voices& voices, bool withEnvelopes, sf2::SampleLayout& layout,
                      sf2::Chunks& chunks)
{
    layout = sf2::layOutSamples (plan, voices.voices);
    return sf2::buildChunks (plan.name, sf2::buildInstrument (plan, voices.voices, layout, withEnvelopes),
                             layout.samples, chunks);
}

ExportFailure writeChunks (StagedFile& staged, const sf2::Chunks& chunks, sf2::SampleData& sampleData,
                           const juce::File& target)
{
    ExportFailure failure;

    const auto writeContent = [&] (juce::OutputStream& stream)
    {
        if (! stream.write (chunks.head.data(), chunks.head.size()))
            return false;

        failure = sampleData.write (stream);

        return ! failure && stream.setPosition (chunks.tailPosition())
               && stream.write (chunks.tail.data(), chunks.tail.size());
    };

    if (staged.write (writeContent).failed() && ! failure)
        return exportTexts::cannotWrite (target);

    return failure;
}

bool holdsAt (juce::InputStream& stream, juce::int64 position, const std::string& bytes)
{
    std::string found (bytes.size(), '\0');

    return stream.setPosition (position) && stream.read (found.data(), (int) found.size()) == std::ssize (found)
           && found == bytes;
}

bool holdsValidChunks (const juce::File& file, const sf2::Chunks& chunks)
{
    juce::FileInputStream stream (file);

    return stream.openedOk() && sf2::hasValidStructure (stream) && holdsAt (stream, 0, chunks.head)
           && holdsAt (stream, chunks.tailPosition(), chunks.tail);
}

//==============================================================================
/** Adds the texts with `count` in place of their "#", unless nothing was counted. */
void reportCounted (ExportPlan& plan, std::ptrdiff_t count, const juce::String& english, const juce::String& czech)
{
    if (const juce::String number ((int) count); count > 0)
        plan.limitations.push_back ({ english.replace ("#", number), czech.replace ("#", number) });
}

void reportSamples (ExportPlan& plan, int clipped)
{
    const auto samplesThat = [&] (auto applies) { return std::ranges::count_if (plan.samples, applies); };

    reportCounted (plan, samplesThat ([] (const auto& sample) { return sample.sourceFormat.bitsPerSample > 16; }),
                   "This SoundFont holds 16-bit audio, so deeper samples were reduced with dither (samples: #).",
                   u8"Tento SoundFont obsahuje 16bitový zvuk, samply s větší hloubkou proto byly převedeny s ditherem "
                   u8"(počet samplů: #).");

    reportCounted (plan, clipped,
                   "Peaks above 0 dBFS were clipped (samples: #). Normalise to a lower level and export again.",
                   u8"Špičky nad 0 dBFS byly oříznuty (počet samplů: #). Normalizujte na nižší úroveň a export "
                   u8"zopakujte.");

    reportCounted (plan, samplesThat ([] (const auto& sample) { return sample.isPingPong; }),
                   "A SoundFont has no ping-pong loops. They play forward instead and may click (samples: #).",
                   u8"SoundFont nezná ping-pong smyčky. Hrají proto jen dopředu a mohou lupat (počet samplů: #).");

    reportCounted (plan,
                   samplesThat ([] (const auto& sample) { return sample.format.sampleRate > highestPortableRate; }),
                   "A keyboard may refuse sample rates above 50 kHz (samples: #). The Smart Size Optimizer can "
                   "resample to 44.1 kHz.",
                   u8"Klávesy mohou odmítnout vzorkovací frekvenci nad 50 kHz (počet samplů: #). Smart Size Optimizer "
                   u8"umí převzorkovat na 44,1 kHz.");
}

void reportDroppedEnvelopes (ExportPlan& plan)
{
    const auto isShaped = [] (const ExportZone& zone)
    { return zone.region.ampEnvelopeEnabled || isCaptureTake (zone.region); };

    reportCounted (plan, std::ranges::count_if (plan.zones, isShaped),
                   "Envelopes and release times are not exported, so a note stops when its key is released (zones: #). "
                   "Set the envelope in Yamaha Expansion Manager.",
                   u8"Obálky a délky doznění se neexportují, tón proto skončí s uvolněním klávesy (počet zón: #). "
                   u8"Obálku nastavte v programu Yamaha Expansion Manager.");
}

void reportLevel (ExportPlan& plan, double loweredByDb)
{
    if (const juce::String decibels (loweredByDb, 1); loweredByDb >= smallestReportedShiftDb)
        plan.limitations.push_back ({ "A SoundFont cannot amplify, so all zones were turned down by " + decibels
                                          + " dB. Their balance is kept.",
                                      juce::String (u8"SoundFont neumí zesilovat, všechny zóny proto byly zeslabeny o ")
                                          + decibels.replaceCharacter ('.', ',')
                                          + u8" dB. Jejich vzájemný poměr zůstal zachován." });
}
} // namespace

ExportFailure writeSoundFont (ExportPlan& plan, sizeopt::Target target, const juce::File& file,
                              const ExportControl& control)
{
    const bool withEnvelopes = target != sizeopt::Target::yamahaUvn;
    auto voices = sf2::placeVoices (plan);
    sf2::SampleLayout layout;
    sf2::Chunks chunks;

    // Turning the instrument down never adds a copy of a sample, so what the format cannot hold is known before
    // a sample is read.
    if (auto refusal = layOut (plan, voices, withEnvelopes, layout, chunks))
        return refusal;

    double loweredByDb = 0.0;

    if (auto failure = sf2::findLowering (plan, control, measuringProgress, loweredByDb))
        return failure;

    if (loweredByDb > 0.0)
    {
        voices = sf2::placeVoices (plan, loweredByDb);

        if (auto refusal = layOut (plan, voices, withEnvelopes, layout, chunks))
            return refusal;
    }

    StagedFile staged (file);
    sf2::SampleData sampleData (plan, layout.samples, std::ssize (chunks.head), file, control);

    if (auto failure = writeChunks (staged, chunks, sampleData, file))
        return failure;

    if (! holdsValidChunks (staged.getFile(), chunks))
        return exportTexts::failedCheck (file);

    if (auto failure = sampleData.readBack (staged.getFile()))
        return failure;

    if (control.isCancelled())
        return exportTexts::cancelled();

    if (staged.commitReplacing().failed())
        return exportTexts::cannotWrite (file);

    reportSamples (plan, sampleData.countClipped());
    reportLevel (plan, voices.loweredByDb);

    if (! withEnvelopes)
        reportDroppedEnvelopes (plan);

    return {};
}
} // namespace qelo
