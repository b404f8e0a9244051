/*
 * Drives the hardware routing through a `HardwareRig` and checks what the user would see or find
 * again: selections, captions, status texts, stored settings and the MIDI that reaches the synth.
 * Controls are set with synchronous notifications where a test needs their handlers to have run
 * before its next line. Tests about outputs that come and go change a device list shared with the
 * host, then relist or pick from the old listing. Stored values are read from the settings file
 * itself, so a value held only in memory does not count. The last test needs no rig, as it checks
 * layout arithmetic alone.
 */
#include "workstation/capture/CaptureFormText.h"
#include "workstation/capture/HardwareRig.h"

namespace qelo::test
{
namespace
{
using enum CommandId;

// Opens the file afresh instead of asking `settings`, so it sees only what has been written to
// disk. The fallback text tells an absent key from one stored with an empty value.
juce::String storedValue (const WorkstationSettings& settings, const juce::String& key)
{
    return juce::PropertiesFile (settings.getFile(), WorkstationSettings::fileOptions()).getValue (key, "<missing>");
}

juce::Array<VelocityBand> bandsOf (std::initializer_list<VelocityBand> bands)
{
    return juce::Array<VelocityBand> (bands.begin(), (int) bands.size());
}

juce::StringPairArray valuesOf (std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    juce::StringPairArray values;

    for (const auto& [key, value] : pairs)
        values.set (key, value);

    return values;
}

// With no stored values the rig starts from an empty settings file, so everything checked first is
// a default.
TEST (HardwareRouting, AFirstStartShowsTheDefaultsAndStoresTheMigration)
{
    HardwareRig rig;
    const auto& form = rig.forms.hardwareForm;

    const auto values = form.getValues();
    EXPECT_EQ (std::tuple (values.startNote, values.endNote, values.keyStep, values.layerCount),
               std::tuple (36, 84, 3, 4));
    EXPECT_NEAR (values.noteLengthSeconds, 1.6, 1.0e-9);
    EXPECT_NEAR (values.tailSeconds, 0.85, 1.0e-9);
    // The default bands follow from the default layer count: four layers give four even bands.
    EXPECT_EQ (form.getBands(), makeEvenVelocityBands (4));
    EXPECT_EQ (rig.routing.midiChannelCombo.getSelectedId(), 1);
    EXPECT_EQ (rig.routing.hwInstrumentNameEditor.getText(), "HardwareInstrument");
    EXPECT_TRUE (rig.forms.fastCaptureToggle.getToggleState());

    for (const auto id : { autoNormalize, autoTrim, autoLoopAfterCapture })
        EXPECT_FALSE (rig.commands.isOn (id));

    EXPECT_EQ (rig.commands.getCaption (autoNormalize), "EVEN OUT VOLUME  OFF");
    EXPECT_EQ (rig.commands.getCaption (autoLoopAfterCapture), "TRY MAKING LOOPS  OFF");

    // Saved explicitly, because `storedValue()` reads the file and nothing in this test has
    // changed a control.
    ASSERT_TRUE (rig.settings.save().wasOk());
    // This mark decides whether stored levelling is kept at a later start; the next test loads
    // files with "0" and with "1" in it.
    EXPECT_EQ (storedValue (rig.settings, "hwFaithfulCaptureVersion"), "1");
    EXPECT_EQ (storedValue (rig.settings, "hwAutoNormalize"), "0");
    EXPECT_EQ (storedValue (rig.settings, "hwAutoTrim"), "0");
}

// Both files ask for levelling, trimming and loops. With version "0" the first two come up off,
// with version "1" they stay on, and the loop choice survives in either case.
TEST (HardwareRouting, OlderSettingsLoseTheirAutomaticLevellingOnceAndKeepLaterChoices)
{
    struct Case
    {
        const char* version;
        bool levelled;
    };

    for (const auto& [version, levelled] : { Case { "0", false }, Case { "1", true } })
    {
        HardwareRig rig (nullptr, valuesOf ({ { "hwAutoNormalize", "1" },
                                              { "hwAutoTrim", "1" },
                                              { "hwAutoLoop", "1" },
                                              { "hwFaithfulCaptureVersion", version } }));

        EXPECT_EQ (rig.commands.isOn (autoNormalize), levelled) << version;
        EXPECT_EQ (rig.commands.isOn (autoTrim), levelled) << version;
        EXPECT_TRUE (rig.commands.isOn (autoLoopAfterCapture)) << version;
        EXPECT_EQ (rig.commands.getCaption (autoNormalize), levelled ? "EVEN OUT VOLUME  ON" : "EVEN OUT VOLUME  OFF");
    }
}

// Changes the controls, resets them, then builds a second routing on the same settings and
// compares what it loads with what was left.
TEST (HardwareRouting, TheFormComesBackAsItWasLeft)
{
    HardwareRig rig;
    auto& form = rig.forms.hardwareForm;
    form.startNoteSlider.setValue (40, juce::sendNotificationSync);
    // A position between two keys; the form reports it as key 70, which is checked after the
    // reload.
    form.endNoteSlider.setValue (70.4, juce::sendNotificationSync);
    form.keyStepSlider.setValue (5, juce::sendNotificationSync);
    form.noteLengthSlider.setValue (2.5, juce::sendNotificationSync);
    form.tailSlider.setValue (1.2, juce::sendNotificationSync);
    form.layerCountCombo.setSelectedId (3, juce::sendNotificationSync);
    form.velocityEditor.setBands (bandsOf ({ { 1, 40, 0 }, { 41, 80, 90 }, { 81, 127, 0 } }), 3);
    // The handler is called directly, so the test does not depend on `setBands()` announcing the
    // change itself.
    form.velocityEditor.onChange();
    rig.routing.midiChannelCombo.setSelectedId (10, juce::sendNotificationSync);
    // The outer spaces are dropped when the name is stored, while the one between the words stays.
    rig.routing.hwInstrumentNameEditor.setText ("  Studio Keys ", true);
    // `setOn()` sets the state and `invoke()` runs the command, as a click on the toggle would
    // need both.
    rig.commands.setOn (autoTrim, true);
    rig.commands.invoke (autoTrim);

    const auto left = form.getValues();
    // Each band is written as low-high@value and the bands are joined by semicolons, so { 41, 80,
    // 90 } becomes 41-80@90.
    EXPECT_EQ (storedValue (rig.settings, "hwVelocityBands"), "1-40@0;41-80@90;81-127@0");
    // No messages have been delivered since the name was set, so it has to reach the file without
    // waiting for the editor's delayed report.
    EXPECT_EQ (storedValue (rig.settings, "hwInstrumentName"), "Studio Keys");
    EXPECT_TRUE (rig.forms.trimToggle.getToggleState());

    // Puts other values in the live controls, so that a match after the reload has to come from
    // the settings and not from what was still on screen.
    form.setValues ({});
    rig.routing.midiChannelCombo.setSelectedId (1, juce::dontSendNotification);
    rig.commands.setOn (autoTrim, false);

    // Construction alone has to load the settings; no other call follows. The form is shared with
    // the first routing, but the channel choice and the name editor belong to each routing, so
    // those two are read from `reloaded`.
    HardwareRouting reloaded (rig.context, rig.forms);
    EXPECT_EQ (form.getValues(), left);
    EXPECT_EQ (form.getValues().endNote, 70);
    EXPECT_EQ (reloaded.midiChannelCombo.getSelectedId(), 10);
    EXPECT_EQ (reloaded.hwInstrumentNameEditor.getText(), "Studio Keys");
    EXPECT_TRUE (rig.commands.isOn (autoTrim));
}

TEST (HardwareRouting, ATypedNameIsStoredAndShownAtOnce)
{
    HardwareRig rig;
    // Delivers what the rig's construction left waiting, so that the count below holds only
    // refreshes caused by the typing.
    deliverMessages();
    int refreshes = 0;
    rig.signals.refreshWanted.connect ([&] { ++refreshes; });

    rig.routing.hwInstrumentNameEditor.setText ("Tyros", true);
    deliverMessages(); // The editor reports its change a turn later.

    EXPECT_EQ (storedValue (rig.settings, "hwInstrumentName"), "Tyros");
    // Exactly one: a second would mean that a single edit is reported twice.
    EXPECT_EQ (refreshes, 1);
}

TEST (HardwareRouting, StoredBandsLoadOnlyWhenTheyMatchTheLayerCount)
{
    struct Case
    {
        const char *layers, *bands;
        juce::Array<VelocityBand> expected;
    };

    // The first text loads although its last band has no @ part, which then counts as 0. The
    // second holds four bands for three layers, and the third has a band without a low end; both
    // give way to even bands for the stored layer count.
    const Case cases[] = {
        { "3", "1-40@0;41-80@90;81-127", bandsOf ({ { 1, 40, 0 }, { 41, 80, 90 }, { 81, 127, 0 } }) },
        { "3", "1-31@0;32-63@0;64-95@0;96-127@0", makeEvenVelocityBands (3) },
        { "2", "1-64@0;-127@0", makeEvenVelocityBands (2) },
    };

    for (const auto& [layers, bands, expected] : cases)
    {
        HardwareRig rig (nullptr, valuesOf ({ { "hwVelocityLayers", layers }, { "hwVelocityBands", bands } }));
        EXPECT_EQ (rig.forms.hardwareForm.getBands(), expected) << bands;
        // The item numbers of the layer choice are the layer counts themselves, so three bands
        // mean item 3.
        EXPECT_EQ (rig.forms.hardwareForm.layerCountCombo.getSelectedId(), expected.size()) << bands;
    }
}

//==============================================================================
juce::MidiDeviceInfo output (const char* name, const char* identifier)
{
    return { name, identifier };
}

// A rig with three named outputs, plus handles to the list and to the record of opened
// identifiers, through which a test can unplug devices and see what was opened.
struct OutputsRig
{
    OutputsRig()
    {
        auto outputs = std::make_unique<ChangingMidiOutputs>();
        // Taken before the move below, after which `outputs` no longer points to anything.
        listed = outputs->listed;
        opened = outputs->opened;
        *listed = { output ("Keys A", "id-a"), output ("Keys B", "id-b"), output ("Keys C", "id-c") };
        rig = std::make_unique<HardwareRig> (std::move (outputs));
        rig->routing.refreshHardwareDevices();
    }

