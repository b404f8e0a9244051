/*
 * Runs a velocity measurement as a chain of capture phases, each chosen from the takes gathered so
 * far. After planMeasurement and measurementStarted, a phase passes through phaseCaptured, which
 * checks the regions and builds a job, runAnalysis, which turns the job into features and a
 * result, and decide, which starts the next phase or finishes. Decisions move from scanning to
 * boundary refinement, then to the independent seed check of a seeded measurement, then to
 * optional checks of the outer notes. Flags such as seedPhase, keyboardPhase and phaseFailed carry
 * the state between these calls, and finishReport turns the final result into text.
 */
#include "analysis/VelocityPhases.h"

#include "core/Files.h"
#include "core/Utf8.h"
#include "project/TakeLedger.h"

namespace qelo
{
namespace
{
// Limits refinement and keyboard passes together. Seed verification phases do not raise passCount.
constexpr int maxPasses = 8;
// Takes added to the budget estimate for each optional note of a seeded measurement, on top of its
// own scan.
constexpr int seededKeyboardReserve = 48;
// A take needs at least this share of the planned note length: 2 s at 48000 Hz asks for 86400
// frames, and one with fewer is rejected.
constexpr double shortestTakeShare = 0.9;

constexpr auto budgetReachedText =
    "INCONCLUSIVE: verification budget reached. Apply disabled; increase the budget and measure again.\n";
constexpr auto phaseLimitText = "Optional roots remain unverified: phase limit reached.\n";

// Cuts at both separators, because a path may use either one. A name without a separator comes
// back whole.
juce::String fileNameOf (const juce::File& wav)
{
    return wav.getFullPathName().fromLastOccurrenceOf ("\\", false, false).fromLastOccurrenceOf ("/", false, false);
}

/** The result without the roots that the independent seed has already confirmed. */
VelocityProposal withoutRoots (VelocityProposal proposal, const std::set<int>& roots)
{
    for (const auto root : roots)
        proposal.noteLayers.erase (root);

    // Runs after the layers are erased, since a transition stays only while its note still has an
    // entry in noteLayers.
    std::erase_if (proposal.transitions, [&] (const VelocityTransition& transition)
                   { return ! proposal.noteLayers.contains (transition.note); });
    return proposal;
}
} // namespace

VelocityPhases::VelocityPhases (const CapturePlan& givenPlan, bool isCzech)
    : czech (isCzech), plan (makeVelocityProbePlan (givenPlan))
{
}

// The Czech text is char8_t so that juce::String reads it as UTF-8; a plain char literal with
// accents would not be decoded that way.
juce::String VelocityPhases::pickText (const char8_t* czechText, const char* englishText) const
{
    return czech ? juce::String (czechText) : juce::String (englishText);
}

// The reset note has to be in the plan before the take list is built, because the list is made
// from that plan. Hardware capture turns the seeded profile off, and -1 stands for no reset note.
void VelocityPhases::planMeasurement (bool deep, bool seededProfile)
{
    deepMode = deep ? 1 : 0;
    plan.seedResetNote = seededProfile && ! plan.hardwareCapture ? seedResetKey : -1;
    takeList = isSeeded() ? deepProbeTakeList (plan) : repeatCheckTakeList (plan);
}

void VelocityPhases::measurementStarted (double nowMs, double budgetSeconds)
{
    // The same millisecond clock must later feed decide(). A start at 10000 ms with a budget of
    // 600 s gives a deadline of 610000 ms.
    deadlineMs = nowMs + budgetSeconds * 1000.0;
}

// Looks at earlier primary takes as well as the new regions, so a velocity that sounded in a
// previous phase still counts. If nothing has sounded on the note, the result is one above
// highestVelocity, which puts each playable velocity below it.
int VelocityPhases::lowestSoundingVelocity (int note, const juce::Array<ZevuraVegion>& regions) const
{
    int lowest = highestVelocity + 1;

    for (const auto& take : features)
        if (take.midiNote == note)
            lowest = std::min (lowest, take.velocity);

    // Regions without a recorded velocity are skipped; a 0 here would pull the floor under each
    // real strike.
    for (const auto& region : regions)
        if (region.rootKey == note && region.recordedMidiVelocity >= 1)
            lowest = std::min (lowest, region.recordedMidiVelocity);

    return lowest;
}

// Returns the job for runAnalysis, or nothing when the phase is unusable. In that case failPhase
// has already set the report, and decide() reads phaseFailed.
std::optional<VelocityPhases::AnalysisJob> VelocityPhases::phaseCaptured (const juce::Array<ZevuraVegion>& regions,
                                                                          int phaseCompletedTakes,
                                                                          const juce::String& captureMessage)
{
    phaseFailed = false;

    // A source that is silent at its softest velocities gives no take there. Those strikes are left out, as
    // long as everything that did sound on the note was struck harder.
    bool incomplete = false;

    for (const auto& missing : takesWithoutRegion (takeList, regions))
    {
        // The comparison is strict. With sounding takes at 20 and 40, a missing 5 is left out as
        // silent, while a missing 30, or a missing repeat at 20, makes the phase incomplete.
        if (missing.captureVelocity < lowestSoundingVelocity (missing.note, regions))
        {
            // The set keeps the note to one line per key and velocity, although several repeats,
            // or later phases, may miss the same strike.
            if (silentFloor.insert ({ missing.note, missing.captureVelocity }).second)
                notes << "MIDI " << missing.note << " / velocity " << missing.captureVelocity
                      << " gave no usable signal and was left out; the lowest layer starts at velocity 1.\n";
        }
        else
        {
            incomplete = true;
        }
    }

    // The empty test is needed on its own: with no sound at all, each missing strike would pass as
    // below the floor and the phase would look complete.
    if (incomplete || regions.isEmpty())
    {
        failPhase (pickText (u8"Měření je neúplné: některé testovací záběry chybí, jsou tiché nebo selhaly. Současné "
                             u8"vrstvy se nezměnily.",
                             "Measurement incomplete: missing, silent or failed test takes. Current layers remain "
                             "unchanged.")
                   + (captureMessage.isNotEmpty() ? "\n" + captureMessage : juce::String()));
        return std::nullopt;
    }

    // Counted only for phases that passed the check; progressText adds the running phase on top.
    completedTakes += phaseCompletedTakes;
    return AnalysisJob { regions, seedPhase, isSeeded() ? plan.seedResetVelocity : -1 };
}

// Replaces the whole proposal, so no layers from an earlier phase remain applicable beside the
// failure text. The features already collected are kept, which lets restorePrimary() recover from
// a failed optional phase.
void VelocityPhases::failPhase (const juce::String& report)
{
    result = {};
    result.report = report;
    phaseFailed = true;
}

// Works on one phase's job but analyses across phases: primary takes are added to `features` and
// the proposal is rebuilt from all of them. Takes with the independent seed stay in a local list,
// so they can confirm the proposal without shaping it.
void VelocityPhases::runAnalysis (const AnalysisJob& job, const juce::File& manifest,
                                  const std::atomic<bool>& abortFlag)
{
    // Written before any take is judged, so the manifest also lists takes that are rejected below.
    appendCaptureManifest (manifest, job.regions, job.independentSeed, job.seedVelocity);

    std::vector<TakeFeatures> seedTakes;

    for (const auto& region : job.regions)
    {
        if (abortFlag.load())
            return;

        const auto velocity = region.recordedMidiVelocity;
        TakeFeatures take;

        if (velocity < 1 || region.zevuraVate * plan.noteLengthSeconds * shortestTakeShare > region.frameCount
            || ! extractTakeFeatures (region, velocity, take, &abortFlag))
        {
            // Extraction can also stop because of the abort flag. Without this second test a
            // cancelled run would be reported as a faulty take.
            if (abortFlag.load())
                return;

            failPhase (pickText (u8"Testovací záběr je tichý, přebuzený, příliš krátký nebo vadný: ",
                                 "A test take is silent, clipped, too short or invalid: ")
                       + fileNameOf (region.wav)
                       + pickText (u8". Upravte zdroj a zopakujte; současné vrstvy se nezměnily.",
                                   ". Adjust the source and repeat; current layers remain unchanged."));
            return;
        }

        take.seeded = isSeeded();
        (job.independentSeed ? seedTakes : features).push_back (std::move (take));
    }

    if (! job.independentSeed)
    {
        result = analyseVelocityLayers (features, &abortFlag, strikesRepeatExactly (features));
        return;
    }

    juce::String verdict;
    // Compared with seedPrimary, which holds only the roots still awaiting confirmation.
    seedVerified = verifyWithIndependentSeed (features, seedTakes, seedPrimary, verdict);
    // The saved result is the full one, including roots confirmed earlier. If the check fails, its
    // layers stay visible in the report and only applying is switched off.
    result = seedSavedResult;

    if (! seedVerified)
    {
        result.planApplicable = result.mappingApplicable = false;
        result.status = inconclusiveStatus;
    }

    result.report = verdict + "\n" + result.report;
}

// Drops the optional roots and returns to the proposal from before them. Cutting `features` to the
// saved count works because primary takes are only ever appended, so the optional ones are at the
// end.
void VelocityPhases::restorePrimary()
{
    result = markOptionalRootsUnverified (primaryBackup);
    features.resize (primaryFeatureCount);
    keyboardPhase = false;
}

void VelocityPhases::disableApply (const juce::String& prefix)
{
    result.planApplicable = result.mappingApplicable = false;
    result.status = inconclusiveStatus;
    result.report = prefix + result.report;
}

// The list is stored before the start because phaseCaptured() compares the captured regions with
// it to find missing takes.
bool VelocityPhases::startPhase (const PhaseStarter& start, const juce::Array<CaptureTake>& takes)
{
    takeList = takes;
    return start (plan, takeList);
}

// Called once a phase has been captured and analysed. Step::measuring means that another phase has
// been started; Step::finished means that `result` is final and ready for finishReport().
VelocityPhases::Step VelocityPhases::decide (double nowMs, const PhaseStarter& start)
{
    const auto remaining = (deadlineMs - nowMs) / 1000.0;

    if (seedPhase)
    {
        seedPhase = false;
        // Put back before anything else is planned, or the next ordinary scan would run with the
        // independent seed.
        plan.seedResetVelocity = primarySeedVelocity;

        // Confirmed roots accumulate over several seed phases. A failed check ends the
        // measurement, except during the keyboard phase, where control goes on so that the earlier
        // proposal can be restored.
        if (seedVerified)
            for (const auto& [root, bands] : seedPrimary.noteLayers)
                verifiedSeedRoots.insert (root);
        else if (! keyboardPhase)
            return Step::finished;
    }

    // A failed phase is the measurement's answer: no later pass may paper over it.
    if (phaseFailed && ! keyboardPhase)
        return Step::finished;

    // Must come before the take lists below, which are worked out from `features` and `result`.
    if (keyboardPhase && (! result.valid || ! isApplicable()))
        restorePrimary();

    const auto exact = strikesRepeatExactly (features);
    // Every strike count of a seeded measurement must reach the eight that its verification needs.
    const auto fullStrikes = deepMode == 1 || isSeeded() ? deepStrikes : fastStrikes;
    juce::Array<CaptureTake> next;

    if (! exact)
        next = fullScanTakeList (features, fullStrikes);

    // A source whose strikes vary is refined only after the full scan asks for no more takes. One
    // that repeats exactly goes straight to refinement.
    if (exact || next.isEmpty())
    {
        next = refinementTakeList (result, features, deepMode, ! refinementStarted,
                                   exact ? 2 : (isSeeded() ? deepStrikes : 0));
        refinementStarted = true;
    }

    // Seed verification waits until no primary takes are wanted, so that it tests settled
    // boundaries.
    if (next.isEmpty() && isSeeded() && isApplicable())
    {
        // If root 60 was confirmed earlier and 36 and 84 have since been added, only 36 and 84 are
        // struck again.
        const auto pending = withoutRoots (result, verifiedSeedRoots);
        const bool allVerified = pending.noteLayers.empty();

        if (! allVerified)
        {
            const auto seedTakes = independentSeedTakeList (pending);

            if (fitsTimeBudget (seedTakes.size(), remaining))
            {
                // This state must be in place before the start: the plan carries the seed to the
                // capture, and runAnalysis() reads the two saved proposals. seedVerified begins as
                // false so that a phase that fails before the comparison counts as unconfirmed.
                seedPrimary = pending;
                seedSavedResult = result;
                seedPhase = true;
                seedVerified = false;
                plan.seedResetVelocity = independentSeedVelocity;

                if (startPhase (start, seedTakes))
                    return Step::measuring;

                // The phase never ran, so its flag and seed are taken back; otherwise the next
                // decision would treat it as a completed check.
                seedPhase = false;
                plan.seedResetVelocity = primarySeedVelocity;
            }
        }

        // Reached when the check did not fit the budget or could not start. The main measurement
        // ends here with applying disabled, while a keyboard phase falls back to its saved
        // proposal.
        if (! allVerified)
        {
            disableApply ("Independent take alternation seed verification could not complete within the budget. "
                          "Mapping unchanged; increase the budget and repeat.\n");

            if (! keyboardPhase)
                return Step::finished;

            restorePrimary();
        }
    }

    bool keyboardPlanned = false;

    if (next.isEmpty() && ! keyboardChecksStarted && result.valid && isApplicable() && ! result.gradualChange
        && ! result.continuousOrMixture)
    {
        keyboardChecksStarted = keyboardPlanned = true;
        // Saved before any optional take arrives, as the point to which restorePrimary() returns.
        primaryBackup = result;
        primaryFeatureCount = features.size();
        int reserve = 0;
        const auto middle = middleNoteOf (plan);

        // The set merges equal ends, so a range of a single note is not planned twice.
        for (const auto note : std::set<int> { plan.firstMidiNote, plan.lastMidiNote })
        {
            if (note == middle)
                continue;

            // A copy narrowed to one key makes the list builders plan that root alone and leaves
            // the shared plan untouched.
            auto rootPlan = plan;
            rootPlan.firstMidiNote = rootPlan.lastMidiNote = note;
            const auto list = exact ? repeatCheckTakeList (rootPlan) : deepProbeTakeList (rootPlan);
            const auto extra = isSeeded() ? seededKeyboardReserve : 0;

            // Each note is weighed together with those already accepted. In a seeded run with 40
            // takes per note, the first asks for 48 + 40 = 88 takes and the second for 48 + 40 +
            // 40 + 48 = 176. A note that does not fit is only mentioned in the report.
            if (fitsTimeBudget (extra + list.size() + next.size() + reserve, remaining))
            {
                next.addArray (list);
                reserve += extra;
            }
            else
            {
                notes << "Optional MIDI " << note
                      << " remains unverified: complete alternation scan does not fit the budget.\n";
            }
        }
    }

    if (! next.isEmpty())
    {
        if (passCount >= maxPasses || ! fitsTimeBudget (next.size(), remaining))
        {
            // Optional checks that cannot run leave the proposal applicable. A refinement that
            // cannot run disables it, because its boundaries are still unsettled.
            if (keyboardPlanned)
            {
                if (passCount >= maxPasses)
                    notes << phaseLimitText;
            }
            else
            {
                disableApply (budgetReachedText);
            }
        }
        else
        {
            if (keyboardPlanned)
                keyboardPhase = true;

            // Raised before the start, so progressText() shows the right pass while it runs. A
            // failed start uses up a pass too.
            ++passCount;

            if (startPhase (start, next))
                return Step::measuring;

            result = {};
            result.report = pickText (u8"Upřesnění hranic se nepodařilo spustit. Zkontrolujte zdroj a zopakujte. "
                                      u8"Současné vrstvy se nezměnily.",
                                      "Boundary refinement could not start. Check the source and repeat. Current "
                                      "layers remain unchanged.");

            // The failure concerns optional roots only, so the primary proposal replaces the error
            // report just written.
            if (keyboardPhase)
                restorePrimary();

            if (keyboardPlanned && passCount >= maxPasses)
                notes << phaseLimitText;
        }
    }

    // Catches a keyboard phase whose own refinement ran out of passes or time: the disabled result
    // gives way to the saved one.
    if (keyboardPhase && ! isApplicable())
    {
        result = markOptionalRootsUnverified (primaryBackup);
        features.resize (primaryFeatureCount);
        keyboardPhase = false;
    }

    return Step::finished;
}

// True means that a primary proposal was restored and decide() can still finish with it. False
// means that the time ran out before there was one, and the result has been cleared.
bool VelocityPhases::timeOut()
{
    if (keyboardPhase)
    {
        restorePrimary();
        seedPhase = false;
        plan.seedResetVelocity = primarySeedVelocity;
        // With the deadline gone the next decision fits nothing more, and reports.
        deadlineMs = 0.0;
        return true;
    }

    result = {};
    return false;
}

juce::String VelocityPhases::timeOutText() const
{
    return pickText (u8"Vypršel časový limit měření. Neúplný návrh se nepoužije. Zkontrolujte zdroj a měření "
                     u8"zopakujte (případně s vyšším limitem). Současné vrstvy se nezměnily.",
                     "Quality scan time budget reached. No incomplete proposal will be applied. Check source response "
                     "and repeat. Current layers remain unchanged.");
}

// Edits `result` as well as returning the text, and each call adds its lines again, so call it
// once, after the last decision.
juce::String VelocityPhases::finishReport (const juce::File& probeFolder)
{
    if (isSeeded())
    {
        // The empty test matters because all_of is true for an empty range, which would report a
        // proposal without roots as verified.
        const bool allVerified = ! result.noteLayers.empty()
                                 && std::ranges::all_of (result.noteLayers, [this] (const auto& entry)
                                                         { return verifiedSeedRoots.contains (entry.first); });

        // One unconfirmed root is enough to disable applying: with layers on 36, 60 and 84 but
        // only 60 confirmed, the whole proposal is held back.
        if (allVerified)
            result.report = "Independent alternation seeds verified on " + juce::String ((int) verifiedSeedRoots.size())
                            + " measured root(s). Untested velocity gaps and natural alternation count remain "
                              "unverified.\n"
                            + result.report;
        else
            disableApply ("Independent alternation seed verification incomplete. Apply disabled.\n");
    }

    result.optionalRootsUnverified = true;
    result.report << notes
                  << "Default Apply changes measured sample roots only. Next-capture-plan option explicitly "
                     "extrapolates this estimate across the chosen range.\n";

    // resultText() is built after the seed verdict, so its confidence and apply lines match the
    // final state.
    juce::String text = resultText() + "SMART VELOCITY - REPEATABLE ACQUISITION\n\n";

    if (isSeeded())
        text << "Scarbee profile: seed reset B-1 / MIDI 23, blocks of four; independent seed verification required; "
                "natural alternation count unknown.\n";

    text << result.report << "\nDiagnostic WAVs retained: " << probeFolder.getFullPathName();
    return text;
}

// Changing the next capture plan needs planApplicable. Remapping the measured samples is allowed
// by either flag.
bool VelocityPhases::canApply (bool nextPlan) const
{
    return result.planApplicable || (! nextPlan && result.mappingApplicable);
}

juce::String VelocityPhases::progressText (const CaptureController::Snapshot& snapshot) const
{
    juce::String phase;

    // Tested first, because passCount may already be above zero when a seed phase runs.
    if (seedPhase)
        phase = pickText (u8"Ověření s nezávislým semínkem", "Independent alternation seed verification");
    else if (passCount >= 1)
        phase = pickText (u8"Upřesnění, průchod ", "Refinement pass ") + juce::String (passCount);
    else
        phase = pickText (u8"Úvodní měření", "Initial scan");

    // The first pair covers the running phase, the later number the whole measurement: 24 takes
    // from finished phases and 5 from this one show 29.
    return phase + ": " + juce::String (snapshot.completedTakes) + " / " + juce::String (snapshot.totalTakes)
           + pickText (u8"\nHotové testovací záběry: ", "\nCompleted test takes: ")
           + juce::String (completedTakes + snapshot.completedTakes) + "\n" + snapshot.currentTake + "\n"
           + snapshot.message
           + pickText (u8"\n\nZrušit = nástroj zůstane beze změny.",
                       "\n\nCancel keeps the current instrument unchanged.");
}

juce::String VelocityPhases::analysingText() const
{
    return pickText (u8"Vyhodnocuji hlasitost, barvu zvuku, náběh a rozdíly mezi opakovanými údery...",
                     "Analysing measured loudness, spectrum, attack and repeated-strike variation...");
}

// Gives the Czech summary that precedes the English protocol; in English it is empty and the
// report stands alone.
juce::String VelocityPhases::resultText() const
{
    if (! czech)
        return {};

    juce::String text (u8"VÝSLEDEK\n\n");
    const juce::String protocol (u8"\nPodrobný protokol (anglicky):\n\n");

    if (! result.valid || result.layers.isEmpty())
        return text + u8"Vrstvy se nepodařilo spolehlivě určit. Mapování zůstává beze změny.\n" + protocol;

    juce::StringArray ranges;

    // Two layers might read "1-63, 64-127" in the line below.
    for (const auto& layer : result.layers)
        ranges.add (juce::String (layer.low) + "-" + juce::String (layer.high));

    text << juce::String (u8"Počet vrstev: ") << result.layers.size() << "  (" << ranges.joinIntoString (", ") << ")\n";

    const auto status = result.status.toUpperCase();
    // Matched by prefix in upper case, so a status may carry more text after the level. Anything
    // else, including an empty status, is shown as inconclusive.
    text << juce::String (u8"Jistota: ")
         << juce::String (status.startsWith ("HIGH")     ? u8"vysoká"
                          : status.startsWith ("MEDIUM") ? u8"střední"
                          : status.startsWith ("LOW")    ? u8"nízká"
                                                         : u8"neprůkazné")
         << "\n";

    if (result.gradualChange)
        text << juce::String (u8"Zvuk se mění plynule (bez pevných vrstev).\n");

    if (result.continuousOrMixture)
        text << juce::String (u8"Vrstvy se možná prolínají (crossfade).\n");

    text << (isApplicable() ? juce::String (u8"Návrh lze použít tlačítkem Použít návrh.\n")
                            : juce::String (u8"Návrh nelze použít; zkuste měření zopakovat s vyšším limitem.\n"));
    return text + protocol;
}

//==============================================================================
juce::File makeVelocityProbeFolder (const juce::File& programFolder, const juce::File& documentsFolder)
{
    auto diagnostics = programFolder.getChildFile ("VelocityDiagnostics");

    // An existing folder also counts as created, so write access is tested separately before
    // falling back to the documents folder.
    if (! diagnostics.createDirectory().wasOk() || ! diagnostics.hasWriteAccess())
        diagnostics = documentsFolder.getChildFile ("VelocityDiagnostics");

    // Only the path is made here; the probe folder itself is not created. The random identifier
    // keeps runs apart.
    return diagnostics.getChildFile ("Probe-" + juce::Uuid().toString().toLowerCase().removeCharacters ("-"));
}

bool appendCaptureManifest (const juce::File& manifest, const juce::Array<ZevuraVegion>& regions, bool independentSeed,
                            int seedVelocity)
{
    // Asked before the stream opens, because opening creates the file and the header would then
    // never be written. An existing file is continued at its end, so all phases share one table.
    const bool isNew = ! manifest.existsAsFile();
    juce::FileOutputStream out (manifest, 32768);

    if (! out.openedOk())
        return false;

    if (isNew)
        out << "phase\tseed\tmidi_note\tvelocity\trepetition\tframes\tsample_rate\twav\n";

    for (const auto& region : regions)
    {
        juce::String line;
        line << (independentSeed ? "independent-seed" : "primary") << "\t" << seedVelocity << "\t" << region.rootKey
             << "\t" << region.recordedMidiVelocity << "\t" << region.repeatIndex << "\t" << region.frameCount << "\t"
             << region.zevuraVate << "\t" << region.wav.getFullPathName() << "\n";
        out.writeText (line, false, false, nullptr);
    }

    // Flushed before the status is read, so that a failure to write the buffered rows shows in the
    // return value.
    out.flush();
    return out.getStatus().wasOk();
}

juce::Result writeVelocityReport (const juce::File& report, const juce::String& text)
{
    // Line ends are reduced to \n first; otherwise an existing \r\n would turn into \r\r\n.
    return writeStore (report, text.replace ("\r\n", "\n").replace ("\n", "\r\n"));
}
} // namespace qelo
