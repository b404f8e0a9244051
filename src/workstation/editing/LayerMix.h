#pragma once

#include "look/Language.h"
#include "model/ZevuraVegion.h"
#include "workstation/frame/VelocityLayers.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>

/** The decisions of the layer mix: which velocity layers a map has, what their faders show and do, what
    the player hears while layers are muted or soloed, the even loudness rise of auto balance, and where
    the page puts everything. Values in, values out; any thread. */
namespace qelo
{
inline constexpr int maximumMixLayers = 8;
inline constexpr double faderMinimumDb = -36.0, faderMaximumDb = 24.0;
inline constexpr float regionGainMinimumDb = -60.0f, regionGainMaximumDb = 36.0f;
inline constexpr float silencedGainDb = -120.0f; ///< What a muted or not soloed layer plays at.
inline constexpr int masterLayer = -1;           ///< The Total fader: every region.

using LayerFlags = std::array<bool, maximumMixLayers>;

/** The measured RMS level of a WAV in dB, none while it is not measured yet. */
using MeasuredLevelLookup = std::function<std::optional<double> (const juce::String& wavPath)>;

/** The distinct velocity pairs of the regions, softest first, at most the eight softest. */
std::vector<VelocityLayer> mixLayersOf (const juce::Array<ZevuraVegion>& regions);

/** Whether the region belongs to layer `layer` of `layers`; every region belongs to `masterLayer`. */
bool isInMixLayer (const ZevuraVegion& region, const std::vector<VelocityLayer>& layers, int layer);

/** The mean gain of the layer's regions; 0 for a layer without regions. */
double layerAverageGain (const juce::Array<ZevuraVegion>& regions, int layer);

/** The mean measured level of the layer's files; NaN when the index is no layer, the layer is empty or
    one of its files is not measured yet. */
double layerMeasuredLevel (const juce::Array<ZevuraVegion>& regions, int layer, const MeasuredLevelLookup& measured);

/** The loudness of a layer after its fader: measured level plus average gain; NaN while not measured. */
double effectiveLayerLevel (const juce::Array<ZevuraVegion>& regions, int layer, const MeasuredLevelLookup& measured);

/** What a fader shows: the layer's average gain, kept within the fader's range. */
double faderPosition (const juce::Array<ZevuraVegion>& regions, int layer);

/** A copy of `base` in which the layer's gains moved together so that their average is `faderValue`;
    each gain stays within -60 .. +36 dB. */
juce::Array<ZevuraVegion> applyLayerLevel (const juce::Array<ZevuraVegion>& base, int layer, double faderValue);

/** What the player gets while listening: muted layers, and while any layer is soloed every other layer,
    at -120 dB. Without a muted or soloed layer the regions are returned as they are. */
juce::Array<ZevuraVegion> listeningRegions (const juce::Array<ZevuraVegion>& regions, const LayerFlags& mute,
                                            const LayerFlags& solo);

/** Auto balance: the regions with the inner layers moved onto the even rise between the softest and the
    loudest layer, or why not. */
struct BalanceResult
{
    enum class Outcome
    {
        balanced,
        tooFewLayers,
        notMeasured
    };

    Outcome outcome = Outcome::balanced;
    juce::Array<ZevuraVegion> regions;
};

BalanceResult autoBalancedRegions (const juce::Array<ZevuraVegion>& regions, const MeasuredLevelLookup& measured);

/** Every gain back to the level compensation that normalising gave its region. */
juce::Array<ZevuraVegion> resetLevelRegions (const juce::Array<ZevuraVegion>& regions);

/** One audition note per layer: the key and the velocity that the layer was recorded with on that key, else
    the middle of its range. `layers` are the layer indices to play, in order. */
std::vector<std::pair<int, int>> layerAuditionNotes (const juce::Array<ZevuraVegion>& regions, int key,
                                                     const std::vector<int>& layers);

/** The distinct root keys, lowest first. */
std::vector<int> mixNoteKeys (const juce::Array<ZevuraVegion>& regions);

/** A fader value as its box shows it: one decimal, a sign above +0.05, " dB"; a decimal comma in Czech. */
juce::String faderValueText (double value, Language language);

/** The footer of a layer column: "Ø RMS", the effective level or "..." while not measured, " dB". */
juce::String layerRmsText (double effectiveLevel, Language language);

//==============================================================================
/** Where one column of the mixer puts its parts. */
struct LayerMixColumn
{
    juce::Rectangle<int> columnArea, headerArea, sliderArea, meterArea, valueBoxArea, buttonRowArea, footerArea;
};

/** The page inside the centre area: the mixer with one column per layer and the Total column last, and
    the side panel with the curve, listening and effects panels. */
struct LayerMixLayout
{
    juce::Rectangle<int> mixerArea, sidePanel, curvePanel, listeningPanel, effectsPanel, curveButtonRow;
    std::vector<LayerMixColumn> columns;
};

LayerMixLayout layerMixLayout (juce::Rectangle<int> centre, int layerCount);

/** The M, S and N buttons of a column's button row. */
std::array<juce::Rectangle<int>, 3> layerButtonBounds (juce::Rectangle<int> buttonRow);

/** The loudness curve's vertical axis: 6 dB steps with at least 3 dB of room above and below. */
struct CurveAxis
{
    int top = 0, bottom = 0;
};

CurveAxis curveAxis (const std::vector<double>& levels);
} // namespace qelo
