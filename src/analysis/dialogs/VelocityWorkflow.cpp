/*
 * Measures velocity layers in a series of probe recordings, reports a proposal and lets the user
 * hear and apply it. VelocityPhases holds the plan and makes the decisions; this class runs the
 * captures, the worker thread and the controls. A single timer moves everything: it watches the
 * capture, then waits for the worker to set `analysisDone`, then lets decidePhase() start another
 * capture or write the report. The deadline can cut in at any point before a phase is done. After
 * the report the same timer plays the audition. The worker must be joined before another is
 * started or `phases` dies.
 */
#include "analysis/dialogs/VelocityWorkflow.h"

#include "analysis/AnalysisCommon.h"
#include "core/Files.h"
#include "core/Utf8.h"
#include "look/Fonts.h"
#include "look/Theme.h"

namespace qelo
{
namespace
{
constexpr int timerMs = 100;
// Tested only on the 100 ms ticks, so the real spacing can be up to about one tick longer.
constexpr double auditionStepMs = 900.0;
constexpr double seededBudgetSeconds = 240.0;
// Ids start at 1 because a juce::ComboBox uses 0 for no selection.
constexpr int modeFast = 1, modeDeep = 2;
constexpr int profileGeneric = 1, profileSeeded = 2;

constexpr auto introductionEnglish =
    "VERIFY LAYERS / REPEATABLE ACQUISITION\n\nA source that repeats every strike exactly is measured with 2 strikes "
    "per velocity (verified first; any difference switches to the full method below). FAST: 9 velocities, 4 repeats "
    "(8 with the Scarbee profile). DEEP: 9 velocities, 8 repeats, then uncertain intervals and take alternation "
    "groups are verified adaptively. Starts on the middle note; other keyboard regions are checked within the "
    "budget.\n\nTypical initial deep scan: 72 takes / about 47 seconds per representative note, plus adaptive "
    "verification. This is a target, not a guarantee.\nUse a stable preset, connect hardware audio/MIDI when needed, "
    "and avoid playing other notes during measurement.\nFor Scarbee Rickenbacker select its profile above: resets its "
    "documented random seed before each block of four takes, then verifies candidate boundaries with an independent "
    "seed. Allow 240 seconds for this verification. Do not use that profile for other libraries.\nRefinement tests "
    "velocities between detected transitions. Unresolved or regional differences remain marked as uncertain. "
    "Original samples remain unchanged. Review and audition before capture.";

constexpr auto introductionCzech =
    u8"OVĚŘIT VRSTVY VELOCITY\n\nProgram zahraje nástroji stejnou notu různě silně a podle hlasitosti, barvy zvuku a "
    u8"náběhu zjistí, kolik má vrstev a kde se přepínají.\n\nZdroj, který každý úder zopakuje přesně stejně, se měří "
    u8"2 údery na velocity (nejdřív se to ověří; při jakémkoli rozdílu program přejde na úplnou metodu). RYCHLÉ: 9 "
    u8"velocit, 4 opakování (8 s profilem Scarbee). HLOUBKOVÉ: 9 velocit, 8 opakování, potom se nejisté úseky a "
    u8"střídání záběrů (round robin) dověří. Začíná na prostřední notě; další oblasti klávesnice se zkontrolují, "
    u8"pokud to časový limit dovolí.\n\nBěžné hloubkové měření: 72 záběrů, asi 47 sekund na notu, plus dověření. Je "
    u8"to odhad, ne záruka.\nPoužijte stálý zvuk, u hardwaru připojte audio a MIDI a během měření nehrajte.\nPro "
    u8"Scarbee Rickenbacker vyberte nahoře jeho profil (před každým blokem čtyř záběrů nastaví stejné náhodné "
    u8"semínko; počítejte se 240 s). U jiných knihoven ho nepoužívejte.\nPůvodní samply se nemění. Návrh si před "
    u8"nahráváním poslechněte.";
} // namespace

VelocityWorkflow::Clock VelocityWorkflow::hiResClock()
{
    return [] { return hiResMillis(); };
}

// The Czech literals are UTF-8 and keep their accents through the char8_t type; the plain char
// literals must stay ASCII, which is what juce::String expects of them.
juce::String VelocityWorkflow::pickText (const char8_t* czechText, const char* englishText) const
{
    return czech ? juce::String (czechText) : juce::String (englishText);
}

// A default-constructed `folder` means that none was given, and a probe folder is then chosen from
// the program and documents folders. The capture, its manifest and the report all use that one
// folder.
VelocityWorkflow::VelocityWorkflow (Vst3AudioHost& audioHost, CapturePlan givenPlan, ApplyHook applyHook,
                                    std::function<void()> closeHook, bool isCzech, juce::File folder, Clock clock)
    : czech (isCzech),
      host (audioHost),
      now (std::move (clock)),
      phases (givenPlan, isCzech),
      probeFolder (folder != juce::File() ? folder
                                          : makeVelocityProbeFolder (programFolder(), productDocumentsFolder())),
      onApply (std::move (applyHook)),
      onClose (std::move (closeHook))
{
    setSize (620, 420);

    textBox.setMultiLine (true, true);
    textBox.setReadOnly (true);
    textBox.setScrollbarsShown (true);
    textBox.setFont (uiFont (13.0f));

    for (auto* child :
         std::initializer_list<juce::Component*> { &textBox, &cancelButton, &applyButton, &measureButton, &listenButton,
                                                   &modeBox, &profileBox, &budgetSlider, &nextPlanToggle })
        addAndMakeVisible (child);

    modeBox.addItem (pickText (u8"RYCHLÉ ZJIŠTĚNÍ", "FAST DETECTION"), modeFast);
    modeBox.addItem (pickText (u8"CHYTRÁ HLOUBKOVÁ ANALÝZA", "SMART DEEP ANALYSIS"), modeDeep);
    modeBox.setSelectedId (modeDeep, juce::dontSendNotification);

    profileBox.addItem (pickText (u8"Obecný nástroj", "Generic instrument"), profileGeneric);
    profileBox.addItem (pickText (u8"Scarbee Rickenbacker: střídání se semínkem (B-1 / MIDI 23)",
                                  "Scarbee Rickenbacker: seeded alternation (B-1 / MIDI 23)"),
                        profileSeeded);
    profileBox.setSelectedId (profileGeneric, juce::dontSendNotification);
    // A hardware plan can't choose the seeded profile, so it keeps the generic one selected above.
    profileBox.setEnabled (! givenPlan.hardwareCapture);
    profileBox.onChange = [this]
    {
        // Raises the budget but never lowers it: 180 becomes 240, 270 stays, and going back to the
        // generic profile leaves the raised value. The slider's range must therefore include 240.
        if (profileBox.getSelectedId() == profileSeeded && budgetSlider.getValue() < seededBudgetSeconds)
            budgetSlider.setValue (seededBudgetSeconds, juce::sendNotificationSync);
    };

    budgetSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    budgetSlider.setRange (30.0, 300.0, 10.0);
    budgetSlider.setValue (180.0, juce::dontSendNotification);
    budgetSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0); // The look paints the value on the bar.
    budgetSlider.setTextValueSuffix (pickText (u8" s limit", " s budget"));

