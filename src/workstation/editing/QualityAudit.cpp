#include "workstation/editing/QualityAudit.h"

#include "core/Files.h"
#include "core/Utf8.h"
#include "look/Theme.h"
#include "workstation/capture/TakesOverFullScale.h"

namespace qelo
{
namespace
{
bool stopped (const std::atomic<bool>* stop)
{
    return stop != nullptr && stop->load();
}

bool sameFile (const juce::File& a, const juce::File& b)
{
    return a.getFullPathName() == b.getFullPathName();
}

/** Where the take that was checked as `checked` is now: the region with its identity and its file. */
std::optional<int> findCheckedTake (const juce::Array<ZevuraVegion>& regions, const ZevuraVegion& checked)
{
    const auto identity = regionIdentity (checked);

    for (int i = 0; i < regions.size(); ++i)
        if (regionIdentity (regions.getReference (i)) == identity
            && sameFile (regions.getReference (i).wav, checked.wav))
            return i;

    return std::nullopt;
}

juce::String changedTakesMessage (int count, const WorkstationState& state)
{
    return state.pick (juce::String (count)
                           + u8" označených záběrů se během kontroly změnilo nebo zmizelo a nebyly zařazeny "
                             u8"k novému nahrání. Pro novou kontrolu stiskněte NAHRÁT ZNOVU ještě jednou.",
                       juce::String (count)
                           + " flagged take(s) changed or went away while the samples were checked and were not "
                             "queued. Press RETAKE again to check them anew.");
}
} // namespace

juce::String retakesQueuedStatus (int count, Language language)
{
    const auto czech = czechPlural<const char8_t*> (count, u8" PROBLÉMOVÝ ZÁBĚR ZAŘAZEN K NOVÉMU NAHRÁNÍ",
                                                    u8" PROBLÉMOVÉ ZÁBĚRY ZAŘAZENY K NOVÉMU NAHRÁNÍ",
                                                    u8" PROBLÉMOVÝCH ZÁBĚRŮ ZAŘAZENO K NOVÉMU NAHRÁNÍ");
    const auto when =
        count == 1 ? u8" | NAHRAJE HO PŘÍŠTÍ OBNOVENÍ NAHRÁVÁNÍ" : u8" | NAHRAJE JE PŘÍŠTÍ OBNOVENÍ NAHRÁVÁNÍ";
    return juce::String (count)
           + pickLanguageText (language, juce::String (czech) + when,
                               " PROBLEM TAKE(S) QUEUED FOR RETAKE | THE NEXT RESUME RECORDS THEM");
}

juce::String samplesMissingStatus (int count, Language language)
{
    const auto czech = czechPlural<const char8_t*> (count, u8" SAMPL CHYBÍ", u8" SAMPLY CHYBÍ", u8" SAMPLŮ CHYBÍ");
    return juce::String (count) + pickLanguageText (language, juce::String (czech), " SAMPLE(S) MISSING");
}

juce::String auditProblemText (const SampleHealth& health)
{
    if (! health.analysed)
        return health.status.isNotEmpty() ? health.status : juce::String ("could not be analyzed");

    juce::StringArray problems;

    if (health.clipped)
        problems.add ("clipping");

    if (health.silent)
        problems.add ("silent");

    if (health.lowLevel)
        problems.add ("low level");

    return problems.joinIntoString (", ");
}

bool needsRecapture (const SampleHealth& health)
{
    return ! health.analysed || health.clipped || health.silent || health.lowLevel;
}

bool failsOnLevelAlone (const SampleHealth& health)
{
    return health.analysed && ! health.clipped && (health.silent || health.lowLevel);
}

bool cameBackAlike (const SampleHealth& retake, const SampleHealth& earlier)
{
    const auto longer = std::max (retake.frames, earlier.frames);

    return retake.analysed && earlier.analysed && std::abs (retake.soundingDb - earlier.soundingDb) <= alikeLevelDb
           && std::abs (retake.rmsDb - earlier.rmsDb) <= alikeLevelDb
           && std::abs (retake.frames - earlier.frames) <= longer * alikeLengthShare;
}

juce::Array<QuietInSource> findQuietInSource (const juce::Array<ZevuraVegion>& regions,
                                              const std::vector<SampleHealth>& health, const std::atomic<bool>* stop)
{
    juce::Array<QuietInSource> quiet;

    for (int i = 0; i < std::min (regions.size(), (int) health.size()) && ! stopped (stop); ++i)
    {
        const auto& region = regions.getReference (i);
        const auto& measured = health[(size_t) i];

        if (! failsOnLevelAlone (measured) || region.retakeOf == juce::File()
            || isSameFile (region.retakeOf, region.wav))
            continue;

        // The take that it replaced, measured as it is measured itself.
        auto earlier = region;
        earlier.wav = region.retakeOf;

        if (cameBackAlike (measured, SampleProcessor::checkHealth (earlier)))
            quiet.add ({ i, region.recordedMidiVelocity, measured.soundingDb });
    }

    return quiet;
}

namespace
{
/** The quiet takes of one played velocity, or of one velocity layer where the velocity is not known. */
struct QuietVelocity
{
    juce::String name;
    int count = 0;
    float lowestDb = 0.0f, highestDb = 0.0f;
};

/** The takes by their velocity, softest first. */
std::map<std::pair<int, int>, QuietVelocity> groupByVelocity (const juce::Array<ZevuraVegion>& regions,
                                                              const juce::Array<QuietInSource>& takes)
{
    std::map<std::pair<int, int>, QuietVelocity> velocities;

    for (const auto& take : takes)
    {
        if (! juce::isPositiveAndBelow (take.index, regions.size()))
            continue;

        const auto& region = regions.getReference (take.index);
        const auto known = take.velocity > 0;
        auto& velocity = velocities[known ? std::pair { take.velocity, take.velocity }
                                          : std::pair { region.velocityLow, region.velocityHigh }];
        velocity.name = "v"
                        + (known ? juce::String (take.velocity)
                                 : juce::String (region.velocityLow) + "-" + juce::String (region.velocityHigh));
        velocity.lowestDb = velocity.count == 0 ? take.levelDb : std::min (velocity.lowestDb, take.levelDb);
        velocity.highestDb = velocity.count == 0 ? take.levelDb : std::max (velocity.highestDb, take.levelDb);
        ++velocity.count;
    }

    return velocities;
}

/** What was left and why: "N take(s) ... were not queued again ... at these velocities:". */
juce::String quietTakesSentence (int count, bool severalVelocities, Language language)
{
    const auto pick = [language] (const char8_t* cs, const char* en)
    { return pickLanguageText (language, juce::String (cs), en); };
    auto text = juce::String (count);

    if (language == Language::czech)
        text << juce::String (czechPlural<const char8_t*> (
            count, u8" záběr s nízkou úrovní nebo tichý nebyl znovu zařazen k nahrání: byl už nahrán znovu",
            u8" záběry s nízkou úrovní nebo tiché nebyly znovu zařazeny k nahrání: každý byl už nahrán znovu",
            u8" záběrů s nízkou úrovní nebo tichých nebylo znovu zařazeno k nahrání: každý byl už nahrán znovu"));
    else
        text << " take(s) low in level or silent were not queued again: each was recorded again";

    return text << pick (u8" a vyšel stejně (do 1 dB, stejně dlouhý). ",
                         " and came back alike (within 1 dB, the same length). ")
                << (severalVelocities ? pick (u8"Tak tichý je už sám zdroj při těchto velocity:",
                                              "The source itself is that quiet at these velocities:")
                                      : pick (u8"Tak tichý je už sám zdroj při této velocity:",
                                              "The source itself is that quiet at this velocity:"));
}

/** One velocity's line: "v16: 17 take(s) at -85.3 to -84.3 dBFS". */
juce::String quietVelocityLine (const QuietVelocity& velocity, Language language)
{
    const auto czech = language == Language::czech;
    const auto pick = [language] (const char8_t* cs, const char* en)
    { return pickLanguageText (language, juce::String (cs), en); };
    const auto decibels = [czech] (float db)
    {
        const auto text = juce::String (db, 1);
        return czech ? text.replaceCharacter ('.', ',') : text;
    };
    const auto levels = decibels (velocity.lowestDb) == decibels (velocity.highestDb)
                            ? decibels (velocity.lowestDb)
                            : decibels (velocity.lowestDb) + pick (u8" až ", " to ") + decibels (velocity.highestDb);

    return velocity.name + ": " + juce::String (velocity.count) + " "
           + (czech ? juce::String (czechPlural (velocity.count, u8"záběr", u8"záběry", u8"záběrů"))
                    : juce::String ("take(s)"))
           + pick (u8", ", " at ") + levels + " dBFS";
}
} // namespace

juce::String quietInSourceReport (const juce::Array<ZevuraVegion>& regions, const juce::Array<QuietInSource>& takes,
                                  Language language)
{
    if (takes.isEmpty())
        return {};

    const auto velocities = groupByVelocity (regions, takes);
    auto text = quietTakesSentence (takes.size(), velocities.size() > 1, language);

    for (const auto& [key, velocity] : velocities)
        text << "\n" << quietVelocityLine (velocity, language);

    return text << "\n\n"
                << pickLanguageText (
                       language,
                       juce::String (
                           u8"Chcete-li je nahrát hlasitěji, zvyšte hlasitost nástroje nebo velocity těchto vrstev."),
                       "To record them louder, raise the instrument's volume or the velocity of these layers.");
}

std::vector<SampleHealth> checkProjectHealth (const juce::Array<ZevuraVegion>& regions, bool keysAreSeparateSounds,
                                              const std::atomic<bool>* stop)
{
    std::vector<SampleHealth> health ((size_t) regions.size());

    for (int i = 0; i < regions.size() && ! stopped (stop); ++i)
        health[(size_t) i] = SampleProcessor::checkHealth (regions.getReference (i));

    SampleProcessor::markQuietAmongNeighbours (regions, health, keysAreSeparateSounds);
    return health;
}

QualityAuditResult qualityAuditJob (const juce::Array<ZevuraVegion>& regions, const std::atomic<bool>* stop,
                                    bool keysAreSeparateSounds)
{
    QualityAuditResult result;
    result.analysed = regions.size();
    const auto health = checkProjectHealth (regions, keysAreSeparateSounds, stop);
    result.quietInSource = findQuietInSource (regions, health, stop);

    for (int i = 0; i < regions.size() && ! stopped (stop); ++i)
    {
        const auto& region = regions.getReference (i);
        const auto problem = auditProblemText (health[(size_t) i]);

        if (problem.isEmpty())
            continue;

        result.flagged.add (i);
        ++result.needReview;

        if (result.reportLines.size() < maximumAuditReportLines)
            result.reportLines.add (region.wav.getFileName() + ": " + problem);
    }

    return result;
}

RecaptureFindings findRecaptureProblemsJob (const juce::Array<ZevuraVegion>& regions, const std::atomic<bool>* stop,
                                            bool keysAreSeparateSounds)
{
    RecaptureFindings findings;
    const auto health = checkProjectHealth (regions, keysAreSeparateSounds, stop);
    findings.quietInSource = findQuietInSource (regions, health, stop);

    // Recording these once more would only give the same takes again.
    std::set<int> quiet;

    for (const auto& take : findings.quietInSource)
        quiet.insert (take.index);

    for (int i = 0; i < regions.size() && ! stopped (stop); ++i)
        if (needsRecapture (health[(size_t) i]) && ! quiet.contains (i))
            findings.retakes.add (i);

    return findings;
}

juce::String qualityAuditMessage (const QualityAuditResult& result)
{
    auto text = "Analyzed " + juce::String (result.analysed) + " mapped sample(s). " + juce::String (result.needReview)
                + " need review.";

    if (! result.reportLines.isEmpty())
        text << "\n\n" << result.reportLines.joinIntoString ("\n");

    return text;
}

juce::Array<int> indicesOfTakes (const juce::Array<ZevuraVegion>& regions, const std::set<juce::String>& identities)
{
    juce::Array<int> indices;

    if (identities.empty())
        return indices;

    for (int i = 0; i < regions.size(); ++i)
        if (identities.contains (regionIdentity (regions.getReference (i))))
            indices.add (i);

    return indices;
}

//==============================================================================
struct QualityAudit::Job final : juce::ThreadPoolJob
{
    Job (const juce::String& name, const QualityAudit& jobOwner, std::function<void()> toRun)
        : juce::ThreadPoolJob (name), owner (&jobOwner), work (std::move (toRun))
    {
    }

