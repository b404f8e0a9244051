/*
 * Works out what a normalisation would do before any sample is changed, and words the result.
 * Regions, analysis files, exclusion flags and planned gains are parallel lists joined only by
 * index, so either their sizes are checked or the loops stop at the shorter one.
 * normalizeExclusionMask narrows a list of exclusions to the chosen scope, and previewNormalize,
 * layerOrderWarning and normalizeProcessCount take such a mask. normalizeGainBox and
 * normalizeAllowed then judge the preview against the gain limit, which the preview itself
 * ignores. Nothing is kept between calls.
 */
#include "tools/NormalizePreview.h"

#include "core/Utf8.h"
#include "look/LayerColours.h"
#include "model/NoteNames.h"

#include <map>
#include <set>

namespace qelo
{
namespace
{
using SampleProcessor::toDecibels;
using VelocityPair = std::pair<int, int>;

constexpr double limitTolerance = 1.0e-6; ///< dB; the engine refuses above the limit by more than this.
constexpr double previewLimitDb = 1000.0; ///< So high that the preview sees the gain actually needed.
constexpr double evenLayersDb = 3.0;      ///< A louder layer should be at least this much louder on average.
constexpr double quieterKeyDb = 1.0;      ///< A louder layer this much quieter on one key is worth a word.

VelocityPair layerOf (const ZevuraVegion& region)
{
    // The pair is the layer's identity: regions share a layer only when both bounds match. Pairs
    // sort by the low bound first, so sets and maps of them run from soft to loud.
    return { region.velocityLow, region.velocityHigh };
}

bool isAudible (const WavLevelAnalysis& file)
{
    return file.valid && ! file.silent;
}

bool fits (const juce::Array<ZevuraVegion>& regions, const NormalizeAnalysis& analysis, const std::vector<bool>& mask)
{
    // One file and one flag per region, or indexing by region would run past the end.
    return analysis.files.size() == (size_t) regions.size() && mask.size() == (size_t) regions.size();
}

juce::String velocityRange (const ZevuraVegion& region)
{
    return juce::String (region.velocityLow) + u8"–" + juce::String (region.velocityHigh);
}

juce::String reviewReason (const WavLevelAnalysis& file, bool czech)
{
    // The first match wins, so a clipped outlier reads as an outlier. Silent is the fallback,
    // which is why needsReview has to be tested first.
    if (file.outlier)
        return pickDialogText (czech, u8"Možná odchylka", "Possible outlier");

    if (! file.valid)
        return pickDialogText (czech, u8"Nečitelný", "Unreadable");

    return file.clipped ? pickDialogText (czech, u8"Oříznutý (clipping)", "Clipped")
                        : pickDialogText (czech, u8"Ticho", "Silent");
}

bool needsReview (const WavLevelAnalysis& file)
{
    return ! file.valid || file.silent || file.clipped || file.outlier;
}

bool startsExcluded (const WavLevelAnalysis& file)
{
    if (! file.valid)
        return true;

    return file.clipped || file.outlier; // a file that is only silent keeps gain 1 anyway
}
} // namespace

NormalizeScope scopeFromOwner (int initialScope, int selectedRegion, int regionCount)
{
    if (selectedRegion < 0 || selectedRegion >= regionCount || initialScope < 0)
        return NormalizeScope::wholeInstrument;

    // The owner's numbers sit one below the enum's: 0 gives 1, 1 gives 2, and 2 or more gives 3.
    return static_cast<NormalizeScope> (std::min (initialScope + 1, 3));
}

juce::String formatSignedDb (double db)
{
    // Rounded before the sign is chosen, so the sign fits the digits shown: -0.04 becomes 0 tenths
    // and reads 0,0 without a minus, and 2.96 reads +3,0.
    const auto tenths = std::round (db * 10.0);
    const auto sign = tenths > 0.0 ? juce::String ("+") : tenths < 0.0 ? juce::String (u8"−") : juce::String();
    return sign + juce::String (std::abs (tenths) / 10.0, 1).replaceCharacter ('.', ',');
}

juce::String formatPlainDb (double db)
{
    auto text = juce::String (db, 6);

    // Zeros go first, then a bare point: 6.500000 becomes 6.5 and 10.000000 becomes 10. The test
    // keeps a text without a point from losing real zeros.
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");

    return text;
}

double allowedGainLimitDb (double neededGainDb)
{
    // Rounds up to the next half dB and adds another half: 7.3 gives ceil (14.6) = 15, so 7.5 +
    // 0.5 = 8.0. The limit thus lies at least 0.5 dB above the need.
    return std::ceil (2.0 * neededGainDb) * 0.5 + 0.5;
}

std::vector<bool> normalizeExclusionMask (const juce::Array<ZevuraVegion>& regions, const std::vector<bool>& excluded,
                                          NormalizeScope scope, int selectedRegion)
{
    const auto count = (size_t) regions.size();

    // Flags that do not match the regions one to one could point at the wrong samples, so all are
    // excluded.
    if (excluded.size() != count)
        return std::vector<bool> (count, true);

    auto mask = excluded;

    if (selectedRegion < 0 || selectedRegion >= regions.size())
        return mask;

    const auto& selected = regions.getReference (selectedRegion);

    // The scope can only add exclusions. A flag already set stays set, even for the selected
    // sample itself.
    for (size_t i = 0; i < count; ++i)
    {
        const auto outsideScope = (scope == NormalizeScope::selectedSample && (int) i != selectedRegion)
                                  || (scope == NormalizeScope::selectedLayer
                                      && layerOf (regions.getReference ((int) i)) != layerOf (selected));

        if (outsideScope)
            mask[i] = true;
    }

    return mask;
}

std::vector<bool> defaultExclusions (const juce::Array<ZevuraVegion>& regions, const NormalizeAnalysis& analysis)
{
    std::vector<bool> excluded ((size_t) regions.size(), false);

    for (size_t i = 0; i < excluded.size() && i < analysis.files.size(); ++i)
        excluded[i] = needsReview (analysis.files[i]) && startsExcluded (analysis.files[i]);

    return excluded;
}

std::vector<NormalizeReviewRow> normalizeReviewRows (const juce::Array<ZevuraVegion>& regions,
                                                     const NormalizeAnalysis& analysis, bool czech)
{
    std::vector<NormalizeReviewRow> rows;

    for (int i = 0; i < regions.size() && (size_t) i < analysis.files.size(); ++i)
    {
        const auto& file = analysis.files[(size_t) i];

        if (! needsReview (file))
            continue;

        const auto& region = regions.getReference (i);
        const auto label = reviewReason (file, czech) + ": " + noteName (region.rootKey) + u8" · velocity "
                           + velocityRange (region) + pickDialogText (czech, u8" · špička ", u8" · peak ")
                           + formatSignedDb (toDecibels (file.peak)) + " dB";
        rows.push_back ({ i, label, startsExcluded (file), isAudible (file) });
    }

    return rows;
}

NormalizePreview previewNormalize (const juce::Array<ZevuraVegion>& regions, const NormalizeAnalysis& analysis,
                                   const std::vector<bool>& mask, const NormalizeSettings& settings)
{
    NormalizePreview preview;

    if (! fits (regions, analysis, mask))
        return preview;

    auto planned = settings;
    // With the real limit the engine could refuse the plan, and the needed gain would stay
    // unknown. normalizeAllowed applies that limit afterwards.
    planned.maxGainDb = previewLimitDb;
    const auto gains = SampleProcessor::planNormalize (regions, analysis, mask, planned, preview.error);

    // No gains means no plan: planNormalize was handed preview.error for the reason, and ready is
    // not set.
    if (gains.empty())
        return preview;

    // Built from every region, excluded ones too, so a layer keeps its V number and colour when
    // samples are excluded or another scope is chosen.
    std::set<VelocityPair> allLayers;

    for (const auto& region : regions)
        allLayers.insert (layerOf (region));

    std::map<VelocityPair, NormalizeMeterRow> rows;

    for (int i = 0; i < regions.size(); ++i)
    {
        const auto& file = analysis.files[(size_t) i];

        if (mask[(size_t) i] || ! isAudible (file))
            continue;

        const auto& region = regions.getReference (i);
        const auto before = toDecibels (file.peak);
        const auto gain = toDecibels (gains[(size_t) i]);
        // Factors multiply, so their dB values add: a peak of 0.5 is about -6 dB and a gain of 2
        // about +6 dB, which lands at 0 dB.
        const auto after = before + gain;
        const auto [entry, isNew] = rows.try_emplace (layerOf (region));
        auto& row = entry->second;

        if (isNew)
        {
            const auto k = (int) std::distance (allLayers.begin(), allLayers.find (layerOf (region)));
            // The first sample seeds all the minima and maxima with its own values. Starting from
            // zeros, a layer that peaks at -20 dB would show a range up to 0.
            row = { "V" + juce::String (k + 1),
                    velocityRange (region),
                    velocityLayerColour (k, (int) allLayers.size()),
                    before,
                    before,
                    after,
                    after,
                    gain,
                    gain };
        }

        row.minBeforeDb = std::min (row.minBeforeDb, before);
        row.maxBeforeDb = std::max (row.maxBeforeDb, before);
        row.minAfterDb = std::min (row.minAfterDb, after);
        row.maxAfterDb = std::max (row.maxAfterDb, after);
        row.minGainDb = std::min (row.minGainDb, gain);
        row.maxGainDb = std::max (row.maxGainDb, gain);
        preview.neededGainDb = std::max (preview.neededGainDb, gain);
    }

    // The map is sorted by layer, so the rows come out softest first.
    for (auto& [layer, row] : rows)
        preview.rows.push_back (std::move (row));

    preview.ready = true;
    return preview;
}

NormalizeGainBox normalizeGainBox (const NormalizePreview& preview, double gainLimitDb, bool czech)
{
    if (! preview.ready)
        return { pickDialogText (czech, u8"Nelze normalizovat: ", "Cannot normalize: ") + preview.error, true };

    const auto needed = formatSignedDb (preview.neededGainDb) + " dB";

    // Needing 7.3 dB with a limit of 6 ends up here, with +7,3 dB in the warning and again in the
    // text that offers to allow it.
    if (! normalizeAllowed (preview, gainLimitDb))
        return { pickDialogText (czech, u8"Samply jsou tiché a potřebují zesílit o ", "The samples are quiet and need ")
                     + needed + pickDialogText (czech, u8", víc než bezpečných ", ", more than the safe ")
                     + formatPlainDb (gainLimitDb)
                     + pickDialogText (czech, u8" dB. U tichých nahrávek je to v pořádku, zesílí se i šum.",
                                       " dB. Fine for quiet recordings; noise is raised too."),
                 true, true, pickDialogText (czech, u8"Povolit ", "Allow ") + needed };

    return { (preview.neededGainDb >= 0.0 ? pickDialogText (czech, u8"Zesílení až ", "Gain up to ")
                                          : pickDialogText (czech, u8"Zeslabení ", "Reduction "))
                 + needed
                 + pickDialogText (czech, u8" · žádný sample nebude oříznutý (clipping).", u8" · no sample will clip."),
             false };
}

bool normalizeAllowed (const NormalizePreview& preview, double gainLimitDb)
{
    // The tolerance keeps a gain that equals the limit from failing over rounding in the dB
    // conversion.
    return preview.ready && preview.neededGainDb <= gainLimitDb + limitTolerance;
}

double naturalPeakDb (const ZevuraVegion& region, double filePeak)
{
    // The file's peak alone leaves out the region's compensation: a peak of 0.5 with +4 dB of
    // compensation counts as about -2 dB.
    return toDecibels (filePeak) + region.levelCompensationDb;
}

bool isQuieterThanSofterLayer (double louderLayerDb, double softerLayerDb)
{
    // A difference of exactly 1 dB still passes: -10 against -9 is false, -10.5 against -9 is
    // true.
    return louderLayerDb - softerLayerDb < -quieterKeyDb;
}

std::optional<juce::String> layerOrderWarning (const juce::Array<ZevuraVegion>& regions,
                                               const NormalizeAnalysis& analysis, const std::vector<bool>& mask,
                                               NormalizeMode mode, bool czech)
{
    // Answered before the size check, since this warning depends on the mode alone and needs no
    // analysis.
    if (mode == NormalizeMode::eachVelocityLayer)
        return pickDialogText (
            czech, u8"Tento režim srovná vrstvy na stejnou hlasitost – rozdíl mezi slabou a silnou hrou zmizí.",
            u8"This mode levels all layers – the difference between soft and hard playing disappears.");

    if (! fits (regions, analysis, mask))
        return std::nullopt;

    std::set<VelocityPair> layerSet;

    for (int i = 0; i < regions.size(); ++i)
        if (! mask[(size_t) i])
            layerSet.insert (layerOf (regions.getReference (i)));

    if (layerSet.size() < 2)
        return std::nullopt;

    const std::vector<VelocityPair> layers (layerSet.begin(), layerSet.end());
    // Peaks are kept per key, because layers sampled on different keys would otherwise be compared
    // on unlike notes.
    std::map<int, std::map<size_t, double>> loudestByKey; // key, then layer index

    for (int i = 0; i < regions.size(); ++i)
    {
        const auto& file = analysis.files[(size_t) i];

        if (mask[(size_t) i] || ! isAudible (file))
            continue;

        const auto& region = regions.getReference (i);
        const auto layer = (size_t) std::distance (layerSet.begin(), layerSet.find (layerOf (region)));
        const auto peakDb = naturalPeakDb (region, file.peak);
        const auto [entry, isNew] = loudestByKey[region.rootKey].try_emplace (layer, peakDb);

        // Several samples may share a key and a layer; the loudest stands for them.
        if (! isNew)
            entry->second = std::max (entry->second, peakDb);
    }

    // Stays at 1000 when no two neighbouring layers share a key, which then passes the check below
    // as no problem.
    auto smallestMean = 1000.0;
    size_t layerOfSmallest = 0;
    std::optional<int> quieterKey;

    // Each layer is compared with the next softer one only, over the keys that both have. Layers
    // at -20 and -18 dB on one key and at -20 and -16 on another differ by 2 and 4, a mean of 3,
    // which is just enough for evenLayersDb.
    for (size_t j = 1; j < layers.size(); ++j)
    {
        double sum = 0.0;
        int count = 0;

        for (const auto& [key, peaks] : loudestByKey)
        {
            const auto upper = peaks.find (j), lower = peaks.find (j - 1);

            if (upper == peaks.end() || lower == peaks.end())
                continue;

            const auto difference = upper->second - lower->second;
            sum += difference;
            ++count;

            // Only the first such key is named. Pairs run from soft to loud and keys upwards, so
            // it is the lowest key of the softest pair affected.
            if (isQuieterThanSofterLayer (upper->second, lower->second) && ! quieterKey)
                quieterKey = key;
        }

        if (count > 0 && sum / count < smallestMean)
        {
            smallestMean = sum / count;
            layerOfSmallest = j;
        }
    }

    if (smallestMean >= evenLayersDb && ! quieterKey)
        return std::nullopt;

    juce::String text;

    if (smallestMean < evenLayersDb)
    {
        auto mean = formatSignedDb (smallestMean);

        // The sentence already says louder, so a plus is dropped; a minus stays, since it turns
        // the meaning.
        if (mean.startsWithChar ('+'))
            mean = mean.substring (1);

        // layerOfSmallest is the zero-based index of the louder layer, so index 1 reads as V2,
        // compared with V1.
        text = pickDialogText (czech, u8"Silnější vrstva V", "Louder layer V") + juce::String (layerOfSmallest + 1)
               + pickDialogText (czech, u8" je v průměru jen o ", " is on average only ") + mean
               + pickDialogText (czech, u8" dB hlasitější než V", " dB louder than V") + juce::String (layerOfSmallest);
    }

    // Continues the sentence when the mean was reported, or else starts one of its own.
    if (quieterKey)
        text += (text.isEmpty() ? pickDialogText (czech, u8"Silnější vrstva", "A louder layer")
                                : pickDialogText (czech, u8" a", " and"))
                + pickDialogText (czech, u8" na klávese ", " on key ") + noteName (*quieterKey)
                + pickDialogText (czech, u8" je dokonce tišší", " is even quieter");

    return text
           + pickDialogText (czech, u8". Normalizace to neopraví – zvaž přenahrání (na živé mapě červená tečka).",
                             u8". Normalizing cannot fix this – consider re-recording (red dot on the live map).");
}

juce::String normalizeUndoLabel (int count, bool czech)
{
    return pickDialogText (czech, u8"Normalizace – ", u8"Normalize – ") + juce::String (count)
           + pickDialogText (czech, u8" samplů", " samples");
}

int normalizeProcessCount (const NormalizeAnalysis& analysis, const std::vector<bool>& mask)
{
    int count = 0;

    for (size_t i = 0; i < mask.size() && i < analysis.files.size(); ++i)
        count += ! mask[i] && ! analysis.files[i].silent ? 1 : 0;

    return count;
}

juce::String normalizeProgressText (const juce::String& phase, int done, int total, bool czech)
{
    auto name = phase;

    // The phase names are matched exactly, and a phase other than these two reads as the result
    // check. In English the phase is shown as it came, as in "Analysis: 3 / 12".
    if (czech)
        name = phase == "Analysis"     ? juce::String (u8"Měřím hlasitost")
               : phase == "Processing" ? juce::String (u8"Zpracovávám")
                                       : juce::String (u8"Kontroluji výsledek");

    return name + ": " + juce::String (done) + " / " + juce::String (total);
}
} // namespace qelo
