#include "core/Files.h"
#include "plugins/Vst3Problem.h"
#include "support/LookFixture.h"
#include "support/ScriptedPrompts.h"
#include "support/Studio.h"
#include "support/Windows.h"
#include "workstation/WorkstationRig.h"
#include "workstation/capture/SourceSelector.h"

namespace qelo::test
{
namespace
{
/** One line per item: "id text", "[x]" when ticked, "(off)" when disabled; "--" for a separator, "# " for a
    header and "> " for a submenu, whose items follow indented. */
juce::StringArray lines (std::initializer_list<const char8_t*> texts)
{
    juce::StringArray all;

    for (const auto* text : texts)
        all.add (juce::String (text));

    return all;
}

juce::StringArray describe (const SourceMenu& items, const juce::String& indent = {})
{
    juce::StringArray lines;

    for (const auto& item : items)
    {
        using Kind = SourceMenuItem::Kind;

        if (item.kind == Kind::separator)
            lines.add (indent + "--");
        else if (item.kind == Kind::header)
            lines.add (indent + "# " + item.text);
        else if (item.kind == Kind::submenu)
            lines.add (indent + "> " + item.text);
        else
            lines.add (indent + juce::String (item.id) + " " + item.text + (item.ticked ? " [x]" : "")
                       + (item.enabled ? "" : " (off)"));

        lines.addArray (describe (item.children, indent + "  "));
    }

    return lines;
}

/** The same for a menu that was shown. */
juce::StringArray describe (const juce::PopupMenu& menu)
{
    juce::StringArray lines;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSeparator)
            lines.add ("--");
        else if (item.isSectionHeader)
            lines.add ("# " + item.text);
        else
            lines.add (juce::String (item.itemID) + " " + item.text + (item.isTicked ? " [x]" : "")
                       + (item.isEnabled ? "" : " (off)"));
    }

    return lines;
}

Vst3Entry recentEntry (const juce::String& path, const juce::String& name = {})
{
    Vst3Entry entry;
    entry.path = path;
    entry.name = name;
    return entry;
}

TEST (SourceMenus, APluginIsNamedAfterItsFileWithoutTheLastExtension)
{
    for (const auto& [path, stem] : { std::pair { u8"C:\\VST3\\My.Synth.vst3", u8"My.Synth" },
                                      { u8"C:\\VST3\\Bare", u8"Bare" },
                                      { u8"/home/u/.vst3/Žluťoučký kůň.vst3", u8"Žluťoučký kůň" },
                                      { u8"C:/VST3/Mixed\\Pad.vst3", u8"Pad" },
                                      { u8"/opt/dotted.dir/Plain", u8"Plain" },
                                      { u8"", u8"" } })
        EXPECT_EQ (pluginFileStem (juce::String (path)), juce::String (stem)) << juce::String (path);
}

TEST (SourceMenus, TheVst3MenuListsSixRecentPluginsAndTicksTheLoadedOneByItsExactPath)
{
    SourceMenuFacts facts;
    facts.instrumentLoaded = true;
    facts.sourcePluginPath = "/p/Organ.vst3";

    EXPECT_EQ (describe (vst3SourceMenuItems (facts, Language::english)),
               lines ({ u8"1 All installed instruments…", u8"2 Browse for a .vst3 file…", u8"--",
                        u8"3 Open instrument editor" }));

    for (int i = 0; i < 7; ++i)
        facts.recent.add (recentEntry ("/p/Extra" + juce::String (i) + ".vst3", "Extra " + juce::String (i)));

    facts.recent.set (0, recentEntry ("/p/Organ.vst3", "Organ"));
    facts.recent.set (1, recentEntry ("/p/organ.vst3", "Organ again"));
    facts.recent.set (2, recentEntry ("/p/No.Name.vst3"));

    const auto loaded =
        lines ({ u8"# Recently used", u8"100 Organ [x]", u8"101 Organ again", u8"102 No.Name", u8"103 Extra 3",
                 u8"104 Extra 4", u8"105 Extra 5", u8"--", u8"1 All installed instruments…",
                 u8"2 Browse for a .vst3 file…", u8"--", u8"3 Open instrument editor" });
    EXPECT_EQ (describe (vst3SourceMenuItems (facts, Language::english)), loaded);

    // While the path is being loaded, nothing is ticked and only the editor of the present one can open.
    facts.instrumentLoaded = false;
    facts.loading = true;
    EXPECT_EQ (describe (vst3SourceMenuItems (facts, Language::czech)),
               lines ({ u8"# Naposledy použité", u8"100 Organ (off)", u8"101 Organ again (off)", u8"102 No.Name (off)",
                        u8"103 Extra 3 (off)", u8"104 Extra 4 (off)", u8"105 Extra 5 (off)", u8"--",
                        u8"1 Všechny nainstalované nástroje… (off)", u8"2 Procházet soubor .vst3… (off)", u8"--",
                        u8"3 Otevřít editor nástroje (off)" }));
}

