#pragma once

#include "audio/Vst3AudioHost.h"
#include "tools/MidiMonitorPainting.h"

/** The MIDI monitor: the messages that the audio engine passed to the instrument or sent to the hardware
    output, in a window of their own and in the workstation's dock panel. It only reads the host's log,
    apart from Clear. Reading never holds up the MIDI or audio thread: the change counter is one atomic
    read, and a copy of the log holds its spin lock only while the entries are copied.
    Message thread only. */
namespace qelo
{
/** True when the log moved since `seenCount`, which then follows it. */
bool midiLogMoved (const Vst3AudioHost& host, int& seenCount);

/** The dock panel, read from the host's log as it is now. */
void paintMidiMonitorPanel (juce::Graphics& g, juce::Rectangle<int> panel, const Vst3AudioHost& host, bool czech,
                            bool collapsed);

/** The window's content: the log as a table, newest first, with Pause/Resume and Clear. It looks at the
    log every 50 ms, and copies it only when it moved. */
class MidiMonitorComponent final : public juce::Component, private juce::Timer
{
public:
    static constexpr int timerIntervalMs = 50;

    /** The host must outlive this. */
    MidiMonitorComponent (Vst3AudioHost& host, bool czech);
    ~MidiMonitorComponent() override;

    bool isPaused() const { return pauseButton.getToggleState(); }
    bool isCzech() const { return czech; }

    /** The snapshot shown, oldest first. */
    const juce::Array<Vst3AudioHost::MidiLogEntry>& getEntries() const { return entries; }

    /** Empties the host's log, for every reader, and the table at once, paused or not. */
    void clearLog();

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void timerCallback() override;
    void togglePause();
    void takeSnapshot();

    Vst3AudioHost& host;
    const bool czech;
    juce::TextButton clearButton, pauseButton;
    juce::Array<Vst3AudioHost::MidiLogEntry> entries;
    int lastChangeCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiMonitorComponent)
};

/** The free-floating window around a MidiMonitorComponent. Closing it only hides it, so its pause and
    snapshot survive until it is shown again. */
class MidiMonitorWindow final : public juce::DocumentWindow
{
public:
    static constexpr const char* title = "MIDI monitor";

    MidiMonitorWindow (Vst3AudioHost& host, bool czech);

    MidiMonitorComponent& getMonitor() const;
    bool isCzech() const { return getMonitor().isCzech(); }

    void closeButtonPressed() override;
};

/** Shows the window held in `window`: made when there is none, made again when it was built in the other
    language, centred on `centreOn` when new, then brought to the front. */
void showMidiMonitorWindow (std::unique_ptr<MidiMonitorWindow>& window, Vst3AudioHost& host, bool czech,
                            juce::Component& centreOn);

/** For the View menu's tick. */
bool isMidiMonitorShown (const std::unique_ptr<MidiMonitorWindow>& window);
} // namespace qelo
