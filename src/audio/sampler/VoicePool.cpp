#include "audio/sampler/VoicePool.h"

#include <ranges>

namespace qelo::sampler
{
namespace
{
constexpr int channelMessageBytes = 3;
constexpr double bendCentre = 8192.0;
constexpr double bendRangeSemitones = 2.0;

double bendRatioOf (int wheel)
{
    return std::exp2 ((wheel - bendCentre) / bendCentre * bendRangeSemitones / 12.0);
}

bool soundsOn (const Voice& voice, int channel)
{
    return voice.active && voice.channel == channel;
}
} // namespace

void VoicePool::setSampleRate (double rate)
{
    zevuraVate = std::isfinite (rate) && rate > 0.0 ? rate : defaultRate;
}

void VoicePool::silence()
{
    voices.fill ({});
    readOut = {};
}

void VoicePool::reset()
{
    silence();
    channels.fill ({});
    voiceCounter = 0;
}

void VoicePool::process (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, const ZoneFilter& filter)
{
    int rendered = 0;

    for (const auto event : midi)
    {
        // Nothing else is played, and a juce::MidiMessage would allocate for a long one.
        if (event.numBytes != channelMessageBytes)
            continue;

        if (const int until = std::min (event.samplePosition, buffer.getNumSamples()); until > rendered)
        {
            renderVoices (buffer, rendered, until - rendered);
            rendered = until;
        }

        handleEvent (event.getMessage(), filter);
    }

    if (rendered < buffer.getNumSamples())
        renderVoices (buffer, rendered, buffer.getNumSamples() - rendered);
}

void VoicePool::handleEvent (const juce::MidiMessage& message, const ZoneFilter& filter)
{
    const int channel = message.getChannel();

    if (message.isNoteOn())
    {
        startNote (message.getNoteNumber(), std::min ((int) message.getVelocity(), 127), channel, filter);
    }
    else if (message.isNoteOff())
    {
        stopNote (message.getNoteNumber(), channel);
    }
    else if (message.isPitchWheel())
    {
        setBend (channel, bendRatioOf (message.getPitchWheelValue()));
    }
    else if (message.isSustainPedalOn())
    {
        stateOf (channel).sustainDown = true;
    }
    else if (message.isSustainPedalOff())
    {
        releaseSustained (channel);
    }
    else if (message.isResetAllControllers())
    {
        releaseSustained (channel);
        setBend (channel, 1.0);
    }
    else if (message.isAllSoundOff() || message.isAllNotesOff())
    {
        stopAllNotes (channel);
    }
}

void VoicePool::startNote (int note, int velocity, int channel, const ZoneFilter& filter)
{
    map.forEachZoneOfNote (note, velocity, filter,
                           [&] (int zone) { startVoice (map.takeTurn (zone), note, velocity, channel); });
}

void VoicePool::startVoice (int zoneIndex, int note, int velocity, int channel)
{
    auto& voice = allocateVoice();
    voice = {};
    voice.note = note;
    voice.channel = channel;
    voice.zone = zoneIndex;

    const auto& zone = zoneOf (voice);
    voice.start (zone, noteStartGain (zone.region, map.velocityCurve, velocity), stateOf (channel).channelBendRatio,
                 zevuraVate);

    if (voice.active)
    {
        voice.startOrder = ++voiceCounter;
        readOut = { voice.zone, 0, true };
    }
}

void VoicePool::stopNote (int note, int channel)
{
    for (auto& voice : voices)
    {
        if (! soundsOn (voice, channel) || voice.note != note)
            continue;

        if (stateOf (channel).sustainDown)
            voice.sustained = true;
        else
            releaseVoice (voice);
    }
}

void VoicePool::setBend (int channel, double ratio)
{
    const auto oldRatio = std::exchange (stateOf (channel).channelBendRatio, ratio);

    for (auto& voice : voices)
        if (soundsOn (voice, channel))
            voice.bend (ratio, oldRatio);
}

void VoicePool::releaseSustained (int channel)
{
    stateOf (channel).sustainDown = false;

    for (auto& voice : voices)
        if (soundsOn (voice, channel) && voice.sustained)
            releaseVoice (voice);
}

void VoicePool::stopAllNotes (int channel)
{
    stateOf (channel).sustainDown = false;

    for (auto& voice : voices)
        if (soundsOn (voice, channel) && voice.isHeld())
            voice.steal (zevuraVate);
}

Voice& VoicePool::allocateVoice()
{
    const auto stealingOrder = [] (const Voice& v) { return std::tuple (! v.isHeld(), ! v.released, v.startOrder); };
    const auto reusingOrder = [] (const Voice& v) { return std::pair (v.isHeld(), v.samplesLeftInFade()); };

    if (std::ranges::count_if (voices, &Voice::isHeld) >= mostHeldVoices)
        std::ranges::min_element (voices, {}, stealingOrder)->steal (zevuraVate);

    if (const auto idle = std::ranges::find (voices, false, &Voice::active); idle != voices.end())
        return *idle;

    return *std::ranges::min_element (voices, {}, reusingOrder);
}

void VoicePool::releaseVoice (Voice& voice)
{
    voice.release (zoneOf (voice), zevuraVate);
}

void VoicePool::renderVoices (juce::AudioBuffer<float>& buffer, int first, int count)
{
    for (auto& voice : voices)
        if (voice.active)
            if (const auto frame = voice.render (zoneOf (voice), zevuraVate, buffer, first, count))
                readOut = { voice.zone, *frame };

    readOut.isSounding = std::ranges::any_of (voices, &Voice::active);

    if (! readOut.isSounding)
        readOut.frame = -1;
}
} // namespace qelo::sampler
