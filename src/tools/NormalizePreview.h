#pragma once

#include "samples/normalize/Normalize.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

/** What the normalisation dialog decides and says, as plain functions of the regions, their measured
    levels and the user's choices, so that the dialog only shows it. Any thread; the dialog calls them on
    the message thread. */
namespace qelo
{
/** What the dialog normalises. The numbers are those of its scope buttons. */
enum class NormalizeScope
{
    wholeInstrument = 1,
    selectedSample = 2,
    selectedLayer = 3
};

/** The owner counts from 0 (instrument, sample, layer); without a valid selection it is the instrument. */
NormalizeScope scopeFromOwner (int initialScope, int selectedRegion, int regionCount);

/** A dB value as the dialog writes it: tenths, a decimal comma, "+" above 0 and U+2212 below. */
juce::String formatSignedDb (double db);

/** A limit as a plain number with a point and no trailing zeros: 18, 21.5. */
juce::String formatPlainDb (double db);

/** The gain limit after Allow: the needed gain rounded up to the next 0.5 dB, plus 0.5 dB. */
double allowedGainLimitDb (double neededGainDb);

/** The Czech text when `czech`, else the English one. */
inline juce::String pickDialogText (bool czech, const char8_t* czechText, const char* english)
{
    return czech ? juce::String (czechText) : juce::String (english);
}

inline juce::String pickDialogText (bool czech, const char8_t* czechText, const char8_t* english)
{
    return juce::String (czech ? czechText : english);
}

/** The regions that a run leaves alone: those the user excluded, plus what the scope leaves out. All true
    when `excluded` does not have one flag for each region. */
std::vector<bool> normalizeExclusionMask (const juce::Array<ZevuraVegion>& regions, const std::vector<bool>& excluded,
                                          NormalizeScope scope, int selectedRegion);

/** A sample that the review list shows, and whether it starts excluded and may be included. */
struct NormalizeReviewRow
{
    int region = 0;
    juce::String label;
    bool excluded = false;
    bool canInclude = false;
};

/** One row for every unreadable, silent, clipped or outlying file, in region order. */
std::vector<NormalizeReviewRow> normalizeReviewRows (const juce::Array<ZevuraVegion>& regions,
                                                     const NormalizeAnalysis& analysis, bool czech);

/** The exclusion flags that the review list starts with. */
std::vector<bool> defaultExclusions (const juce::Array<ZevuraVegion>& regions, const NormalizeAnalysis& analysis);

/** One velocity layer of the level meters. */
struct NormalizeMeterRow
{
    juce::String name;  ///< "V" and the layer's number.
    juce::String range; ///< Velocity low and high.
    juce::Colour colour;
    double minBeforeDb = 0.0, maxBeforeDb = 0.0;
    double minAfterDb = 0.0, maxAfterDb = 0.0;
    double minGainDb = 0.0, maxGainDb = 0.0;
};

/** What a plan means for the meters and the gain box. */
struct NormalizePreview
{
    bool ready = false; ///< A plan was made.
    juce::String error; ///< The engine's reason when not.
    std::vector<NormalizeMeterRow> rows;
    double neededGainDb = -1000.0; ///< The largest planned gain.
};

/** Plans with a limit so high that the gain actually needed shows. Reads no audio. */
NormalizePreview previewNormalize (const juce::Array<ZevuraVegion>& regions, const NormalizeAnalysis& analysis,
                                   const std::vector<bool>& mask, const NormalizeSettings& settings);

/** The text of the gain box, and whether it warns. */
struct NormalizeGainBox
{
    juce::String text;
    bool warning = false;
    bool offersAllow = false;
    juce::String allowText;
};

NormalizeGainBox normalizeGainBox (const NormalizePreview& preview, double gainLimitDb, bool czech);

/** True when a run may start with this limit. */
bool normalizeAllowed (const NormalizePreview& preview, double gainLimitDb);

/** How loud a take was played, from its file's peak: a take levelled when it was recorded carries the
    gain that undoes it, and the order of the layers is a property of the playing, not of the files. */
double naturalPeakDb (const ZevuraVegion& region, double filePeak);

/** True when a louder layer's take was played more than 1 dB quieter than the softer layer's on the same
    key, both as naturalPeakDb() gives them. The order warning names the first such key; the recording map's
    dip marks should follow the same rule, so that the red dot that the warning points to is there. */
bool isQuieterThanSofterLayer (double louderLayerDb, double softerLayerDb);

/** The warning that louder velocity layers are not louder, or nothing. Compares the loudest take of every
    key between neighbouring layers. Mode 1 levels the layers, so it says that instead. */
std::optional<juce::String> layerOrderWarning (const juce::Array<ZevuraVegion>& regions,
                                               const NormalizeAnalysis& analysis, const std::vector<bool>& mask,
                                               NormalizeMode mode, bool czech);

/** The undo label of a run that changes `count` samples. */
juce::String normalizeUndoLabel (int count, bool czech);

/** The regions that a run changes: neither masked nor silent. */
int normalizeProcessCount (const NormalizeAnalysis& analysis, const std::vector<bool>& mask);

/** The progress line for one report of the engine. */
juce::String normalizeProgressText (const juce::String& phase, int done, int total, bool czech);
} // namespace qelo
