#pragma once

#include "start/StartLayout.h"
#include "start/StartScreen.h"

namespace qelo
{
/** The new-project form: preset tiles, sound source, dynamics and preset details. Every edit lands in a
    working copy of the selected preset; the tiles always show the stored ones. Message thread only. */
class StartScreen::Form final : public juce::Component
{
public:
    explicit Form (StartScreen& screen);
    ~Form() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    startlayout::FormLayout computeLayout (int width) const;

    /** A fresh request with the form's part of it. */
    NewProjectRequest& fillRequest (NewProjectRequest& out) const;

    /** Reloads the stored preset with that id, dropping the edits of the working copy. */
    void selectPreset (const juce::String& id);
    void loadPresetIntoForm();
    void applyDetailEdits();
    void updateSourceControls();
    void setHardwareSource (bool hardware);

    void askPresetName();
    /** What the name question answered: 1 for Save. */
    void onPresetNameEntered (int result, const juce::String& enteredName);
    void deleteSelectedPreset();
    void refreshPresets();

    const juce::Array<InstrumentPreset>& getPresets() const { return presets; }
    const InstrumentPreset& getPreset() const { return preset; }
    const juce::String& getSelectedId() const { return selectedId; }
    bool isHardwareSource() const { return useHardware; }

    juce::TextButton vst3SourceButton, hardwareSourceButton, chooseInstrumentButton, savePresetButton,
        deletePresetButton;
    juce::ComboBox midiOutputBox, audioInputBox, midiChannelBox, velocityLayoutBox;
    juce::TextEditor firstKeyEditor, lastKeyEditor, stepEditor, noteLengthEditor, tailEditor;
    juce::ToggleButton trimToggle, normalizeToggle, loopToggle;

private:
    void repaintAll();
    void bindPresetToggle (juce::ToggleButton& toggle, const juce::String& text, bool InstrumentPreset::*flag);
    void drawSectionHeading (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text) const;
    void paintTile (juce::Graphics& g, const InstrumentPreset& tilePreset, juce::Rectangle<int> area) const;
    void paintSource (juce::Graphics& g, const startlayout::FormLayout& layout) const;
    void paintDynamics (juce::Graphics& g, const startlayout::FormLayout& layout) const;
    void paintDetailLabels (juce::Graphics& g) const;

    StartScreen& owner;
    juce::Array<InstrumentPreset> presets;
    InstrumentPreset preset;
    juce::String selectedId;
    bool useHardware = false;
    bool updating = false;
    juce::StringArray midiOutputNames, audioInputNames;

    JUCE_DECLARE_NON_COPYABLE (Form)
};

/** The text of a decimal field: "2,5" reads as 2.5; an empty field keeps `previous`. */
double parseDecimalField (const juce::String& text, double previous);

/** Seconds with at most two decimals and no trailing zeros: 1.6, 2, 0.85; 1,6 in Czech. */
juce::String secondsFieldText (double seconds, bool czech);
} // namespace qelo
