/*
 * Computes everything the layer mixer shows and changes, as free functions that keep no state. A
 * layer is an index into the list from mixLayersOf, which the functions rebuild from the regions
 * they receive, and isInMixLayer decides which regions belong to it. Functions that alter gains
 * return a changed copy, so the caller decides whether it becomes an edit or is just listened to.
 * A level that is not known travels as NaN until a caller tests for it. The rest turns values into
 * text and a rectangle into the mixer's layout.
 */
#include "workstation/editing/LayerMix.h"

#include "core/Utf8.h"

#include <cmath>
#include <limits>
#include <set>

namespace qelo
{
namespace
{
// NaN survives addition, so effectiveLayerLevel can add a gain without testing first;
// autoBalancedRegions and layerRmsText catch it with std::isfinite.
constexpr double notMeasured = std::numeric_limits<double>::quiet_NaN();

float clampRegionGain (double gainDb)
{
    return juce::jlimit (regionGainMinimumDb, regionGainMaximumDb, static_cast<float> (gainDb));
}

juce::String withDecimalComma (juce::String text, Language language)
{
    return language == Language::czech ? text.replaceCharacter ('.', ',') : text;
}

/** Rounded to one decimal, so that a value just below zero does not read "-0.0". */
double toOneDecimal (double value)
{
    const auto rounded = std::round (value * 10.0) / 10.0;
    // std::round keeps the sign: -0.04 becomes -0.0, which this replaces with a plain 0.0.
    return std::abs (rounded) < 0.05 ? 0.0 : rounded;
}

/** Up to `wanted` of what is left of `length`, never negative. */
int upTo (int wanted, int length)
{
    return std::max (0, std::min (wanted, length));
}
} // namespace

// Layers past the maximum are cut off the end. Their regions then belong to no numbered layer, but
// masterLayer still includes them.
std::vector<VelocityLayer> mixLayersOf (const juce::Array<ZevuraVegion>& regions)
{
    auto layers = collectVelocityLayers (regions);

    if (layers.size() > (size_t) maximumMixLayers)
        layers.resize ((size_t) maximumMixLayers);

    return layers;
}

bool isInMixLayer (const ZevuraVegion& region, const std::vector<VelocityLayer>& layers, int layer)
{
    // Tested before the range check, so the master matches every region even when the list is
    // empty.
    if (layer == masterLayer)
        return true;

    if (layer < 0 || layer >= (int) layers.size())
        return false;

    // Both limits must be equal; overlap is not enough. A region of 1 to 63 is not in a layer of 1
    // to 64.
    return region.velocityLow == layers[(size_t) layer].first && region.velocityHigh == layers[(size_t) layer].second;
}

// A plain mean of the dB values: gains of -2 and +4 give 1. Without a matching region it is 0, so
// there is no division by zero.
double layerAverageGain (const juce::Array<ZevuraVegion>& regions, int layer)
{
    const auto layers = mixLayersOf (regions);
    double sum = 0.0;
    int count = 0;

    for (const auto& region : regions)
        if (isInMixLayer (region, layers, layer))
        {
            sum += region.gainDb;
            ++count;
        }

    return count > 0 ? sum / count : 0.0;
}

double layerMeasuredLevel (const juce::Array<ZevuraVegion>& regions, int layer, const MeasuredLevelLookup& measured)
{
    const auto layers = mixLayersOf (regions);

    if (layer < 0 || layer >= (int) layers.size() || ! measured)
        return notMeasured;

    double sum = 0.0;
    int count = 0;

    for (const auto& region : regions)
    {
        if (! isInMixLayer (region, layers, layer))
            continue;

        const auto level = measured (region.wav.getFullPathName());

        // One unmeasured sample makes the whole layer unknown, as a mean over the others would
        // shift once the missing level arrived.
        if (! level.has_value())
            return notMeasured;

        sum += *level;
        ++count;
    }

    return count > 0 ? sum / count : notMeasured;
}

// Both means run over the same regions, so their sum equals the mean of each region's level plus
// its own gain.
double effectiveLayerLevel (const juce::Array<ZevuraVegion>& regions, int layer, const MeasuredLevelLookup& measured)
{
    return layerMeasuredLevel (regions, layer, measured) + layerAverageGain (regions, layer);
}

double faderPosition (const juce::Array<ZevuraVegion>& regions, int layer)
{
    // The mean can lie beyond the fader's travel, so this is for display; applyLayerLevel works
    // from the unlimited mean.
    return juce::jlimit (faderMinimumDb, faderMaximumDb, layerAverageGain (regions, layer));
}

// Shifts the layer by one common amount, which keeps the differences between its regions until one
// reaches a gain limit. With gains of -2 and +4 the mean is 1; a fader value of 3 adds 2 and gives
// 0 and +6, limits permitting. The shift is measured from `base`, so repeated calls with the same
// `base` do not add up.
juce::Array<ZevuraVegion> applyLayerLevel (const juce::Array<ZevuraVegion>& base, int layer, double faderValue)
{
    auto after = base;
    const auto layers = mixLayersOf (base);
    const auto delta = static_cast<float> (faderValue - layerAverageGain (base, layer));

    for (auto& region : after)
        if (isInMixLayer (region, layers, layer))
            region.gainDb = clampRegionGain (region.gainDb + delta);

    return after;
}

juce::Array<ZevuraVegion> listeningRegions (const juce::Array<ZevuraVegion>& regions, const LayerFlags& mute,
                                            const LayerFlags& solo)
{
    const auto layers = mixLayersOf (regions);
    const auto count = (int) layers.size();
    auto anySolo = false, anyMute = false;

    // Flags beyond the present layer count are ignored; otherwise a solo left on a layer that is
    // gone would silence all the others.
    for (int i = 0; i < count; ++i)
    {
        anySolo = anySolo || solo[(size_t) i];
        anyMute = anyMute || mute[(size_t) i];
    }

    if (! anySolo && ! anyMute)
        return regions;

    auto heard = regions;

    for (auto& region : heard)
        for (int i = 0; i < count; ++i)
            if (isInMixLayer (region, layers, i) && (mute[(size_t) i] || (anySolo && ! solo[(size_t) i])))
                region.gainDb = silencedGainDb;

    return heard;
}

BalanceResult autoBalancedRegions (const juce::Array<ZevuraVegion>& regions, const MeasuredLevelLookup& measured)
{
    const auto count = (int) mixLayersOf (regions).size();

    // With fewer than three layers there is none between the ends to move.
    if (count < 3)
        return { BalanceResult::Outcome::tooFewLayers, regions };

    std::vector<double> levels;

    // All levels are taken before a gain changes, and one unknown level returns the regions
    // untouched.
    for (int i = 0; i < count; ++i)
    {
        const auto level = effectiveLayerLevel (regions, i, measured);

        if (! std::isfinite (level))
            return { BalanceResult::Outcome::notMeasured, regions };

        levels.push_back (level);
    }

    auto after = regions;
    const auto layers = mixLayersOf (regions);
    // First and last by position in the layer list, not by comparing the measured levels.
    const auto softest = levels.front(), loudest = levels.back();

    // The softest and the loudest layer stay where they are; the others go onto the line between them.
    for (int i = 1; i < count - 1; ++i)
    {
        // Equal steps in dB. Levels of -30, -20, -21 and -18 give targets of -26 and -22 for the
        // inner two, so they move by -6 and -1.
        const auto target = softest + (loudest - softest) * i / (count - 1);
        const auto delta = static_cast<float> (target - levels[(size_t) i]);

        for (auto& region : after)
            if (isInMixLayer (region, layers, i))
                region.gainDb = clampRegionGain (region.gainDb + delta);
    }

    return { BalanceResult::Outcome::balanced, after };
}

juce::Array<ZevuraVegion> resetLevelRegions (const juce::Array<ZevuraVegion>& regions)
{
    auto after = regions;

    // Returns to each region's own compensation, not to 0 dB.
    for (auto& region : after)
        region.gainDb = region.levelCompensationDb;

    return after;
}

std::vector<std::pair<int, int>> layerAuditionNotes (const juce::Array<ZevuraVegion>& regions, int key,
                                                     const std::vector<int>& queued)
{
    const auto layers = mixLayersOf (regions);
    std::vector<std::pair<int, int>> notes;

    for (const auto layer : queued)
    {
        if (layer < 0 || layer >= (int) layers.size())
            continue;

        const auto [low, high] = layers[(size_t) layer];
        // The middle of the layer is the fallback: 64 to 127 gives 95. A recorded velocity for
        // this key replaces it, and if several regions have one, the last wins.
        auto velocity = (low + high) / 2;

        for (const auto& region : regions)
            if (isInMixLayer (region, layers, layer) && region.rootKey == key && region.recordedMidiVelocity > 0)
                velocity = region.recordedMidiVelocity;

        // The lower limit matters because a MIDI note-on with velocity 0 means note-off.
        notes.emplace_back (key, juce::jlimit (1, 127, velocity));
    }

    return notes;
}

std::vector<int> mixNoteKeys (const juce::Array<ZevuraVegion>& regions)
{
    // The set drops duplicates and yields the keys in ascending order.
    std::set<int> keys;

    for (const auto& region : regions)
        keys.insert (region.rootKey);

    return { keys.begin(), keys.end() };
}

juce::String faderValueText (double value, Language language)
{
    // The sign is chosen from the rounded value, so 0.04 reads "0.0 dB" without a plus, while 2.5
    // reads "+2.5 dB", or "+2,5 dB" in Czech.
    const auto shown = toOneDecimal (value);
    return withDecimalComma ((shown > 0.05 ? "+" : "") + juce::String (shown, 1) + " dB", language);
}

juce::String layerRmsText (double effectiveLevel, Language language)
{
    // The placeholder bypasses withDecimalComma, which would turn its dots into commas.
    const auto level = std::isfinite (effectiveLevel)
                           ? withDecimalComma (juce::String (toOneDecimal (effectiveLevel), 1), language)
                           : juce::String ("...");
    return juce::String (u8"Ø RMS ") + level + " dB";
}

//==============================================================================
LayerMixLayout layerMixLayout (juce::Rectangle<int> centre, int layerCount)
{
    const auto x = centre.getX(), y = centre.getY(), w = centre.getWidth(), h = centre.getHeight();
    // The side panel takes its share first and the mixer gets the remainder. A centre 1000 wide
    // gives side 470, a mixer of 504 and a side panel of 442.
    const auto side = std::min (w - 2, 470);

    LayerMixLayout layout;
    layout.mixerArea = { x + 13, y + 34, std::max (0, w - 2 - side - 24), std::max (0, h - 47) };
    layout.sidePanel = { x + 15 + (w - 2 - side), y + 34, std::max (0, side - 28), std::max (0, h - 47) };

    // Cut from the top down, so when height runs short the lowest panel shrinks first. All three
    // at full size need 476 px with their gaps.
    auto rest = layout.sidePanel;
    layout.curvePanel = rest.removeFromTop (upTo (230, rest.getHeight()));
    rest.removeFromTop (upTo (10, rest.getHeight()));
    layout.listeningPanel = rest.removeFromTop (upTo (92, rest.getHeight()));
    rest.removeFromTop (upTo (10, rest.getHeight()));
    layout.effectsPanel = rest.removeFromTop (upTo (134, rest.getHeight()));

    const auto curveInner = layout.curvePanel.reduced (10);
    layout.curveButtonRow = curveInner.withTrimmedTop (std::max (0, curveInner.getHeight() - 24));

    const auto mixer = layout.mixerArea;
    // One column more than there are layers, so the division below never meets zero. Three layers
    // in 504 px give (504 - 18) / 4 = 121, limited to 118.
    const auto columns = std::max (0, layerCount) + 1;
    const auto width = juce::jlimit (64, 118, (mixer.getWidth() - 6 * (columns - 1)) / columns);

    for (int i = 0; i < columns; ++i)
    {
        LayerMixColumn column;
        column.columnArea = { mixer.getX() + i * (width + 6), mixer.getY(), width, mixer.getHeight() };

        auto inner = column.columnArea.reduced (6, 8);
        const auto innerWidth = inner.getWidth();
        // The order sets who keeps space in a low column: header, then footer, then buttons. The
        // value box and slider share what remains.
        column.headerArea = inner.removeFromTop (upTo (52, inner.getHeight()));
        column.footerArea = inner.removeFromBottom (upTo (30, inner.getHeight()));
        column.buttonRowArea = inner.removeFromBottom (upTo (22, inner.getHeight()));

        const auto spanTop = column.headerArea.getBottom() + 4;
        const auto spanBottom = std::max (spanTop, column.buttonRowArea.getY() - 6);
        const auto boxWidth = upTo (84, innerWidth);
        const auto boxTop = std::max (spanTop, spanBottom - 24);
        column.valueBoxArea = { inner.getX() + (innerWidth - boxWidth) / 2, boxTop, boxWidth, spanBottom - boxTop };

        // The meter stands 4 px right of a 40 px fader centred in the column. Where that would run past a
        // narrow column, fader and meter move left together and the fader narrows as far as it must.
        const auto sliderHeight = upTo (360, boxTop - 8 - spanTop);
        auto sliderX = inner.getX() + innerWidth / 2 - 20, sliderWidth = 40;

        // At 68 the centred pair just fits: 34 - 20 + 40 + 4 + 10 = 68. The 14 below is the gap
        // plus the meter, so an inner width of 52 leaves a 38 px fader and the meter ends exactly
        // at the edge.
        if (innerWidth < 68)
        {
            sliderWidth = juce::jlimit (0, 40, innerWidth - 14);
            sliderX = inner.getX() + std::max (0, (innerWidth - sliderWidth - 14) / 2);
        }

        column.sliderArea = { sliderX, spanTop, sliderWidth, sliderHeight };
        column.meterArea = { sliderX + sliderWidth + 4, spanTop + 11, 10, std::max (0, sliderHeight - 22) };
        layout.columns.push_back (column);
    }

    return layout;
}

std::array<juce::Rectangle<int>, 3> layerButtonBounds (juce::Rectangle<int> row)
{
    const auto w = row.getWidth();
    // Two gaps of 3 px come off first. The last button takes the rounding remainder: a 64 px row
    // gives 19, 19 and 20.
    const auto third = std::max (0, (w - 6) / 3);
    const auto first = std::min (w, third);

    auto rest = row;
    const auto mute = rest.removeFromLeft (first);
    rest.removeFromLeft (upTo (3, rest.getWidth()));
    const auto solo = rest.removeFromLeft (upTo (third, rest.getWidth()));
    rest.removeFromLeft (upTo (3, rest.getWidth()));
    return { mute, solo, rest };
}

CurveAxis curveAxis (const std::vector<double>& levels)
{
    auto highest = -60.0, lowest = 0.0;

    for (const auto level : levels)
    {
        // The running value must stay the first argument: std::max and std::min return it when the
        // comparison with NaN fails, so an unknown level leaves the limits alone.
        highest = std::max (highest, level);
        lowest = std::min (lowest, level);
    }

    // Leaves at least 3 dB of margin, then moves outward to a multiple of 6. Levels from -30 to
    // -18 give an axis from -12 down to -36.
    return { static_cast<int> (std::ceil ((highest + 3.0) / 6.0)) * 6,
             static_cast<int> (std::floor ((lowest - 3.0) / 6.0)) * 6 };
}
} // namespace qelo
