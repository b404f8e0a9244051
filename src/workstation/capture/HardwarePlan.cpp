/*
 * Turns the hardware form into a capture plan and puts that plan into words for the confirmation,
 * the plan line and the setup warning. These functions hold no state and ask no device: what they
 * need comes in as arguments, so equal input gives equal output. The caller builds the plan first
 * and passes the same one to the texts and the launch, which keeps what the user reads in step
 * with what is recorded.
 */
#include "workstation/capture/HardwarePlan.h"

#include "model/NoteNames.h"
#include "workstation/UiTexts.h"

namespace qelo
{
namespace
{
constexpr auto unnamedHardware = "HardwareInstrument";
// A list of what may stay: other characters, accented letters and path separators among them, are
// dropped rather than replaced.
constexpr auto nameCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_- ";
constexpr double secondsPerMinute = 60.0;

juce::String text (Language language, const char* key)
{
    return UiTexts::uiText (language, key);
}

bool isCzech (Language language)
{
    return language == Language::czech;
}
} // namespace

juce::String hardwareInstrumentName (const juce::String& typed)
{
    // "Bass/Lead #2" becomes "BassLead 2". A name of spaces or of "###" leaves nothing and gets
    // the fallback name, so the result is never empty.
    const auto kept = typed.trim().retainCharacters (nameCharacters);
    return kept.isNotEmpty() ? kept : juce::String (unnamedHardware);
}

CapturePlan makeHardwareCapturePlan (const HardwareFormChoice& choice, const CapturePlan& projectPlan)
{
    // Starts from the plan's defaults, so a field that is not set below keeps its default and not
    // the project's value.
    CapturePlan plan;
    const auto& form = choice.form;
    plan.firstMidiNote = form.startNote;
    plan.lastMidiNote = form.endNote;
    plan.semitoneInterval = form.keyStep;
    // A form without layers still gives one, so the plan never has fewer.
    plan.velocityLayers = std::max (1, form.layerCount);
    plan.velocityBands = form.bands;
    plan.noteLengthSeconds = form.noteLengthSeconds;
    plan.tailSeconds = form.tailSeconds;

    plan.hardwareCapture = true;
    plan.useSilenceDetection = false;
    plan.autoTrim = choice.autoTrim;
    plan.autoNormalize = choice.autoNormalize;
    plan.autoLoop = choice.autoLoop;
    // MIDI channels run from 1 to 16 here: 0 becomes 1 and 17 becomes 16.
    plan.midiChannel = std::clamp (choice.midiChannel, 1, 16);
    plan.instrumentName = hardwareInstrumentName (choice.instrumentName);

    // A preset or an opened hardware project decides the format and the keys; a VST3 project does not.
    if (projectPlan.hardwareCapture || ! projectPlan.keyList.isEmpty() || projectPlan.drumKit)
    {
        plan.drumKit = projectPlan.drumKit;
        plan.sampleBits = projectPlan.sampleBits;
        plan.zevuraVate = projectPlan.zevuraVate;
        plan.roundRobinTakes = projectPlan.roundRobinTakes;

        // The key list is taken over just while the form still shows the range and step it came
        // with. If the project has 36 to 60 and the form now ends at 72, the list stays empty and
        // the form's range counts.
        if (plan.firstMidiNote == projectPlan.firstMidiNote && plan.lastMidiNote == projectPlan.lastMidiNote
            && plan.semitoneInterval == projectPlan.semitoneInterval)
            plan.keyList = projectPlan.keyList;
    }

    return plan;
}

juce::String hardwareWavCountText (Language language, juce::int64 n)
{
    // English needs two forms, with 0 using the plural; Czech has three, chosen by czechPlural.
    const auto* key = isCzech (language) ? czechPlural (n, "HW_WAV_ONE", "HW_WAV_FEW", "HW_WAV_MANY")
                                         : (n == 1 ? "HW_WAV_ONE" : "HW_WAV_MANY");
    return juce::String (n) + " " + text (language, key);
}

juce::String onOffText (bool on)
{
    return on ? "ON" : "OFF";
}

juce::String hardwareTimeEstimateText (const CapturePlan& plan, int takes)
{
    // The gap between takes counts as well. With 2 s of note, 1 s of tail and a 0.5 s gap, 10
    // takes give "35 sec" and 24 takes give 84 seconds, shown as "1.4 min". The unit is chosen
    // before rounding, so 59.7 seconds reads "60 sec".
    const auto seconds = (plan.noteLengthSeconds + plan.tailSeconds + plan.interTakeGapSeconds) * takes;

    if (seconds < secondsPerMinute)
        return juce::String (juce::roundToInt (seconds)) + " sec";

    return juce::String (seconds / secondsPerMinute, 1) + " min";
}

juce::String hardwareRangeText (Language language, const CapturePlan& plan)
{
    return noteName (plan.firstMidiNote) + " " + text (language, "HW_TO") + " " + noteName (plan.lastMidiNote);
}

juce::String hardwareStepText (Language language, int semitoneInterval)
{
    const auto every = text (language, "HW_EVERY_NOTE") + " " + juce::String (semitoneInterval);

    // Czech writes the number as an ordinal with a dot and one fixed noun; English changes the
    // noun, with "note" for 1 and "notes" otherwise.
    if (isCzech (language))
        return every + ". " + text (language, "HW_NOTE");

    return every + (semitoneInterval == 1 ? " note" : " notes");
}

juce::String hardwareConfirmationText (Language language, const CapturePlan& plan, int takes,
                                       const juce::String& activeEffects)
{
    // An empty text means that no effect is recorded with the takes; the caller also passes it
    // when the effects are bypassed.
    const auto effect = activeEffects.isNotEmpty() ? activeEffects + " (FX ON)" : juce::String ("FX OFF");
    const auto recording = isCzech (language) ? juce::String (u8"Nahrávání: ") : juce::String ("Recording: ");

    juce::StringArray lines;
    lines.add (text (language, "HW_CONFIRM_TEXT"));
    // An empty entry becomes a blank line when the lines are joined.
    lines.add ({});
    lines.add (text (language, "HW_KEYS") + ": " + hardwareRangeText (language, plan) + " ("
               + hardwareStepText (language, plan.semitoneInterval) + ")");
    lines.add (text (language, "HW_LAYERS_LABEL") + ": " + juce::String (plan.velocityLayers));
    lines.add (text (language, "HW_COUNT_LABEL") + ": " + hardwareWavCountText (language, takes));
    lines.add (text (language, "HW_ESTIMATE") + ": " + hardwareTimeEstimateText (plan, takes));
    lines.add (recording + effect);
    lines.add ({});
    lines.add (text (language, "HW_STOP_INFO"));
    return lines.joinIntoString ("\n");
}

juce::String hardwarePlanLine (Language language, const CapturePlan& plan)
{
    // Counts the takes from the plan itself, whereas the confirmation is given the number by its
    // caller.
    return text (language, "HW_PLAN") + ": " + hardwareRangeText (language, plan) + "  |  "
           + juce::String (plan.velocityLayers) + " " + text (language, "HW_LAYERS_SHORT") + "  |  "
           + hardwareWavCountText (language, buildTakeList (plan).size());
}

juce::String hardwareSetupProblem (Language language, const HardwareReadiness& readiness)
{
    // The checks run in a fixed order and the first that fails is the answer. The device's own
    // error text is preferred, as it says more than the general one.
    if (! readiness.audioReady)
        return readiness.audioError.isNotEmpty() ? readiness.audioError : text (language, "HW_NO_AUDIO");

    if (! readiness.midiOutOpen)
        return text (language, "HW_NO_MIDI");

    if (! readiness.inputPairReady)
        return text (language, "HW_NO_INPUT");

    // The value is read after has_value, so an unknown amount of space does not block the start.
    if (readiness.freeBytes.has_value() && *readiness.freeBytes == 0)
        return pickLanguageText (language, juce::String (u8"Na disku pro nahrávky nezbývá žádné volné místo."),
                                 "The disk that the recordings go to has no free space left.");

    // Empty means ready, which is what startHardwareCapture tests for.
    return {};
}
} // namespace qelo