    nextPlanToggle.setButtonText (
        pickText (u8"Jen pro příští plán nahrávání (odhad pro celý rozsah; současné mapování zůstane)",
                  "Next capture plan (global estimate; keep current mapping intact)"));
    // Whether the proposal may be applied depends on this toggle, so the button is worked out
    // again at each click.
    nextPlanToggle.onClick = [this] { refreshApplyButton(); };

    cancelButton.setButtonText (pickText (u8"Zrušit / Zavřít", "Cancel / Close"));
    cancelButton.onClick = [this]
    {
        if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
            window->exitModalState (0);
    };

    applyButton.setButtonText (pickText (u8"Použít návrh", "Apply proposal"));
    applyButton.setEnabled (false);
    applyButton.setColour (juce::TextButton::buttonColourId, theme::accent);
    applyButton.onClick = [this] { applyProposal(); };

    measureButton.setButtonText (pickText (u8"Změřit vrstvy", "Measure layers"));
    measureButton.onClick = [this] { startMeasurement(); };

    listenButton.setButtonText (pickText (u8"Poslechnout navržené údery", "Listen to proposed strikes"));
    listenButton.setEnabled (false);
    listenButton.onClick = [this] { listenToProposal(); };

    textBox.setText (czech ? juce::String (introductionCzech) : juce::String (introductionEnglish), false);
}

