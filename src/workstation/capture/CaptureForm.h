#pragma once

#include "tools/VelocityRangeEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qelo
{
/** A bar-style slider without a text box: its range, step, value (set without notification), name and
    the suffix of its value text. A drag of 150 px sweeps the whole range. */
void setupSlider (juce::Slider& slider, double minimum, double maximum, double interval, double value,
                  const juce::String& name, const juce::String& suffix);

/** A slider of MIDI notes 0..127 that shows its value as a note name, 60 being "C3". A click types a
    note (`noteFromText`: "F#4", "Bb2", "60"; anything else leaves the value); a drag moves it from where
    it is, one semitone every few pixels. */
void setupMidiNote (juce::Slider& slider, int defaultNote, const juce::String& name);

/** What a capture form holds, as plain values. */
struct CaptureFormValues
{
    int startNote = 36;
    int endNote = 84;
    int keyStep = 3; ///< Semitones from one captured key to the next.
    double noteLengthSeconds = 1.6;
    double tailSeconds = 0.85;
    int layerCount = 4;
    juce::Array<VelocityBand> bands = makeEvenVelocityBands (4);

    bool operator== (const CaptureFormValues&) const = default;
};

/** The controls that both capture forms have, the VST3 one and the hardware one: key range and step,
    note length, release tail, the number of velocity layers and the editor of their bands. Each form is
    one of these; the Capture settings panel shows the one of the current source in the same rows, and the
    velocity layers page its editor. Message thread only. */
class CaptureForm
{
public:
    explicit CaptureForm (const CaptureFormValues& initial);

    juce::Slider startNoteSlider, endNoteSlider, keyStepSlider, noteLengthSlider, tailSlider;
    juce::ComboBox layerCountCombo; ///< Item ids 1..8, one for each layer count.
    VelocityRangeEditor velocityEditor;

    /** The rounded slider values, the selected layer count (at least 1) and the bands. */
    CaptureFormValues getValues() const;

    /** Everything, without notification. A key range given upside down is shown the right way up, as it
        is recorded. */
    void setValues (const CaptureFormValues& values);

    const juce::Array<VelocityBand>& getBands() const { return velocityEditor.getBands(); }

    /** Called when a slider moves. */
    std::function<void()> onSliderMoved;

    /** Called with the reason when a typed key was refused: not a note, or a range turned upside down.
        The form is then unchanged. */
    std::function<void (const juce::String& reason)> onKeyRefused;

    /** Called when the user has picked a layer count, after the bands have followed it. */
    std::function<void()> onLayerCountPicked;

    /** Called after every change of the bands that the user made in the editor or through the layer count,
        never after `setValues`. */
    std::function<void()> onBandsEdited;

    /** Value texts in the language: seconds, semitones, layer counts. */
    void applyValueFormats (bool czech);

    void setEnabled (bool enabled);

    /** Every control, for the owner to add and the layout to place. */
    std::vector<juce::Component*> controls();

private:
    double typedKey (juce::Slider& slider, const juce::String& text);
    void keepRangeUpright (juce::Slider& moved);

    bool czech = false;

    JUCE_DECLARE_NON_COPYABLE (CaptureForm)
};
} // namespace qelo
