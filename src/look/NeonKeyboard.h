#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

namespace qelo
{
/** The on-screen keyboard, whose keys glow while they sound and fade after release.
    Message thread only; the keyboard state that it shows may be changed by any thread. */
class NeonKeyboard final : public juce::MidiKeyboardComponent
{
public:
    NeonKeyboard (juce::MidiKeyboardState& stateToShow, Orientation keyOrientation);

    /** One animation step: lights the notes held on any channel and fades the others. `nowMs` is on the clock of
        juce::Time::getMillisecondCounterHiRes. True when any key looks different afterwards. */
    bool advanceGlow (double nowMs);

    void drawWhiteNote (int note, juce::Graphics&, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour lineColour, juce::Colour textColour) override;
    void drawBlackNote (int note, juce::Graphics&, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour keyColour) override;
    void paintOverChildren (juce::Graphics&) override;

private:
    /** A timer of its own, because the base class is one already and uses it to track the keys. */
    class AnimationTimer final : public juce::Timer
    {
    public:
        explicit AnimationTimer (NeonKeyboard& keyboardToAnimate) : keyboard (keyboardToAnimate) {}

        void timerCallback() override;

    private:
        NeonKeyboard& keyboard;
    };

    float glowOf (int note, bool isDown) const;

    const juce::MidiKeyboardState& keyboardState;
    std::array<float, 128> glow {}; ///< 0..1 for each MIDI note.
    double lastTick = juce::Time::getMillisecondCounterHiRes();
    AnimationTimer animationTimer { *this }; // Last, so that it stops before anything it reads is gone.
};
} // namespace qelo