VelocityWorkflow::~VelocityWorkflow()
{
    // The order matters. Without the timer no new phase can begin, and the abort flag is set
    // before the join so that the worker can leave early instead of holding up the message thread.
    // The worker uses `phases`, and destroying a std::thread that is still joinable ends the
    // program, so the join can't be left out. The preview note is ended while `previewIndex` still
    // tells that one was played.
    stopTimer();
    abortFlag = true;
    endPreviewNote();
    stopCapture();
    joinWorker();
    capture.reset();
    sendAllNotesAndSoundOff (host, phases.getPlan());

    if (onClose)
        onClose();
}

//==============================================================================
void VelocityWorkflow::paint (juce::Graphics& g)
{
    g.fillAll (theme::panel);
}

void VelocityWorkflow::resized()
{
    // At 620 by 420 the inner area is 588 by 388: the measure button gets 272, the budget slider
    // 312 and the text a height of 210. The std::min calls keep the fixed widths within a narrower
    // window.
    auto area = getLocalBounds().reduced (16);
    const auto width = area.getWidth();

    auto buttons = area.removeFromBottom (34);
    cancelButton.setBounds (buttons.removeFromLeft (std::min (width, 150)));
    applyButton.setBounds (buttons.removeFromRight (std::min (buttons.getWidth(), 150)));
    buttons.removeFromLeft (8);
    buttons.removeFromRight (8);
    measureButton.setBounds (buttons);
    nextPlanToggle.setBounds (area.removeFromBottom (26));

    auto top = area.removeFromTop (30);
    modeBox.setBounds (top.removeFromLeft (std::min (width, 260)));
    top.removeFromLeft (8);
    top.removeFromRight (8);
    budgetSlider.setBounds (top);
    area.removeFromTop (8);
    profileBox.setBounds (area.removeFromTop (26));
    area.removeFromTop (6);

    area.removeFromBottom (10);
    listenButton.setBounds (area.removeFromBottom (30));
    area.removeFromBottom (8);
    textBox.setBounds (area);
}

//==============================================================================
void VelocityWorkflow::startMeasurement()
{
    // No code here sets the state back to ready, so one dialog measures once. If the capture fails
    // to start, the state is unchanged and the button can be tried again.
    if (state != State::ready)
        return;

    // Must come before startCapture(), whose plan and take list are the outcome of this call.
    phases.planMeasurement (modeBox.getSelectedId() != modeFast, profileBox.getSelectedId() == profileSeeded);

    if (! startCapture (phases.getPlan(), phases.getTakeList()))
        return;

    // The budget counts from here, after the capture has started, so a failed start uses none of
    // it.
    phases.measurementStarted (now(), budgetSlider.getValue());

    // The settings are fixed for the rest of the dialog; only the next-plan toggle comes back, in
    // writeReport().
    for (auto* control : std::initializer_list<juce::Component*> { &modeBox, &profileBox, &budgetSlider,
                                                                   &nextPlanToggle, &measureButton })
        control->setEnabled (false);

    state = State::measuring;
    startTimer (timerMs);
}

