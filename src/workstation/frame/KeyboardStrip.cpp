#include "workstation/frame/KeyboardStrip.h"

#include "look/Theme.h"

#include <cmath>

namespace qelo
{
namespace
{
constexpr double playModeHintIntervalMs = 4000.0;
constexpr double followIntervalMs = 90.0;
constexpr float meterActivity = 0.00001f;
constexpr int pianoLowKey = 21, pianoHighKey = 108, pianoWhiteKeys = 52;

double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

juce::String meterCaption (const juce::String& side, const juce::String& source, float level)
{
    return side + "   " + source + "   " + levelToDbText (level);
}
} // namespace

juce::String levelToDbText (float gain)
{
    if (gain <= 0.000001f)
        return "-inf dB";

    return juce::String (std::max (-100.0f, 20.0f * std::log10 (gain)), 1) + " dB";
}

KeyboardStrip::KeyboardStrip (WorkstationContext& context)
    : keyboard (context.engines.host.getKeyboardState(), juce::MidiKeyboardComponent::horizontalKeyboard),
      engines (context.engines),
      state (context.state),
      operations (context.operations),
      commands (context.commands),
      signals (context.signals),
      self (std::make_shared<KeyboardStrip*> (this))
{
    keyboard.setAvailableRange (keyboardWindow.keyboardLowKey, keyboardWindow.keyboardHighKey);
    keyboard.setKeyWidth (24.0f);
    keyboard.setMidiChannel (1);
    keyboard.setOctaveForMiddleC (3);

    leftMeter.setText ("L   -inf dB");
    rightMeter.setText ("R   -inf dB");
    scope.setBufferSize (512);
    scope.setSamplesPerBlock (64);
    scope.setColours (theme::windowBackground, theme::accent);
    // No layout shows the scope, and feeding it costs every block, which in a fast capture is the message
    // thread's time: it is handed to the player only once a page places it. Its own repaint timer would wake the
    // idle program sixty times a second to repaint nothing.
    scope.setRepaintRate (0);

    engines.host.getKeyboardState().addListener (this);
}

KeyboardStrip::~KeyboardStrip()
{
    engines.host.getKeyboardState().removeListener (this);
    engines.host.setScopeVisualiser (nullptr);
    *self = nullptr;
}

std::vector<juce::Component*> KeyboardStrip::controls()
{
    return { &keyboard, &leftMeter, &rightMeter, &scope };
}

void KeyboardStrip::placeKeyboard (juce::Rectangle<int> strip,
                                   const std::function<void (juce::Component&, juce::Rectangle<int>)>& place)
{
    if (keyboard.getRangeStart() != pianoLowKey || keyboard.getRangeEnd() != pianoHighKey)
        keyboard.setAvailableRange (pianoLowKey, pianoHighKey);

    const auto width = std::max (0, strip.getWidth() - 65);
    const auto keyWidth = (float) width / (float) pianoWhiteKeys;

    if (std::abs (keyboard.getKeyWidth() - keyWidth) > 1.0e-7f && keyWidth > 0.0f)
        keyboard.setKeyWidth (keyWidth);

    place (keyboard, { strip.getX() + 64, strip.getY() + 7, width, std::max (0, strip.getHeight() - 8) });
}

void KeyboardStrip::moveKeyboard (int octaves)
{
    const auto moved = keyboardWindow.shifted (octaves);

    if (! moved.has_value())
        return;

    keyboardWindow = *moved;
    keyboard.setAvailableRange (keyboardWindow.keyboardLowKey, keyboardWindow.keyboardHighKey);
    callIfSet (hooks.layOut);
}

void KeyboardStrip::handleNoteOn (juce::MidiKeyboardState*, int, int note, float velocity)
{
    // Any thread: the work happens on the message thread, if the strip still lives.
    juce::MessageManager::callAsync (
        [token = self, note, velocity]
        {
            if (auto* strip = *token)
                strip->registerPlayedNote (note, velocity);
        });
}

void KeyboardStrip::registerPlayedNote (int note, float velocity)
{
    recentNotes.add (note, velocity, nowMs());
    callIfSet (hooks.repaintRecordingMap);

    if (engines.host.isPlayModeActive() || operations.captureRunning
        || nowMs() - lastPlayModeHintMs < playModeHintIntervalMs)
        return;

    const auto status = engines.host.getStatus();

    if (! status.audioReady || status.instrumentLoaded || status.loading || engines.controller.getRegions().isEmpty()
        || ! commands.isEnabled (CommandId::playMode))
        return;

    lastPlayModeHintMs = nowMs();
    state.setStatus (state.pick (u8"PLAY MODE SE ZAPÍNÁ – ZAHRAJ NOTU ZNOVU", "PLAY MODE STARTING - PLAY AGAIN"),
                     theme::accent);
    commands.invoke (CommandId::playMode);
}

void KeyboardStrip::timerTick (double now)
{
    if (recentNotes.forgetOld (now))
        callIfSet (hooks.repaintRecordingMap);

    if (engines.host.isPlayModeActive())
        followPlayedRegion (now);
}

void KeyboardStrip::followPlayedRegion (double now)
{
    const auto played = engines.host.getSamplePlayer().lastPlayedZone.load();

    if (played == lastFollowedRegion)
        return;

    const auto regions = engines.controller.shareRegions();

    if (regions == nullptr || ! juce::isPositiveAndBelow (played, regions->size()))
        return;

    // Left for a later tick.
    if ((hooks.dragActive && hooks.dragActive()) || now - lastFollowMs < followIntervalMs)
        return;

    lastFollowMs = now;
    lastFollowedRegion = played;
    state.selectedRegion = played;
    signals.selectionChanged.emit();
    callIfSet (hooks.repaint);
}

void KeyboardStrip::updateMeters()
{
    const auto levels = engines.host.getPlayer().getOutputMeter();
    const auto source = engines.host.isPlayModeActive()             ? juce::String ("QELO PLAYER")
                        : engines.host.getStatus().instrumentLoaded ? juce::String ("VST3")
                                                                    : juce::String ("NO SOURCE");
    const auto left = std::sqrt (levels.meanSquare[0]), right = std::sqrt (levels.meanSquare[1]);

    leftMeter.level = juce::jlimit (0.0f, 1.0f, left);
    rightMeter.level = juce::jlimit (0.0f, 1.0f, right);
    leftMeter.setText (meterCaption ("L", source, left));
    rightMeter.setText (meterCaption ("R", source, right));
    leftMeter.repaint();
    rightMeter.repaint();

    const auto active = left > meterActivity || right > meterActivity;

    if (active || metersWereActive || state.captureSourceHardware)
        callIfSet (hooks.repaintMeters);

    metersWereActive = active;
}
} // namespace qelo
