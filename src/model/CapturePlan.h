#pragma once

#include "model/VelocityBands.h"

#include <juce_core/juce_core.h>

namespace qelo
{
/** The values of CapturePlan::velocityCaptureMode, as project files store them. */
namespace CaptureOrder
{
inline constexpr int allLayersPerNote = 0;
inline constexpr int allNotesPerLayer = 1;
inline constexpr int selectedLayerOnly = 2;
} // namespace CaptureOrder

inline constexpr int maxTakeRepetitions = 8;
inline constexpr int widestKeyStepSemitones = 12;

/** Everything that defines a capture.

    A plain value for any thread, which enforces nothing: whoever uses a plan clamps it first.
    The field names are also the project file's keys.
*/
struct CapturePlan
{
    int firstMidiNote = 36;
    int lastMidiNote = 84;
    int semitoneInterval = 3;
    int velocityLayers = 4;
    juce::Array<VelocityBand> velocityBands = makeEvenVelocityBands (4);
    int velocityCaptureMode = CaptureOrder::allNotesPerLayer;
    int selectedVelocityLayer = 1; ///< From 1; the layer of CaptureOrder::selectedLayerOnly.

    double noteLengthSeconds = 1.6; ///< From note-on to note-off.
    double tailSeconds = 0.85;      ///< After note-off, when silence detection is off.
    double interTakeGapSeconds = 0.08;
    double preRollSeconds = 0.03;  ///< Recorded before the note-on.
    double postRollSeconds = 0.06; ///< Recorded after the tail has ended.

    bool useSilenceDetection = true;
    float silenceThreshold = 0.0008f; ///< The linear block peak under which the tail is silent.
    bool hardwareCapture = false;
    float hardwareSignalThreshold = 0.0008f; ///< The linear level that counts as input signal.
    double silenceHoldSeconds = 0.35;        ///< How long the tail must stay silent.
    double minRecordSeconds = 0.4;           ///< From note-on until silence may end a take.
    double maxRecordSeconds = 12.0;          ///< From note-on until a take ends whatever sounds.

    bool autoTrim = false;
    bool autoNormalize = false; ///< To -1 dBFS.
    bool autoLoop = false;      ///< Once the whole capture is complete.

    // These five serve the instrument analyses and are not stored in the project file.
    int takesPerVelocity = 1;     ///< Repetitions of every key and layer.
    bool analysisCapture = false; ///< Untouched 24-bit takes at the device's rate, without round robin.
    int seedResetNote = -1;       ///< Sent before a take; none outside 0..127.
    int seedResetInterval = 4;    ///< Repetitions between two reset notes.
    int seedResetVelocity = 64;

    int midiChannel = 1;
    juce::String instrumentName = "Qelo Instrument"; ///< Begins the names of the take files.
    juce::Array<int> keyList;                        ///< Replaces the range when it holds any key 0..127.
    bool drumKit = false;                            ///< For the workstation; the capture does not read it.
    int sampleBits = 24;                             ///< Anything but 16 acts as 24.
    int zevuraVate = 0;                              ///< The project's sample rate; below 1, the device's.
    int roundRobinTakes = 1;
    bool fastRender = true; ///< Render a plug-in offline rather than in real time.

    /** False when a duration or a threshold is NaN or infinite. */
    bool isFinite() const;

    bool operator== (const CapturePlan&) const = default;
};

/** The plan with its times, thresholds, layers and channel inside the ranges that a capture can run with.
    The keys are left to `buildTakeList`. The plan must be finite. */
CapturePlan clampedForCapture (CapturePlan plan);

/** One note to be played and recorded. */
struct CaptureTake
{
    int note = 60;
    int velocityLow = 1;
    int velocityHigh = highestVelocity;
    int repeatIndex = 1; ///< From 1 to `repeatCount`.
    int repeatCount = 1;
    int captureVelocity = 64; ///< The velocity that is played.

    bool operator== (const CaptureTake&) const = default;
};

/** The plan's takes in capture order. Any plan gives at least one. */
juce::Array<CaptureTake> buildTakeList (const CapturePlan& plan);
} // namespace qelo