TEST (SourceMenus, OfABundleThatHoldsSeveralInstrumentsOnlyTheLoadedOneIsTicked)
{
    SourceMenuFacts facts;
    facts.instrumentLoaded = true;
    facts.sourcePluginPath = "/p/Family.vst3";
    facts.sourceClassId = "BELLS";

    for (const auto& [classId, name] : { std::pair { "ORGAN", "Family Organ" }, { "BELLS", "Family Bells" } })
    {
        auto entry = recentEntry ("/p/Family.vst3", name);
        entry.classId = classId;
        facts.recent.add (entry);
    }

    // A bundle remembered before its classes were told apart stands for whichever of them is loaded.
    facts.recent.add (recentEntry ("/p/Family.vst3", "Family"));

    EXPECT_EQ (describe (vst3SourceMenuItems (facts, Language::english)),
               lines ({ u8"# Recently used", u8"100 Family Organ", u8"101 Family Bells [x]", u8"102 Family [x]", u8"--",
                        u8"1 All installed instruments…", u8"2 Browse for a .vst3 file…", u8"--",
                        u8"3 Open instrument editor" }));
}

TEST (SourceMenus, TheTreeMenuOffersBothSourcesAndLocksThemDuringACapture)
{
    SourceMenuFacts facts;
    facts.hardwareSource = true;
    facts.loadVst3Enabled = true;
    facts.openEditorEnabled = true; // but no instrument is loaded

    EXPECT_EQ (describe (treeSourceMenuItems (facts, Language::english)),
               lines ({ u8"1 Source: VST3 instrument", u8"2 Source: hardware (MIDI out + audio input) [x]", u8"--",
                        u8"3 Load VST3 instrument…", u8"4 Open instrument editor (off)", u8"--",
                        u8"5 Hardware instrument name…", u8"6 Hardware connection…" }));

    facts.hardwareSource = false;
    facts.captureRunning = true;
    facts.instrumentLoaded = true;
    EXPECT_EQ (describe (treeSourceMenuItems (facts, Language::czech)),
               lines ({ u8"1 Zdroj: VST3 nástroj [x] (off)", u8"2 Zdroj: hardware (MIDI výstup + audio vstup) (off)",
                        u8"--", u8"3 Načíst VST3 nástroj… (off)", u8"4 Otevřít editor nástroje", u8"--",
                        u8"5 Název hardwarového nástroje… (off)", u8"6 Zapojení hardwaru… (off)" }));
}

TEST (SourceMenus, TheEffectSlotMenusNameTheSlotsAndTheirChoices)
{
    EffectSlotFacts slots;
    slots.hasEffect = { false, true };
    slots.effectNames = { "", "QELO Delay" };
    slots.extraTailSeconds = 2.0; // not one of the choices

    MixMenuFacts mix { slots };
    mix.canStartOperation = false; // an instrument is loading
    mix.loadFxEnabled = mix.fxEditorEnabled = mix.fxOnEnabled = mix.applyToWavsEnabled = false;

    EXPECT_EQ (describe (mixMenuItems (mix, Language::english)),
               lines ({ u8"1 FX 1: empty [x] (off)", u8"2 FX 2: QELO Delay (off)", u8"--",
                        u8"3 Load effect into FX 1... (off)", u8"4 Open effect editor (off)", u8"5 Enable effect (off)",
                        u8"6 Remove effect (off)", u8"--", u8"7 Apply effect to WAV files... (off)",
                        u8"> Extra tail when applying", u8"  20 0 s", u8"  21 1 s", u8"  22 3 s", u8"  23 5 s",
                        u8"  24 10 s", u8"  25 30 s" }));

    mix.slots.selectedFxSlot = 1;
    mix.slots.selectedSlotActive = true;
    mix.slots.extraTailSeconds = 10.0;
    mix.canStartOperation = mix.loadFxEnabled = true;
    EXPECT_EQ (describe (mixMenuItems (mix, Language::czech)),
               lines ({ u8"1 FX 1: prázdný", u8"2 FX 2: QELO Delay [x]", u8"--", u8"3 Načíst efekt do FX 2...",
                        u8"4 Otevřít editor efektu (off)", u8"5 Vypnout efekt (bypass) (off)", u8"6 Odebrat efekt",
                        u8"--", u8"7 Použít efekt na WAV soubory... (off)", u8"> Prodloužení dozvuku při aplikaci",
                        u8"  20 0 s", u8"  21 1 s", u8"  22 3 s", u8"  23 5 s", u8"  24 10 s [x]", u8"  25 30 s" }));

    EXPECT_EQ (describe (fxOptionsMenuItems (slots, Language::english)),
               lines ({ u8"1 FX slot 1: Empty [x]", u8"2 FX slot 2: QELO Delay", u8"--", u8"10 Remove FX 1 (off)",
                        u8"--", u8"20 Extra tail: 0 s", u8"21 Extra tail: 1 s", u8"22 Extra tail: 3 s",
                        u8"23 Extra tail: 5 s", u8"24 Extra tail: 10 s", u8"25 Extra tail: 30 s" }));

    EXPECT_EQ (readFxOptionsResult (2).slot, 1);
    EXPECT_TRUE (readFxOptionsResult (10).removeEffect);
    EXPECT_EQ (readFxOptionsResult (25).extraTailSeconds, 30.0);

    for (const auto nothing : { 0, 3, 19, 26 })
    {
        const auto choice = readFxOptionsResult (nothing);
        EXPECT_FALSE (choice.slot || choice.removeEffect || choice.extraTailSeconds) << nothing;
    }
}

