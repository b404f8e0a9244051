/*
 * Holds the controls of one capture form, keeps them consistent with each other and converts them
 * to and from CaptureFormValues. A slider moved by the user first passes keepRangeUpright and then
 * reaches the owner through onSliderMoved, while typed key text is judged by typedKey before it
 * becomes a value. Code sets values without notification, so those changes skip that path and
 * setValues sorts the key range itself. applyValueFormats has to run again after a change of
 * language, since the value texts keep the language they were made with.
 */
#include "workstation/capture/CaptureForm.h"

#include "model/NoteNames.h"
#include "workstation/capture/CaptureFormText.h"

namespace qelo
{
namespace
{
constexpr int maxLayers = 8;
constexpr int sweepPixels = 150;
constexpr int pixelsPerSemitone = 6;
} // namespace

void setupSlider (juce::Slider& slider, double minimum, double maximum, double interval, double value,
                  const juce::String& name, const juce::String& suffix)
{
    slider.setSliderStyle (juce::Slider::LinearBar);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setRange (minimum, maximum, interval);
    slider.setValue (value, juce::dontSendNotification);
    slider.setMouseDragSensitivity (sweepPixels);

    if (slider.getTextValueSuffix() != suffix)
        slider.setTextValueSuffix (suffix);

    slider.setName (name);
}

void setupMidiNote (juce::Slider& slider, int defaultNote, const juce::String& name)
{
    setupSlider (slider, 0.0, highestMidiNote, 1.0, defaultNote, name, {});
    slider.textFromValueFunction = [] (double value) { return noteName (juce::roundToInt (value)); };
    // Text that is no note gives back the current value, so the slider stays where it is. The
    // function refers to the slider it is stored in, which must therefore keep its address.
    slider.valueFromTextFunction = [&slider] (const juce::String& text)
    { return (double) noteFromText (text).value_or (juce::roundToInt (slider.getValue())); };

    // Across a bar of a hundred pixels a jump to the mouse would skip keys.
    slider.setSliderSnapsToMousePosition (false);
    // Replaces the 150 pixels that setupSlider chose: 127 * 6 = 762 pixels now sweep the keyboard,
    // six for each semitone.
    slider.setMouseDragSensitivity (highestMidiNote * pixelsPerSemitone);

    // The look paints the value on the bar; its box shows only while a note is typed.
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colours::transparentBlack);
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    slider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 0, 0);
    // setupSlider set the value before the note-name function existed, so the text is made anew
    // here.
    slider.updateText();
}

CaptureForm::CaptureForm (const CaptureFormValues& initial)
{
    setupMidiNote (startNoteSlider, initial.startNote, "START");
    setupMidiNote (endNoteSlider, initial.endNote, "END");
    setupSlider (keyStepSlider, 1.0, widestKeyStepSemitones, 1.0, initial.keyStep, "STEP", " st");
    setupSlider (noteLengthSlider, 0.1, 12.0, 0.05, initial.noteLengthSeconds, "NOTE", " s");
    setupSlider (tailSlider, 0.0, 12.0, 0.05, initial.tailSeconds, "TAIL", " s");

    // The item id is the layer count itself, which lets getValues read the count straight from the
    // selected id.
    for (int count = 1; count <= maxLayers; ++count)
        layerCountCombo.addItem (layerCountText (false, count), count);

    layerCountCombo.setSelectedId (initial.layerCount, juce::dontSendNotification);
    // The bands go in before onChange is assigned, so the initial values do not count as an edit.
    velocityEditor.setBands (initial.bands, initial.layerCount);
    velocityEditor.onChange = [this]
    {
        if (onBandsEdited)
            onBandsEdited();
    };

    // Replaces the parser from setupMidiNote, which drops unreadable text silently, with one that
    // knows the other end of the range and can report why it refused.
    for (auto* slider : { &startNoteSlider, &endNoteSlider })
        slider->valueFromTextFunction = [this, slider] (const juce::String& text) { return typedKey (*slider, text); };

    for (auto* slider : { &startNoteSlider, &endNoteSlider, &keyStepSlider, &noteLengthSlider, &tailSlider })
        slider->onValueChange = [this, slider]
        {
            // Runs before the callback, so that an owner calling getValues from it reads a range
            // in order.
            keepRangeUpright (*slider);

            if (onSliderMoved)
                onSliderMoved();
        };

    layerCountCombo.onChange = [this]
    {
        // The editor follows first, so onLayerCountPicked finds bands that match the new count.
        velocityEditor.setLayerCount (layerCountCombo.getSelectedId());

        if (onLayerCountPicked)
            onLayerCountPicked();
    };
}

