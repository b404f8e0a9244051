/*
 * Takes sample files away in steps that wait on one another: the menu picks a scope, a warning box
 * lists the files, a worker thread recycles them, and a closing step on the message thread brings
 * the workstation up to date. The region snapshot and the path list made for the question travel
 * through to the worker, so the answer acts on the files that were named. `removingWavs` is raised
 * when the worker is about to start and lowered in the closing step; together with the other busy
 * flags it turns away a second run.
 */
#include "workstation/editing/WavRemoval.h"

#include "look/Theme.h"

namespace qelo
{
namespace
{
juce::String text (Language language, const char8_t* czech, const char8_t* english)
{
    return pickLanguageText (language, juce::String (czech), juce::String (english));
}

// Ids start at 1 because a popup menu reports 0 when it is closed without a choice.
constexpr int selectedWavItem = 1, allWavsItem = 2;
} // namespace

juce::StringArray wavPathsToRemove (const juce::Array<ZevuraVegion>& regions, bool all, int selectedRegion)
{
    juce::StringArray paths;

    // Without `all`, an index outside the array matches nothing and the list stays empty, which
    // ends confirmRemoveWavs() before it asks. Two zones on one file give one path.
    for (int i = 0; i < regions.size(); ++i)
        if (all || i == selectedRegion)
            paths.addIfNotAlreadyThere (regions[i].wav.getFullPathName());

    // A region without a file has an empty path; left in, it would be counted and named in the
    // question.
    paths.removeEmptyStrings();
    return paths;
}

juce::String removeWavsQuestion (Language language, const juce::StringArray& paths)
{
    juce::String names;

    // Each name brings its own line break, so the list can follow the question directly. Seven
    // paths give five names and the dots; exactly five give no dots.
    for (int i = 0; i < juce::jmin (5, paths.size()); ++i)
        names << "\n" << juce::File::createFileWithoutCheckingPath (paths[i]).getFileName();

    if (paths.size() > 5)
        names << "\n...";

    const auto count = juce::String (paths.size());

    return text (language, u8"Přesunout ", u8"Move ") + count
           + text (language,
                   u8" WAV souborů do Koše Windows a odstranit je z projektu?\n\nOdstraní se všechny zóny odkazující "
                   u8"na tyto soubory. Ovlivní to i jiné projekty, které stejné WAVy používají. Historie Zpět se "
                   u8"vymaže; soubory lze obnovit z Koše.",
                   u8" WAV files to the Windows Recycle Bin and remove them from the project?\n\nAll zones using "
                   u8"these files will be removed. Other projects sharing them are also affected. Undo history will "
                   u8"be cleared; files can be recovered from the Recycle Bin.")
           + names;
}

WavRemoval::WavRemoval (WorkstationContext& shared, PlayModeControl& playModeControl)
    : context (shared), playMode (playModeControl)
{
    context.commands.setAction (CommandId::deleteWavs, [this] { showRemoveWavsMenu(); });
}

WavRemoval::~WavRemoval()
{
    // The worker reaches the controller; its posted result is dropped by the guard.
    if (removalThread.joinable())
        removalThread.join();
}

// Asked again at the menu, the question and the answer, because both prompts come back later and
// another operation may have begun meanwhile.
bool WavRemoval::isBusy() const
{
    const auto& operations = context.operations;
    return operations.captureRunning || operations.analysisOpen || operations.loadingEffect || operations.removingWavs;
}

void WavRemoval::showRemoveWavsMenu()
{
    if (isBusy())
        return;

    const auto regions = context.engines.controller.getRegions();

    if (regions.isEmpty())
        return;

    const auto language = context.state.language;
    juce::PopupMenu menu;
    // Greyed out when the selection points at no region; the item for the whole set stays
    // available.
    menu.addItem (selectedWavItem, text (language, u8"Vybraný WAV", u8"Selected WAV"),
                  juce::isPositiveAndBelow (context.state.selectedRegion, regions.size()));
    menu.addItem (allWavsItem, text (language, u8"Všechny WAVy v aktuální sadě", u8"All WAVs in the current set"));

    // The command is mostly reached through the menus, whose item has closed by now: the mouse is still
    // where the user chose it, which is where the choice belongs.
    auto& button = context.commands.button (CommandId::deleteWavs);
    const auto options = button.isShowing() ? juce::PopupMenu::Options().withTargetComponent (&button)
                                            : juce::PopupMenu::Options().withMousePosition();

    context.prompts.showMenu (menu, options,
                              guard.wrap (
                                  [this] (int item)
                                  {
                                      if (item == selectedWavItem || item == allWavsItem)
                                          confirmRemoveWavs (item == allWavsItem);
                                  }));
}

// Reads the regions afresh, since they may have changed while the menu was open.
void WavRemoval::confirmRemoveWavs (bool all)
{
    if (isBusy())
        return;

    auto snapshot = context.engines.controller.getRegions();
    auto paths = wavPathsToRemove (snapshot, all, context.state.selectedRegion);

    if (paths.isEmpty())
        return;

    const auto language = context.state.language;
    Prompts::Box box;
    box.icon = juce::MessageBoxIconType::WarningIcon;
    box.title = text (language, u8"Smazat WAVy", u8"Delete WAVs");
    box.message = removeWavsQuestion (language, paths);
    box.buttons = { text (language, u8"SMAZAT", u8"DELETE"), text (language, u8"Zrušit", u8"Cancel") };
    box.associated = hooks.questionOwner ? hooks.questionOwner() : nullptr;

    // Button 0 is DELETE and becomes result 1; any other answer becomes 0 and changes nothing. The
    // message is already built from `paths` by the time the list is moved into the callback.
    context.prompts.showBox (box,
                             guard.wrap ([this, snapshot = std::move (snapshot), paths = std::move (paths)] (int button)
                                         { startRemoveWavs (button == 0 ? 1 : 0, snapshot, paths); }));
}

void WavRemoval::startRemoveWavs (int result, const juce::Array<ZevuraVegion>& snapshot, const juce::StringArray& paths)
{
    if (result != 1 || isBusy())
        return;

    // Raised before the worker exists and lowered only in finishRemoveWavs(), so isBusy() holds
    // for the whole removal.
    context.operations.removingWavs = true;
    // Read before leave(), so that finishRemoveWavs() knows whether to bring play mode back.
    const auto wasPlayMode = playMode.isOn();
    playMode.leave();

    context.signals.refreshWanted.request();
    context.state.setStatus (text (context.state.language, u8"MAZÁNÍ WAVŮ...", u8"DELETING WAVS..."), theme::warning);

    // A finished thread stays joinable, and assigning over a joinable std::thread ends the
    // program. The earlier worker posted its result as its last step, so this wait is short.
    if (removalThread.joinable())
        removalThread.join();

    // Made here, on the message thread, where the guard lives and dies.
    Finish finish =
        guard.wrap ([this, wasPlayMode] (const WavRemovalResult& removal) { finishRemoveWavs (removal, wasPlayMode); });

    // The snapshot and the paths are copied into the thread, because the references belong to the
    // callback that made this call.
    removalThread = std::thread ([this, snapshot, paths, finish = std::move (finish)]() mutable
                                 { removeWavsThread (snapshot, paths, std::move (finish)); });
}

void WavRemoval::removeWavsThread (const juce::Array<ZevuraVegion>& snapshot, const juce::StringArray& paths,
                                   Finish finish)
{
    // The files go before the zones, because the result of the move decides which zones are taken
    // out.
    auto result = removeRegionWavFiles (snapshot, paths, removeToRecycleBin);

    // By file, not by index: a zone that moved meanwhile is still found, and one added keeps its place.
    context.engines.controller.removeRegionsUsingFiles (result);

    // The state, signals and play mode that finishRemoveWavs() touches belong to the message
    // thread, so the result is posted there.
    juce::MessageManager::callAsync ([finish = std::move (finish), result = std::move (result)] { finish (result); });
}

void WavRemoval::finishRemoveWavs (const WavRemovalResult& result, bool wasPlayMode)
{
    auto& state = context.state;
    auto& controller = context.engines.controller;
    // Lowered before the signals and hooks below, so that whatever they reach no longer finds a
    // removal under way.
    context.operations.removingWavs = false;

    const auto regions = controller.getRegions();
    state.completedTakes = regions.size();
    // The old index may now lie past the end or on another zone, so the selection starts over at
    // the first.
    state.selectedRegion = 0;

    if (hooks.releaseLayerSolo)
        hooks.releaseLayerSolo();

    context.signals.selectionChanged.emit();
    context.signals.regionsChanged.emit();

    if (hooks.refreshSelectedRegion)
        hooks.refreshSelectedRegion();

    if (hooks.updateProjectStats)
        hooks.updateProjectStats();

    // Play mode comes back only if it was on before and there is still something to play.
    if (wasPlayMode && ! regions.isEmpty())
        playMode.enter (regions, {});

    // Shown from isOn() and not from `wasPlayMode`, so the display follows what enter() achieved.
    playMode.showState (playMode.isOn());

    const auto language = state.language;
    state.setStatus ("WAV: " + juce::String (result.removed.size()) + text (language, u8" odstraněno", u8" removed"),
                     result.skipped.isEmpty() ? theme::success : theme::warning);

    context.signals.refreshWanted.request();

    if (hooks.layOut)
        hooks.layOut();

    // The second box appears only when at least one file stayed behind; it has no answer to
    // handle, hence the empty callback.
    if (result.skipped.isEmpty())
        return;

    Prompts::Box box;
    box.icon = juce::MessageBoxIconType::WarningIcon;
    box.title = text (language, u8"Některé WAVy zůstaly zachované", u8"Some WAV files were retained");
    box.message = text (language, u8"Přesun do Koše se nepodařil. Tyto soubory zůstaly v projektu i na disku:\n",
                        u8"Recycling failed. These files remain in the project and on disk:\n")
                  + result.skipped.joinIntoString ("\n");
    box.associated = hooks.questionOwner ? hooks.questionOwner() : nullptr;
    context.prompts.showBox (box, {});
}
} // namespace qelo
