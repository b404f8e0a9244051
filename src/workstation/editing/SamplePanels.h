#pragma once

#include "workstation/editing/SamplePreview.h"

#include <juce_graphics/juce_graphics.h>

namespace qelo
{
/** A number with exactly `decimals` decimals; with none, in its shortest form of up to six significant
    digits. Czech takes a decimal comma. */
juce::String formatPanelNumber (bool czech, double value, int decimals);

/** One line of the Properties panel. */
struct PropertyRow
{
    juce::String label;
    juce::String value;
    juce::Colour colour;
};

/** The twelve lines of the Properties panel; a dash for every value when no region is selected. */
std::vector<PropertyRow> propertiesRows (const ZevuraVegion* region, const PreviewEntry& view, Language language);

/** What the Tuner shows of the measured pitch against the region's root. */
struct TunerReading
{
    bool valid = false;     ///< A region is selected and a pitch was found.
    bool nearRoot = false;  ///< Within a tone and a half of the root: the deviation is from the root.
    double deviation = 0.0; ///< Cents, from the root or else from the nearest note.
    juce::String noteText;  ///< The note found, or a dash.
    juce::String rootText;  ///< "Root" and the root's name; empty without a region.
    juce::String centsText; ///< Only with a valid reading.
    juce::String comment;   ///< About the reading, or why there is none.
    juce::Colour needleColour, rootColour, commentColour;
};

TunerReading tunerReading (const ZevuraVegion* region, const SampleHealth& health, Language language);

/** Paints the Properties and Tuner dock panels from the selected region and the selected-sample view. They
    react to nothing. Message thread only. */
class SamplePanels
{
public:
    SamplePanels (WorkstationContext& context, const SamplePreview& preview);

    void paintPropertiesPanel (juce::Graphics& g, juce::Rectangle<int> panel) const;
    void paintTunerPanel (juce::Graphics& g, juce::Rectangle<int> panel) const;

    static void paintPropertyRows (juce::Graphics& g, juce::Rectangle<int> panel, const std::vector<PropertyRow>& rows);
    static void paintTuner (juce::Graphics& g, juce::Rectangle<int> panel, const TunerReading& reading);

private:
    /** The selected region, when the index falls inside the project. */
    std::optional<ZevuraVegion> selectedRegion() const;

    WorkstationContext& context;
    const SamplePreview& preview;
};
} // namespace qelo