// Starts the first phase and, through decidePhase(), each later one. The old controller is stopped
// and destroyed before a new one is made for the same host. On failure the controller's message is
// shown, and the flags and the state stay as they were.
bool VelocityWorkflow::startCapture (const CapturePlan& probePlan, const juce::Array<CaptureTake>& takes)
{
    stopCapture();
    capture.reset();
    capture = std::make_unique<CaptureController> (host, now);
    capture->hardwareMode = probePlan.hardwareCapture;

    if (! capture->start (probePlan, probeFolder, {}, takes))
    {
        textBox.setText (capture->getSnapshot().message, false);
        capture.reset();
        return false;
    }

    // Both flags must be cleared, or timerCallback() would decide the phase again or never watch
    // the new capture.
    analysisDone = false;
    analysisStarted = false;
    state = State::measuring;
    return true;
}

void VelocityWorkflow::stopCapture()
{
    if (capture != nullptr)
        capture->stop();
}

void VelocityWorkflow::joinWorker()
{
    // Joining a thread that was never started or is already joined throws, so this test lets the
    // callers join without knowing which case they are in.
    if (analysisThread.joinable())
        analysisThread.join();
}

// The order of the tests sets the priority. A finished phase is decided before the deadline is
// looked at, so its result isn't lost when both fall on one tick. While the worker runs, none but
// the deadline test can act.
void VelocityWorkflow::timerCallback()
{
    if (previewIndex >= 0)
        stepAudition();
    else if (analysisDone)
        decidePhase();
    else if (phases.hasDeadlinePassed (now()))
        timeOut();
    else if (! analysisStarted)
        watchCapture();
}

void VelocityWorkflow::watchCapture()
{
    if (capture == nullptr)
        return;

    const auto snapshot = capture->getSnapshot();
    textBox.setText (phases.progressText (snapshot), false);

    if (snapshot.running)
        return;

    // Set before the regions are collected, so that later ticks don't hand the same capture over
    // again.
    analysisStarted = true;
    auto job = phases.phaseCaptured (capture->getRegions(), snapshot.completedTakes, snapshot.message);

    if (! job)
    {
        // With nothing to analyse no thread is started; the next tick goes to decidePhase() just
        // as if a worker had finished.
        analysisDone = true;
        return;
    }

    state = State::analysing;
    textBox.setText (phases.analysingText(), false);
    const auto manifest = probeFolder.getChildFile ("capture-manifest.tsv");
    // The job is moved in and the manifest path copied, so the thread doesn't depend on locals of
    // this call; `phases` and the flags are reached through `this` and must outlive it.
    analysisThread = std::thread (
        [this, job = std::move (*job), manifest]
        {
            phases.runAnalysis (job, manifest, abortFlag);

            // An aborted analysis doesn't report itself as done; timeOut() or the destructor,
            // which raised the flag, decides what follows.
            if (! abortFlag)
                analysisDone = true;
        });
}

void VelocityWorkflow::decidePhase()
{
    // Has to come before decide(), which may start a capture whose analysis assigns a new thread:
    // assigning over a joinable std::thread ends the program.
    joinWorker();
    analysisDone = false;

    // The callback lets the phases start their next capture here. Unless the step is finished, the
    // timer runs on and watches that capture.
    const auto step = phases.decide (now(), [this] (const CapturePlan& probePlan, const juce::Array<CaptureTake>& takes)
                                     { return startCapture (probePlan, takes); });

    if (step == VelocityPhases::Step::finished)
        writeReport();
}

void VelocityWorkflow::timeOut()
{
    // Raised before the join, which blocks the message thread until the worker returns.
    abortFlag = true;
    stopCapture();
    stopTimer();
    joinWorker();

    if (phases.timeOut())
    {
        // Something is left to decide, so the next tick is sent to decidePhase(). The flag must be
        // lowered first, or the worker of a later phase would never set `analysisDone`.
        abortFlag = false;
        analysisDone = true;
        startTimer (timerMs);
        return;
    }

    // The measurement ends without a proposal: the timer stays stopped, and neither Apply nor
    // Listen can be used.
    state = State::timedOut;
    applyButton.setEnabled (false);
    listenButton.setEnabled (false);
    textBox.setText (phases.timeOutText(), false);
}

