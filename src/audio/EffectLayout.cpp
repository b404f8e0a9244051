/*
 * Negotiates a plain stereo layout with an effect, starting from its current buses and changing
 * only the main ones.
 */
#include "audio/EffectLayout.h"

namespace qelo
{
bool checkStereoEffectLayout (juce::AudioProcessor& processor, juce::String& error)
{
    // Comes first so that sidechains and extra outputs do not count in the channel totals checked
    // below.
    processor.disableNonMainBuses();
    auto layout = processor.getBusesLayout();

    if (layout.inputBuses.isEmpty() || layout.outputBuses.isEmpty())
    {
        error = "Choose an audio effect with a stereo input and output, not an instrument.";
        return false;
    }

    layout.inputBuses.set (0, juce::AudioChannelSet::stereo());
    layout.outputBuses.set (0, juce::AudioChannelSet::stereo());

    // Accepting the layout is not enough: the totals must also be exactly two, as callers pass
    // blocks of two channels.
    if (processor.setBusesLayout (layout) && processor.getTotalNumInputChannels() == 2
        && processor.getTotalNumOutputChannels() == 2)
        return true;

    error = "This effect does not support stereo input/output without a sidechain.";
    return false;
}
} // namespace qelo
