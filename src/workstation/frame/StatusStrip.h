#pragma once

#include "audio/LevelMeter.h"
#include "workstation/Engines.h"
#include "workstation/OperationState.h"
#include "workstation/WorkstationState.h"

namespace qelo
{
/** The sound-source card at the right of the toolbar; each rectangle is empty when absent. */
struct SourceCardLayout
{
    juce::Rectangle<int> card;
    juce::Rectangle<int> text;         ///< The source's name and the line under it.
    juce::Rectangle<int> editorButton; ///< Opens the instrument's editor; only while a VST3 instrument is loaded.
};

/** No card when the header is too narrow for one. */
SourceCardLayout getSourceCardLayout (int width, bool editorButtonShown);

/** What to repaint when the card's hover changes. */
juce::Rectangle<int> sourceCardRepaintArea (int width);

/** The L/R meters between the card and the status rows. */
juce::Rectangle<int> getMeterStripBounds (int width, const SourceCardLayout& layout);

/** The three rows of engine, MIDI and audio state; a press there opens the MIDI monitor. */
juce::Rectangle<int> engineStatusRowsBounds (int width);

/** What the timer repaints: the meters on every tick while they move, the rows about five times a second. */
juce::Rectangle<int> meterRepaintArea (int width, const SourceCardLayout& layout);
juce::Rectangle<int> statusRowsRepaintArea (int width);

/** What the hardware form tells the strip about the hardware source. */
struct HardwareSourceFacts
{
    juce::String instrumentName; ///< As typed into the form.
    juce::String inputPairText;  ///< What the input-pair selector shows.
    juce::String midiOutputText; ///< What the MIDI-output selector shows.
    bool inputPairReady = false; ///< An existing stereo pair whose two channels are active.
};

/** Everything the status strip paints from. */
struct EngineStatusPicture
{
    int width = 0;
    Language language = Language::english;
    bool captureSourceHardware = false;
    bool captureRunning = false;
    bool playModeActive = false;
    bool cardHover = false;
    bool editorHover = false;
    juce::String sourceName; ///< The VST3 source last chosen or loaded.
    HardwareSourceFacts hardware;
    bool hardwareMidiOut = false; ///< A hardware MIDI output is open.
    int lastNote = -1;
    int lastVelocity = 0;
    Vst3AudioHost::Status status;
    LevelMeterState levels; ///< Input levels for the hardware source outside PLAY MODE, else the output's.
    double cpuUsage = 0.0;  ///< The device's load, 1 for all of a block's time.
};

struct StatusRow
{
    juce::String text;
    juce::Colour colour;

    bool operator== (const StatusRow&) const = default;
};

/** Engine, MIDI and audio, in that order. */
std::array<StatusRow, 3> engineStatusRows (const EngineStatusPicture& picture);

/** The device load as a whole percentage, 0..99. */
int cpuPercent (double load);

/** A level in dB for the meters: -60 for silence, never above 0. */
float meterDecibels (float level);

void paintSourceCard (juce::Graphics& g, const EngineStatusPicture& picture);

/** The card, the meters and the status rows. */
void paintEngineStatus (juce::Graphics& g, const EngineStatusPicture& picture);

/** The status strip's hover state and its snapshot of the engines. Message thread only. */
class StatusStrip
{
public:
    StatusStrip (Engines& engines, const WorkstationState& state, const OperationState& operations);

    /** `hardware` comes from the hardware form. */
    EngineStatusPicture picture (int width, const HardwareSourceFacts& hardware) const;

    /** Stores the hover flags for the point; true when either changed, so the card needs a repaint. */
    bool updateHover (juce::Point<int> point, int width);

    /** Stores the rows that the picture gives; true when they differ from those of the last call, so the rows
        need a repaint. Shaping their text costs more than anything else an idle workstation paints. */
    bool updateRows (const EngineStatusPicture& picture);

    bool sourceCardHover = false;
    bool sourceCardEditorHover = false;

private:
    Engines& engines;
    const WorkstationState& state;
    const OperationState& operations;
    std::optional<std::array<StatusRow, 3>> lastRows;
};
} // namespace qelo
