#pragma once

#include "model/VelocityBands.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qelo
{
/** Where the velocity range editor draws, for a size: from the top the legend line (a press there opens
    the strike dialog), the bands, the track with its markers, the numbers under it and the strike row. */
struct VelocityEditorRows
{
    juce::Rectangle<int> legend, bands, track, numbers, strikes;
};

VelocityEditorRows velocityEditorRows (int width, int height);

/** The x of the divider that ends `band`, for an editor this wide. */
int velocityDividerX (const VelocityBand& band, int width);

/** The velocity under x while a divider is dragged, 1..126. */
int velocityAtDividerX (int x, int width);

/** The bands after the divider above band `index` is dragged to `velocity`. Both bands beside it keep
    at least two velocities; where they have no room for that, it does not move, so bands never overlap. */
juce::Array<VelocityBand> moveVelocityDivider (juce::Array<VelocityBand> bands, int index, int velocity);

/** The strike box of `band`, for `count` bands in an editor of this size. */
juce::Rectangle<int> strikeEditorBounds (int band, int count, int width, int height);

/** A typed strike: 1..127, and 1 for an empty text or 0. */
int parseStrike (const juce::String& text);

/** Edits the velocity layers of a capture plan: 1 to 8 coloured bands that split velocity 1..127 into
    playback ranges, dividers to drag between them, and for each band the strike with which its layer
    is recorded, typed into a box along the bottom or set for all layers at once in a dialog that a
    press on the legend line opens. The owner learns of every edit through `onChange`, and of a drag
    once, when it ends. Message thread only. */
class VelocityRangeEditor final : public juce::Component
{
public:
    /** Four even bands, with their strikes in the middle. */
    VelocityRangeEditor();
    ~VelocityRangeEditor() override;

    /** Called after every change that the user makes, never after `setBands`. */
    std::function<void()> onChange;

    /** The user chose a layer count (clamped to 1..8). The same count only mends the bands. */
    void setLayerCount (int count);

    /** The owner loads bands: `count` of them (clamped to 1..8), made valid, or the even split when the
        list does not hold that many. Does not call `onChange`. */
    void setBands (const juce::Array<VelocityBand>& bands, int count);

    const juce::Array<VelocityBand>& getBands() const { return bands; }

    /** Czech texts in the legend, the strike labels and the dialog. */
    void setCzech (bool shouldBeCzech);
    bool isCzech() const { return czech; }

    /** Shows the first boxes, one for each band, and fills those not being typed into. */
    void refreshStrikeEditors();

    /** Takes what was typed into the strike box of `band`. */
    void commitStrikeText (int band);

    /** The divider under x (the index of the band below it), -1 for none within 14 px. */
    int dividerAt (int x) const;

    /** The answer of the "Recording velocity" dialog: 1 for OK. */
    void applyStrikeDialog (int result);

    /** The open strike dialog, if any. */
    juce::AlertWindow* getStrikeDialog() const { return strikeDialog.get(); }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

private:
    void showStrikeDialog();
    void layoutStrikeEditors();
    void changed();

    bool czech = false;
    juce::OwnedArray<juce::TextEditor> strikeEditors;
    juce::Array<VelocityBand> bands;
    int dragIndex = -1;
    juce::Array<VelocityBand> bandsAtDragStart; ///< What a drag is compared with when it ends.
    std::unique_ptr<juce::AlertWindow> strikeDialog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelocityRangeEditor)
};
} // namespace qelo