    void pickInSource (const juce::String& name)
    {
        auto& source = rig->forms.sourceCombo;
        // A name that is not offered gives item 0, which a combo box treats as no selection.
        source.setSelectedId (HardwareRig::itemWithText (source, name), juce::sendNotificationSync);
    }

    std::shared_ptr<juce::Array<juce::MidiDeviceInfo>> listed;
    std::shared_ptr<juce::StringArray> opened;
    std::unique_ptr<HardwareRig> rig;
};

TEST (HardwareRouting, AChosenOutputStaysChosenByItsIdentifierWhenTheListChanges)
{
    OutputsRig outputs;
    auto& rig = *outputs.rig;
    auto& routing = rig.routing;

    outputs.pickInSource ("Keys B");
    EXPECT_EQ (routing.hardwareMidiOutId, "id-b");
    EXPECT_EQ (rig.status(), "HARDWARE MIDI OUT READY");
    EXPECT_TRUE (rig.state.captureSourceHardware);

    // Keys A is unplugged, so every other output moves up one place.
    *outputs.listed = { output ("Keys C", "id-c"), output ("Keys B", "id-b") };
    routing.refreshHardwareDevices();

    EXPECT_EQ (routing.midiOutCombo.getText(), "Keys B");
    // The item number is only a position in the current listing; `midiOutIds` turns it into the
    // identifier, and the two have to agree after the relisting.
    EXPECT_EQ (routing.midiOutIds.at (routing.midiOutCombo.getSelectedId()), "id-b");
    EXPECT_EQ (rig.forms.sourceCombo.getText(), "Keys B");
    // A single entry shows that relisting kept the open output and did not open it a second time.
    EXPECT_EQ (*outputs.opened, juce::StringArray ("id-b"));

    // What the source choice offers after the change opens what it names.
    outputs.pickInSource ("Keys C");
    EXPECT_EQ (routing.hardwareMidiOutId, "id-c");
    EXPECT_EQ (outputs.opened->strings.getLast(), "id-c");
}

TEST (HardwareRouting, AnOutputThatHasGoneIsClosedAndReportedOnce)
{
    OutputsRig outputs;
    auto& rig = *outputs.rig;
    outputs.pickInSource ("Keys C");

    *outputs.listed = { output ("Keys A", "id-a") };
    rig.routing.refreshHardwareDevices();

    EXPECT_EQ (rig.status(), "HARDWARE MIDI OUT DISCONNECTED");
    EXPECT_FALSE (rig.engines.host.hasHardwareMidiOut());
    EXPECT_EQ (rig.routing.hardwareMidiOutId, "");
    // Item 1 is the entry for no output.
    EXPECT_EQ (rig.routing.midiOutCombo.getSelectedId(), 1);
    EXPECT_EQ (rig.forms.sourceCombo.getText(), u8"Choose MIDI output…");

    // Another text is put in the status first, so a second report of the same loss would overwrite
    // it and show up here.
    rig.state.setStatus ("SOMETHING ELSE", theme::accent);
    rig.routing.refreshHardwareDevices();
    EXPECT_EQ (rig.status(), "SOMETHING ELSE");
}

TEST (HardwareRouting, AnOutputThatWillNotOpenLeavesNoneChosen)
{
    OutputsRig outputs;
    auto& rig = *outputs.rig;
    outputs.pickInSource ("Keys A");

    // Listed, but gone by the time it is opened.
    *outputs.listed = {};
    // The list was emptied without a relisting, so the source choice still offers Keys B, but
    // opening it returns null.
    outputs.pickInSource ("Keys B");

    // Keys A was open until now, so this also shows that a failed choice does not fall back to the
    // earlier output.
    EXPECT_FALSE (rig.engines.host.hasHardwareMidiOut());
    EXPECT_EQ (rig.routing.hardwareMidiOutId, "");
    EXPECT_EQ (rig.routing.midiOutCombo.getSelectedId(), 1);
    ASSERT_FALSE (rig.prompts.boxes.empty());
    EXPECT_EQ (rig.prompts.boxes.back().title, "MIDI output unavailable");
}

//==============================================================================
TEST (HardwareRouting, OnlyAPairWhoseChannelsAreBothOnIsReady)
{
    HardwareRig rig;
    auto& routing = rig.routing;
    auto& player = rig.engines.host.getPlayer();
    rig.enableInputs ({ 0, 1 });
    routing.refreshHardwareDevices();

    EXPECT_EQ (routing.inputPairCombo.getText(), "SELECT INSTRUMENT STEREO INPUT");
    EXPECT_FALSE (routing.isHardwareInputPairReady());

    // The second pair of the card is switched off.
    routing.inputPairCombo.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (rig.status(), "ENABLE THIS INPUT PAIR IN AUDIO SETTINGS");
    EXPECT_FALSE (routing.isHardwareInputPairReady());
    // A refused pair does not stay selected; the choice returns to item 1.
    EXPECT_EQ (routing.inputPairCombo.getSelectedId(), 1);

    routing.inputPairCombo.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (rig.status(), "HARDWARE INPUT PAIR SELECTED");
    EXPECT_TRUE (routing.isHardwareInputPairReady());
    EXPECT_EQ (player.inputPairIndex, 0);
    // The physical number of the left channel is stored, counted from 0, together with the name of
    // the device it belongs to.
    EXPECT_EQ (storedValue (rig.settings, "hwPhysicalInputLeft"), "0");
    EXPECT_EQ (storedValue (rig.settings, "hwInputDeviceName"), TestSoundCard::deviceName);

    routing.inputPairCombo.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (rig.status(), "HARDWARE AUDIO INPUT NOT SELECTED");
    EXPECT_FALSE (routing.isHardwareInputPairReady());
    EXPECT_EQ (player.inputPairIndex, -1);
    ASSERT_TRUE (rig.settings.save().wasOk());
    // -1 records that no pair is chosen, which differs from "0", the first channel.
    EXPECT_EQ (storedValue (rig.settings, "hwPhysicalInputLeft"), "-1");
}

TEST (HardwareRouting, TheChosenPairIsFollowedWhenOtherInputsAreSwitched)
{
    HardwareRig rig;
    auto& routing = rig.routing;
    auto& player = rig.engines.host.getPlayer();
    rig.enableInputs ({ 0, 1, 2, 3 });
    routing.refreshHardwareDevices();
    routing.inputPairCombo.setSelectedId (3, juce::sendNotificationSync);
    // The player's index counts active inputs, not pairs: with all four channels on, channel 2 is
    // at index 2. Once channels 0 and 1 are off, the same channel is at index 0.
    EXPECT_EQ (player.inputPairIndex, 2);

    // Without the first pair, the chosen one is the first of the active inputs.
    rig.enableInputs ({ 2, 3 });
    rig.refresh();
    EXPECT_TRUE (routing.isHardwareInputPairReady());
    EXPECT_EQ (player.inputPairIndex, 0);

    // Without the chosen one, nothing is recorded, rather than the pair that took its place.
    rig.enableInputs ({ 0, 1 });
    rig.refresh();
    EXPECT_FALSE (routing.isHardwareInputPairReady());
    EXPECT_EQ (player.inputPairIndex, -1);

    // Back on, a listing finds it again from the settings.
    rig.enableInputs ({ 2, 3 });
    routing.refreshHardwareDevices();
    EXPECT_EQ (routing.inputPairCombo.getSelectedId(), 3);
    EXPECT_TRUE (routing.isHardwareInputPairReady());
    EXPECT_EQ (player.inputPairIndex, 0);
}

TEST (HardwareRouting, TheListenedInputFollowsTheSourceThePairAndPlayMode)
{
    HardwareRig rig;
    auto& player = rig.engines.host.getPlayer();
    rig.cableTheSynth();
    EXPECT_TRUE (player.hardwareInputMode);

    // Only the source changes and the input pair stays selected, so the source alone has to end
    // the listening.
    rig.forms.setCaptureSourceHardware (false);
    rig.refresh();
    EXPECT_FALSE (player.hardwareInputMode);
}

TEST (HardwareRouting, TheDeviceChoicesSpeakTheLanguage)
{
    HardwareRig rig;
    rig.state.language = Language::czech;
    // Setting the language changes only the state. This one call has to bring it to the device
    // choices, the command captions and the hardware form's tooltips.
    rig.routing.applyLanguage();

    EXPECT_EQ (rig.routing.midiOutCombo.getText(), juce::String (u8"VYBERTE MIDI KABEL DO KLÁVES"));
    EXPECT_EQ (rig.routing.inputPairCombo.getText(), juce::String (u8"VYBERTE STEREO VSTUP KLÁVES"));
    EXPECT_EQ (rig.commands.getCaption (autoTrim), juce::String (u8"OŘÍZNOUT TICHO  OFF"));
    EXPECT_EQ (rig.routing.hwInstrumentNameEditor.getTextToShowWhenEmpty(), juce::String (u8"např. Tyros"));
    EXPECT_EQ (rig.forms.hardwareForm.tailSlider.getTooltip(),
               juce::String (u8"Čas navíc po vypnutí noty, aby se nahrál dozvuk."));
}

//==============================================================================
TEST (HardwareRouting, TestNoteNeedsAnOutputAndPlaysTheFirstKeyOnTheChosenChannel)
{
    HardwareRig rig;
    rig.routing.refreshHardwareDevices();

    // A fresh rig has this command disabled, as the next test checks, yet `invoke()` still reaches
    // its handler, which has to refuse and explain by itself.
    rig.commands.invoke (testNote);
    EXPECT_EQ (rig.status(), "SELECT A MIDI OUT FIRST");
    ASSERT_EQ (rig.prompts.boxes.size(), 1u);
    EXPECT_EQ (rig.prompts.boxes[0].title, "No MIDI output selected");

    rig.cableTheSynth();
    rig.routing.midiChannelCombo.setSelectedId (5, juce::sendNotificationSync);
    rig.forms.hardwareForm.startNoteSlider.setValue (48, juce::sendNotificationSync);
    // Drops whatever the cabling sent, so that the first note-on found comes from the test note.
    rig.studio.synth.received.clear();

    EXPECT_TRUE (rig.commands.trigger (testNote));
    EXPECT_EQ (rig.status(), "MIDI TEST NOTE SENT");
    // A reference to the synth's own list, so it also shows what arrives after the next clear.
    // That clear invalidates `noteOn`, which must not be used past it.
    const auto& received = rig.studio.synth.received;
    const auto noteOn = std::ranges::find_if (received, [] (const auto& message) { return message.isNoteOn(); });
    ASSERT_NE (noteOn, received.end());
    EXPECT_EQ (noteOn->getNoteNumber(), 48);
    EXPECT_EQ (noteOn->getVelocity(), 96);
    EXPECT_EQ (noteOn->getChannel(), 5);

    rig.studio.synth.received.clear();
    EXPECT_TRUE (rig.commands.trigger (allNotesOff));
    EXPECT_EQ (rig.status(), "MIDI ALL NOTES OFF SENT");
    EXPECT_TRUE (std::ranges::any_of (received, [] (const auto& message)
                                      { return message.isAllNotesOff() && message.getChannel() == 5; }));
}

TEST (HardwareRouting, TheDeviceCommandsAreOnlyThereWhenTheyCanAct)
{
    HardwareRig rig;
    EXPECT_FALSE (rig.commands.isEnabled (testNote));
    EXPECT_FALSE (rig.commands.isEnabled (allNotesOff));
    EXPECT_FALSE (rig.commands.isEnabled (startHardwareCapture));
    EXPECT_TRUE (rig.commands.isEnabled (refreshDevices));

    rig.cableTheSynth();
    EXPECT_TRUE (rig.commands.isEnabled (testNote));
    EXPECT_TRUE (rig.commands.isEnabled (startHardwareCapture));

    // The flag is set without a real capture, and the commands follow only once `refresh()` has
    // read it. All Notes Off has to stay available during a capture, while the test note and the
    // routing controls are locked.
    rig.operations.captureRunning = true;
    rig.refresh();
    EXPECT_FALSE (rig.commands.isEnabled (testNote));
    EXPECT_TRUE (rig.commands.isEnabled (allNotesOff));
    EXPECT_FALSE (rig.routing.midiChannelCombo.isEnabled());
    EXPECT_FALSE (rig.routing.hwInstrumentNameEditor.isEnabled());
}

//==============================================================================
TEST (HardwareRouting, TheRowsAndThePageLeaveRoomForEachOther)
{
    const juce::Rectangle<int> panel { 0, 0, 270, 353 };
    const auto row0 = captureFormRowBounds (panel, 0);

    const auto hardware = hardwareCaptureRows (panel, true);
    ASSERT_TRUE (hardware.channel && hardware.source && hardware.inputPair);
    // The channel choice takes the right-hand 64 pixels of the first row, and the source choice
    // ends 4 pixels before it.
    EXPECT_EQ (*hardware.channel, row0.withTrimmedLeft (row0.getWidth() - 64));
    EXPECT_EQ (hardware.source->getRight(), hardware.channel->getX() - 4);
    EXPECT_EQ (*hardware.inputPair, captureFormRowBounds (panel, 1));

    const auto vst3 = hardwareCaptureRows (panel, false);
    ASSERT_TRUE (vst3.source);
    EXPECT_EQ (*vst3.source, row0);
    // A plug-in source has no channel or input pair to choose, so the source choice gets the whole
    // row.
    EXPECT_FALSE (vst3.channel || vst3.inputPair);

    // Only the first row fits a panel this short.
    const auto shortRows = hardwareCaptureRows (panel.withHeight (70), true);
    EXPECT_TRUE (shortRows.source && shortRows.channel);
    EXPECT_FALSE (shortRows.inputPair);

    // The page starts at (300, 100) and its content 15 pixels in, at 315. Device buttons are 170
    // wide and start 178 apart, which leaves gaps of 8 and puts the fourth at 315 + 534 = 849.
    const auto page = hardwarePageBounds ({ 300, 100, 1000, 600 });
    EXPECT_EQ (page.deviceButtons[0], juce::Rectangle<int> (315, 180, 170, 30));
    EXPECT_EQ (page.deviceButtons[3].getX(), 315 + 3 * 178);
    EXPECT_EQ (page.nameEditor, juce::Rectangle<int> (315, 242, 360, 26));
    EXPECT_EQ (page.effectButtons[0], juce::Rectangle<int> (315, 314, 150, 30));
    EXPECT_EQ (page.effectButtons[3].getWidth(), 90);
}
} // namespace
} // namespace qelo::test