CaptureFormValues CaptureForm::getValues() const
{
    // A combo box without a selection reports id 0, which is read as one layer.
    return { .startNote = juce::roundToInt (startNoteSlider.getValue()),
             .endNote = juce::roundToInt (endNoteSlider.getValue()),
             .keyStep = juce::roundToInt (keyStepSlider.getValue()),
             .noteLengthSeconds = noteLengthSlider.getValue(),
             .tailSeconds = tailSlider.getValue(),
             .layerCount = std::max (1, layerCountCombo.getSelectedId()),
             .bands = getBands() };
}

// Judges typed text against the other end of the range. With the end at 84, "60" typed as the
// start is accepted and "90" is refused: the reason goes to onKeyRefused and the slider's present
// value is returned, so nothing moves.
double CaptureForm::typedKey (juce::Slider& slider, const juce::String& text)
{
    const auto isFirstKey = &slider == &startNoteSlider;
    const auto other = juce::roundToInt ((isFirstKey ? endNoteSlider : startNoteSlider).getValue());
    const auto key = noteFromText (text);

    if (const auto refusal = typedKeyRefusal (czech, text, key, isFirstKey, other); refusal.isNotEmpty())
    {
        if (onKeyRefused)
            onKeyRefused (refusal);

        return slider.getValue();
    }

    // A missing key was refused above, so the optional holds a value here.
    return *key;
}

void CaptureForm::keepRangeUpright (juce::Slider& moved)
{
    // A drag past the other end stops there: an upside-down range would record other keys than it shows.
    if (startNoteSlider.getValue() <= endNoteSlider.getValue())
        return;

    // The moved end takes the value of the resting one: a start dragged to 90 with the end at 84
    // becomes 84. This runs inside the slider's own onValueChange, so a notification would call it
    // again.
    if (&moved == &startNoteSlider)
        startNoteSlider.setValue (endNoteSlider.getValue(), juce::dontSendNotification);
    else if (&moved == &endNoteSlider)
        endNoteSlider.setValue (startNoteSlider.getValue(), juce::dontSendNotification);
}

void CaptureForm::setValues (const CaptureFormValues& values)
{
    // keepRangeUpright does not run for silent changes, so the ends are sorted here: 84 and 36
    // become start 36 and end 84.
    startNoteSlider.setValue (std::min (values.startNote, values.endNote), juce::dontSendNotification);
    endNoteSlider.setValue (std::max (values.startNote, values.endNote), juce::dontSendNotification);
    keyStepSlider.setValue (values.keyStep, juce::dontSendNotification);
    noteLengthSlider.setValue (values.noteLengthSeconds, juce::dontSendNotification);
    tailSlider.setValue (values.tailSeconds, juce::dontSendNotification);
    layerCountCombo.setSelectedId (std::max (1, values.layerCount), juce::dontSendNotification);
    velocityEditor.setBands (values.bands, values.layerCount);
}

void CaptureForm::applyValueFormats (bool inCzech)
{
    // Kept for typedKey, which words its refusals in this language.
    czech = inCzech;
    velocityEditor.setCzech (czech);

    // The functions set below append the unit themselves; a suffix left from the constructor would
    // show it twice, as in "1.6 s s".
    for (auto* slider : { &keyStepSlider, &noteLengthSlider, &tailSlider })
        if (slider->getTextValueSuffix().isNotEmpty())
            slider->setTextValueSuffix ({});

    for (auto* slider : { &noteLengthSlider, &tailSlider })
        slider->textFromValueFunction = [czech = czech] (double value) { return secondsValueText (czech, value); };

    keyStepSlider.textFromValueFunction = [czech = czech] (double value) { return semitoneValueText (czech, value); };

    for (auto* slider : { &keyStepSlider, &noteLengthSlider, &tailSlider })
    {
        // A new text function does not change the text already made. The repaint is for the bar,
        // where the value is drawn.
        slider->updateText();
        slider->repaint();
    }

    // Read first: a combo box counts its item as selected only while it shows that item's text.
    const auto selected = layerCountCombo.getSelectedId();

    for (int count = 1; count <= maxLayers; ++count)
        if (layerCountCombo.indexOfItemId (count) >= 0)
            layerCountCombo.changeItemText (count, layerCountText (czech, count));

    // The box still shows the old wording after changeItemText. Setting the text that the item now
    // has renews it and keeps that item selected.
    if (selected > 0)
        layerCountCombo.setText (layerCountText (czech, selected), juce::dontSendNotification);
}

void CaptureForm::setEnabled (bool enabled)
{
    for (auto* control : controls())
        control->setEnabled (enabled);
}

std::vector<juce::Component*> CaptureForm::controls()
{
    return { &startNoteSlider, &endNoteSlider,   &keyStepSlider, &noteLengthSlider,
             &tailSlider,      &layerCountCombo, &velocityEditor };
}
} // namespace qelo
