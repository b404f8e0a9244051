#pragma once

#include <juce_core/juce_core.h>

#include <tuple>

namespace qelo
{
/** The values of ZevuraVegion::loopMode, as project files store them. */
namespace LoopMode
{
inline constexpr int forward = 0;
inline constexpr int pingPong = 1;
inline constexpr int noLoop = 2;
} // namespace LoopMode

/** One mapped sample zone. A project's sample map is a juce::Array of them.

    A plain value for any thread, which enforces nothing. Whoever makes one keeps keyLow <= keyHigh,
    velocityLow <= velocityHigh and, with a loop, loopStart < loopEnd <= frameCount; whoever depends
    on that clamps a copy. The field names are also the project file's keys.
*/
struct ZevuraVegion
{
    juce::String id; ///< From newRegionId(); empty until one is assigned.
    juce::File wav;
    int rootKey = 60; ///< The note at which the sample plays at its recorded pitch.
    int keyLow = 60;
    int keyHigh = 60;
    int velocityLow = 1;
    int velocityHigh = 127;
    int zevuraVate = 44100; ///< The sample rate of `wav`. This name always means frames per second.
    int channels = 2;
    int frameCount = 0;

    bool hasLoop = false;
    int loopStart = 0;
    int loopEnd = 0;        ///< Exclusive.
    juce::File originalWav; ///< The raw take or imported file that every processed copy goes back to.
    juce::File retakeOf; ///< The sample of the take that this one was recorded again in place of; none if it was not.
    int loopCrossfadeFrames = 0;
    float loopQuality = 0.0f;

    juce::String appliedEffectName; ///< The insert effects that are baked into `wav`.
    float gainDb = 0.0f;
    int recordedMidiVelocity = 0;  ///< 0 when unknown.
    int recordedNoteOffFrame = -1; ///< -1 when unknown.
    float pan = 0.0f;              ///< -1 is left, +1 right.
    float tuneCents = 0.0f;
    int startOffset = 0;
    int endOffset = 0; ///< Exclusive; 0 is the end of the file.
    int loopMode = LoopMode::forward;

    bool ampEnvelopeEnabled = false; ///< Without it the sample's recorded release plays.
    float ampDelayMs = 0.0f;         ///< Silence before the attack.
    float ampAttackMs = 2.0f;
    float ampHoldMs = 0.0f; ///< Full level between the attack and the decay.
    float ampDecayMs = 300.0f;
    float ampSustainPercent = 100.0f;
    float ampReleaseMs = 250.0f;

    int repeatIndex = 1;            ///< The round-robin number, from 1.
    juce::String sourceName;        ///< The name of the saved take or of the imported file.
    juce::String sourceMappingJson; ///< Whatever mapping data an importer attached.
    juce::String articulation;
    float mappingConfidence = 1.0f; ///< Of an automatic key mapping, 0..1.
    bool imported = false;

    // These three are not stored in the project file.
    int captureTrimStart = 0;         ///< Frames cut from the start of the raw take.
    bool captureSoundAtStart = false; ///< The raw take was already sounding in its first frame.
    float measuredPeak = 0.0f;        ///< Linear peak of `wav` as last measured.

    float levelCompensationDb = 0.0f; ///< Undoes a normalisation, so that playback keeps the natural level.

    /** A reference to a path that compares without regard to case on every system. */
    struct CaselessPath
    {
        const juce::File& file;

        bool operator== (const CaselessPath& other) const;
    };

    /** References to every field, those most likely to differ first. */
    auto tie() const
    {
        return std::tuple_cat (
            std::tie (id),
            std::make_tuple (CaselessPath { wav }, CaselessPath { originalWav }, CaselessPath { retakeOf }),
            std::tie (rootKey, keyLow, keyHigh, velocityLow, velocityHigh, zevuraVate, channels, frameCount, hasLoop,
                      loopStart, loopEnd, loopCrossfadeFrames, loopQuality, appliedEffectName, gainDb,
                      recordedMidiVelocity, recordedNoteOffFrame, pan, tuneCents, startOffset, endOffset, loopMode,
                      ampEnvelopeEnabled, ampDelayMs, ampAttackMs, ampHoldMs, ampDecayMs, ampSustainPercent,
                      ampReleaseMs, repeatIndex, sourceName, sourceMappingJson, articulation, mappingConfidence,
                      imported, captureTrimStart, captureSoundAtStart, measuredPeak, levelCompensationDb));
    }

    /** Compares tie(): numbers exactly, so a region that holds a NaN equals nothing. */
    bool operator== (const ZevuraVegion& other) const;

    /** Brings the envelope into its ranges. A value that is not finite becomes the default. */
    void sanitizeAmpEnvelope();
};

/** The 32 lower-case hexadecimal digits of a random version-4 UUID. */
juce::String newRegionId();
} // namespace qelo
