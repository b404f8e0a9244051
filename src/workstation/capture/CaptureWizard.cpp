/*
 * Builds the texts and buttons of the wizard's three boxes in free functions that change nothing,
 * and leaves the showing to a small class. The class enters at step 0 through its command, picks a
 * box from the present state of the host, the plan and the form, and hands the box a callback for
 * its confirming answer. That callback leads to the next step, the plug-in picker, the resume or
 * the start command. Nothing is carried from one step to the next, so each step may be opened on
 * its own.
 */
#include "workstation/capture/CaptureWizard.h"

#include "look/Theme.h"
#include "model/NoteNames.h"

#include <set>

namespace qelo
{
namespace
{
using Icon = juce::MessageBoxIconType;

/** The Czech and the English text side by side, as every text of the wizard is. */
struct Words
{
    // Set once per box, so that the texts picked through one object come out in the same language.
    Language language;

    // Both texts must be given in each call. Their types differ, char8_t for Czech and char for
    // English, so a call with the two swapped does not compile.
    juce::String operator() (const char8_t* czech, const char* english) const
    {
        return pickLanguageText (language, juce::String (czech), english);
    }
};

// Counts from 1, as the user reads it, while showCaptureWizard counts from 0: its step 0 carries
// the title "1 of 3".
juce::String stepTitle (const Words& pick, int step)
{
    switch (step)
    {
        case 1: return pick (u8"Průvodce snímáním | 1 ze 3", "Capture wizard | 1 of 3");
        case 2: return pick (u8"Průvodce snímáním | 2 ze 3", "Capture wizard | 2 of 3");
        default: return pick (u8"Průvodce snímáním | 3 ze 3", "Capture wizard | 3 of 3");
    }
}

// Takes hertz and keeps one decimal: 44100 gives "44.1 kHz" and 48000 gives "48.0 kHz".
juce::String kilohertz (double zevuraVate)
{
    return juce::String (zevuraVate / 1000.0, 1) + " kHz";
}
} // namespace

int wizardKeyPositions (const juce::Array<CaptureTake>& takes)
{
    // The set holds one entry per note, so takes on notes 36, 36, 40 and 40 count as 2 positions.
    // An empty list gives 0.
    std::set<int> notes;

    for (const auto& take : takes)
        notes.insert (take.note);

    return (int) notes.size();
}

juce::String wizardLayerText (const juce::Array<VelocityBand>& bands)
{
    juce::StringArray layers;

    // Layers are numbered from 1 in the order of the array; nothing is sorted here. A single band
    // from 1 to 127 gives "L1 1-127".
    for (int i = 0; i < bands.size(); ++i)
        layers.add ("L" + juce::String (i + 1) + " " + juce::String (bands[i].low) + "-"
                    + juce::String (bands[i].high));

    return layers.joinIntoString ("   ");
}

Prompts::Box wizardSourceBox (const Vst3AudioHost::Status& status, Language language)
{
    const Words pick { language };
    // Without an instrument the first button means loading one, not going on. The caller tests the
    // same flag of the same status to choose the callback, so the two conditions must stay alike
    // or the button would do something other than it says.
    if (! status.instrumentLoaded)
    {
        const auto text =
            pick (u8"Nejprve načtěte nástroj VST3:\n\n1. Klikněte na NAČÍST VST3 NÁSTROJ (nebo Nahrávání > Načíst "
                  u8"VST3 nástroj).\n2. Vyberte soubor .vst3 nástroje.\n3. Spusťte průvodce znovu.\n\n",
                  "First load the instrument plug-in:\n\n1. Click LOAD VST3 INSTRUMENT (or Capture > Load VST3 "
                  "instrument).\n2. Choose the instrument .vst3 file.\n3. Open this wizard again.\n\n")
            + pick (u8"Zvukové zařízení: ", "Audio device: ")
            + (status.audioReady ? pick (u8"PŘIPRAVENO", "READY") : pick (u8"NENÍ PŘIPRAVENO", "NOT READY"));

        return { Icon::WarningIcon,
                 stepTitle (pick, 1),
                 text,
                 { pick (u8"NAČÍST VST3 NÁSTROJ", "LOAD VST3 INSTRUMENT"), pick (u8"ZRUŠIT", "CANCEL") } };
    }

    // A device that is not ready changes this line but not the buttons: NEXT stays on offer. The
    // device name and rate are printed just when the device is ready.
    const auto audio = status.audioReady ? pick (u8"Zvuk: PŘIPRAVEN | ", "Audio: READY | ") + status.deviceName + " | "
                                               + kilohertz (status.zevuraVate)
                                         : pick (u8"Zvuk: NENÍ PŘIPRAVEN | otevřete AUDIO / MIDI a vyberte zařízení.",
                                                 "Audio: NOT READY | open AUDIO / MIDI to choose a working device.");

    const auto text = pick (u8"KROK 1 - NÁSTROJ A ZVUK\n\nNástroj: ", "STEP 1 - SOURCE AND AUDIO\n\nInstrument: ")
                      + status.instrumentName + "\n" + audio
                      + pick (u8"\n\nDále zkontrolujte rozsah not, velocity vrstvy a délku záznamu.",
                              "\n\nNext, review the note range, velocity layers and recording length.");

    return { Icon::InfoIcon, stepTitle (pick, 1), text, { pick (u8"DALŠÍ", "NEXT"), pick (u8"ZRUŠIT", "CANCEL") } };
}

Prompts::Box wizardRangeBox (const CapturePlan& plan, const juce::Array<VelocityBand>& bands, double noteLengthSeconds,
                             double tailSeconds, Language language)
{
    const Words pick { language };
    // The number of takes is counted from the list that the plan produces, not multiplied out of
    // the figures shown beside it.
    const auto takes = buildTakeList (plan);

    juce::String text;
    // Keys, step and layer count come from the plan, while the bands and the two lengths are the
    // caller's. The lengths are added and shown with two decimals: a note of 1.5 and a tail of
    // 0.75 read as 2.25 seconds per take.
    text << pick (u8"KROK 2 - ROZSAH A VRSTVY\n\nNoty: ", "STEP 2 - RANGE AND LAYERS\n\nKeys: ")
         << noteName (plan.firstMidiNote) << pick (u8" až ", " to ") << noteName (plan.lastMidiNote)
         << pick (u8" | krok ", " | step ") << plan.semitoneInterval
         << pick (u8" půltónů\nRychlost: ", " semitones\nVelocity: ") << wizardLayerText (bands) << "\n"
         << pick (u8"Plánované záběry: ", "Planned takes: ") << takes.size() << " (" << wizardKeyPositions (takes)
         << pick (u8" pozic x ", " key positions x ") << plan.velocityLayers << pick (u8" vrstev)\n", " layers)\n")
         << pick (u8"Nota + dozvuk: ", "Note + tail: ") << juce::String (noteLengthSeconds + tailSeconds, 2)
         << pick (u8" sekund na záběr\n\nHodnoty upravte ovládacími prvky na stránce Capture.",
                  " seconds per take\n\nUse the controls on the Capture page to change any value, then reopen the "
                  "wizard.");

    return {
        Icon::InfoIcon, stepTitle (pick, 2), text, { pick (u8"POKRAČOVAT", "REVIEW"), pick (u8"ZRUŠIT", "CANCEL") }
    };
}

WizardEnding wizardEnding (bool preflightOk, bool resumable)
{
    // Tested before the report's result, because a blocked pre-flight would otherwise hide the
    // offer to resume: (false, true) gives resume, (false, false) gives fixSetup.
    if (resumable)
        return WizardEnding::resume;

    return preflightOk ? WizardEnding::start : WizardEnding::fixSetup;
}

Prompts::Box wizardFinalBox (const juce::String& report, WizardEnding ending, Language language)
{
    const Words pick { language };

    // Has no default case, so a compiler that checks enum switches can point out an ending added
    // later without a box.
    switch (ending)
    {
        case WizardEnding::resume:
            return { Icon::WarningIcon,
                     pick (u8"Průvodce snímáním | dostupná obnova", "Capture wizard | recovery available"),
                     report
                         + pick (u8"\n\nJe dostupné přerušené snímání. Obnovte jej a nahrají se pouze chybějící "
                                 u8"záběry.",
                                 "\n\nAn interrupted capture is available. Resume it to continue only the missing "
                                 "takes."),
                     { pick (u8"OBNOVIT SNÍMÁNÍ", "RESUME CAPTURE"), pick (u8"ZRUŠIT", "CANCEL") } };

        case WizardEnding::start:
            return { Icon::InfoIcon,
                     stepTitle (pick, 3),
                     pick (u8"KROK 3 - ZÁVĚREČNÁ KONTROLA\n\n", "STEP 3 - FINAL CHECK\n\n") + report
                         + pick (u8"\n\nSpustit snímání?", "\n\nStart this capture now?"),
                     { pick (u8"SPUSTIT CAPTURE", "START CAPTURE"), pick (u8"ZRUŠIT", "CANCEL") } };

        // Leaves the switch for the return below, which also gives the function a result on every
        // path.
        case WizardEnding::fixSetup: break;
    }

    // Names no buttons of its own, since no answer to this box leads further; the caller passes an
    // empty callback with it.
    return { Icon::WarningIcon, pick (u8"Průvodce snímáním | opravte nastavení", "Capture wizard | fix setup"),
             report
                 + pick (u8"\n\nOpravte uvedené problémy a spusťte průvodce znovu.",
                         "\n\nFix the blockers, then run the wizard again.") };
}

//==============================================================================
CaptureWizard::CaptureWizard (WorkstationContext& context, const CaptureForms& captureForms,
                              const Preflight& preflightCheck, ResumeCapture& resumeCapture)
    : CaptureWizard (context.engines, context.state, context.operations, context.commands, context.prompts,
                     captureForms, preflightCheck, resumeCapture)
{
}

// Keeps references to everything it is given, so those objects must outlive the wizard. The
// commands object is needed until the end, as the destructor calls it again.
CaptureWizard::CaptureWizard (Engines& workstationEngines, WorkstationState& workstationState,
                              const OperationState& operationState, Commands& allCommands, Prompts& userPrompts,
                              const CaptureForms& captureForms, const Preflight& preflightCheck,
                              ResumeCapture& resumeCapture)
    : engines (workstationEngines),
      state (workstationState),
      operations (operationState),
      commands (allCommands),
      prompts (userPrompts),
      forms (captureForms),
      preflight (preflightCheck),
      resume (resumeCapture)
{
    // The command opens the first step each time, wherever an earlier run was left.
    commands.setAction (CommandId::captureWizard, [this] { showCaptureWizard (0); });
}

CaptureWizard::~CaptureWizard()
{
    // The action holds a pointer to this object, so it is emptied here; otherwise the command
    // would call into a destroyed wizard.
    commands.setAction (CommandId::captureWizard, {});
}

void CaptureWizard::showCaptureWizard (int step)
{
    // Checked at each step and not just at the first, since a capture or an analysis can begin
    // while a box waits for its answer. The wizard then ends without a message.
    if (operations.captureRunning || operations.analysisOpen)
        return;

    if (step == 0)
    {
        // One reading of the status serves the test, the text and the choice of callback, so they
        // cannot disagree.
        const auto status = engines.host.getStatus();

        if (! status.instrumentLoaded)
            return show (wizardSourceBox (status, state.language),
                         [this]
                         {
                             // The hook is looked up when the answer comes, so it may be filled
                             // after construction. The wizard does not continue by itself after
                             // the picker; the box tells the user to open it again.
                             if (hooks.chooseVst3Source)
                                 hooks.chooseVst3Source();
                         });

        return show (wizardSourceBox (status, state.language), [this] { showCaptureWizard (1); });
    }

    // The keys come from the controller's plan, the bands and lengths straight from the form's
    // controls as they stand now.
    if (step == 1)
        return show (wizardRangeBox (engines.controller.getCapturePlan(), forms.vst3Form.getBands(),
                                     forms.vst3Form.noteLengthSlider.getValue(), forms.vst3Form.tailSlider.getValue(),
                                     state.language),
                     [this] { showCaptureWizard (2); });

    bool ok = false;
    // Must run before the ending is chosen, because this call fills in ok.
    const auto report = buildPreflightReport (preflight.preflightInputs(), ok);
    const auto ending = wizardEnding (ok, engines.controller.hasResumableCapture());
    const auto box = wizardFinalBox (report, ending, state.language);

    // The status is set as the box goes up, not when it is answered, so cancelling leaves it as it
    // is.
    switch (ending)
    {
        case WizardEnding::resume:
            state.setStatus ("CAPTURE RECOVERY AVAILABLE", theme::warning);
            return show (box, [this] { resume.resumeCapture(); });

        case WizardEnding::start:
            state.setStatus ("PRE-FLIGHT PASS", theme::success);
            // Starts through the command, so this class needs no reference to the capture session.
            return show (box, [this] { commands.invoke (CommandId::startCapture); });

        case WizardEnding::fixSetup:
            state.setStatus ("PRE-FLIGHT BLOCKED", theme::error);
            return prompts.showBox (box, {});
    }
}

void CaptureWizard::show (Prompts::Box box, std::function<void()> confirmed)
{
    // Asked anew for each box, so the owner is the one that fits at that moment; without the hook
    // the box has none.
    box.associated = hooks.questionOwner ? hooks.questionOwner() : nullptr;
    // The callbacks capture this object, so they go through the guard, which drops an answer that
    // arrives after the wizard has been destroyed.
    prompts.showBox (box, guard.wrap (onFirstButton (std::move (confirmed))));
}
} // namespace qelo