TEST (SourceMenus, AClassIsChosenByNameInThePickersOrder)
{
    juce::Array<juce::PluginDescription> candidates;

    for (const auto* name : { "Zeta", "alpha", "Beta 10", "Beta 9" })
    {
        juce::PluginDescription each;
        each.name = name;
        candidates.add (each);
    }

    EXPECT_EQ (
        describe (classChoiceMenuItems (candidates, "/p/Kin.Family.vst3", 1, Language::english)),
        lines ({ u8"# Kin.Family: choose an effect for FX 2", u8"2 alpha", u8"4 Beta 9", u8"3 Beta 10", u8"1 Zeta" }));
    EXPECT_EQ (describe (classChoiceMenuItems (candidates, "C:\\VST3\\Kin.vst3", -1, Language::czech))[0],
               juce::String (u8"# Kin: vyberte nástroj"));
    EXPECT_EQ (describe (classChoiceMenuItems (candidates, "Kin.vst3", 0, Language::czech))[0],
               juce::String (u8"# Kin: vyberte efekt pro FX 1"));
}

TEST (SourceMenus, CommandsFollowTheOperationsAndTheSelectedSlot)
{
    SourceCommandFacts facts;
    facts.idle = true;
    facts.selectedFxSlot = 1;
    facts.selectedSlotHasEffect = true;
    facts.selectedSlotActive = true;

    auto states = sourceCommandStates (facts);
    EXPECT_TRUE (states.loadVst3 && states.audioMidi && states.audioSettings && states.loadFx && states.fxEditor
                 && states.fxOn && states.fxOptions);
    EXPECT_FALSE (states.openEditor);
    EXPECT_EQ (states.loadVst3Caption, "LOAD VST3");
    EXPECT_EQ (states.loadFxCaption, "LOAD FX 2");
    EXPECT_EQ (states.fxEditorCaption, "EDITOR 2");
    EXPECT_EQ (states.fxOnCaption, "FX2 ON");
    EXPECT_EQ (states.fxOptionsCaption, "FX1/2");

    facts.language = Language::czech;
    facts.kontaktPage = true;
    facts.selectedSlotActive = false;
    facts.instrumentLoaded = true;
    states = sourceCommandStates (facts);
    EXPECT_TRUE (states.openEditor);
    EXPECT_EQ (states.loadVst3Caption, juce::String (u8"NAČÍST KONTAKT VST3"));
    EXPECT_EQ (states.loadFxCaption, juce::String (u8"NAČÍST FX 2"));
    EXPECT_EQ (states.fxOnCaption, "FX2 OFF");

    // Loading an instrument is an operation: everything waits for it.
    facts.idle = false;
    facts.loading = true;
    states = sourceCommandStates (facts);
    EXPECT_FALSE (states.loadVst3 || states.openEditor || states.audioMidi || states.audioSettings || states.loadFx
                  || states.fxEditor || states.fxOn || states.fxOptions);
    EXPECT_EQ (states.loadVst3Caption, juce::String (u8"NAČÍTÁNÍ..."));
}

//==============================================================================
/** A source selector over a real host, with the organ installed in the user's VST3 folder. */
struct SourceSelection : LookFixture
{
    SourceSelection()
    {
        selector.hooks.setCaptureSourceHardware = [this] (bool hardware) { state.captureSourceHardware = hardware; };
        selector.hooks.setView = [this] (View view) { state.view = view; };
        selector.hooks.hardwareInstrumentName = [this] { return hardwareName; };
        selector.hooks.setHardwareInstrumentName = [this] (const juce::String& name) { hardwareName = name; };
        selector.hooks.instrumentLoadFinished = [this] { ++finishedLoads; };
        selector.hooks.rememberedFolder = [this] (const juce::String& key) { return remembered[key]; };
        selector.hooks.rememberFolder = [this] (const juce::String& key, const juce::File& chosen)
        { remembered[key] = chosen.getParentDirectory(); };

        // As the workstation's refresh does.
        commands.afterCommand = [this] { selector.refreshSourceCommands(); };
        signals.refreshWanted.connect ([this] { selector.refreshSourceCommands(); });
        selector.refreshSourceCommands();
        workstation.setSize (1672, 941);
    }

