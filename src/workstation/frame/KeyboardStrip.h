#pragma once

#include "look/Meter.h"
#include "look/NeonKeyboard.h"
#include "workstation/PlayedNotes.h"
#include "workstation/WorkstationContext.h"

namespace qelo
{
/** A meter level as the meters caption it: "-inf dB" for silence, else one decimal, never below -100. */
juce::String levelToDbText (float gain);

/** The keyboard strip under the centre pages and what follows the notes played on it or on a MIDI input:
    the keyboard itself, the notes that the recording map marks, the hint that starts PLAY MODE, the
    selection that follows the take that sounds, and the output meters with the scope.

    Message thread only, except `handleNoteOn`, which the keyboard state calls from any thread. */
class KeyboardStrip final : private juce::MidiKeyboardState::Listener
{
public:
    explicit KeyboardStrip (WorkstationContext& context);
    ~KeyboardStrip() override;

    struct Hooks
    {
        std::function<void()> layOut;
        std::function<void()> repaint;
        std::function<void()> repaintRecordingMap;
        std::function<void()> repaintMeters;

        /** True while a marker, envelope, fader or zone is dragged: the selection then stays. */
        std::function<bool()> dragActive;
    };
    Hooks hooks;

    NeonKeyboard keyboard;
    juce::AudioVisualiserComponent scope { 2 };
    Meter leftMeter, rightMeter;
    PlayedNotes recentNotes;
    KeyboardWindow keyboardWindow;

    /** The keyboard, the meters and the scope, for the owner to add; only the keyboard is placed. */
    std::vector<juce::Component*> controls();

    /** Places the keyboard over the 88 keys of a piano, as wide as the strip allows. */
    void placeKeyboard (juce::Rectangle<int> strip,
                        const std::function<void (juce::Component&, juce::Rectangle<int>)>& place);

    /** Moves the keyboard's window by whole octaves (negative is down); nothing when it cannot move. */
    void moveKeyboard (int octaves);

    /** One turn of the workstation's timer: old played notes fade from the map, and in PLAY MODE the
        selection follows the take that sounds. */
    void timerTick (double nowMs);

    /** Levels and captions of both meters from the player's output; the header's meter area is repainted
        while anything sounds, once more when it falls silent, and always with the hardware source. */
    void updateMeters();

private:
    void handleNoteOn (juce::MidiKeyboardState*, int midiChannel, int note, float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState*, int, int, float) override {}

    /** Marks the note on the map; with takes and no instrument, a first note starts PLAY MODE. */
    void registerPlayedNote (int note, float velocity);

    /** In PLAY MODE the selection follows the region that sounds last, at most every 90 ms, never during a
        drag. */
    void followPlayedRegion (double nowMs);

    Engines& engines;
    WorkstationState& state;
    OperationState& operations;
    Commands& commands;
    Signals& signals;

    /** Lets a note that arrives after the strip went find nothing. Only the message thread reads it. */
    std::shared_ptr<KeyboardStrip*> self;

    double lastPlayModeHintMs = -10000.0;
    bool metersWereActive = false;
    int lastFollowedRegion = -1;
    double lastFollowMs = 0.0;
};
} // namespace qelo
