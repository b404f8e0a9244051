#pragma once

#include "look/Language.h"
#include "model/CapturePlan.h"
#include "workstation/capture/CaptureForm.h"

#include <optional>

namespace qelo
{
/** What the hardware form holds besides what both capture forms have. */
struct HardwareFormChoice
{
    CaptureFormValues form;
    int midiChannel = 1;
    juce::String instrumentName; ///< As typed.
    bool autoTrim = false;
    bool autoNormalize = false;
    bool autoLoop = false;
};

/** The name that a hardware capture gives its files and folder: the typed text without its outer spaces,
    keeping only letters, digits, "_", "-" and spaces; "HardwareInstrument" when nothing is left. */
juce::String hardwareInstrumentName (const juce::String& typed);

/** The plan of a hardware capture. Drum kit, sample format, round robin and, while the range and step are
    the same, the key list come from the project's plan when that is a hardware plan, has a key list or
    is a drum kit; everything else is a new plan's. */
CapturePlan makeHardwareCapturePlan (const HardwareFormChoice& choice, const CapturePlan& projectPlan);

/** n and the word for WAV files: "1 WAV file", "3 WAV soubory", "5 WAV souborů". */
juce::String hardwareWavCountText (Language language, juce::int64 n);

/** "ON" or "OFF", in both languages. */
juce::String onOffText (bool on);

/** How long the takes play: "59 sec", from a minute on "2.9 min". */
juce::String hardwareTimeEstimateText (const CapturePlan& plan, int takes);

/** "C1 to C5" in the language. */
juce::String hardwareRangeText (Language language, const CapturePlan& plan);

/** "every 3 notes", "každou 3. notu". */
juce::String hardwareStepText (Language language, int semitoneInterval);

/** The question that comes before a hardware capture starts. `activeEffects` names the effects that will
    record with it; empty when none does. */
juce::String hardwareConfirmationText (Language language, const CapturePlan& plan, int takes,
                                       const juce::String& activeEffects);

/** The hardware page's plan line: "Plan: C1 to C5  |  4 layers  |  68 WAV files". */
juce::String hardwarePlanLine (Language language, const CapturePlan& plan);

/** What has to be in place before a hardware capture can start. */
struct HardwareReadiness
{
    bool audioReady = false;
    juce::String audioError;
    bool midiOutOpen = false;
    bool inputPairReady = false;
    std::optional<std::uint64_t> freeBytes; ///< Where the capture writes; nothing when it could not be asked.
};

/** The first thing that keeps a hardware capture from starting, as the user is told; empty when none.
    A disk that says it is full stops it; one that could not be asked does not. */
juce::String hardwareSetupProblem (Language language, const HardwareReadiness& readiness);
} // namespace qelo
