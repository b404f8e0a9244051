/*
 * Adds a fading glow to JUCE's on-screen keyboard. A timer compares the shared keyboard state with
 * one glow value per note, and repaints when a value has changed. The drawing methods read these
 * values and add light around the base class's own keys.
 */
#include "look/NeonKeyboard.h"

#include "look/Theme.h"

namespace qelo
{
namespace
{
constexpr int animationStepMs = 16;
constexpr double longestStepMs = 250.0;
// A full glow fades in this time, so one step of the longest length ends it.
constexpr double fadeOutMs = 180.0;
constexpr float faintestVisibleGlow = 0.01f;
// One bit for each of the 16 MIDI channels.
constexpr int everyMidiChannel = 0xffff;

void drawKeyGlow (juce::Graphics& g, juce::Rectangle<float> key, float level)
{
    if (level <= faintestVisibleGlow)
        return;

    const auto rim = key.reduced (1.0f);
    g.setColour (theme::accent.withAlpha (level));
    g.drawRoundedRectangle (rim, 1.5f, 1.8f);

    g.setColour (juce::Colours::white.withAlpha (0.75f * level));
    g.drawHorizontalLine (juce::roundToInt (rim.getY()), key.getX() + 2.0f, key.getRight() - 2.0f);
}

void drawKeyHalo (juce::Graphics& g, juce::Rectangle<float> key, float level)
{
    if (level <= faintestVisibleGlow)
        return;

    g.setColour (theme::accent.withAlpha (0.018f * level));

    // Each line starts one pixel inside the key and reaches its thickness less one outside: 5
    // pixels for the first, 1 for the last. Where they overlap the faint colour adds up, so the
    // halo is strongest at the key.
    for (const auto thickness : { 6.0f, 5.0f, 4.0f, 3.0f, 2.0f })
        g.drawRoundedRectangle (key.expanded (thickness / 2.0f - 1.0f), 2.0f, thickness);
}
} // namespace

NeonKeyboard::NeonKeyboard (juce::MidiKeyboardState& stateToShow, Orientation keyOrientation)
    : juce::MidiKeyboardComponent (stateToShow, keyOrientation), keyboardState (stateToShow)
{
    animationTimer.startTimer (animationStepMs);
}

void NeonKeyboard::AnimationTimer::timerCallback()
{
    // advanceGlow() must stand first, so that glow and clock also move on while the keyboard is
    // hidden.
    if (keyboard.advanceGlow (juce::Time::getMillisecondCounterHiRes()) && keyboard.isShowing())
        keyboard.repaint();
}

bool NeonKeyboard::advanceGlow (double nowMs)
{
    // exchange() stores the new time and returns the previous one. A usual step of 16 ms takes
    // about 0.09 off a glow.
    const auto elapsedMs = std::clamp (nowMs - std::exchange (lastTick, nowMs), 0.0, longestStepMs);
    const auto fade = static_cast<float> (elapsedMs / fadeOutMs);
    const auto before = glow;

    for (size_t note = 0; note < glow.size(); ++note)
    {
        const auto isHeld = keyboardState.isNoteOnForChannels (everyMidiChannel, static_cast<int> (note));
        glow[note] = isHeld ? 1.0f : std::max (glow[note] - fade, 0.0f);
    }

    // A note held steadily stays at 1, so it causes no repaints.
    return glow != before;
}

float NeonKeyboard::glowOf (int note, bool isDown) const
{
    // A pressed key lights up fully at once, without waiting for the next timer step.
    return isDown ? 1.0f : glow[static_cast<size_t> (note)];
}

void NeonKeyboard::drawWhiteNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                                  juce::Colour lineColour, juce::Colour textColour)
{
    const auto level = glowOf (note, isDown);

    // The tint goes beneath the base class's drawing, which keeps key lines and note names on top.
    if (level > 0.0f)
    {
        g.setGradientFill ({ theme::accent.withAlpha (0.85f * level), area.getTopLeft(),
                             theme::accentDeep.withAlpha (0.65f * level), area.getBottomRight(), false });
        g.fillRect (area);
    }

    juce::MidiKeyboardComponent::drawWhiteNote (note, g, area, isDown, isOver, lineColour, textColour);
    drawKeyGlow (g, area, level);
}

void NeonKeyboard::drawBlackNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                                  juce::Colour keyColour)
{
    const auto level = glowOf (note, isDown);
    // The base class fills a black key with the colour it is given, so the tint is mixed into that
    // colour; painted beneath, it would be covered.
    const auto litColour = keyColour.interpolatedWith (theme::accentDeep, 0.85f * level);

    juce::MidiKeyboardComponent::drawBlackNote (note, g, area, isDown, isOver, litColour);
    drawKeyGlow (g, area, level);
}

void NeonKeyboard::paintOverChildren (juce::Graphics& g)
{
    // Halos reach over neighbouring keys, so they wait until all keys are painted.
    for (auto note = getRangeStart(); note <= getRangeEnd(); ++note)
        drawKeyHalo (g, getRectangleForKey (note), glow[static_cast<size_t> (note)]);
}
} // namespace qelo