void VelocityWorkflow::writeReport()
{
    stopTimer();
    const auto text = phases.finishReport (probeFolder);

    // A report that can't be written is only logged; the user still gets the same text in the box
    // and can go on to apply.
    if (const auto written = writeVelocityReport (probeFolder.getChildFile ("report.txt"), text); written.failed())
        juce::Logger::writeToLog ("[analyze] velocity report not written: " + written.getErrorMessage());

    textBox.setText (text, false);
    state = State::reported;
    nextPlanToggle.setEnabled (true);
    refreshApplyButton();
    // Listening needs just a valid result, while Apply also depends on canApply() and the toggle.
    listenButton.setEnabled (phases.getResult().valid);
}

void VelocityWorkflow::refreshApplyButton()
{
    applyButton.setEnabled (phases.canApply (nextPlanToggle.getToggleState()));
}

//==============================================================================
void VelocityWorkflow::applyProposal()
{
    // Checked again here, so a direct call can't hand over what the button would refuse. The
    // window closes with 1 either way.
    if (phases.canApply (nextPlanToggle.getToggleState()) && onApply)
        onApply (phases.getResult(), nextPlanToggle.getToggleState());

    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (1);
}

void VelocityWorkflow::listenToProposal()
{
    // Must come before the index is reset: at 0 endPreviewNote() sends nothing, and a note from an
    // audition still under way would hang.
    endPreviewNote();
    previewIndex = 0;
    // Zero is already due, so the first strike sounds on the next tick. The timer has to be
    // started again because writeReport() stopped it.
    previewNextMs = 0.0;
    startTimer (timerMs);
}

void VelocityWorkflow::sendToSource (const juce::MidiMessage& message)
{
    if (phases.getPlan().hardwareCapture)
        host.sendToHardwareMidiOut (message);
    else
        host.sendMidi (message);
}

void VelocityWorkflow::endPreviewNote()
{
    // `previewIndex` is -1 when idle, 0 when the audition is set up but silent, and above 0 once a
    // strike has been sent, so only the last case has a note to end.
    if (previewIndex > 0)
        sendToSource (juce::MidiMessage::noteOff (juce::jlimit (1, 16, phases.getPlan().midiChannel),
                                                  previewNote & 0x7f, (juce::uint8) 0));
}

void VelocityWorkflow::stepAudition()
{
    if (previewNextMs > now())
        return;

    const auto& plan = phases.getPlan();
    const auto channel = juce::jlimit (1, 16, plan.midiChannel);
    // Ends the previous strike while `previewNote` still holds its key. This also releases the
    // last strike when the bands run out below.
    endPreviewNote();
    previewNote = (plan.firstMidiNote + plan.lastMidiNote) / 2;

    const auto& result = phases.getResult();
    const auto found = result.noteLayers.find (previewNote);
    // The bands measured on this very note are preferred; the general layers stand in when the
    // note has none of its own.
    const auto& bands = found != result.noteLayers.end() ? found->second : result.layers;

    // Three bands are struck about 900 ms apart, and the fourth step ends here. An empty list ends
    // at the first step without a sound.
    if (previewIndex >= bands.size())
    {
        previewIndex = -1;
        stopTimer();
        return;
    }

    const auto& band = bands.getReference (previewIndex++);
    // Without a capture velocity the middle of the band is used: 64 to 127 gives 95. The limits
    // keep the value a valid MIDI velocity, and at least 1 in the first case, since a note-on with
    // velocity 0 counts as a note-off.
    const auto velocity = band.captureVelocity > 0 ? juce::jlimit (1, 127, band.captureVelocity)
                                                   : std::min ((band.low + band.high) / 2, 127);
    sendToSource (juce::MidiMessage::noteOn (channel, previewNote & 0x7f, (juce::uint8) velocity));
    previewNextMs = now() + auditionStepMs;
}
} // namespace qelo