    ~SourceSelection() override { signals.refreshWanted.flush(); }

    static juce::File installOrgan()
    {
        return copyPlugin (instrumentPlugin(),
                           userFolder (platform::UserFolder::home).getChildFile (".vst3/My.Organ.vst3"));
    }

    /** Runs the message loop until the load that has begun has finished. */
    void finishLoad()
    {
        ASSERT_TRUE (pumpUntil ([&] { return ! engines.host.getStatus().loading && ! operations.loadingEffect; }));
        deliverMessages();
    }

    void loadOrgan()
    {
        selector.loadVst3File (organ);
        finishLoad();
        ASSERT_EQ (state.sourceName, "QELO Glass Organ");
    }

    /** The lines of the menu that asks which class of a file to load, once the probe has come back. */
    juce::StringArray classQuestion (size_t menusBefore)
    {
        EXPECT_TRUE (pumpUntil ([&] { return prompts.menus.size() > menusBefore; }));
        return prompts.menus.size() > menusBefore ? describe (prompts.menus.back()) : juce::StringArray();
    }

    const juce::File organ = installOrgan();

    Studio studio;
    Engines engines { studio.seams() };
    WorkstationState state;
    OperationState operations;
    Commands commands;
    ScriptedPrompts prompts;
    Signals signals;
    juce::Component workstation;
    SourceSelector selector { engines, state, operations, commands, prompts, signals, workstation };

    juce::String hardwareName { "HardwareInstrument" };
    std::map<juce::String, juce::File> remembered;
    int finishedLoads = 0;
};

TEST_F (SourceSelection, PickingTheTestInstrumentLoadsItAndNamesTheSource)
{
    engines.vst3Catalog.setOpenEditor (false);
    ASSERT_TRUE (commands.trigger (CommandId::loadVst3));
    ASSERT_TRUE (selector.isPickerOpen());

    auto* window = findWindow ("Choose a VST3 instrument");
    ASSERT_NE (window, nullptr);

    // A second request only brings the one picker forward.
    selector.openVst3Picker();
    EXPECT_EQ (findWindow ("Choose a VST3 instrument"), window);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 1);
    auto& list = *visibleInside<juce::ListBox> (*window).front();
    auto& model = *list.getListBoxModel();

    ASSERT_TRUE (pumpUntil (
        [&]
        {
            for (int row = 0; row < model.getNumRows(); ++row)
                if (model.getNameForRow (row) == "QELO Glass Organ")
                    return list.selectRow (row), true;

            return false;
        }));

    clickWithoutDelivering (*window, "Load instrument");

    // The file names the source until the plug-in has told its own name.
    EXPECT_EQ (state.sourceName, "My.Organ");
    EXPECT_EQ (state.sourcePluginPath, organ.getFullPathName());
    EXPECT_EQ (state.statusPill.getText(), "LOADING VST3");
    signals.refreshWanted.flush();
    EXPECT_FALSE (commands.isEnabled (CommandId::loadVst3));
    EXPECT_EQ (commands.getCaption (CommandId::loadVst3), "LOADING...");

    finishLoad();
    EXPECT_EQ (state.sourceName, "QELO Glass Organ");
    EXPECT_EQ (state.statusPill.getText(), "VST3 ARMED");
    EXPECT_EQ (state.statusPill.getColour(), theme::accent);
    EXPECT_TRUE (engines.host.getStatus().instrumentLoaded);
    EXPECT_TRUE (prompts.boxes.empty());
    EXPECT_EQ (remembered["lastVst3Folder"], organ.getParentDirectory());
    EXPECT_EQ (finishedLoads, 1);
    EXPECT_TRUE (pumpUntil ([&] { return ! selector.isPickerOpen(); }));

    ASSERT_EQ (engines.vst3Catalog.getRecent (6).size(), 1);
    EXPECT_EQ (engines.vst3Catalog.getRecent (6)[0].path, organ.getFullPathName());
    EXPECT_TRUE (commands.isEnabled (CommandId::openEditor));
    EXPECT_EQ (commands.getCaption (CommandId::loadVst3), "LOAD VST3");
}

