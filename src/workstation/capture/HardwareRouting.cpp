/*
 * Keeps the hardware controls, the shared capture forms, the audio host and the stored settings in
 * step. Picks in the combo boxes go to the choose methods, which act on the host, remember the
 * device by identifier or channel, report a status and request a refresh. Rebuilding the lists
 * goes the other way: remembered choices are looked up in the new lists and shown without
 * notifications. A plan is built from the form's present values and the project's plan whenever
 * one is asked for. The constructor puts callbacks to this object into the shared forms and
 * commands, and the destructor takes them out again.
 */
#include "workstation/capture/HardwareRouting.h"

#include "look/Fonts.h"
#include "look/Theme.h"
#include "workstation/UiTexts.h"
#include "workstation/WorkstationSettings.h"
#include "workstation/capture/CaptureFormText.h"

namespace qelo
{
namespace
{
using enum CommandId;

constexpr int askItemId = 1;     ///< The first item of both device choices, which chooses nothing.
constexpr int firstDeviceId = 2; ///< The first listed device's item.
constexpr int midiChannels = 16;
constexpr int testNoteVelocity = 96;
constexpr int testNoteMs = 700;

// The order matters: refreshHardwareOptionTexts pairs these by index with its own array of text
// keys, so a new option needs an entry at the same place in both.
constexpr std::array optionCommands { autoNormalize, autoTrim, autoLoopAfterCapture };
// The destructor empties the actions of the commands in this list. A command that gets an action
// in the constructor has to be here too, or its callback would outlive the object it captured.
constexpr std::array ownCommands {
    refreshDevices, testNote, allNotesOff, autoNormalize, autoTrim, autoLoopAfterCapture
};

int channelOf (const juce::ComboBox& combo)
{
    // A combo box with nothing selected reports 0, which becomes channel 1, so callers get a
    // channel from 1 to 16 whatever the box shows.
    return std::clamp (combo.getSelectedId(), 1, midiChannels);
}

/** Lays out items of at most `widest` px from the left of a row, `gap` apart, each within what is left. */
template <size_t count>
std::array<juce::Rectangle<int>, count> rowOf (juce::Rectangle<int> row, const std::array<int, count>& widest, int gap)
{
    std::array<juce::Rectangle<int>, count> items;

    for (size_t i = 0; i < count; ++i)
    {
        // Gap and item are both cut to what is left, so a narrow row shortens its last items
        // instead of running over. With 500 px, four items of 170 and a gap of 8, the widths come
        // out as 170, 170, 144 and 0.
        if (i > 0)
            row.removeFromLeft (std::min (gap, row.getWidth()));

        items[i] = row.removeFromLeft (std::min (widest[i], row.getWidth()));
    }

    return items;
}
} // namespace

// The source row is there for both kinds of source; the channel and the input pair are added only
// for a hardware source. Each row is tested against the panel by itself, and one that does not fit
// stays without a value, which placeCaptureSettingsRows takes as "do not place".
HardwareCaptureRows hardwareCaptureRows (juce::Rectangle<int> panel, bool hardwareSource)
{
    HardwareCaptureRows rows;

    if (auto top = captureFormRowBounds (panel, 0); fitsCapturePanel (panel, top))
    {
        if (hardwareSource)
        {
            // The channel is cut off first, so the source choice gets the remainder: a row of 200
            // px gives 64 to the channel, 4 to the gap and 132 to the source.
            rows.channel = top.removeFromRight (std::min (64, top.getWidth()));
            top.removeFromRight (std::min (4, top.getWidth()));
        }

        rows.source = top;
    }

    if (const auto input = captureFormRowBounds (panel, 1); hardwareSource && fitsCapturePanel (panel, input))
        rows.inputPair = input;

    return rows;
}

// Stacks three rows downwards with a running y that stops at the bottom edge, so rows that no
// longer fit get a height of 0 rather than a negative one. For content of 700 by 300 at the
// origin, the rows start at y 80, 142 and 214, and the bottom is 289.
HardwarePageBounds hardwarePageBounds (juce::Rectangle<int> centreContent)
{
    const auto x0 = centreContent.getX() + 15;
    const auto width = std::max (0, centreContent.getWidth() - 30);
    const auto height = std::max (0, centreContent.getHeight() - 43);
    const auto bottom = centreContent.getY() + 32 + height;
    auto y = centreContent.getY() + 32 + std::min (48, height);
    // Both lambdas read y by reference, so each call sees the rows placed so far. That is why y
    // has to be advanced after each row, before the next gap.
    const auto rest = [&] { return std::max (0, bottom - y); };
    const auto gap = [&] (int pixels) { y += std::min (pixels, rest()); };

    HardwarePageBounds bounds;
    // In content 150 px high the bottom is 139: this row takes 80 to 110, the next gap shrinks
    // from 32 to 29, and the name editor and the effect buttons are left with a height of 0.
    const auto deviceRowHeight = std::min (30, rest());
    bounds.deviceButtons = rowOf ({ x0, y, width, deviceRowHeight }, std::array { 170, 170, 170, 170 }, 8);
    y += deviceRowHeight;

    gap (32);
    bounds.nameEditor = { x0, y, 360, std::min (26, rest()) };
    y += bounds.nameEditor.getHeight();

    gap (46);
    bounds.effectButtons = rowOf ({ x0, y, width, std::min (30, rest()) }, std::array { 150, 150, 150, 90 }, 8);
    return bounds;
}

//==============================================================================
HardwareRouting::HardwareRouting (WorkstationContext& context, CaptureForms& captureForms)
    : engines (context.engines),
      state (context.state),
      operations (context.operations),
      settings (context.settings),
      texts (context.texts),
      commands (context.commands),
      prompts (context.prompts),
      signals (context.signals),
      forms (captureForms)
{
    // Item ids equal the channel numbers, so a selected id can be used as the channel without
    // conversion. Id 0 is not possible here, as combo boxes keep it for "nothing selected".
    for (int channel = 1; channel <= midiChannels; ++channel)
        midiChannelCombo.addItem ("CH " + juce::String (channel), channel);

    midiChannelCombo.setSelectedId (1, juce::dontSendNotification);
    midiChannelCombo.onChange = [this] { saveHardwareSettings(); };
    midiOutCombo.onChange = [this] { chooseMidiOutput(); };
    inputPairCombo.onChange = [this] { chooseInputPair(); };

    auto& name = hwInstrumentNameEditor;
    name.setMultiLine (false);
    name.setFont (uiFont (readableFontHeight (12.0f), juce::Font::plain));
    name.setColour (juce::TextEditor::backgroundColourId, theme::windowBackground);
    name.setColour (juce::TextEditor::textColourId, theme::text);
    name.setColour (juce::TextEditor::outlineColourId, theme::border);
    name.setColour (juce::TextEditor::focusedOutlineColourId, theme::accentBright);
    // The default name goes in without a notification and before onTextChange is set, so it cannot
    // overwrite the stored name, which is read only at the end of the constructor.
    name.setText (texts.uiText ("HW_DEFAULT_NAME"), false);
    name.onTextChange = [this]
    {
        saveHardwareSettings();
        signals.refreshWanted.request(); // The header and the project tree show the name.
    };

    // The forms belong to the caller and reach this object only through these four callbacks,
    // which capture this; the destructor resets the same four.
    forms.saveHardwareSettings = [this] { saveHardwareSettings(); };
    forms.refreshHardwareOptionTexts = [this] { refreshHardwareOptionTexts(); };
    forms.refreshHardwareDevices = [this] { refreshHardwareDevices(); };
    // The synchronous notification runs chooseMidiOutput before this returns, so the caller finds
    // the port opened or refused and chosenHardwareOutput up to date.
    forms.pickHardwareOutput = [this] (int itemId) { midiOutCombo.setSelectedId (itemId, juce::sendNotificationSync); };

    commands.setAction (refreshDevices, [this] { refreshHardwareDevices(); });
    commands.setAction (testNote, [this] { sendTestNote(); });
    commands.setAction (allNotesOff, [this] { sendAllNotesOff(); });

    for (const auto id : optionCommands)
        commands.setAction (id, [this] { optionClicked(); });

    // The lists come first, because applyLanguage changes the text of items that must already
    // exist and shows option states that loadHardwareSettings has set.
    refreshHardwareDevices();
    loadHardwareSettings();
    applyLanguage();
}

// The forms and commands are references to objects owned elsewhere, so callbacks left in them
// could still be called after this object is gone.
HardwareRouting::~HardwareRouting()
{
    for (const auto id : ownCommands)
        commands.setAction (id, {});

    forms.saveHardwareSettings = nullptr;
    forms.refreshHardwareOptionTexts = nullptr;
    forms.refreshHardwareDevices = nullptr;
    forms.pickHardwareOutput = nullptr;
}

//==============================================================================
HardwareFormChoice HardwareRouting::formChoice() const
{
    return { .form = forms.hardwareForm.getValues(),
             .midiChannel = channelOf (midiChannelCombo),
             .instrumentName = hwInstrumentNameEditor.getText(),
             .autoTrim = commands.isOn (autoTrim),
             .autoNormalize = commands.isOn (autoNormalize),
             .autoLoop = commands.isOn (autoLoopAfterCapture) };
}

// Must not write back what it reads. A control that does notify during the loading would otherwise
// store a form that is half old and half new.
void HardwareRouting::loadHardwareSettings()
{
    // Makes saveHardwareSettings return at once until this method ends, and then restores the
    // earlier value on whichever way out.
    const juce::ScopedValueSetter<bool> quiet (loading, true);
    const auto stored = settings.readHardwareCapture();

    forms.hardwareForm.setValues ({ .startNote = stored.startNote,
                                    .endNote = stored.endNote,
                                    .keyStep = stored.interval,
                                    .noteLengthSeconds = stored.noteLengthSeconds,
                                    .tailSeconds = stored.tailSeconds,
                                    .layerCount = stored.velocityLayers,
                                    .bands = stored.velocityBands });

    midiChannelCombo.setSelectedId (stored.midiChannel, juce::dontSendNotification);
    commands.setOn (autoNormalize, stored.autoNormalize);
    commands.setOn (autoTrim, stored.autoTrim);
    commands.setOn (autoLoopAfterCapture, stored.autoLoop);
    // This setting is read from its own place and is not part of the stored hardware form;
    // saveHardwareSettings does not write it.
    forms.fastCaptureToggle.setToggleState (settings.fastRender(), juce::dontSendNotification);
    hwInstrumentNameEditor.setText (stored.instrumentName, false);
}

// Rebuilds the complete stored form from the controls on each call, so a field added to the form
// has to be added both here and in loadHardwareSettings, or it falls back to its default at the
// next save.
void HardwareRouting::saveHardwareSettings()
{
    if (loading)
        return;

    const auto choice = formChoice();
    HardwareCaptureSettings stored;
    stored.startNote = choice.form.startNote;
    stored.endNote = choice.form.endNote;
    stored.interval = choice.form.keyStep;
    stored.noteLengthSeconds = choice.form.noteLengthSeconds;
    stored.tailSeconds = choice.form.tailSeconds;
    // At least one layer is stored, even when the form reports 0.
    stored.velocityLayers = std::max (1, choice.form.layerCount);
    stored.velocityBands = choice.form.bands;
    stored.midiChannel = choice.midiChannel;
    stored.autoNormalize = choice.autoNormalize;
    stored.autoTrim = choice.autoTrim;
    stored.autoLoop = choice.autoLoop;
    stored.instrumentName = choice.instrumentName.trim();

    // A failed save only goes to the log. The controls keep their values, and the next change
    // tries again.
    if (const auto saved = settings.storeHardwareCapture (stored); saved.failed())
        juce::Logger::writeToLog ("[capture] the hardware form could not be stored: " + saved.getErrorMessage());
}

//==============================================================================
void HardwareRouting::refreshHardwareDevices()
{
    auto& host = engines.host;
    // Taken before the list is rebuilt: the identifier is what finds the open output again when
    // its item number has changed.
    const auto previous = hardwareMidiOutId;

    midiOutCombo.clear (juce::dontSendNotification);
    midiOutIds.clear();
    midiOutCombo.addItem (texts.uiText ("SELECT MIDI OUT"), askItemId);
    midiOutIds[askItemId] = {};

    // Stays at the ask item unless the loop finds the earlier output, which is how a vanished
    // device is recognised below.
    auto chosenItem = askItemId;
    auto itemId = firstDeviceId;

    for (const auto& device : host.getAvailableMidiOutputs())
    {
        // A nameless output keeps its number, so that the numbers of the others stay where they are.
        if (device.name.isNotEmpty())
            midiOutCombo.addItem (device.name, itemId);

        // Filled for a nameless output as well. If that is the open one, it still counts as
        // present, although the combo box has no item to show for it.
        midiOutIds[itemId] = device.identifier;

        if (previous.isNotEmpty() && device.identifier == previous)
            chosenItem = itemId;

        ++itemId;
    }

    // No notification, because the host already has this output open and chooseMidiOutput would
    // treat the rebuild as a new pick.
    midiOutCombo.setSelectedId (chosenItem, juce::dontSendNotification);

    // Something was open and is no longer listed. Forgetting it also clears the identifier, so a
    // later refresh does not select the device by itself when it returns; it has to be picked
    // again.
    if (previous.isNotEmpty() && chosenItem == askItemId)
    {
        forgetMidiOutput();
        state.setStatus ("HARDWARE MIDI OUT DISCONNECTED", theme::warning);
    }

    offerOutputsToSource (chosenItem);

    const auto deviceName = host.getStatus().deviceName;
    const auto stored = settings.hardwareInput();
    // A copy of the host's list, kept so that item k + 2 goes on meaning the same entry until the
    // next refresh. chooseInputPair reads this copy, while chosenPair asks the host anew.
    inputPairs = host.getInputPairs();
    inputPairCombo.clear (juce::dontSendNotification);
    inputPairCombo.addItem (texts.uiText ("SELECT INPUT PAIR"), askItemId);

    auto chosenPairItem = askItemId;
    // Emptied first, so that a pair that is gone, switched off or on another device leaves no
    // choice behind.
    chosenInput = {};

    for (int k = 0; k < inputPairs.size(); ++k)
    {
        const auto& pair = inputPairs.getReference (k);
        // Channels count from 0 and are shown from 1: a pair without a label that starts at
        // channel 2 is listed as "In 3".
        inputPairCombo.addItem (pair.label.isNotEmpty() ? pair.label : "In " + juce::String (pair.firstChannel + 1),
                                k + firstDeviceId);

        // The stored pair counts only on the device it was stored for, since the same channel
        // number on another device is another input. It must also be active, as the player is
        // given an index among the active pairs.
        if (pair.active && deviceName.isNotEmpty() && stored.deviceName == deviceName
            && pair.firstChannel == stored.firstPhysicalChannel)
        {
            chosenPairItem = k + firstDeviceId;
            chosenInput = { deviceName, pair.firstChannel };
            host.getPlayer().inputPairIndex = std::max (-1, pair.activeIndex);
        }
    }

    // With a notification, the ask item would end in chooseInputPair, which clears the stored
    // pair. As it is, the setting survives a missing device, and a later refresh can select the
    // pair again.
    inputPairCombo.setSelectedId (chosenPairItem, juce::dontSendNotification);

    if (chosenPairItem == askItemId)
        host.getPlayer().inputPairIndex = -1;

    signals.refreshWanted.request();
}

// Copies the output list into the forms for the source choice. Item numbers are passed on
// unchanged, so that pickHardwareOutput can hand one straight back to midiOutCombo.
void HardwareRouting::offerOutputsToSource (int chosenItem)
{
    forms.hardwareOutputs.clear();

    for (int i = 0; i < midiOutCombo.getNumItems(); ++i)
    {
        const auto itemId = midiOutCombo.getItemId (i);
        forms.hardwareOutputs.push_back ({ itemId, midiOutCombo.getItemText (i), midiOutIds[itemId] });
    }

    // The forms use 0 for "no output", so the ask item 1 becomes 0 while item 2 and above stay as
    // they are. Passing in 0 gives 0 again, which applyLanguage relies on.
    forms.chosenHardwareOutput = chosenItem > askItemId ? chosenItem : 0;

    // At once, so that the source choice never offers an item of the list before this one.
    forms.refreshSourceForm();
}

// Closes the port in the host and clears the remembered identifier together; the two have to
// change as one, since a refresh takes the identifier as the sign of an open output.
void HardwareRouting::forgetMidiOutput()
{
    engines.host.setHardwareMidiOut ({});
    hardwareMidiOutId = {};
}

// Looks the choice up in the host's present list each time, so a changed audio device or a channel
// switched off shows at once, without a refresh of the lists.
std::optional<Vst3AudioHost::InputPair> HardwareRouting::chosenPair() const
{
    if (chosenInput.deviceName.isEmpty() || chosenInput.deviceName != engines.host.getStatus().deviceName)
        return std::nullopt;

    // First channels identify the pairs, so the first match decides: a listed but inactive pair
    // gives nothing, just like one that is not listed.
    for (const auto& pair : engines.host.getInputPairs())
        if (pair.firstChannel == chosenInput.firstChannel)
            return pair.active ? std::optional (pair) : std::nullopt;

    return std::nullopt;
}

bool HardwareRouting::isHardwareInputPairReady() const
{
    return chosenPair().has_value();
}

CapturePlan HardwareRouting::makeHardwareCapturePlan() const
{
    // The qualifier is needed: inside the class the plain name finds this member, which takes no
    // arguments, and hides the free function that builds the plan.
    return qelo::makeHardwareCapturePlan (formChoice(), engines.controller.getCapturePlan());
}

juce::String HardwareRouting::hardwareWavCountText (juce::int64 n) const
{
    return qelo::hardwareWavCountText (state.language, n);
}

//==============================================================================
void HardwareRouting::refreshHardwareOptionTexts()
{
    const std::array keys { "HW_NORMALIZE", "HW_TRIM", "HW_AUTO_LOOP" };

    for (size_t i = 0; i < optionCommands.size(); ++i)
        commands.setCaption (optionCommands[i],
                             texts.uiText (keys[i]) + "  " + onOffText (commands.isOn (optionCommands[i])));
}

void HardwareRouting::applyLanguage()
{
    const auto retextFirstItem = [] (juce::ComboBox& combo, const juce::String& ask, const juce::String& empty)
    {
        // Has to be asked before the text changes. The combo box compares its shown text with the
        // item's, so after changeItemText the selected id would read as 0; selecting the item
        // again then shows the new text.
        const auto asking = combo.getSelectedId() == askItemId;
        combo.changeItemText (askItemId, ask);
        combo.setTextWhenNothingSelected (empty);

        if (asking)
            combo.setSelectedId (askItemId, juce::dontSendNotification);
    };

    retextFirstItem (midiOutCombo, texts.uiText ("SELECT MIDI OUT"), texts.uiText ("HW_CHOOSE_MIDI"));
    retextFirstItem (inputPairCombo, texts.uiText ("SELECT INPUT PAIR"), texts.uiText ("HW_CHOOSE_INPUT"));
    midiChannelCombo.setTooltip (texts.uiText ("HW_CHANNEL_HELP"));

    auto& form = forms.hardwareForm;
    form.startNoteSlider.setTooltip (texts.uiText ("HW_START_NOTE_HELP"));
    form.endNoteSlider.setTooltip (texts.uiText ("HW_END_NOTE_HELP"));
    form.keyStepSlider.setTooltip (texts.uiText ("HW_STEP_HELP"));
    form.noteLengthSlider.setTooltip (texts.uiText ("HW_NOTE_LENGTH_HELP"));
    form.tailSlider.setTooltip (texts.uiText ("HW_TAIL_HELP"));
    form.layerCountCombo.setTooltip (texts.uiText ("HW_LAYERS_HELP"));
    hwInstrumentNameEditor.setTextToShowWhenEmpty (texts.uiText ("HW_NAME_PLACEHOLDER"), theme::textDim);
    hwInstrumentNameEditor.setTooltip (texts.uiText ("HW_NAME_HELP"));
    // The forms hold copies of the item texts, so the list is handed over again after the first
    // item was translated, with the same output chosen.
    offerOutputsToSource (forms.chosenHardwareOutput);
    refreshHardwareOptionTexts();
}

// Enables the controls when idle, and then brings the player in line with the chosen pair. It may
// run often: it works from the present state and changes neither the choice nor the settings.
void HardwareRouting::refreshControlState (bool idle)
{
    for (auto* control : controls())
        control->setEnabled (idle);

    // A capture or an analysis that listens to the source has set the player up as it needs it.
    if (operations.captureRunning || operations.analysisOpen || engines.controller.isRunning())
        return;

    auto& player = engines.host.getPlayer();
    const auto pair = chosenPair();

    // The chosen pair may sit elsewhere among the active inputs since the audio settings changed.
    if (chosenInput.deviceName.isNotEmpty())
        player.inputPairIndex = pair ? std::max (-1, pair->activeIndex) : -1;

    // The player listens to the input only with a hardware source, outside play mode and with a
    // ready pair; if one of these ceases to hold, the next refresh turns it off.
    player.hardwareInputMode = state.captureSourceHardware && ! engines.host.isPlayModeActive() && pair.has_value();
}

//==============================================================================
void HardwareRouting::chooseDevices (const juce::String& midiOutputIdentifier, const juce::String& inputDeviceName,
                                     int inputFirstChannel, int midiChannel)
{
    // Renews the lists first, so that the item numbers looked up below belong to the devices
    // present now.
    refreshHardwareDevices();

    // The empty identifier of the ask item is skipped, so an empty argument matches nothing and
    // leaves the output as the refresh found it.
    for (const auto& [item, identifier] : midiOutIds)
        if (identifier.isNotEmpty() && identifier == midiOutputIdentifier)
            midiOutCombo.setSelectedId (item, juce::sendNotificationSync);

    const auto device = engines.host.getStatus().deviceName;

    // A channel number means something only on its own device, so the pair is looked for just when
    // the named device is the present one. Selecting it with a notification also stores it,
    // through chooseInputPair.
    if (inputFirstChannel >= 0 && inputDeviceName == device)
        for (int k = 0; k < inputPairs.size(); ++k)
            if (inputPairs[k].firstChannel == inputFirstChannel)
                inputPairCombo.setSelectedId (k + 2, juce::sendNotificationSync);

    if (midiChannel >= 1 && midiChannel <= 16)
        midiChannelCombo.setSelectedId (midiChannel, juce::sendNotificationSync);
}

// Has three outcomes: no output wanted, output opened, or output refused. The identifier is
// remembered only after the host has opened the port, so hardwareMidiOutId does not name a port
// that failed to open.
void HardwareRouting::chooseMidiOutput()
{
    auto& host = engines.host;
    // Uses find rather than the index operator, which would add an empty entry for an item that is
    // not in the map, such as 0 when nothing is selected.
    const auto found = midiOutIds.find (midiOutCombo.getSelectedId());
    const auto identifier = found != midiOutIds.end() ? found->second : juce::String();

    if (identifier.isEmpty())
    {
        forgetMidiOutput();
        state.setStatus ("HARDWARE MIDI OUT NOT SELECTED", theme::warning);
    }
    else if (host.setHardwareMidiOut (identifier))
    {
        hardwareMidiOutId = identifier;
        state.setStatus ("HARDWARE MIDI OUT READY", theme::success);
    }
    else
    {
        forgetMidiOutput();
        // Back to the ask item without a notification; otherwise this method would run again from
        // within itself and replace the outcome with "not selected".
        midiOutCombo.setSelectedId (askItemId, juce::dontSendNotification);
        prompts.warn ("MIDI output unavailable", "The selected MIDI output could not be opened. Close applications "
                                                 "using the port, then refresh devices and try again.");
    }

    // Read after the branches, so a refused port, whose identifier was just cleared, reaches the
    // forms as 0.
    forms.chosenHardwareOutput = hardwareMidiOutId.isNotEmpty() ? midiOutCombo.getSelectedId() : 0;
    forms.refreshSourceForm();
    signals.refreshWanted.request();
}

void HardwareRouting::chooseInputPair()
{
    auto& host = engines.host;
    // Item 4 gives index 2. The ask item gives -1 and an empty selection -2, and both go to the
    // last branch, which drops the choice.
    const auto index = inputPairCombo.getSelectedId() - firstDeviceId;

    if (juce::isPositiveAndBelow (index, inputPairs.size()))
    {
        const auto pair = inputPairs[index];

        if (pair.active)
        {
            const auto deviceName = host.getStatus().deviceName;
            host.getPlayer().inputPairIndex = std::max (-1, pair.activeIndex);
            chosenInput = { deviceName, pair.firstChannel };

            // The device name and first channel are what a later refresh matches on. If storing
            // fails, the pair is still in use now, but a refresh goes by what the settings hold.
            if (const auto saved = settings.storeHardwareInput (deviceName, pair.firstChannel, pair.activeIndex);
                saved.failed())
                juce::Logger::writeToLog ("[capture] the input pair could not be stored: " + saved.getErrorMessage());

            state.setStatus ("HARDWARE INPUT PAIR SELECTED", theme::success);
        }
        else
        {
            // The pair in use stays, and so does what the choice shows.
            auto shown = askItemId;

            // Finds the item of the pair in use by its first channel. With no pair in use, the ask
            // item is shown again.
            for (int k = 0; k < inputPairs.size(); ++k)
                if (chosenInput.deviceName.isNotEmpty() && inputPairs[k].firstChannel == chosenInput.firstChannel)
                    shown = k + firstDeviceId;

            inputPairCombo.setSelectedId (shown, juce::dontSendNotification);
            state.setStatus ("ENABLE THIS INPUT PAIR IN AUDIO SETTINGS", theme::warning);
        }
    }
    else
    {
        inputPairCombo.setSelectedId (askItemId, juce::dontSendNotification);
        host.getPlayer().inputPairIndex = -1;
        chosenInput = {};
        // Only an explicit choice of no pair removes the stored one; picking an inactive pair
        // leaves it alone.
        settings.clearHardwareInput();
        state.setStatus ("HARDWARE AUDIO INPUT NOT SELECTED", theme::warning);
    }

    signals.refreshWanted.request();
}

void HardwareRouting::sendTestNote()
{
    auto& host = engines.host;

    if (! host.hasHardwareMidiOut())
    {
        state.setStatus ("SELECT A MIDI OUT FIRST", theme::warning);
        prompts.warn ("No MIDI output selected",
                      "Select the MIDI OUT connected to the external keyboard, then test the connection.");
        return;
    }

    // Plays the lowest note of the form's range as it stands on the slider, which holds a double
    // and is rounded to a note number.
    const auto note = juce::roundToInt (forms.hardwareForm.startNoteSlider.getValue());

    if (host.sendTestNote (channelOf (midiChannelCombo), note, testNoteVelocity, testNoteMs))
        state.setStatus ("MIDI TEST NOTE SENT", theme::success);
    else
        state.setStatus ("MIDI TEST NOTE FAILED", theme::warning);
}

void HardwareRouting::sendAllNotesOff()
{
    engines.host.panicHardwareMidiOut (channelOf (midiChannelCombo));
    state.setStatus ("MIDI ALL NOTES OFF SENT", theme::success);
}

// Shared by the three option buttons: none of them needs to know which was clicked, since the
// states are read from the commands.
void HardwareRouting::optionClicked()
{
    // The click has already toggled the button; the panel's toggles and the stored form follow it.
    forms.syncAutoProcessToggles();
    saveHardwareSettings();
    refreshHardwareOptionTexts();

    if (! state.captureSourceHardware)
        forms.applyCapturePlanControls();
}

//==============================================================================
void HardwareRouting::placeCaptureSettingsRows (
    juce::Rectangle<int> panel, const std::function<void (juce::Component&, juce::Rectangle<int>)>& place)
{
    // Rows without a value are not passed to the callback, so hiding a control that has no row is
    // up to the caller.
    const auto rows = hardwareCaptureRows (panel, state.captureSourceHardware);

    if (rows.source)
        place (forms.sourceCombo, *rows.source);

    if (rows.channel)
        place (midiChannelCombo, *rows.channel);

    if (rows.inputPair)
        place (inputPairCombo, *rows.inputPair);
}

void HardwareRouting::placeHardwarePage (juce::Rectangle<int> centreContent,
                                         const std::function<void (juce::Component&, juce::Rectangle<int>)>& place)
{
    const auto bounds = hardwarePageBounds (centreContent);
    // Same order as the rectangles in HardwarePageBounds, since both are walked with one index.
    // AUDIO SETTINGS and the effect buttons are only placed here; this class gives them no action.
    const std::array devices { refreshDevices, audioSettings, testNote, allNotesOff };
    const std::array effects { loadFx, fxEditor, fxOn, fxOptions };

    for (size_t i = 0; i < devices.size(); ++i)
        place (commands.button (devices[i]), bounds.deviceButtons[i]);

    place (hwInstrumentNameEditor, bounds.nameEditor);

    for (size_t i = 0; i < effects.size(); ++i)
        place (commands.button (effects[i]), bounds.effectButtons[i]);
}

HardwarePageFacts HardwareRouting::hardwarePageFacts() const
{
    auto& host = engines.host;
    HardwarePageFacts facts;
    facts.audioReady = host.getStatus().audioReady;
    facts.midiOutOpen = host.hasHardwareMidiOut();
    facts.inputPairReady = isHardwareInputPairReady();

    // When the host reports the effects as bypassed, activeEffects keeps its default value.
    if (! host.isSampleEffectBypassed (Vst3AudioHost::allSlots))
        facts.activeEffects = host.describeSampleEffects (Vst3AudioHost::allSlots);

    facts.planLine = hardwarePlanLine (state.language, makeHardwareCapturePlan());
    return facts;
}

HardwareSourceFacts HardwareRouting::hardwareSourceFacts() const
{
    // The device names are the texts that the combo boxes show, so without a choice they are the
    // prompts to choose; the last value tells whether the pair can be used.
    return { hwInstrumentNameEditor.getText(), inputPairCombo.getText(), midiOutCombo.getText(),
             isHardwareInputPairReady() };
}

std::vector<juce::Component*> HardwareRouting::controls()
{
    return { &midiOutCombo, &inputPairCombo, &midiChannelCombo, &hwInstrumentNameEditor };
}
} // namespace qelo
