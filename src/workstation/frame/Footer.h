#pragma once

#include "workstation/Engines.h"
#include "workstation/OperationState.h"
#include "workstation/WorkstationState.h"

namespace qelo
{
/** What the footer shows of the file system. Read on the timer, never while painting. */
struct FooterFacts
{
    juce::int64 freeBytes = 0;      ///< On the project's volume; 0 when unknown, which hides the chip.
    bool projectFileExists = false; ///< The project file is a file on disk.
    juce::Time savedAt;             ///< Its last write.
};

/** The free space of the project folder's volume (Documents without one) and the project file's state. */
FooterFacts readFooterFacts (const juce::File& projectFile, const juce::File& projectFolder);

/** The size of the library once the plan's remaining takes are recorded as 24-bit stereo, in MB. */
int libraryEstimateMegabytes (double noteLengthSeconds, double tailSeconds, int remainingTakes, double zevuraVate,
                              juce::int64 recordedBytes);

/** Everything the footer paints from. */
struct FooterPicture
{
    Language language = Language::english;
    FooterFacts facts;
    int libraryEstimate = 0; ///< MB.
    bool selectionValid = false;
    int undoCount = 0;
    juce::String statusText; ///< See footerStatusText.
    juce::Colour statusColour;
};

/** The status pill's text; during a capture led by the take counters. */
juce::String footerStatusText (const juce::String& pillText, bool captureRunning, int completedTakes, int totalTakes,
                               bool paused, Language language);

/** One label of the footer, placed from the right or the left of the room that the language switch leaves. */
struct FooterChip
{
    juce::String text;
    juce::Colour textColour;
    bool fromRight = false;
    juce::Colour dot; ///< Transparent for none.
    juce::Rectangle<int> bounds;
};

struct FooterLayout
{
    std::vector<FooterChip> chips;   ///< Only those that fit, in the order they were placed.
    juce::Rectangle<int> statusArea; ///< What the chips leave for the status text.
};

/** Chips are placed in order while they fit; one that does not fit is left out and does not stop a later,
    smaller one. */
FooterLayout layoutFooter (juce::Rectangle<int> footer, const FooterPicture& picture);

void paintFooter (juce::Graphics& g, juce::Rectangle<int> footer, const FooterPicture& picture);

/** The language whose switch, CZ or EN, is under the point. */
std::optional<Language> footerLanguageAt (juce::Rectangle<int> footer, juce::Point<int> point);

/** The footer's facts, refreshed on the timer, and its snapshot of the workstation. Message thread only. */
class Footer
{
public:
    Footer (const Engines& engines, const WorkstationState& state, const OperationState& operations);

    /** Stats the project file and the volume; the timer calls this about once a second. */
    void refreshFacts();

    /** `libraryEstimate` comes from the plan and the project's statistics. */
    FooterPicture picture (int libraryEstimate) const;

    FooterFacts facts;

private:
    const Engines& engines;
    const WorkstationState& state;
    const OperationState& operations;
};
} // namespace qelo