TEST_F (SourceSelection, AFailingPluginGivesItsMessageAndLeavesTheLoadedInstrument)
{
    engines.vst3Catalog.setOpenEditor (false);
    loadOrgan();

    // From the recent menu the failure is shown in a box.
    selector.loadVst3File (crasherPlugin());
    EXPECT_EQ (state.sourceName, "QELO Crasher");
    finishLoad();

    EXPECT_EQ (state.sourceName, "QELO Glass Organ");
    EXPECT_EQ (state.sourcePluginPath, organ.getFullPathName());
    EXPECT_EQ (state.statusPill.getText(), "VST3 ERROR");
    EXPECT_EQ (state.statusPill.getColour(), theme::error);
    ASSERT_EQ (prompts.boxes.size(), 1u);
    EXPECT_EQ (prompts.boxes[0].title, "VST3");
    EXPECT_EQ (prompts.boxes[0].message, describeVst3Problem (engines.host.getStatus().message, Language::english));
    EXPECT_EQ (engines.host.getStatus().instrumentName, "QELO Glass Organ");

    // So the menu still ticks the organ, which is still what plays.
    ASSERT_TRUE (pumpUntil ([&] { return ! engines.vst3Catalog.isScanning(); }));
    selector.showVst3SourceMenu ({ 10, 10, 100, 20 });
    ASSERT_EQ (prompts.menus.size(), 1u);
    EXPECT_TRUE (describe (prompts.menus[0]).contains ("100 QELO Glass Organ [x]"));
    prompts.pick (0);

    // With the picker open, the picker shows it instead.
    ASSERT_TRUE (commands.trigger (CommandId::loadVst3));
    std::optional<Vst3LoadResult> reported;
    selector.loadVst3Instrument (crasherPlugin(), false, [&] (const Vst3LoadResult& result) { reported = result; });
    finishLoad();
    ASSERT_TRUE (reported.has_value());
    EXPECT_FALSE (reported->ok);
    EXPECT_EQ (reported->message, engines.host.getStatus().message);
    EXPECT_EQ (prompts.boxes.size(), 1u);
    EXPECT_EQ (state.sourceName, "QELO Glass Organ");
}

TEST_F (SourceSelection, EffectsLoadIntoEitherSlotAndFxOnBypassesTheSelectedOne)
{
    selector.loadSampleEffectFile (effectPlugin(), 0);
    EXPECT_TRUE (operations.loadingEffect);
    signals.refreshWanted.flush();
    EXPECT_FALSE (commands.isEnabled (CommandId::loadFx));
    EXPECT_FALSE (commands.isEnabled (CommandId::loadVst3));
    finishLoad();

    EXPECT_EQ (state.statusPill.getText(), "SAMPLE FX READY");
    EXPECT_EQ (engines.host.describeSampleEffects (0), "QELO Delay");
    EXPECT_EQ (remembered["lastEffectFolder"], effectPlugin().getParentDirectory());
    EXPECT_NE (findWindow ("Sample FX 1 - QELO Delay"), nullptr);

    // The FX options pick the second slot; LOAD FX asks for a plug-in for that slot.
    ASSERT_TRUE (commands.trigger (CommandId::fxOptions));
    ASSERT_EQ (prompts.menus.size(), 1u);
    EXPECT_EQ (describe (prompts.menus[0])[1], "2 FX slot 2: Empty");
    prompts.pick (fxOptionIds::firstSlot + 1);
    signals.refreshWanted.flush();
    EXPECT_EQ (selector.selectedFxSlot, 1);
    EXPECT_EQ (commands.getCaption (CommandId::loadFx), "LOAD FX 2");
    EXPECT_FALSE (commands.isEnabled (CommandId::fxOn));

    ASSERT_TRUE (commands.trigger (CommandId::loadFx));
    ASSERT_EQ (prompts.choosers.size(), 1u);
    EXPECT_EQ (prompts.choosers[0].kind, Prompts::FileRequest::Kind::fileOrFolder);
    EXPECT_EQ (prompts.choosers[0].patterns, "*.vst3");
    EXPECT_EQ (prompts.choosers[0].start, effectPlugin().getParentDirectory());

    // The slot is the one of the click, whatever is chosen meanwhile.
    selector.selectedFxSlot = 0;
    prompts.choose ({ effectPlugin() });
    finishLoad();
    selector.selectedFxSlot = 1;
    selector.refreshSourceCommands();
    EXPECT_EQ (engines.host.describeSampleEffects (1), "QELO Delay");
    EXPECT_EQ (commands.getCaption (CommandId::fxOn), "FX2 ON");

    ASSERT_TRUE (commands.trigger (CommandId::fxOn));
    signals.refreshWanted.flush();
    EXPECT_TRUE (engines.host.isSampleEffectBypassed (1));
    EXPECT_FALSE (engines.host.isSampleEffectBypassed (0));
    EXPECT_EQ (commands.getCaption (CommandId::fxOn), "FX2 OFF");

    // "Remove FX" empties the selected slot; a tail item sets the tail.
    ASSERT_TRUE (commands.trigger (CommandId::fxOptions));
    prompts.pick (fxOptionIds::removeEffect);
    EXPECT_FALSE (engines.host.hasSampleEffect (1));
    EXPECT_TRUE (engines.host.hasSampleEffect (0));
    ASSERT_TRUE (commands.trigger (CommandId::fxOptions));
    prompts.pick (fxOptionIds::firstTail + 4);
    EXPECT_EQ (selector.extraTailSeconds, 10.0);

    // A cancelled chooser loads nothing and says nothing.
    ASSERT_TRUE (commands.trigger (CommandId::loadFx));
    prompts.choose ({});
    EXPECT_FALSE (operations.loadingEffect);
    EXPECT_TRUE (prompts.boxes.empty());
}

