/*
 * Carries out the choice of sound source and effects: it opens the menus, the picker and the file
 * choosers, starts plug-in loads in the audio host and writes their outcome to the shared
 * workstation state. Commands, card clicks and menu picks lead to two load paths, startVst3Load
 * for instruments and loadSampleEffectFile for effects, each with a finish method that takes the
 * host's answer. Menus are built as data from facts read at the moment of opening. Prompts and
 * loads answer through callbacks, so those that use this object are tied to its guard. The
 * selected effect slot and the extra tail are shared by the command actions and both effect menus.
 */
#include "workstation/capture/SourceSelector.h"

#include "plugins/Vst3Problem.h"

namespace qelo
{
namespace
{
// Becomes the source name after a failed load when the host names no instrument either.
constexpr const char* noSourceSelected = "No source selected";
// Keys for the folder hooks: instruments and effects each remember their own place, so browsing
// for an effect does not move the start of the instrument chooser.
constexpr const char* vst3FolderKey = "lastVst3Folder";
constexpr const char* effectFolderKey = "lastEffectFolder";
constexpr const char* vst3Pattern = "*.vst3";

/** Where the plug-in choosers start when nothing is remembered. */
juce::File defaultPluginFolder()
{
    // The first standard VST3 folder that exists on this machine wins, so the order of the search
    // list matters; with none present the chooser starts in the home folder.
    for (const auto& folder : Vst3Catalog::defaultSearchFolders())
        if (folder.isDirectory())
            return folder;

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

// juce::File expects an absolute path and asserts on others in debug builds, so a path that is not
// absolute gives an empty File instead.
juce::File fileOfPath (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}
} // namespace

SourceSelector::SourceSelector (WorkstationContext& context, juce::Component& windowParent)
    : SourceSelector (context.engines, context.state, context.operations, context.commands, context.prompts,
                      context.signals, windowParent)
{
}

// The window helper gets a function for the language rather than its value, so a language switched
// later is seen at the next call. The references are kept, so whatever they refer to must outlive
// the selector.
SourceSelector::SourceSelector (Engines& enginesToUse, WorkstationState& workstationState,
                                OperationState& operationState, Commands& commandTable, Prompts& userPrompts,
                                Signals& workstationSignals, juce::Component& windowParent)
    : engines (enginesToUse),
      state (workstationState),
      operations (operationState),
      commands (commandTable),
      prompts (userPrompts),
      signals (workstationSignals),
      parent (windowParent),
      windows (engines.host, prompts, [&workstationState] { return workstationState.language; })
{
    setUpCommands();
}

// The actions capture this and the command table belongs to someone else, so they are emptied
// here; an invoke after destruction would otherwise call into a dead object. The list has to name
// the same eight commands as setUpCommands: a command added there must be added here too.
SourceSelector::~SourceSelector()
{
    for (const auto id : { CommandId::loadVst3, CommandId::openEditor, CommandId::audioMidi, CommandId::audioSettings,
                           CommandId::loadFx, CommandId::fxEditor, CommandId::fxOn, CommandId::fxOptions })
        commands.setAction (id, {});
}

void SourceSelector::setUpCommands()
{
    using enum CommandId;
    // Two commands share this action and open the same settings window.
    const auto showAudioSettings = [this] { windows.showAudioSettings (parent); };

    commands.setAction (loadVst3, [this] { openVst3Picker(); });
    commands.setAction (openEditor, [this] { windows.showSourceEditor(); });
    commands.setAction (audioMidi, showAudioSettings);
    commands.setAction (audioSettings, showAudioSettings);
    commands.setAction (loadFx, [this] { chooseEffectFile(); });
    commands.setAction (fxEditor, [this] { windows.showEffectEditor (selectedFxSlot); });
    commands.setAction (fxOn, [this] { toggleSelectedEffect(); });
    commands.setAction (fxOptions, [this] { showFxOptionsMenu(); });
}

//==============================================================================
void SourceSelector::showTreeSourceMenu (juce::Rectangle<int> area)
{
    // The area comes in the parent's coordinates while the menu is placed on the screen, hence the
    // conversion.
    showMenu (treeSourceMenuItems (menuFacts(), state.language), parent.localAreaToGlobal (area),
              [this] (int id)
              {
                  using namespace sourceMenuIds;

                  switch (id)
                  {
                      case vst3Source: setSourceHardware (false); break;
                      case hardwareSource: setSourceHardware (true); break;
                      // Goes through chooseVst3Source, not straight to the picker, because the
                      // project may be set to hardware at this point and must be switched over
                      // first.
                      case loadInstrument: chooseVst3Source(); break;
                      case openEditor: commands.invoke (CommandId::openEditor); break;
                      case hardwareName: askHardwareInstrumentName(); break;
                      case hardwareConnection:
                          setSourceHardware (true);

                          if (hooks.setView)
                              hooks.setView (View::hardware);
                          break;
                      default: break;
                  }

                  refreshLater();
                  repaint();
              });
}

void SourceSelector::showVst3SourceMenu (juce::Rectangle<int> area)
{
    // The facts are taken once and used twice: to build the menu and, as a copy of the recent
    // list, to read its answer. The pick arrives later, so indexing the catalog's list at that
    // time could load a different plug-in if the list had changed meanwhile.
    const auto facts = menuFacts();

    showMenu (vst3SourceMenuItems (facts, state.language), parent.localAreaToGlobal (area),
              [this, recent = facts.recent] (int id)
              {
                  using namespace sourceMenuIds;

                  if (id == allInstruments)
                      openVst3Picker();
                  else if (id == browse)
                      browseAndLoadVst3();
                  else if (id == editor)
                      commands.invoke (CommandId::openEditor);
                  else if (juce::isPositiveAndBelow (id - firstRecent, recent.size()))
                  {
                      // Ids from 100 on are positions in the copied list: id 102 is index 2, the
                      // third newest. The stored class id goes along, so a file with several
                      // classes can load the same one as before.
                      const auto& chosen = recent.getReference (id - firstRecent);
                      loadVst3File (chosen.file(), chosen.classId);
                  }
              });
}

// With the VST3 source, the editor button counts only once an instrument is loaded, and the picker
// opens only when nothing is loaded or loading. The rest gets the menu: a click on the editor
// button during the very first load, say, has instrumentLoaded false and loading true and so shows
// the menu.
void SourceSelector::sourceCardClicked (juce::Rectangle<int> card, bool onEditorButton)
{
    if (operations.captureRunning)
        return;

    if (state.captureSourceHardware)
        return showTreeSourceMenu (card);

    const auto status = engines.host.getStatus();

    if (onEditorButton && status.instrumentLoaded)
        commands.invoke (CommandId::openEditor);
    else if (! status.instrumentLoaded && ! status.loading)
        openVst3Picker();
    else
        showVst3SourceMenu (card);
}

//==============================================================================
void SourceSelector::chooseVst3Source()
{
    // Tested before the source is switched, so that a refused load does not leave the project
    // moved from hardware to VST3. The command then runs openVst3Picker, which tests again because
    // it is also reached in other ways.
    if (! pluginLoadAllowed())
        return;

    setSourceHardware (false);
    commands.invoke (CommandId::loadVst3);
}

void SourceSelector::openVst3Picker()
{
    if (! pluginLoadAllowed())
        return;

    // Only one picker exists at a time: a second request brings the open window to the front and
    // leaves its contents and play mode alone.
    if (auto* open = picker.getContent())
    {
        if (auto* window = open->findParentComponentOfClass<juce::DialogWindow>())
            window->toFront (true);

        return;
    }

    // The source card opens the picker without a command, so nothing else refreshes the controls; the status
    // says what the PLAY MODE switch says when it turns the player off.
    if (engines.host.isPlayModeActive())
    {
        playMode.leave();
        state.setStatus (engines.host.getStatus().instrumentLoaded ? "VST3 MODE" : "PLAYER OFF", theme::accent);
        refreshLater();
    }

    Vst3PickerDialog::Hooks pickerHooks;
    pickerHooks.loadInstrument =
        [this, isAlive = guard.stillCurrent()] (const Vst3Choice& plugin, bool openEditor,
                                                std::function<void (const Vst3LoadResult&)> done)
    {
        // The guard is asked by hand here instead of wrapping the callback, because the dialog
        // waits for an answer: done must be called even when the selector is gone, and a call that
        // was merely dropped would leave it waiting.
        if (isAlive())
            loadVst3Instrument (plugin.file, openEditor, std::move (done), plugin.classId);
        else if (done)
            done ({ false, "QELO ZERORAV is closing." });
    };

    // The slot as it is when the effect is chosen; the label shows the one of the opening.
    pickerHooks.loadEffect = guard.wrap ([this] (const Vst3Choice& plugin)
                                         { loadSampleEffectFile (plugin.file, selectedFxSlot, plugin.classId); });
    // Slots count from 0 inside and from 1 on screen, so slot 0 reads "FX 1".
    pickerHooks.effectSlotLabel = "FX " + juce::String (selectedFxSlot + 1);

    picker.show (state.pick (u8"Vyberte VST3 nástroj", "Choose a VST3 instrument"),
                 std::make_unique<Vst3PickerDialog> (engines.vst3Catalog, prompts, state.language, pickerHooks,
                                                     loadedInstrument()),
                 &parent);
}

void SourceSelector::browseAndLoadVst3()
{
    if (operations.captureRunning)
        return;

    // A VST3 plug-in may be a single file or a bundle folder, so the chooser has to accept both.
    prompts.chooseFiles ({ Prompts::FileRequest::Kind::fileOrFolder,
                           state.pick (u8"Vyberte soubor VST3 pluginu", "Choose a VST3 plug-in file"),
                           startFolder (vst3FolderKey), vst3Pattern },
                         guard.wrap (
                             [this] (const juce::Array<juce::File>& chosen)
                             {
                                 // A cancelled chooser chose nothing, which is no error.
                                 if (! chosen.isEmpty() && chosen.getFirst().exists())
                                     loadVst3File (chosen.getFirst());
                             }));
}

// Joins two sources: the path comes from the state, which startVst3Load already changes when a
// load begins, and the class id from the instrument the host holds now. The two are sure to
// describe the same plug-in only when no load is under way.
Vst3Choice SourceSelector::loadedInstrument() const
{
    const auto* instrument = engines.host.getInstrument();
    return { fileOfPath (state.sourcePluginPath),
             instrument != nullptr ? classIdOf (instrument->getPluginDescription()) : juce::String() };
}

// The load for a recent entry or a browsed file. It leaves play mode and switches the source to
// VST3 itself, since no picker has prepared the way, and it may ask for a class, since a browsed
// file comes without a class id.
void SourceSelector::loadVst3File (const juce::File& plugin, const juce::String& classId)
{
    if (! pluginLoadAllowed())
        return;

    playMode.leave();
    setSourceHardware (false);
    startVst3Load (plugin, engines.vst3Catalog.getOpenEditor(), {}, classId, true);
}

void SourceSelector::loadVst3Instrument (const juce::File& plugin, bool openEditor,
                                         std::function<void (const Vst3LoadResult&)> done, const juce::String& classId)
{
    // The picker's load. The user has already chosen a class there, so no class menu may appear on
    // top of it; a file that needs a choice is left to the host without a chooser.
    startVst3Load (plugin, openEditor, std::move (done), classId, false);
}

void SourceSelector::startVst3Load (const juce::File& plugin, bool openEditor,
                                    std::function<void (const Vst3LoadResult&)> done, const juce::String& classId,
                                    bool mayAskForClass)
{
    remember (vst3FolderKey, plugin);

    // Must be taken before the lines below overwrite the state: it is what a dismissed class menu
    // brings back. A failed load uses just the path from it, as the name then comes from the
    // host's status.
    const SourceShown before { state.sourcePluginPath, state.sourceName, state.statusPill.getText(),
                               state.statusPill.getColour() };
    // The new path and name show at once, while the host is still loading. Success keeps this
    // path; failure and a dismissed class menu put the old one back.
    state.sourcePluginPath = plugin.getFullPathName();
    state.sourceName = pluginFileStem (state.sourcePluginPath);
    state.setStatus ("LOADING VST3", theme::accent);
    refreshLater();
    repaint();

    // The slot of -1 marks an instrument for the class menu. Without permission to ask, the
    // chooser stays an empty function.
    const auto choose = mayAskForClass ? classChooser (plugin, -1, [this, before] { restoreSource (before); })
                                       : Vst3AudioHost::ClassChooser();

    engines.host.loadVst3 (
        plugin,
        guard.wrap ([this, previousPath = before.pluginPath, plugin, openEditor, done] (Vst3AudioHost::Status status)
                    { finishVst3Load (previousPath, plugin, openEditor, done, status); }),
        classId, choose);
}

// Undoes what startVst3Load showed, without a warning, because dismissing the class menu is the
// user's own decision. The finished hook is still called, so a listener learns that this attempt
// has ended.
void SourceSelector::restoreSource (const SourceShown& shown)
{
    state.sourcePluginPath = shown.pluginPath;
    state.sourceName = shown.name;
    state.setStatus (shown.status, shown.statusColour);
    refreshLater();
    repaint();

    if (hooks.instrumentLoadFinished)
        hooks.instrumentLoadFinished();
}

// Builds the function that the host calls when a file holds several suitable classes. It answers
// through chosen exactly once per menu result: with a class id, or with an empty one when the menu
// was dismissed. Instruments and effects share it and differ in the slot and in givenUp, which
// puts their own state back.
Vst3AudioHost::ClassChooser SourceSelector::classChooser (const juce::File& plugin, int fxSlot,
                                                          std::function<void()> givenUp)
{
    return guard.wrap (
        [this, plugin, fxSlot, givenUp] (const juce::Array<juce::PluginDescription>& candidates,
                                         std::function<void (const juce::String&)> chosen)
        {
            const auto items = classChoiceMenuItems (candidates, plugin.getFullPathName(), fxSlot, state.language);
            // A tiny area in the middle of the parent window, so that the menu opens there and not
            // at the mouse, which may have moved on during the load.
            const auto centre = parent.getScreenBounds().withSizeKeepingCentre (2, 2);

            prompts.showMenu (makeSourceMenu (items), juce::PopupMenu::Options().withTargetScreenArea (centre),
                              guard.wrap (
                                  [candidates, chosen, givenUp] (int id)
                                  {
                                      // Item ids are index + 1, because a dismissed menu reports
                                      // 0. Id 3 picks candidates[2]; id 0 becomes -1, fails the
                                      // range test and falls through to the refusal.
                                      if (juce::isPositiveAndBelow (id - 1, candidates.size()))
                                          return chosen (classIdOf (candidates[id - 1]));

                                      // The host gets its empty answer first and the state is
                                      // restored after it, so that givenUp has the last word on
                                      // what is shown.
                                      chosen ({});
                                      givenUp();
                                  }));
        });
}

// Runs when the host reports the end of a load. The state and the hook are brought up to date
// before done is called, so the caller's function already sees the final source and status.
void SourceSelector::finishVst3Load (const juce::String& previousPath, const juce::File& plugin, bool openEditor,
                                     const std::function<void (const Vst3LoadResult&)>& done,
                                     const Vst3AudioHost::Status& status)
{
    Vst3LoadResult result;

    // Both flags are needed: after a failed load the earlier instrument can still be in place, and
    // then instrumentLoaded is true together with loadFailed. Testing the first alone would report
    // that as a success.
    if (status.instrumentLoaded && ! status.loadFailed)
    {
        state.sourceName = status.instrumentName;
        state.setStatus ("VST3 ARMED", theme::accent);
        // The class that the host chose, when the load left the choice to it.
        engines.vst3Catalog.rememberRecent (plugin, loadedInstrument().classId);

        if (openEditor)
            windows.showSourceEditor();

        result.ok = true;
    }
    else
    {
        // The instrument that was there before, if any, is still loaded.
        state.sourceName = status.instrumentName.isNotEmpty() ? status.instrumentName : juce::String (noSourceSelected);
        state.sourcePluginPath = previousPath;
        state.setStatus ("VST3 ERROR", theme::error);
        // The raw message goes back to the caller, while the warning below shows it translated for
        // the user.
        result.message = status.message;

        // An open picker shows the problem itself.
        if (! isPickerOpen())
            prompts.warn ("VST3", describeVst3Problem (status.message, state.language));
    }

    refreshLater();
    repaint();

    if (hooks.instrumentLoadFinished)
        hooks.instrumentLoadFinished();

    if (done)
        done (result);
}

//==============================================================================
void SourceSelector::chooseEffectFile()
{
    // Fixed when the chooser opens, so the effect lands in the slot the user started from even if
    // another one is selected before the file is chosen.
    const auto slot = selectedFxSlot;

    prompts.chooseFiles (
        { Prompts::FileRequest::Kind::fileOrFolder,
          state.pick (u8"Vyberte zvukový efekt VST3 (EQ / kompresor)", "Choose a VST3 audio effect (EQ / compressor)"),
          startFolder (effectFolderKey), vst3Pattern },
        guard.wrap (
            [this, slot] (const juce::Array<juce::File>& chosen)
            {
                if (! chosen.isEmpty())
                    loadSampleEffectFile (chosen.getFirst(), slot);
            }));
}

void SourceSelector::loadSampleEffectFile (const juce::File& plugin, int slot, const juce::String& classId)
{
    // Also covers callers that pass a file which has vanished since it was listed. It returns
    // before anything is remembered or marked as loading.
    if (plugin == juce::File() || ! plugin.exists())
        return;

    remember (effectFolderKey, plugin);
    // Set before the host is called and cleared on both ways out, in finishSampleEffectLoad and in
    // givenUp. A new way of ending the load has to clear it as well, or the program would go on
    // believing that an effect is loading.
    operations.loadingEffect = true;
    refreshLater();
    repaint();

    const auto givenUp = [this]
    {
        operations.loadingEffect = false;
        refreshLater();
        repaint();
    };

    engines.host.loadSampleEffect (
        plugin, guard.wrap ([this, slot] (const juce::String& error) { finishSampleEffectLoad (error, slot); }), slot,
        classId, classChooser (plugin, slot, givenUp));
}

// An empty error text means success. The editor opens for the slot that was loaded, which need not
// be the one selected by now.
void SourceSelector::finishSampleEffectLoad (const juce::String& error, int slot)
{
    operations.loadingEffect = false;

    if (error.isEmpty())
    {
        state.setStatus ("SAMPLE FX READY", theme::success);
        windows.showEffectEditor (slot);
    }
    else
    {
        state.setStatus ("FX LOAD FAILED", theme::warning);
        prompts.warn ("Sample FX", error);
    }

    refreshLater();
    repaint();
}

void SourceSelector::toggleSelectedEffect()
{
    auto& host = engines.host;
    // The new value is worked out from the host's own bypass flag, so there is no second copy here
    // that could drift from it.
    host.setSampleEffectBypassed (! host.isSampleEffectBypassed (selectedFxSlot), selectedFxSlot);
    repaint();
}

void SourceSelector::showFxOptionsMenu()
{
    // The toolbar and the menus reach the command with the button off screen: the menu then opens where
    // the mouse chose it.
    const auto& button = commands.button (CommandId::fxOptions);
    const auto options = button.isShowing() ? juce::PopupMenu::Options().withTargetScreenArea (button.getScreenBounds())
                                            : juce::PopupMenu::Options().withMousePosition();

    // A dismissed menu still refreshes.
    prompts.showMenu (makeSourceMenu (fxOptionsMenuItems (slotFacts(), state.language)), options,
                      guard.wrap ([this] (int id) { handleFxOptionsResult (id); }));
}

void SourceSelector::handleFxOptionsResult (int itemId)
{
    const auto choice = readFxOptionsResult (itemId);

    // The slot is applied before the removal, which reads selectedFxSlot, so a choice carrying
    // both would act on the newly chosen slot.
    if (choice.slot)
        selectedFxSlot = *choice.slot;

    if (choice.removeEffect)
        engines.host.unloadSampleEffect (selectedFxSlot);

    if (choice.extraTailSeconds)
        extraTailSeconds = *choice.extraTailSeconds;

    refreshLater();
    repaint();
}

// Adds the effect items to a menu whose ids the caller hands out. The items are first built with
// their local mixMenuIds, then renumbered from nextId, and their actions are stored under the new
// ids. The caller must keep the map until the menu has been answered.
void SourceSelector::addMixMenuItems (juce::PopupMenu& menu, std::map<int, std::function<void()>>& actions, int& nextId)
{
    // Fills only the slots member; the flags start as false and are set one by one below.
    MixMenuFacts facts { slotFacts() };
    facts.canStartOperation = operations.canStartOperation (engines);
    facts.loadFxEnabled = commands.isEnabled (CommandId::loadFx);
    facts.fxEditorEnabled = commands.isEnabled (CommandId::fxEditor);
    facts.fxOnEnabled = commands.isEnabled (CommandId::fxOn);
    facts.applyToWavsEnabled = commands.isEnabled (CommandId::applyToWavs);

    // Translates a local id into its action. An empty function means that the id has none, and the
    // item then gets a new id but no entry in the map.
    const auto actionOf = [this] (int localId) -> std::function<void()>
    {
        using namespace mixMenuIds;
        const auto selectSlot = [this] (int slot)
        {
            selectedFxSlot = slot;
            refreshLater();
            repaint();
        };

        switch (localId)
        {
            case firstSlot: return [selectSlot] { selectSlot (0); };
            case firstSlot + 1: return [selectSlot] { selectSlot (1); };
            case loadEffect: return [this] { commands.invoke (CommandId::loadFx); };
            case openEditor: return [this] { commands.invoke (CommandId::fxEditor); };
            case bypass: return [this] { commands.invoke (CommandId::fxOn); };
            case applyToWavs: return [this] { commands.invoke (CommandId::applyToWavs); };
            case removeEffect:
                return [this]
                {
                    // The slot is read when the action runs, not when the menu is built.
                    engines.host.unloadSampleEffect (selectedFxSlot);
                    refreshLater();
                    repaint();
                };
            default: break;
        }

        // Tail ids are positions in extraTailChoices: local id 23 gives index 3, which is 5.0
        // seconds. An id below 20 that matched no case turns negative and ends in the empty
        // function.
        const auto tail = localId - firstTail;

        if (! juce::isPositiveAndBelow (tail, (int) extraTailChoices.size()))
            return {};

        return [this, seconds = extraTailChoices[(size_t) tail]]
        {
            extraTailSeconds = seconds;
            repaint();
        };
    };

    // The items take ids from the caller's counter; their actions are run from the caller's map.
    std::function<void (SourceMenu&)> renumber = [&] (SourceMenu& items)
    {
        for (auto& item : items)
        {
            // Children come before the kind test, because a submenu is itself skipped below and
            // its items would otherwise keep their local ids and collide with other items of the
            // caller's menu.
            renumber (item.children);

            if (item.kind != SourceMenuItem::Kind::item)
                continue;

            // The local id must be read before it is replaced. With nextId at 40, the first item
            // met gets 40 and the next 41, whatever their local ids were.
            auto action = actionOf (item.id);
            item.id = nextId++;

            if (action)
                actions[item.id] = guard.wrap (std::move (action));
        }
    };

    // Renumbering has to come before appending, since the popup menu is built from the ids that
    // the items hold at that point.
    auto items = mixMenuItems (facts, state.language);
    renumber (items);
    appendSourceMenu (menu, items);
}

//==============================================================================
void SourceSelector::refreshSourceCommands()
{
    const auto status = engines.host.getStatus();
    auto& host = engines.host;

    SourceCommandFacts facts;
    facts.language = state.language;
    facts.idle = operations.canStartOperation (engines);
    facts.instrumentLoaded = status.instrumentLoaded;
    facts.loading = status.loading;
    facts.kontaktPage = state.view == View::kontakt;
    facts.selectedFxSlot = selectedFxSlot;
    facts.selectedSlotHasEffect = host.hasSampleEffect (selectedFxSlot);
    facts.selectedSlotActive = ! host.isSampleEffectBypassed (selectedFxSlot);

    const auto states = sourceCommandStates (facts);
    using enum CommandId;

    // Only the first element names std::pair: the list's type is deduced from it and the plain
    // braces after it are converted, so it must stay in front.
    for (const auto& [id, enabled] : { std::pair { loadVst3, states.loadVst3 },
                                       { openEditor, states.openEditor },
                                       { audioMidi, states.audioMidi },
                                       { audioSettings, states.audioSettings },
                                       { loadFx, states.loadFx },
                                       { fxEditor, states.fxEditor },
                                       { fxOn, states.fxOn },
                                       { fxOptions, states.fxOptions } })
        commands.setEnabled (id, enabled);

    commands.setCaption (loadVst3, states.loadVst3Caption);
    commands.setCaption (loadFx, states.loadFxCaption);
    commands.setCaption (fxEditor, states.fxEditorCaption);
    commands.setCaption (fxOn, states.fxOnCaption);
    commands.setCaption (fxOptions, states.fxOptionsCaption);
}

//==============================================================================
void SourceSelector::askHardwareInstrumentName()
{
    auto* dialog =
        new juce::AlertWindow (state.pick (u8"Název nástroje", "Instrument name"),
                               state.pick (u8"Název použitý pro složku a soubory WAV při nahrávání z hardwaru.",
                                           "Name used for the folder and WAV files of a hardware capture."),
                               juce::MessageBoxIconType::NoIcon, &parent);
    dialog->addTextEditor ("name", hooks.hardwareInstrumentName ? hooks.hardwareInstrumentName() : juce::String(), {});
    dialog->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton (state.pick (u8"Zrušit", "Cancel"), 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // The answer comes after this method has returned, so the dialog is held by a pointer that
    // turns null if the window is deleted first; the name then counts as empty.
    const juce::Component::SafePointer<juce::AlertWindow> shown (dialog);
    const std::function<void (int)> answered = guard.wrap (
        [this, shown] (int result)
        {
            const auto* editor = shown != nullptr ? shown->getTextEditor ("name") : nullptr;
            applyHardwareInstrumentName (result, editor != nullptr ? editor->getText() : juce::String());
        });

    // The window is not deleted by hand: the last argument lets JUCE delete it once it is
    // dismissed. The modal state does not block, so the dialog can still be used below to put the
    // cursor in the name field.
    dialog->enterModalState (true, juce::ModalCallbackFunction::create (answered), true);

    if (auto* editor = dialog->getTextEditor ("name"))
        editor->grabKeyboardFocus();
}

void SourceSelector::applyHardwareInstrumentName (int result, const juce::String& name)
{
    // 1 is the OK button's result; Cancel gives 0 and leaves the name as it was.
    if (result != 1)
        return;

    // The hardware form checks the name when it makes its plan.
    if (hooks.setHardwareInstrumentName)
        hooks.setHardwareInstrumentName (name);

    repaint();
}

//==============================================================================
void SourceSelector::setSourceHardware (bool hardware)
{
    if (hooks.setCaptureSourceHardware)
        hooks.setCaptureSourceHardware (hardware);
}

// For menus in which a dismissal means nothing: JUCE reports it as 0, and picked is not called
// then. The effect options menu does not come through here, because it has to refresh in that case
// too.
void SourceSelector::showMenu (const SourceMenu& items, juce::Rectangle<int> screenArea,
                               std::function<void (int)> picked)
{
    prompts.showMenu (makeSourceMenu (items), juce::PopupMenu::Options().withTargetScreenArea (screenArea),
                      guard.wrap (
                          [picked = std::move (picked)] (int id)
                          {
                              if (id != 0)
                                  picked (id);
                          }));
}

SourceMenuFacts SourceSelector::menuFacts() const
{
    const auto status = engines.host.getStatus();

    SourceMenuFacts facts;
    facts.captureRunning = operations.captureRunning;
    facts.hardwareSource = state.captureSourceHardware;
    facts.instrumentLoaded = status.instrumentLoaded;
    facts.loading = status.loading;
    facts.loadVst3Enabled = commands.isEnabled (CommandId::loadVst3);
    facts.openEditorEnabled = commands.isEnabled (CommandId::openEditor);
    facts.recent = engines.vst3Catalog.getRecent (sourceMenuIds::maxRecent);
    facts.sourcePluginPath = state.sourcePluginPath;
    facts.sourceClassId = loadedInstrument().classId;
    return facts;
}

EffectSlotFacts SourceSelector::slotFacts() const
{
    const auto& host = engines.host;

    EffectSlotFacts facts;

    // Two slots, matching the arrays in EffectSlotFacts; a third would need both changed.
    for (int slot = 0; slot < 2; ++slot)
    {
        facts.hasEffect[(size_t) slot] = host.hasSampleEffect (slot);
        facts.effectNames[(size_t) slot] = host.describeSampleEffects (slot);
    }

    facts.selectedFxSlot = selectedFxSlot;
    facts.selectedSlotActive = ! host.isSampleEffectBypassed (selectedFxSlot);
    facts.extraTailSeconds = extraTailSeconds;
    return facts;
}

bool SourceSelector::pluginLoadAllowed() const
{
    // The running capture is asked directly as well, because the enabled flag only tells how
    // things stood when it was last set.
    return ! operations.captureRunning && commands.isEnabled (CommandId::loadVst3);
}

juce::File SourceSelector::startFolder (const juce::String& key) const
{
    const auto remembered = hooks.rememberedFolder ? hooks.rememberedFolder (key) : juce::File();
    // A remembered folder may have been deleted or sit on a drive that is no longer connected, so
    // it counts only if it is a directory now.
    return remembered.isDirectory() ? remembered : defaultPluginFolder();
}

// Callers pass the plug-in they were given, not its parent folder; what is stored for it is up to
// the hook.
void SourceSelector::remember (const juce::String& key, const juce::File& chosen)
{
    if (hooks.rememberFolder)
        hooks.rememberFolder (key, chosen);
}

void SourceSelector::refreshLater()
{
    signals.refreshWanted.request();
}

void SourceSelector::repaint()
{
    if (hooks.repaint)
        hooks.repaint();
}
} // namespace qelo