    JobStatus runJob() override
    {
        work();
        return jobHasFinished;
    }

    const QualityAudit* owner;
    std::function<void()> work;
};

QualityAudit::QualityAudit (WorkstationContext& workstationContext, SamplePreview& samplePreview,
                            PlayModeControl& playModeControl, ResumeCapture& resumeCapture)
    : context (workstationContext), preview (samplePreview), playMode (playModeControl), resume (resumeCapture)
{
    auto& commands = context.commands;
    commands.setAction (CommandId::checkAll, [this] { runProjectQualityAudit(); });
    commands.setAction (CommandId::retakeProblems, [this] { recaptureProblemSamples(); });
    commands.setAction (CommandId::retake,
                        [this]
                        {
                            if (context.state.view == View::velocityLayers)
                                recaptureProblemSamples();
                            else
                                recaptureSelectedSample();
                        });
}

QualityAudit::~QualityAudit()
{
    stopping->store (true);

    struct OwnJobs final : juce::ThreadPool::JobSelector
    {
        explicit OwnJobs (const QualityAudit& jobsOwner) : owner (&jobsOwner) {}

        bool isJobSuitable (juce::ThreadPoolJob* job) override
        {
            const auto* own = dynamic_cast<Job*> (job);
            return own != nullptr && own->owner == owner;
        }

        const QualityAudit* owner;
    };

    OwnJobs own (*this);
    preview.waveLabPool.removeAllJobs (true, 4000, &own);
}

//==============================================================================
bool QualityAudit::mayStartCheck() const
{
    if (context.operations.captureRunning || context.engines.controller.isRunning())
        return false;

    // One check at a time: the flag is taken here and given back by its result.
    return ! context.operations.auditRunning.exchange (true);
}

void QualityAudit::queue (const juce::String& name, std::function<void()> work)
{
    preview.waveLabPool.addJob (new Job (name, *this, std::move (work)), true);
}

void QualityAudit::runProjectQualityAudit()
{
    if (! mayStartCheck())
        return;

    const auto regions = context.engines.controller.getRegions();

    if (regions.isEmpty())
    {
        context.operations.auditRunning = false;
        const auto refused = overFullScaleReport();
        context.prompts.warn ("Sample quality check",
                              "There are no mapped samples to inspect." + (refused.isEmpty() ? "" : "\n\n" + refused));
        return;
    }

    context.commands.setEnabled (CommandId::checkAll, false);
    context.state.setStatus ("CHECKING ALL SAMPLES...", theme::accent);
    refreshControlState();

    auto deliver = guard.wrap ([this] (const juce::Array<ZevuraVegion>& checked, const QualityAuditResult& result)
                               { showQualityAuditResult (checked, result); });

    queue ("QELO quality audit",
           [regions, deliver, stop = stopping, drumKit = context.engines.controller.getCapturePlan().drumKit]
           {
               auto result = qualityAuditJob (regions, stop.get(), drumKit);
               juce::MessageManager::callAsync ([deliver, regions, result = std::move (result)]() mutable
                                                { deliver (regions, result); });
           });
}

void QualityAudit::showQualityAuditResult (const juce::Array<ZevuraVegion>& checked, const QualityAuditResult& result)
{
    context.operations.auditRunning = false;
    setProblemTakes (checked, result.flagged);

    // Takes that the capture refused have no sample to check, but they are the project's problem too.
    const auto refused = overFullScaleReport();
    const auto quiet = quietInSourceReport (checked, result.quietInSource, context.state.language);
    const auto problems = result.needReview > 0 || refused.isNotEmpty();
    const auto message = qualityAuditMessage (result) + (quiet.isEmpty() ? "" : "\n\n" + quiet)
                         + (refused.isEmpty() ? "" : "\n\n" + refused);
    context.state.setStatus (problems ? "SAMPLES NEED REVIEW" : "SAMPLE CHECK PASSED",
                             problems ? theme::warning : theme::success);
    refreshControlState();
    repaint();

    context.prompts.showBox ({ problems ? juce::MessageBoxIconType::WarningIcon : juce::MessageBoxIconType::InfoIcon,
                               "Full-set sample quality check", message },
                             {});
}

//==============================================================================
void QualityAudit::recaptureProblemSamples()
{
    if (! mayStartCheck())
        return;

    const auto regions = context.engines.controller.getRegions();

    if (regions.isEmpty())
    {
        // A capture whose every take was refused, or whose files are all missing, has nothing to check, but
        // its takes are still to record.
        if (context.engines.controller.hasResumableCapture() || context.engines.controller.getMissingTakeCount() > 0)
            return queueProblemRetakes ({}, {});

        context.operations.auditRunning = false;
        context.state.setStatus ("NOTHING TO RECAPTURE", theme::warning);
        return;
    }

    context.state.setStatus ("ANALYZING SAMPLES FOR RECAPTURE...", theme::accent);
    refreshControlState();

    auto deliver = guard.wrap ([this] (const juce::Array<ZevuraVegion>& checked, const RecaptureFindings& findings)
                               { queueProblemRetakes (checked, findings.retakes, findings.quietInSource); });

    queue ("QELO recapture analysis",
           [regions, deliver, stop = stopping, drumKit = context.engines.controller.getCapturePlan().drumKit]
           {
               auto findings = findRecaptureProblemsJob (regions, stop.get(), drumKit);
               juce::MessageManager::callAsync ([deliver, regions, findings = std::move (findings)]() mutable
                                                { deliver (regions, findings); });
           });
}

void QualityAudit::queueProblemRetakes (const juce::Array<ZevuraVegion>& checked, const juce::Array<int>& flagged,
                                        const juce::Array<QuietInSource>& quietInSource)
{
    context.operations.auditRunning = false;

    // Takes that are quiet in the source stay marked: they still fail the check, though a retake cannot mend them.
    auto marked = flagged;

    for (const auto& take : quietInSource)
        marked.addIfNotAlreadyThere (take.index);

    setProblemTakes (checked, marked);

    auto& controller = context.engines.controller;
    auto& state = context.state;
    const auto quiet = quietInSourceReport (checked, quietInSource, state.language);

    // Takes whose files are missing are problems too, left to the next resume like the others.
    const auto missingQueued = controller.queueMissingTakes();

    if (flagged.isEmpty() && missingQueued == 0)
    {
        if (controller.hasResumableCapture())
        {
            const auto before = state.statusPill.getText();

            if (resume.resumeCapture())
                state.setStatus (state.pick (u8"NAHRÁVÁM CHYBĚJÍCÍ NOTY", u8"RECORDING THE MISSING NOTES"),
                                 theme::accent);
            else if (state.statusPill.getText() == before) // the resume said why in a box of its own
                state.setStatus ("RECAPTURE FAILED", theme::error);
        }
        else if (const auto missing = controller.getMissingRegionCount(); missing > 0)
        {
            state.setStatus (samplesMissingStatus (missing, state.language), theme::warning);
        }
        else if (quiet.isNotEmpty())
        {
            state.setStatus (state.pick (u8"TICHÝ ZDROJ - NENÍ CO NAHRÁT ZNOVU", u8"QUIET SOURCE - NOTHING TO RETAKE"),
                             theme::warning);
        }
        else
        {
            state.setStatus ("ALL SAMPLES HEALTHY", theme::success);
        }

        if (quiet.isNotEmpty())
            context.prompts.warn ("Recapture problems", quiet);

        repaint();
        return;
    }

    int queued = missingQueued, changed = 0;
    juce::String firstFailure;

    // Each take is found again where it is now: the project may have changed while it was measured.
    for (int i = flagged.size(); --i >= 0;)
    {
        if (! juce::isPositiveAndBelow (flagged[i], checked.size()))
            continue;

        const auto index = findCheckedTake (controller.getRegions(), checked.getReference (flagged[i]));

        if (! index.has_value())
        {
            ++changed;
            continue;
        }

        juce::String message;

        if (controller.queueRetake (*index, message))
            ++queued;
        else if (firstFailure.isEmpty())
            firstFailure = message;
    }

    if (firstFailure.isEmpty() && changed > 0)
        firstFailure = changedTakesMessage (changed, state);

    if (queued > 0)
        regionsCommitted (true);

    if (queued > 0)
        state.setStatus (retakesQueuedStatus (queued, state.language), theme::warning);
    else
        state.setStatus ("RECAPTURE FAILED", theme::error);

    if (firstFailure.isNotEmpty() || quiet.isNotEmpty())
        context.prompts.warn ("Recapture problems", (firstFailure + "\n\n" + quiet).trim());

    refreshControlState();
    repaint();
}

//==============================================================================
void QualityAudit::recaptureSelectedSample()
{
    auto& state = context.state;
    juce::String message;

    if (! context.engines.controller.queueRetake (state.selectedRegion, message))
    {
        context.prompts.warn ("Recapture selected sample", message);
        return;
    }

    // The region that followed the removed one now has its index.
    state.selectedRegion = std::max (0, state.selectedRegion);
    regionsCommitted (false);
    state.setStatus ("SELECTED TAKE QUEUED FOR RETAKE", theme::warning);
    refreshControlState();

    // A resume that cannot start has said why; the player then keeps the map without the queued take.
    if (! resume.resumeCapture())
        playMode.reload (context.engines.controller.getRegions());

    repaint();
}

void QualityAudit::recaptureMissingTakes()
{
    auto& controller = context.engines.controller;
    auto& state = context.state;
    const auto queued = controller.queueMissingTakes();

    if (! controller.hasResumableCapture())
        return;

    if (queued > 0)
        state.setStatus (retakesQueuedStatus (queued, state.language), theme::warning);

    refreshControlState();

    // A resume that cannot start has said why, and the status says when the takes are recorded.
    if (resume.resumeCapture())
        state.setStatus (state.pick (u8"NAHRÁVÁM CHYBĚJÍCÍ NOTY", u8"RECORDING THE MISSING NOTES"), theme::accent);

    repaint();
}

//==============================================================================
juce::Array<int> QualityAudit::problemRegions() const
{
    const auto regions = context.engines.controller.shareRegions();
    return regions != nullptr ? indicesOfTakes (*regions, problemTakes) : juce::Array<int>();
}

ProblemSamples QualityAudit::problemSamples() const
{
    const auto& health = preview.selectedView.health;

    ProblemSamples problems;
    problems.auditProblemRegions = problemRegions();
    problems.selectedRegion = context.state.selectedRegion;
    problems.selectedUnhealthy = health.analysed && (health.clipped || health.silent);
    return problems;
}

juce::String QualityAudit::overFullScaleReport() const
{
    const auto& controller = context.engines.controller;
    return qelo::overFullScaleReport (takesOverFullScale (controller.getTakeRecords(), controller.getRegions()),
                                      context.state.language, controller.getCapturePlan().hardwareCapture);
}

void QualityAudit::setProblemTakes (const juce::Array<ZevuraVegion>& checked, const juce::Array<int>& flagged)
{
    problemTakes.clear();

    for (const auto index : flagged)
        if (juce::isPositiveAndBelow (index, checked.size()))
            problemTakes.insert (regionIdentity (checked.getReference (index)));
}

void QualityAudit::regionsCommitted (bool reloadPlayer)
{
    preview.refreshSelectedRegion();

    if (reloadPlayer)
        playMode.reload (context.engines.controller.getRegions());

    context.signals.regionsChanged.emit();
}

void QualityAudit::refreshControlState()
{
    if (hooks.refreshControlState)
        hooks.refreshControlState();
    else
        context.signals.refreshWanted.request();
}

void QualityAudit::repaint()
{
    juce::NullCheckedInvocation::invoke (hooks.repaint);
}
} // namespace qelo
