#include "PlayMode.h"

#include "audio/SamplePlaybackProcessor.h"
#include "support/MessageLoop.h"

namespace qelo::check
{
namespace
{
constexpr int blockFrames = 512;
} // namespace

PlayModeRender renderInPlayMode (const juce::Array<ZevuraVegion>& regions, const juce::MidiMessageSequence& events,
                                 int sampleRate, int frames)
{
    SamplePlaybackProcessor player;
    player.prepareToPlay (sampleRate, blockFrames);

    bool isLoaded = false;
    player.loadRegionsAsync (regions, [&] { isLoaded = true; });

    if (! test::pumpUntil ([&] { return isLoaded; }, 600'000))
        throw std::runtime_error ("The sample player never finished loading.");

    PlayModeRender render { juce::AudioBuffer<float> (2, frames), player.zoneCount };
    render.audio.clear();

    juce::AudioBuffer<float> block (2, blockFrames);
    int next = 0;

    for (int start = 0; start < frames; start += blockFrames)
    {
        const auto length = std::min (blockFrames, frames - start);
        juce::MidiBuffer midi;

        for (; next < events.getNumEvents(); ++next)
        {
            const auto& message = events.getEventPointer (next)->message;
            const auto frame = juce::roundToInt (message.getTimeStamp() * sampleRate);

            if (frame >= start + length)
                break;

            midi.addEvent (message, std::max (0, frame - start));
        }

        block.setSize (2, length, false, false, true);
        player.processBlock (block, midi);

        for (int channel = 0; channel < 2; ++channel)
            render.audio.copyFrom (channel, start, block, channel, 0, length);
    }

    return render;
}
} // namespace qelo::check
