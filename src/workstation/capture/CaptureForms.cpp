/*
 * Ties the two capture forms, the order buttons, the option toggles and the source list to the
 * project's capture plan and the saved settings. An edit of the VST3 form ends in
 * applyCapturePlanControls, which lays the controls over the controller's current plan and stores
 * the result; an edit of the hardware form is saved and requests a refresh, without touching that
 * plan. In the other direction applyPlanToControls fills both forms silently. Several steps depend
 * on order: recorded regions are remapped while the controller still holds the old bands, and
 * layer choices are rebuilt before the plan reads the selected one.
 */
#include "workstation/capture/CaptureForms.h"

#include "look/Theme.h"
#include "workstation/WorkstationSettings.h"
#include "workstation/capture/CaptureFormText.h"

namespace qelo
{
namespace
{
using enum CommandId;

// Ids in the source list: 1 is the VST3 instrument, and a hardware output gets its itemId plus
// 1000, so output 3 is listed as 1003 and sourcePicked subtracts the offset again. The offset
// keeps the outputs clear of id 1.
constexpr int vst3SourceId = 1;
constexpr int hardwareSourceIdOffset = 1000;
constexpr const char* noSourceName = "No source selected";

// The position of a command is the capture order it sets, the same 0 to 2 as velocityCaptureMode.
constexpr std::array orderCommands { allLayersOrder, byLayerOrder, selectedLayerOrder };

// The look tints a button only in one of its signal colours; any other fill would leave the chosen order
// grey with a dark caption, as if it were disabled.
const juce::Colour chosenOrderFill = theme::accent;

// The texts of one option toggle. toggleTexts is matched by index with the array of toggles in
// applyFormValueFormats, so both have to keep the same order.
struct ToggleText
{
    const char8_t *czechCaption, *englishCaption, *czechTooltip, *englishTooltip;
};

// clang-format off
constexpr std::array<ToggleText, captureFormToggleCount> toggleTexts { {
    { u8"Detekce ticha a trim", u8"Silence detection and trim",
      u8"Odstraní ticho před nástupem a za doznívajícím zvukem každého záběru.",
      u8"Removes silence before the attack and after the release of every take." },
    { u8"Auto smyčka po nahrání", u8"Auto loop after capture",
      u8"Po dokončení nahrávání najde smyčky ve všech samplech.",
      u8"Finds loops in every sample when the capture is complete." },
    { u8"Normalizovat", u8"Normalize",
      u8"Srovná špičkovou úroveň každého záběru.",
      u8"Normalizes the peak level of every take." },
    { u8"Rychlé nahrávání (offline)", u8"Fast capture (offline)",
      u8"VST3 nástroj se počítá rychleji než v reálném čase (obvykle 20-100x). Zvuk je stejný, při nahrávání ho "
      u8"jen neuslyšíte. Hardware se nahrává vždy živě.",
      u8"The VST3 instrument is rendered faster than real time (usually 20-100x). The sound is the same; you just "
      u8"do not hear it while capturing. Hardware is always captured live." },
} };
// clang-format on

int selectedLayerWithin (int selected, int layers)
{
    // Draws a layer number into 1..layers: with 4 layers, 0 (nothing selected) becomes 1 and 6
    // becomes 4. Without layers the result is 1.
    return selected < 1 ? 1 : std::min (selected, std::max (1, layers));
}
} // namespace

// Works on a copy of the plan, so what a form does not hold, such as the key list or the round
// robin takes, passes through unchanged. The selected layer is limited by the layer count stored
// just before it.
CapturePlan withCaptureFormValues (CapturePlan plan, const CaptureFormValues& form, int captureOrder, int selectedLayer)
{
    plan.firstMidiNote = form.startNote;
    plan.lastMidiNote = form.endNote;
    plan.semitoneInterval = form.keyStep;
    plan.velocityLayers = std::max (1, form.layerCount);
    plan.velocityBands = form.bands;
    plan.velocityCaptureMode = captureOrder;
    plan.selectedVelocityLayer = selectedLayerWithin (selectedLayer, plan.velocityLayers);
    plan.noteLengthSeconds = form.noteLengthSeconds;
    plan.tailSeconds = form.tailSeconds;
    return plan;
}

CaptureForms::CaptureForms (WorkstationContext& context, PlayModeControl& playModeControl)
    : CaptureForms (context.engines, context.state, context.operations, context.settings, context.commands,
                    context.signals, playModeControl)
{
    // The other constructor receives no prompts, which is why keyRefused tests the pointer before
    // it warns.
    prompts = &context.prompts;
}

CaptureForms::CaptureForms (Engines& workstationEngines, WorkstationState& workstationState,
                            OperationState& operationState, WorkstationSettings& settingsFile, Commands& allCommands,
                            Signals& workstationSignals, PlayModeControl& playModeControl)
    : engines (workstationEngines),
      state (workstationState),
      operations (operationState),
      settings (settingsFile),
      commands (allCommands),
      signals (workstationSignals),
      playMode (playModeControl)
{
    for (auto* form : { &vst3Form, &hardwareForm })
        form->onKeyRefused = [this] (const juce::String& reason) { keyRefused (reason); };

    vst3Form.onSliderMoved = [this] { applyCapturePlanControls(); };
    vst3Form.onBandsEdited = [this] { vst3BandsEdited(); };
    vst3Form.onLayerCountPicked = [this]
    {
        // The choices come first, because the plan takes its selected layer from the combo box
        // rebuilt here.
        refreshLayerChoices();
        applyCapturePlanControls();
    };

    // The hardware page and the recording map show the plan of this form, so they follow every change.
    hardwareForm.onSliderMoved = [this]
    {
        callIfSet (saveHardwareSettings);
        signals.refreshWanted.request();
    };
    hardwareForm.onBandsEdited = [this]
    {
        callIfSet (saveHardwareSettings);
        signals.refreshWanted.request();
    };
    hardwareForm.onLayerCountPicked = [this]
    {
        callIfSet (saveHardwareSettings);
        signals.refreshWanted.request();
    };

    selectedLayerCombo.onChange = [this] { applyCapturePlanControls(); };

    // These three options live in the commands, and the toggles merely show them. Fast capture has
    // no command here and gets its own handler below.
    for (auto [toggle, option] : { std::pair (&trimToggle, autoTrim), std::pair (&autoLoopToggle, autoLoopAfterCapture),
                                   std::pair (&normalizeToggle, autoNormalize) })
        toggle->onClick = [this, toggle, option] { optionToggleClicked (option, toggle->getToggleState()); };

    // The saved setting is shown before onClick exists and without notification, so building the
    // object writes nothing back.
    fastCaptureToggle.setToggleState (settings.fastRender(), juce::dontSendNotification);
    fastCaptureToggle.onClick = [this]
    {
        settings.setFastRender (fastCaptureToggle.getToggleState());
        applyCapturePlanControls();
    };

    // The actions refer to this object; the destructor takes them out again.
    for (int order = 0; order < (int) orderCommands.size(); ++order)
        commands.setAction (orderCommands[(size_t) order], [this, order] { setCaptureOrder (order); });

    sourceCombo.onChange = [this] { sourcePicked(); };

    planSummaryLabel.setColour (juce::Label::textColourId, theme::textDim);
    planSummaryLabel.setMinimumHorizontalScale (0.8f);
}

CaptureForms::~CaptureForms()
{
    // The commands are held by reference and may live on, so an action left behind would call into
    // a destroyed object.
    for (const auto id : orderCommands)
        commands.setAction (id, {});
}

//==============================================================================
void CaptureForms::keyRefused (const juce::String& reason)
{
    // The status line reports the refusal even without prompts. Nothing has to be undone, since
    // typedKey has kept the slider's value.
    state.setStatus (state.pick (u8"ROZSAH KLÁVES NEZMĚNĚN", "KEY RANGE NOT CHANGED"), theme::warning);

    if (prompts != nullptr)
        prompts->warn (state.pick (u8"Rozsah kláves", "Key range"), reason);
}

// Builds the plan from the controller's current one, the VST3 form, the order in the state and the
// option commands, and stores it. Callers change those sources first and call this last.
// Everything shown about the plan is then updated from the same local copy.
void CaptureForms::applyCapturePlanControls()
{
    auto& controller = engines.controller;
    const auto before = controller.getCapturePlan();
    auto plan =
        withCaptureFormValues (before, vst3Form.getValues(), state.captureOrder, selectedLayerCombo.getSelectedId());

    // An imported or preset key list stays only while the range and step it was made for do.
    plan.keyList.clear();

    // A note length changed from 1.6 to 2 seconds keeps the list; a step changed from 3 to 4
    // leaves it empty.
    if (plan.firstMidiNote == before.firstMidiNote && plan.lastMidiNote == before.lastMidiNote
        && plan.semitoneInterval == before.semitoneInterval)
        plan.keyList = before.keyList;

    // Read from the commands and not from the toggles, which may show an old state.
    plan.autoTrim = commands.isOn (autoTrim);
    plan.autoNormalize = commands.isOn (autoNormalize);
    plan.autoLoop = commands.isOn (autoLoopAfterCapture);
    // For fast capture the toggle itself holds the state; the constructor loaded it from the
    // settings.
    plan.fastRender = fastCaptureToggle.getToggleState();

    // Without a real source the plan keeps the instrument name it had, and the placeholder text
    // does not become one.
    if (state.sourceName.isNotEmpty() && state.sourceName != noSourceName)
        plan.instrumentName = state.sourceName;

    controller.setCapturePlan (plan);

    state.plannedTakes = buildTakeList (plan).size();
    state.completedTakes = controller.getRegions().size();
    updateCapturePlanSummary (plan);
    signals.refreshWanted.request();
}

void CaptureForms::refreshLayerChoices()
{
    const auto& bands = vst3Form.getBands();
    // Read before the list is cleared, which also clears the selection. If layer 6 was chosen and
    // 4 bands remain, layer 4 is chosen next.
    const auto old = selectedLayerCombo.getSelectedId();
    const auto chosen = selectedLayerWithin (old, bands.size());

    selectedLayerCombo.clear (juce::dontSendNotification);

    for (int layer = 1; layer <= bands.size(); ++layer)
        selectedLayerCombo.addItem (layerChoiceText (layer, bands.getReference (layer - 1)), layer);

    // Without bands the list is empty and nothing is selected; withCaptureFormValues then reads
    // the id 0 as layer 1.
    if (! bands.isEmpty())
        selectedLayerCombo.setSelectedId (chosen, juce::dontSendNotification);
}

void CaptureForms::updateCapturePlanSummary (const CapturePlan& plan)
{
    // The limited value also goes back into the state, so an order outside 0 to 2 from an opened
    // plan does not stay there.
    const auto order = juce::jlimit (0, 2, plan.velocityCaptureMode);
    state.captureOrder = order;

    const auto layer = selectedLayerWithin (plan.selectedVelocityLayer, plan.velocityLayers);

    // Silent, because the combo's onChange runs applyCapturePlanControls, which would come back
    // here.
    if (selectedLayerCombo.getSelectedId() != layer)
        selectedLayerCombo.setSelectedId (layer, juce::dontSendNotification);

    // All three buttons are coloured on each call, so the one chosen before loses its fill.
    for (int i = 0; i < (int) orderCommands.size(); ++i)
    {
        auto& button = commands.button (orderCommands[(size_t) i]);
        button.setColour (juce::TextButton::buttonColourId, i == order ? chosenOrderFill : theme::widget);
        button.setColour (juce::TextButton::textColourOffId, i == order ? theme::windowBackground : theme::text);
    }

    planSummaryLabel.setText (capturePlanSummaryText (plan, state.language), juce::dontSendNotification);
}

// Moves recorded regions along with the bands they were recorded for. A region at 32-63 follows
// when that band becomes 32-70; one at 20-50 that matches no old band stays. The old bands are
// read from the controller's plan, so this has to run before applyCapturePlanControls replaces
// them.
void CaptureForms::remapRecordedSamplesToLayers()
{
    auto& controller = engines.controller;
    const auto oldBands = controller.getCapturePlan().velocityBands;
    const auto newBands = vst3Form.getBands();

    // Bands are paired by index, which works only while their number is the same; after a change
    // of the layer count the regions keep their velocities.
    if (oldBands.isEmpty() || oldBands.size() != newBands.size())
        return;

    auto regions = controller.getRegions();
    bool changed = false;

    for (auto& region : regions)
    {
        for (int i = 0; i < oldBands.size(); ++i)
        {
            // Both ends have to match exactly. A region whose range was set to something else is
            // left alone.
            if (oldBands[i].low != region.velocityLow || oldBands[i].high != region.velocityHigh)
                continue;

            // Compared before the region is overwritten. The break below ends the search, since
            // the new range could equal a later old band and be moved a second time.
            changed = changed || newBands[i].low != region.velocityLow || newBands[i].high != region.velocityHigh;
            region.velocityLow = newBands[i].low;
            region.velocityHigh = newBands[i].high;
            break;
        }
    }

    // Without a real change the regions are not replaced, PLAY MODE is not reloaded and the status
    // line keeps its text.
    if (! changed)
        return;

    controller.replaceRegions (regions);
    // Reads the regions back after the replacement, so playback gets what the controller now
    // holds.
    playMode.reload (controller.getRegions());
    state.setStatus ("RECORDED SAMPLES REMAPPED TO NEW VELOCITY", theme::success);
}

// Shows a plan in both forms and in the shared controls, without notification, so the plan itself
// is not written back. The layer choices are rebuilt after the VST3 form has its bands, because
// they are made from them.
void CaptureForms::applyPlanToControls (const CapturePlan& plan, bool includeAutoOptions)
{
    const CaptureFormValues values { .startNote = plan.firstMidiNote,
                                     .endNote = plan.lastMidiNote,
                                     .keyStep = plan.semitoneInterval,
                                     .noteLengthSeconds = plan.noteLengthSeconds,
                                     .tailSeconds = plan.tailSeconds,
                                     .layerCount = plan.velocityLayers,
                                     .bands = plan.velocityBands };

    vst3Form.setValues (values);
    state.captureOrder = plan.velocityCaptureMode;
    refreshLayerChoices();
    // The plan's layer may lie outside its own layer count; updateCapturePlanSummary below
    // corrects the selection.
    selectedLayerCombo.setSelectedId (plan.selectedVelocityLayer, juce::dontSendNotification);

    hardwareForm.setValues (values);

    // Nothing pushes an opened plan back, so its summary and its lit order are shown from it here; else the
    // page would keep naming the order of the form before, while a capture records the opened one.
    updateCapturePlanSummary (plan);

    // When false, the three options stay as the user has them. Fast capture is not taken from the
    // plan in either case.
    if (includeAutoOptions)
    {
        commands.setOn (autoNormalize, plan.autoNormalize);
        commands.setOn (autoTrim, plan.autoTrim);
        commands.setOn (autoLoopAfterCapture, plan.autoLoop);
    }
}

// The commands are the source and the toggles follow silently, so no click handler runs. Fast
// capture is left out because its toggle holds its own state.
void CaptureForms::syncAutoProcessToggles()
{
    trimToggle.setToggleState (commands.isOn (autoTrim), juce::dontSendNotification);
    autoLoopToggle.setToggleState (commands.isOn (autoLoopAfterCapture), juce::dontSendNotification);
    normalizeToggle.setToggleState (commands.isOn (autoNormalize), juce::dontSendNotification);
}

// The command is set first, because applyCapturePlanControls reads the options from the commands.
void CaptureForms::optionToggleClicked (CommandId option, bool on)
{
    // Only the clicked one: another toggle may show an old state, which a disabled button keeps.
    commands.setOn (option, on);
    callIfSet (saveHardwareSettings);
    callIfSet (refreshHardwareOptionTexts);

    // The hardware source builds its plan from its own form when it starts; pushing the hidden VST3
    // form now would overwrite the project's plan with values the user cannot see.
    if (! state.captureSourceHardware)
        applyCapturePlanControls();
}

void CaptureForms::vst3BandsEdited()
{
    // The order matters: remapping needs the old bands, which the controller holds until the last
    // call, and that call reads the selected layer from the choices rebuilt in between.
    remapRecordedSamplesToLayers();
    refreshLayerChoices();
    applyCapturePlanControls();
}

void CaptureForms::setCaptureOrder (int order)
{
    // Set first, since the new plan takes its order from the state.
    state.captureOrder = order;
    applyCapturePlanControls();
}

//==============================================================================
void CaptureForms::carryCaptureFormValues (bool toVst3Form)
{
    // Copies one form into the other, so the user finds the same range, lengths and layers after a
    // change of source.
    auto& from = toVst3Form ? hardwareForm : vst3Form;
    auto& to = toVst3Form ? vst3Form : hardwareForm;

    to.setValues (from.getValues());

    // setValues is silent and does not reach the hardware form's own handlers, so the save they
    // would make is done here.
    if (! toVst3Form)
        callIfSet (saveHardwareSettings);

    // The choices are made from the VST3 form's bands, which have changed when the values went
    // that way.
    refreshLayerChoices();
}

void CaptureForms::setCaptureSourceHardware (bool hardware)
{
    // The source stays as it is while a capture runs. Asking for the current source again also
    // ends here, so the forms are not copied over each other.
    if (operations.captureRunning || hardware == state.captureSourceHardware)
        return refreshSourceForm();

    // The direction follows the new source: going to hardware copies the VST3 form into the
    // hardware form, and the way back copies the other way.
    carryCaptureFormValues (! hardware);
    state.captureSourceHardware = hardware;

    if (hardware)
    {
        // PLAY MODE is left before the hardware takes over. The device hook runs ahead of
        // refreshSourceForm, so changes it makes to hardwareOutputs are in the rebuilt list.
        playMode.leave();
        callIfSet (refreshHardwareDevices);
    }

    settings.setCaptureSourceHardware (hardware);

    refreshSourceForm();
    syncAutoProcessToggles();
    signals.refreshWanted.request();
}

// Rebuilds the source list only when something it shows has changed. refreshEnabledStates calls
// this on each run, and most of the work is skipped while the signature stays the same.
void CaptureForms::refreshSourceForm()
{
    const auto status = engines.host.getStatus();

    // Whatever the list displays or selects by has to be part of this text; a value left out could
    // change without the list following.
    juce::String signature;
    signature << (state.captureSourceHardware ? 1 : 0) << "|" << (status.instrumentLoaded ? 1 : 0) << "|"
              << status.instrumentName << "|" << (int) state.language << "|" << chosenHardwareOutput;

    for (const auto& output : hardwareOutputs)
        signature << "|" << output.itemId << "|" << output.name << "|" << output.identifier;

    if (signature == sourceFormSignature)
        return;

    sourceFormSignature = signature;
    sourceCombo.clear (juce::dontSendNotification);
    sourceCombo.addItem (
        "VST3: " + (status.instrumentLoaded ? status.instrumentName : state.pick (u8"nenačten", "not loaded")),
        vst3SourceId);
    sourceCombo.addSeparator();

    // Tells whether the chosen output is really in the list. It may be gone, or skipped below for
    // lacking a name or an identifier.
    bool chosenOffered = false;

    for (const auto& output : hardwareOutputs)
    {
        if (output.identifier.isEmpty() || output.name.isEmpty())
            continue;

        sourceCombo.addItem (output.name, output.itemId + hardwareSourceIdOffset);
        chosenOffered = chosenOffered || output.itemId == chosenHardwareOutput;
    }

    // An id that is not in the list cannot be selected, so a missing output is replaced by a
    // prompt to choose one.
    if (! state.captureSourceHardware)
        sourceCombo.setSelectedId (vst3SourceId, juce::dontSendNotification);
    else if (chosenOffered)
        sourceCombo.setSelectedId (chosenHardwareOutput + hardwareSourceIdOffset, juce::dontSendNotification);
    else
        sourceCombo.setText (state.pick (u8"Vyber MIDI výstup…", u8"Choose MIDI output…"), juce::dontSendNotification);
}

void CaptureForms::sourcePicked()
{
    const auto id = sourceCombo.getSelectedId();

    if (id == vst3SourceId)
        return setCaptureSourceHardware (false);

    // Covers 0, which the box reports when its text is no item, as with the prompt to choose an
    // output.
    if (id <= hardwareSourceIdOffset)
        return;

    // The source changes before the output is picked, so the device hook has run by then. If
    // hardware is already the source, this just refreshes the list.
    setCaptureSourceHardware (true);

    if (pickHardwareOutput)
        pickHardwareOutput (id - hardwareSourceIdOffset);

    // The pick may have changed chosenHardwareOutput, which the list selects by.
    refreshSourceForm();
}

void CaptureForms::applyFormValueFormats()
{
    const auto czech = state.isCzech();
    vst3Form.applyValueFormats (czech);
    hardwareForm.applyValueFormats (czech);

    // The same order as toggleTexts; another toggle here needs a text at the same index.
    const std::array toggles { &trimToggle, &autoLoopToggle, &normalizeToggle, &fastCaptureToggle };

    for (size_t i = 0; i < toggles.size(); ++i)
    {
        const auto& text = toggleTexts[i];
        toggles[i]->setButtonText (state.pick (text.czechCaption, text.englishCaption));
        toggles[i]->setTooltip (state.pick (text.czechTooltip, text.englishTooltip));
    }
}

void CaptureForms::refreshEnabledStates (bool idle)
{
    vst3Form.setEnabled (idle);
    hardwareForm.setEnabled (idle);

    // A single layer can be chosen only in the order that records just that layer; the other
    // orders do not need it.
    selectedLayerCombo.setEnabled (idle && state.captureOrder == CaptureOrder::selectedLayerOnly);

    for (auto* control : std::initializer_list<juce::Component*> { &sourceCombo, &trimToggle, &autoLoopToggle,
                                                                   &normalizeToggle, &fastCaptureToggle })
        control->setEnabled (idle);

    // Takes over options changed elsewhere through the commands, and a source list that has become
    // out of date.
    syncAutoProcessToggles();
    refreshSourceForm();
}

// Holds the controls of both forms, although placeCaptureSettings hands only those of the current
// source to its callback.
std::vector<juce::Component*> CaptureForms::controls()
{
    auto all = vst3Form.controls();
    const auto hardware = hardwareForm.controls();
    all.insert (all.end(), hardware.begin(), hardware.end());
    all.insert (all.end(), { &selectedLayerCombo, &planSummaryLabel, &trimToggle, &autoLoopToggle, &normalizeToggle,
                             &fastCaptureToggle, &sourceCombo });
    return all;
}

void CaptureForms::placeCaptureSettings (juce::Rectangle<int> panel,
                                         const std::function<void (juce::Component&, juce::Rectangle<int>)>& place)
{
    auto& form = state.captureSourceHardware ? hardwareForm : vst3Form;
    // Gives no rectangle for a row that does not fit, and its controls are then not passed to
    // place at all. Rows 0 and 1 are not placed by this method.
    const auto row = [&] (int n) -> std::optional<juce::Rectangle<int>>
    {
        const auto bounds = captureFormRowBounds (panel, n);

        if (! fitsCapturePanel (panel, bounds))
            return std::nullopt;

        return bounds;
    };

    if (auto keys = row (2))
    {
        // Cut from the right: 74 for the detect button, 6 of gap, and two equal sliders with 12
        // between them. A row of 200 leaves 120, so the sliders are 54 wide and the second starts
        // at 66. In a narrow row the cuts shrink to what is left.
        auto rest = *keys;
        place (commands.button (detectRange), rest.removeFromRight (std::min (74, rest.getWidth())));
        rest.removeFromRight (std::min (6, rest.getWidth()));
        const auto startWidth = std::max (0, (rest.getWidth() - 12) / 2);
        place (form.startNoteSlider, rest.withWidth (startWidth));
        place (form.endNoteSlider, rest.withTrimmedLeft (std::min (rest.getWidth(), startWidth + 12)));
    }

    if (auto step = row (3))
        place (form.keyStepSlider, *step);

    // Leaves 26 pixels at the right for the edit-layers button: 22 for its square and 4 of gap.
    if (auto layers = row (4))
        place (form.layerCountCombo, layers->withTrimmedRight (std::min (26, layers->getWidth())));

    if (auto note = row (5))
        place (form.noteLengthSlider, *note);

    if (auto tail = row (6))
        place (form.tailSlider, *tail);

    // Fast capture comes last, so leaving it out for hardware, which is captured live, moves no
    // other toggle.
    std::vector<juce::Component*> toggles { &trimToggle, &autoLoopToggle, &normalizeToggle };

    if (! state.captureSourceHardware)
        toggles.push_back (&fastCaptureToggle);

    for (size_t i = 0; i < toggles.size(); ++i)
        if (const auto bounds = captureFormToggleBounds (panel, (int) i); fitsCapturePanel (panel, bounds))
            place (*toggles[i], bounds);
}

void CaptureForms::placeVelocityLayersPage (juce::Rectangle<int> page,
                                            const std::function<void (juce::Component&, juce::Rectangle<int>)>& place)
{
    const auto x0 = page.getX() + 15, width = std::max (0, page.getWidth() - 30);
    // The area starts 32 pixels below the page's top and ends 11 above its bottom. In a page 400
    // high, y starts at 66 and bottom is 389, both counted from the top.
    const auto height = std::max (0, page.getHeight() - 43);
    auto y = page.getY() + 32 + std::min (34, height);
    const auto bottom = page.getY() + 32 + height;
    // rest and gap keep y from passing the bottom, so on a short page the later controls get
    // smaller, down to no height.
    const auto rest = [&] { return std::max (0, bottom - y); };
    const auto gap = [&] (int pixels) { y += std::min (pixels, rest()); };

    if (state.captureSourceHardware)
    {
        gap (10);
        // At most 230 high, with 50 kept for the gap and the button below. In the page of 400, y
        // is 76 and 313 remain, so the editor gets its 230 and the button starts at 316. With less
        // than 50 left the result is negative and is raised to 0.
        const auto editorHeight = std::min (rest(), std::min (230, rest() - 50));
        place (hardwareForm.velocityEditor, { x0, y, width, std::max (0, editorHeight) });
        y += std::max (0, editorHeight);
        gap (10);
        place (commands.button (equalVelocityLayers), { x0, y, 200, std::min (28, rest()) });
        return;
    }

    gap (26);
    juce::Rectangle<int> orderRow (x0, y, width, std::min (28, rest()));
    y += orderRow.getHeight();

    // Each button takes 150 and a gap of 6, then come the layer choice with 150 and a gap of 12.
    // The summary gets what is left: 240 pixels of a row of 870.
    for (const auto id : { allLayersOrder, byLayerOrder, selectedLayerOrder })
    {
        place (commands.button (id), orderRow.removeFromLeft (std::min (150, orderRow.getWidth())));
        orderRow.removeFromLeft (std::min (6, orderRow.getWidth()));
    }

    place (selectedLayerCombo, orderRow.removeFromLeft (std::min (150, orderRow.getWidth())));
    orderRow.removeFromLeft (std::min (12, orderRow.getWidth()));
    place (planSummaryLabel, orderRow);

    gap (14);
    // The same scheme with a limit of 200 and 60 kept free. In a page of 400, y is 134 and 255
    // remain, so the editor gets 195 and the button below starts at 339.
    const auto editorHeight = std::min (rest(), std::min (200, rest() - 60));
    place (vst3Form.velocityEditor, { x0, y, width, std::max (0, editorHeight) });
    y += std::max (0, editorHeight);
    gap (10);
    place (commands.button (analyzeInstrument), { x0, y, std::min (160, width), std::min (28, rest()) });
}
} // namespace qelo