TEST_F (SourceSelection, AnEffectThatCannotLoadIsReportedInTheHostsWords)
{
    selector.loadSampleEffectFile (monoEffectPlugin(), 1);
    finishLoad();

    EXPECT_EQ (state.statusPill.getText(), "FX LOAD FAILED");
    EXPECT_EQ (state.statusPill.getColour(), theme::warning);
    ASSERT_EQ (prompts.boxes.size(), 1u);
    EXPECT_EQ (prompts.boxes[0].title, "Sample FX");
    EXPECT_FALSE (prompts.boxes[0].message.isEmpty());
    EXPECT_FALSE (engines.host.hasSampleEffect (1));

    selector.loadSampleEffectFile (organ.getSiblingFile ("Missing.vst3"), 0);
    EXPECT_FALSE (operations.loadingEffect);
}

TEST_F (SourceSelection, NothingIsLoadedOrOfferedWhileAnOperationRuns)
{
    operations.captureRunning = true;
    selector.refreshSourceCommands();

    selector.openVst3Picker();
    selector.chooseVst3Source();
    selector.loadVst3File (organ);
    selector.browseAndLoadVst3();
    selector.sourceCardClicked ({ 0, 0, 200, 60 }, false);

    EXPECT_FALSE (selector.isPickerOpen());
    EXPECT_TRUE (prompts.choosers.empty() && prompts.menus.empty());
    EXPECT_FALSE (engines.host.getStatus().loading);
    EXPECT_EQ (state.sourceName, "No source selected");

    // An effect that loads holds back the instrument too.
    operations.captureRunning = false;
    operations.loadingEffect = true;
    selector.refreshSourceCommands();
    selector.loadVst3File (organ);
    EXPECT_FALSE (engines.host.getStatus().loading);

    // Once idle, a click on the empty source card opens the picker, and with the hardware source the menu.
    operations.loadingEffect = false;
    selector.refreshSourceCommands();
    selector.sourceCardClicked ({ 0, 0, 200, 60 }, false);
    EXPECT_TRUE (selector.isPickerOpen());

    state.captureSourceHardware = true;
    selector.sourceCardClicked ({ 0, 0, 200, 60 }, false);
    ASSERT_EQ (prompts.menus.size(), 1u);

    // "Hardware connection…" with the hardware source only shows its page.
    prompts.pick (sourceMenuIds::hardwareConnection);
    EXPECT_TRUE (state.captureSourceHardware);
    EXPECT_EQ (state.view, View::hardware);
}

TEST_F (SourceSelection, BrowsingLoadsFromTheRememberedFolderAndSwitchesToTheVst3Source)
{
    engines.vst3Catalog.setOpenEditor (false);
    state.captureSourceHardware = true;
    remembered["lastVst3Folder"] = organ.getParentDirectory();

    selector.showVst3SourceMenu ({ 0, 0, 10, 10 });
    prompts.pick (sourceMenuIds::browse);
    ASSERT_EQ (prompts.choosers.size(), 1u);
    EXPECT_EQ (prompts.choosers[0].title, "Choose a VST3 plug-in file");
    EXPECT_EQ (prompts.choosers[0].start, organ.getParentDirectory());

    prompts.choose ({ organ });
    EXPECT_FALSE (state.captureSourceHardware);
    finishLoad();
    EXPECT_EQ (state.sourceName, "QELO Glass Organ");

    // A bundle that has gone since is not asked for.
    selector.browseAndLoadVst3();
    prompts.choose ({ organ.getSiblingFile ("Gone.vst3") });
    EXPECT_FALSE (engines.host.getStatus().loading);
    EXPECT_TRUE (prompts.boxes.empty());
}

