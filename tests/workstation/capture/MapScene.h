#pragma once

#include "look/NeonKeyboard.h"
#include "support/Signals.h"
#include "workstation/capture/MapGeometry.h"
#include "workstation/frame/FrameLayout.h"

namespace qelo::test
{
/** The recording map where the workstation puts it, over a keyboard laid out as the workstation lays out
    its own: keys 21 to 108 across the keyboard strip, right of the strip's label. Message thread only. */
struct MapScene
{
    MapScene()
    {
        const auto strip = docks.keyboardStrip;
        keyboard.setAvailableRange (21, 108);
        keyboard.setKeyWidth (static_cast<float> (strip.getWidth() - 65) / 52.0f);
        keyboard.setBounds (strip.getX() + 64, strip.getY() + 7, strip.getWidth() - 65, strip.getHeight() - 8);
        keyboard.setLowestVisibleKey (21);
    }

    MapGeometry geometry() const { return { panel(), docks.keyboardStrip, mapKeyAxisOf (keyboard) }; }
    juce::Rectangle<int> panel() const { return docks[DockPanel::recordingMap]; }

    const FrameLayout frame = getFrameLayout (1672, 941);
    const DockLayout docks = computeDockLayout (frame, View::workspace, DockState {});
    juce::MidiKeyboardState keyState;
    NeonKeyboard keyboard { keyState, juce::KeyboardComponentBase::horizontalKeyboard };
};

/** One region for each take of the plan, each with a WAV of its own in `folder` whose level rises with the
    layer. When `withDip` is set, one key of the loudest layer is quieter than its neighbours. */
inline juce::Array<ZevuraVegion> recordedRegions (const CapturePlan& plan, const juce::File& folder,
                                                  bool withDip = false)
{
    juce::Array<ZevuraVegion> regions;

    for (const auto& take : buildTakeList (plan))
    {
        ZevuraVegion region;
        region.id = newRegionId();
        region.rootKey = region.keyLow = region.keyHigh = take.note;
        region.velocityLow = take.velocityLow;
        region.velocityHigh = take.velocityHigh;
        region.zevuraVate = 48000;
        region.frameCount = 24000;

        const bool dip = withDip && take.note == 60 && take.velocityHigh == 127;
        const double level = dip ? 0.06 : 0.05 + 0.22 * (take.velocityHigh / 127.0) * (1.0 + (take.note % 7) / 14.0);
        auto audio = sine ({ .frequency = 110.0, .amplitude = level, .seconds = 0.5 });

        // A decaying take, so that the thumbnails look like one.
        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            audio.applyGainRamp (channel, 0, audio.getNumSamples(), 1.0f, 0.1f);

        region.measuredPeak = static_cast<float> (level);
        region.hasLoop = take.velocityHigh > 64;
        region.loopQuality = take.note % 2 == 0 ? 0.876f : 0.0f;
        region.wav = writeTestWav (
            folder.getChildFile (juce::String (take.note) + "_" + juce::String (take.velocityHigh) + ".wav"), audio);
        regions.add (region);
    }

    return regions;
}
} // namespace qelo::test
