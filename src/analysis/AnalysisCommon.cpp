/*
 * Small helpers for the analysis code: silencing the source being measured, turning a gain into
 * decibels with a floor, and reading the clock.
 */
#include "analysis/AnalysisCommon.h"

namespace qelo
{
void sendAllNotesAndSoundOff (Vst3AudioHost& host, const CapturePlan& plan)
{
    // The plan counts channels from 1 and the status byte from 0: channel 10 gives 0xb9. Values
    // outside 1 to 16 go to the nearest end.
    const auto channel = juce::jlimit (0, 15, plan.midiChannel - 1);

    for (const auto controller : { 123, 120 })
    {
        const auto message = juce::MidiMessage (0xb0 | channel, controller, 0);

        if (plan.hardwareCapture)
            host.sendToHardwareMidiOut (message);
        else
            host.sendMidi (message);
    }
}

double gainToDecibels (float gain)
{
    // Written as a negation so that NaN also ends here.
    if (! (gain > 0.0f))
        return -200.0;

    return std::max (-200.0, 20.0 * std::log10 ((double) gain));
}

double hiResMillis()
{
    return juce::Time::getMillisecondCounterHiRes();
}
} // namespace qelo