TEST_F (SourceSelection, BrowsingABundleAsksWhichInstrumentAndCancellingChangesNothing)
{
    engines.vst3Catalog.setOpenEditor (false);
    loadOrgan();
    EXPECT_TRUE (prompts.menus.empty()) << "a file of one instrument is not asked about";
    const auto browseFor = [&] (const juce::File& plugin)
    {
        selector.showVst3SourceMenu ({ 0, 0, 10, 10 });
        prompts.pick (sourceMenuIds::browse);
        prompts.choose ({ plugin });
    };

    browseFor (familyPlugin());
    EXPECT_EQ (classQuestion (1),
               lines ({ u8"# QELO Family: choose an instrument", u8"2 QELO Family Bells", u8"1 QELO Family Organ" }));
    EXPECT_FALSE (commands.isEnabled (CommandId::loadVst3)) << "the load waits for the answer";

    prompts.pick (0);
    EXPECT_EQ (state.sourceName, "QELO Glass Organ");
    EXPECT_EQ (state.sourcePluginPath, organ.getFullPathName());
    EXPECT_EQ (state.statusPill.getText(), "VST3 ARMED");
    EXPECT_FALSE (engines.host.getStatus().loading || engines.host.getStatus().loadFailed);
    EXPECT_EQ (engines.host.getStatus().instrumentName, "QELO Glass Organ");
    signals.refreshWanted.flush();
    EXPECT_TRUE (commands.isEnabled (CommandId::loadVst3));

    browseFor (familyPlugin());
    classQuestion (3);
    prompts.pick (2);
    finishLoad();
    EXPECT_EQ (state.sourceName, "QELO Family Bells");
    EXPECT_EQ (engines.host.getStatus().instrumentName, "QELO Family Bells");
    ASSERT_TRUE (pumpUntil ([&] { return ! engines.vst3Catalog.isScanning(); }));
    EXPECT_EQ (engines.vst3Catalog.getRecent (1)[0].displayName(), "QELO Family Bells") << "the one chosen";

    // A file of effects holds nothing to play.
    browseFor (reverbPlugin());
    finishLoad();
    EXPECT_EQ (prompts.menus.size(), 5u);
    EXPECT_EQ (state.statusPill.getText(), "VST3 ERROR");
    ASSERT_EQ (prompts.boxes.size(), 1u);
    EXPECT_EQ (prompts.boxes[0].message, describeVst3Problem (noInstrumentMessage, Language::english));
    EXPECT_EQ (state.sourceName, "QELO Family Bells");
}

TEST_F (SourceSelection, AnEffectIsChosenFromItsBundleOrLoadedAsItIsWhenItIsAlone)
{
    selector.selectedFxSlot = 1;
    ASSERT_TRUE (commands.trigger (CommandId::loadFx));
    prompts.choose ({ familyPlugin() });
    EXPECT_EQ (classQuestion (0), lines ({ u8"# QELO Family: choose an effect for FX 2", u8"1 QELO Family Delay",
                                           u8"2 QELO Family Dimmer" }));
    EXPECT_TRUE (operations.loadingEffect);

    // Dismissed, nothing is loaded and nothing is said.
    const auto status = state.statusPill.getText();
    prompts.pick (0);
    EXPECT_FALSE (operations.loadingEffect);
    EXPECT_FALSE (engines.host.hasSampleEffect (Vst3AudioHost::allSlots));
    EXPECT_TRUE (prompts.boxes.empty());
    EXPECT_EQ (state.statusPill.getText(), status);
    signals.refreshWanted.flush();

    ASSERT_TRUE (commands.trigger (CommandId::loadFx));
    prompts.choose ({ familyPlugin() });
    classQuestion (1);
    prompts.pick (2);
    finishLoad();
    EXPECT_EQ (engines.host.describeSampleEffects (1), "QELO Family Dimmer");
    EXPECT_EQ (state.statusPill.getText(), "SAMPLE FX READY");

    // A file of one effect loads at once, as before.
    selector.selectedFxSlot = 0;
    ASSERT_TRUE (commands.trigger (CommandId::loadFx));
    prompts.choose ({ effectPlugin() });
    finishLoad();
    EXPECT_EQ (prompts.menus.size(), 2u);
    EXPECT_EQ (engines.host.describeSampleEffects (0), "QELO Delay");
    EXPECT_TRUE (prompts.boxes.empty());
}

TEST_F (SourceSelection, TheHardwareNameDialogHandsItsTextToTheForm)
{
    for (const auto& [button, expected] : { std::pair { 1, "Yamaha Genos" }, { 0, "HardwareInstrument" } })
    {
        hardwareName = "HardwareInstrument";
        selector.askHardwareInstrumentName();

        auto* dialog = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getName(), "Instrument name");
        ASSERT_NE (dialog->getTextEditor ("name"), nullptr);
        EXPECT_EQ (dialog->getTextEditorContents ("name"), "HardwareInstrument");

        dialog->getTextEditor ("name")->setText ("Yamaha Genos");
        dialog->exitModalState (button);
        deliverMessages();
        EXPECT_EQ (hardwareName, expected);
    }
}
} // namespace
} // namespace qelo::test

namespace qelo::test
{
namespace
{
struct SourcePictures : SourceSelection, testing::WithParamInterface<Language>
{
    /** The menu as the user sees it, opened over the workstation. */
    juce::Image pictureOf (juce::PopupMenu menu)
    {
        juce::Component owner;
        owner.setSize (700, 500);
        owner.setVisible (true);
        menu.showMenuAsync (juce::PopupMenu::Options().withParentComponent (&owner));

        auto picture = render (*owner.getChildComponent (0));
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE (pumpUntil ([&] { return owner.getNumChildComponents() == 0; }));
        return picture;
    }

