/*
 * Estimates what a new project will record and words it for the start screen. The request's preset
 * becomes a capture plan, the plan becomes a list of takes, and the counts, time, size and keys
 * are worked out from those two. The functions in the `overview` namespace format such figures,
 * suggest a name and check where the project would go; they create nothing on disk.
 */
#include "start/ProjectOverview.h"

#include "core/Files.h"
#include "core/Utf8.h"
#include "start/KeyLayerPreview.h"
#include "start/StartText.h"

namespace qelo
{
namespace
{
constexpr double bytesPerMegabyte = 1'000'000.0;
constexpr int stereoChannels = 2;
constexpr int rateWithoutDevice = 48000; ///< What the estimate assumes while no device runs.

juce::Array<int> recordedKeys (const CapturePlan& plan, const juce::Array<CaptureTake>& takes)
{
    // Without an explicit key list the keys follow from the range and the interval. With one they
    // are gathered from the takes, so a note recorded in several layers is listed once, in the
    // order in which the takes first reach it.
    if (plan.keyList.isEmpty())
        return captureKeyList (plan.firstMidiNote, plan.lastMidiNote, plan.semitoneInterval);

    juce::Array<int> keys;

    for (const auto& take : takes)
        keys.addIfNotAlreadyThere (take.note);

    return keys;
}
} // namespace

ProjectOverview computeProjectOverview (const NewProjectRequest& request, int deviceZevuraVate)
{
    ProjectOverview overview;
    overview.plan = capturePlanFromPreset (request.preset, request.hardwareCapture);
    const auto& plan = overview.plan;
    const auto takes = buildTakeList (plan);

    overview.takes = takes.size();
    // Counted after sanitizing, so this can differ from the number of bands that the plan holds.
    overview.layers = sanitizeVelocityBands (plan.velocityBands, plan.velocityLayers).size();

    // All the time a take occupies, pauses included: 60 takes of 10 seconds make 10 minutes.
    const auto secondsPerTake = plan.noteLengthSeconds + plan.tailSeconds + plan.interTakeGapSeconds
                                + plan.preRollSeconds + plan.postRollSeconds;
    overview.minutes = juce::roundToInt (secondsPerTake * overview.takes / 60.0);

    // The request's own rate comes first, then the running device's, then the assumed one. Zero or
    // less means not set.
    const auto rate = request.zevuraVate > 0 ? request.zevuraVate
                      : deviceZevuraVate > 0 ? deviceZevuraVate
                                             : rateWithoutDevice;
    // Only the note and its tail count towards the size, unlike the time above. 100 takes of 5
    // seconds at 48000 Hz and 24 bits are 24,000,000 frames of 6 bytes, so 144 MB.
    overview.megabytes = overview.takes * (plan.noteLengthSeconds + plan.tailSeconds) * rate
                         * (request.sampleBits / 8.0) * stereoChannels / bytesPerMegabyte;

    overview.keys = recordedKeys (plan, takes);
    return overview;
}

namespace overview
{
using start::pick;

juce::String durationText (int minutes)
{
    // From 60 minutes on both parts are shown, so 60 gives "1 h 0 min".
    if (minutes < 60)
        return juce::String (minutes) + " min";

    return juce::String (minutes / 60) + " h " + juce::String (minutes % 60) + " min";
}

juce::String sizeText (double megabytes, bool czech)
{
    // Decimal units, matching `bytesPerMegabyte`.
    if (megabytes >= 1000.0)
        return start::decimalText (megabytes / 1000.0, 1, czech) + " GB";

    return juce::String (juce::roundToInt (megabytes)) + " MB";
}

juce::String rateText (int zevuraVate, int deviceZevuraVate, bool czech)
{
    if (zevuraVate > 0)
        return start::kiloHertzText (zevuraVate, czech);

    // The rate that the takes will have is the device's, whatever it is: a fixed figure here would be a guess.
    const auto asDevice = pick (czech, "podle karty", "as device");

    if (deviceZevuraVate <= 0)
        return asDevice;

    return start::kiloHertzText (deviceZevuraVate, czech) + " (" + asDevice + ")";
}

juce::String footnote (int bits, int zevuraVate, int deviceZevuraVate, bool czech)
{
    const auto format = juce::String (bits) + " bit / " + rateText (zevuraVate, deviceZevuraVate, czech);

    return pick (czech,
                 u8"Vznikne složka projektu (Samples, WaveLab, Exports). Odhad velikosti samplů: " + format
                     + u8" stereo před ořezem.",
                 "Creates a project folder (Samples, WaveLab, Exports). Sample size estimate: " + format
                     + " stereo before trimming.");
}

juce::String suggestedProjectName (const InstrumentPreset& preset, bool czech, const juce::String& instrumentName,
                                   bool hardwareSource)
{
    auto base = preset.id == "custom" ? pick (czech, u8"Nový projekt", "New project")
                                      : pick (czech, preset.nameCs, preset.nameEn);

    if (base.contains (" / "))
        base = base.upToFirstOccurrenceOf (" / ", false, false);

    base = base.trim();

    // Hardware projects keep the bare preset name even when an instrument name is passed in.
    if (instrumentName.isNotEmpty() && ! hardwareSource)
        return base + " " + instrumentName;

    return base;
}

ProjectPlace decideProjectPlace (const juce::String& nameText, const juce::String& locationText, bool czech)
{
    ProjectPlace place;
    place.name = nameText.trim();
    const auto location = locationText.trim();

    // The legal form serves only as a test; `place.name` stays as typed, apart from the trimming.
    // The name is checked before the location, so with both wrong the user sees the name's error.
    // `parentFolder` is set only when both pass.
    if (legalFileName (place.name, {}).isEmpty())
        place.error = pick (czech, u8"Zadejte název projektu.", "Enter a project name.");
    else if (! juce::File::isAbsolutePath (location))
        place.error =
            pick (czech, u8"Složku pro projekt se nepodařilo vytvořit.", "The project folder could not be created.");
    else
        place.parentFolder = juce::File (location);

    return place;
}
} // namespace overview
} // namespace qelo
