#pragma once

#include "look/Language.h"
#include "model/CapturePlan.h"

#include <juce_graphics/juce_graphics.h>

/** The texts and geometry of the capture forms, as plain functions of values. Any thread. */
namespace qelo
{
/** "1.6 s", "0.85 s", "2.0 s"; Czech with a decimal comma. */
juce::String secondsValueText (bool czech, double seconds);

/** "1 semitone", "3 semitones"; Czech "1 půltón", "3 půltóny", "7 půltónů". */
juce::String semitoneValueText (bool czech, double semitones);

/** "1 layer", "4 layers"; Czech "1 vrstva", "4 vrstvy", "5 vrstev". */
juce::String layerCountText (bool czech, int count);

/** The selected-layer choice of a band: "V2  32-63". */
juce::String layerChoiceText (int layer, const VelocityBand& band);

/** Why a typed key cannot be the first key (`isFirstKey`) or the last key of the range whose other end is
    `otherKey`: not a note, or a range turned upside down. `key` is what the text was read as. Empty when
    it can. */
juce::String typedKeyRefusal (bool czech, const juce::String& typed, std::optional<int> key, bool isFirstKey,
                              int otherKey);

/** One line that sums up what a plan records: its take count, its order and its round robin. */
juce::String capturePlanSummaryText (const CapturePlan& plan, Language language);

//==============================================================================
// The Capture settings panel: seven labelled rows, then the option toggles.

inline constexpr int captureFormRowCount = 7;
inline constexpr int captureFormToggleCount = 4;

/** The label of a row, by language. */
juce::String captureFormRowLabel (int row, Language language);

/** The control area of a row in a panel of these bounds. */
juce::Rectangle<int> captureFormRowBounds (juce::Rectangle<int> panel, int row);

/** The edit-layers button at the right end of the velocity layers row. */
juce::Rectangle<int> editLayersButtonBounds (juce::Rectangle<int> panel);

/** The tooltip of the edit-layers button. */
juce::String editLayersTooltip (Language language);

/** Where the option toggle `index` goes: trim, auto loop, normalise, fast capture. */
juce::Rectangle<int> captureFormToggleBounds (juce::Rectangle<int> panel, int index);

/** Whether a row or a toggle of that panel fits inside it, with 2 px to spare. */
bool fitsCapturePanel (juce::Rectangle<int> panel, juce::Rectangle<int> area);

/** What the panel's painter needs to know. */
struct CaptureSettingsLook
{
    Language language = Language::english;
    bool collapsed = false;
    bool hardwareSource = false;
    bool layersPageShown = false; ///< The velocity layers page is the current view.
};

/** Paints the row labels, the VST3 output placeholder, the dash between the key sliders and the
    edit-layers button of the panel; the frame, the header and the controls are painted elsewhere.
    Message thread only. */
void paintCaptureSettings (juce::Graphics& g, juce::Rectangle<int> panel, const CaptureSettingsLook& look);
} // namespace qelo