    juce::PopupMenu lastMenu() const { return prompts.menus.back(); }
};

TEST_P (SourcePictures, MenusAndTheNameDialog)
{
    state.language = GetParam();
    const auto suffix = GetParam() == Language::czech ? juce::String ("-czech") : juce::String ("-english");
    engines.vst3Catalog.setOpenEditor (false);
    loadOrgan();
    selector.loadSampleEffectFile (effectPlugin(), 0);
    finishLoad();
    ASSERT_TRUE (pumpUntil ([&] { return ! engines.vst3Catalog.isScanning(); }));
    selector.refreshSourceCommands();

    const auto save = [&] (const juce::String& name, const juce::Image& image)
    {
        takePicture (name + suffix, image.getWidth(), image.getHeight(),
                     [&] (juce::Graphics& g) { g.drawImageAt (image, 0, 0); });
        EXPECT_GT (image.getWidth(), 100);
    };

    selector.showTreeSourceMenu ({ 0, 0, 10, 10 });
    save ("SourceTreeMenu", pictureOf (lastMenu()));
    selector.showVst3SourceMenu ({ 0, 0, 10, 10 });
    save ("SourceVst3Menu", pictureOf (lastMenu()));
    selector.showFxOptionsMenu();
    save ("SourceFxOptionsMenu", pictureOf (lastMenu()));

    juce::PopupMenu mix;
    std::map<int, std::function<void()>> actions;
    int nextId = 500;
    selector.addMixMenuItems (mix, actions, nextId);
    EXPECT_EQ (nextId, 500 + 13);
    EXPECT_EQ (actions.size(), 13u);
    save ("SourceMixMenu", pictureOf (mix));

    ASSERT_TRUE (commands.trigger (CommandId::loadVst3));
    auto* window = findWindow (GetParam() == Language::czech ? juce::String (u8"Vyberte VST3 nástroj")
                                                             : juce::String ("Choose a VST3 instrument"));
    ASSERT_NE (window, nullptr);
    deliverMessages();
    save ("SourcePicker", render (*window));
    window->exitModalState (0);
    ASSERT_TRUE (pumpUntil ([&] { return ! selector.isPickerOpen(); }));

    selector.askHardwareInstrumentName();
    auto* dialog = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (dialog, nullptr);
    save ("SourceHardwareNameDialog", render (*dialog));
    dialog->exitModalState (0);
    deliverMessages();

    // The questions of which class to load from a bundle that holds several.
    ASSERT_TRUE (commands.trigger (CommandId::loadFx));
    prompts.choose ({ familyPlugin() });
    classQuestion (prompts.menus.size());
    save ("SourceEffectClassMenu", pictureOf (lastMenu()));
    prompts.pick (0);
    signals.refreshWanted.flush();

    selector.browseAndLoadVst3();
    prompts.choose ({ familyPlugin() });
    classQuestion (prompts.menus.size());
    save ("SourceInstrumentClassMenu", pictureOf (lastMenu()));
    prompts.pick (0);
}

INSTANTIATE_TEST_SUITE_P (Languages, SourcePictures, testing::Values (Language::english, Language::czech));

//==============================================================================
struct MixPageEffects : testing::Test, WorkstationRig
{
    ScratchFolder scratch;
};

TEST_F (MixPageEffects, LoadInASlotRowInstallsTheEffectChosenFromABundle)
{
    importSines (scratch.root(), 2);
    workstation->setView ((int) View::layerMix);
    workstation->refreshControlState();

    std::vector<juce::Button*> loads;

    for (auto* button : visibleInside<juce::Button> (*workstation))
        if (button->getButtonText() == "Load...")
            loads.push_back (button);

    ASSERT_EQ (loads.size(), 2u);
    loads[1]->triggerClick();
    deliverMessages();
    ASSERT_EQ (prompts->choosers.size(), 1u);
    prompts->choose ({ familyPlugin() });

    ASSERT_TRUE (pumpUntil ([&] { return ! prompts->menus.empty(); }));
    EXPECT_EQ (describe (prompts->menus.back()), lines ({ u8"# QELO Family: choose an effect for FX 2",
                                                          u8"1 QELO Family Delay", u8"2 QELO Family Dimmer" }));
    prompts->pick (2);

    auto& host = context().engines.host;
    ASSERT_TRUE (pumpUntil ([&] { return ! context().operations.loadingEffect; }));
    EXPECT_EQ (host.describeSampleEffects (1), "QELO Family Dimmer");
    EXPECT_FALSE (host.hasSampleEffect (0));
    EXPECT_TRUE (prompts->boxes.empty());
}
} // namespace
} // namespace qelo::test
