#pragma once

#include "audio/sampler/AmpEnvelope.h"
#include "audio/sampler/ReadHead.h"
#include "audio/sampler/ZoneMap.h"

namespace qelo::sampler
{
/** One sounding note. It knows its zone by index only, and is handed it for each call. Audio thread. */
class Voice
{
public:
    bool active = false;
    bool released = false;  ///< It got its note-off or was stolen.
    bool sustained = false; ///< Its note-off came while the pedal was down.
    int note = -1;
    int channel = 1;
    int zone = -1;
    juce::uint64 startOrder = 0; ///< Smaller is older.

    /** Starts `note` on a fresh voice, which stays inactive when its gain or speed is unusable. */
    void start (const Zone& source, float noteGain, double bendRatio, double sampleRate);

    void bend (double newRatio, double oldRatio) { head.increment = head.increment * newRatio / oldRatio; }

    /** Ends the note by its envelope, else by the release that its take recorded, else by a quick fade. */
    void release (const Zone& source, double sampleRate);

    /** Fades out as fast as is possible without a click. */
    void steal (double sampleRate);

    bool isInQuickFade() const { return fadeLength > 0; }
    bool isHeld() const { return active && ! isInQuickFade(); }
    int samplesLeftInFade() const { return fadeRemaining; }

    /** Adds itself to the buffer. Returns the frame that it reached, or nothing when it had already ended. */
    std::optional<int> render (const Zone& source, double sampleRate, juce::AudioBuffer<float>& buffer, int first,
                               int count);

private:
    bool crossfadeActive() const { return crossfadeRemaining > 0; }

    void startQuickFade (int samples);
    void jumpToRecordedRelease (int noteOffFrame, int crossfadeSamples);
    Track trackThrough (const Zone& source) const;
    int renderChunk (const Zone& source, const Track& track, double sampleRate, OutputSides output, int count);
    int applyQuickFade (std::span<float> levels);
    void applyEndFade (std::span<float> levels, const Zone& source) const;
    void applyCrossfade (const Track& track, OutputSides output, int count);

    ReadHead head;
    AmpEnvelope envelope;
    float gain = 1.0f;
    int fadeRemaining = 0, fadeLength = 0;
    double crossfadePosition = 0.0; ///< Where the sound that is being faded out has got to.
    int crossfadeRemaining = 0, crossfadeLength = 0;
};
} // namespace qelo::sampler
