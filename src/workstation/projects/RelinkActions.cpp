#include "workstation/projects/RelinkActions.h"

#include "core/Utf8.h"
#include "look/Theme.h"
#include "workstation/UiTexts.h"

namespace qelo
{
namespace
{
constexpr int listedPaths = 8;

juce::String missingTitle (Language language)
{
    return pickLanguageText (language, u8"Chybějící samply", "Missing samples");
}
} // namespace

juce::String missingSamplesOffer (const juce::Array<ZevuraVegion>& missing, Language language, int recordable)
{
    const auto n = missing.size();
    juce::String list;

    for (int i = 0; i < std::min (n, listedPaths); ++i)
        list << "  " << missing.getReference (i).wav.getFullPathName() << "\n";

    if (n > listedPaths)
        list << "  ... and " << (n - listedPaths) << " more\n";

    if (language == Language::czech)
        return u8"Projekt byl otevřen, ale " + juce::String (n) + u8" sample(ů) nebylo nalezeno:" + "\n\n" + list + "\n"
               + u8"Tyto zóny se NESMAZALY: zůstávají v projektu a uloží se spolu s ním, jen zatím nehrají." + "\n"
               + u8"Vyberte složku, kde samply teď jsou, a QELO ZERORAV je najde podle názvu souboru."
               + (recordable > 0 ? u8"\n\nZáběrů plánu nahrávání mezi nimi: " + juce::String (recordable)
                                       + u8". NAHRÁT ZNOVU je nahraje znovu a jejich zóny dostanou nové záběry."
                                 : juce::String());

    return juce::String (n) + " sample(s) of this project were not found:\n\n" + list
           + "\nThese zones were NOT deleted: they stay in the project and are saved with it, but cannot play yet.\n"
             "Choose the folder that now contains the samples and QELO ZERORAV will find them by file name."
           + (recordable > 0 ? "\n\nTakes of the capture plan among them: " + juce::String (recordable)
                                   + ". RECORD AGAIN records them anew, and their zones get the new takes."
                             : juce::String());
}

juce::File relinkStartFolder (const juce::Array<ZevuraVegion>& missing, const juce::File& projectFolder)
{
    for (const auto& region : missing)
    {
        for (auto folder = region.wav.getParentDirectory(); folder != juce::File();)
        {
            if (folder.isDirectory())
                return folder;

            const auto parent = folder.getParentDirectory();

            if (parent == folder)
                break;

            folder = parent;
        }
    }

    return projectFolder;
}

juce::String relinkReport (const RelinkResult& result, int stillMissing, Language language)
{
    const auto text = [language] (const char8_t* czech, const char* english)
    { return pickLanguageText (language, czech, english); };

    auto report = text (u8"Znovu připojeno: ", "Relinked: ") + juce::String (result.relinked) + "\n";

    if (result.lengthMismatch > 0)
        report += text (u8"Nalezen soubor se stejným názvem, ale jinou délkou (nepřipojeno, aby se nerozbily loopy): ",
                        "Same-name file found but with a different length (not linked, to protect loops): ")
                  + juce::String (result.lengthMismatch) + "\n";

    report += text (u8"Stále chybí: ", "Still missing: ") + juce::String (stillMissing);

    if (result.relinked > 0)
        report += "\n\n"
                  + text (u8"Nové cesty se zapíší při dalším uložení projektu.",
                          "The new paths are written on the next project save.");

    return report;
}

//==============================================================================
RelinkActions::RelinkActions (WorkstationContext& workstationContext) : context (workstationContext) {}

void RelinkActions::offerRelinkMissingSamples()
{
    const auto missing = context.engines.controller.getMissingRegions();

    if (missing.isEmpty())
        return;

    auto& state = context.state;
    state.setStatus ("PROJECT OPENED | " + juce::String (missing.size()) + " SAMPLES MISSING", theme::warning);

    // Takes of the plan can also be recorded anew, which a file that is gone for good leaves as the only way.
    const auto recordable = hooks.recordMissingTakes ? context.engines.controller.getMissingTakeCount() : 0;

    Prompts::Box box;
    box.icon = juce::MessageBoxIconType::WarningIcon;
    box.title = missingTitle (state.language);
    box.message = missingSamplesOffer (missing, state.language, recordable);
    box.buttons = { state.pick (u8"NAJÍT SLOŽKU...", "FIND FOLDER...") };

    if (recordable > 0)
        box.buttons.add (state.pick (u8"NAHRÁT ZNOVU", "RECORD AGAIN"));

    box.buttons.add (state.pick (u8"POZDĚJI", "LATER"));

    context.prompts.showBox (box, guard.wrap (
                                      [this, recordable] (int answer)
                                      {
                                          if (answer == 0)
                                              chooseRelinkFolder();
                                          else if (answer == 1 && recordable > 0 && hooks.recordMissingTakes)
                                              hooks.recordMissingTakes();
                                      }));
}

void RelinkActions::chooseRelinkFolder()
{
    const auto& controller = context.engines.controller;

    if (context.operations.relinkRunning.load())
        return;

    const auto missing = controller.getMissingRegions();

    if (missing.isEmpty())
        return;

    const auto& state = context.state;
    context.prompts.chooseFiles (
        { Prompts::FileRequest::Kind::folder,
          state.pick (u8"Vyberte složku s chybějícími samply", "Choose the folder containing the missing samples"),
          relinkStartFolder (missing, controller.getProjectFolder()),
          {} },
        guard.wrap (
            [this] (const juce::Array<juce::File>& chosen)
            {
                // A dismissed chooser is no error.
                if (! chosen.isEmpty() && chosen.getFirst().isDirectory())
                    startRelink (chosen.getFirst());
            }));
}

void RelinkActions::startRelink (const juce::File& folder)
{
    if (context.operations.relinkRunning.exchange (true))
        return;

    context.state.setStatus ("SEARCHING MISSING SAMPLES...", theme::accent);
    context.signals.refreshWanted.request();

    // The job polls its stop flag, so that quitting ends it without waiting for the whole walk.
    relinkPool.start ([&controller = context.engines.controller, folder] (const StopFlag& stop)
                      { return controller.relinkMissingSamples (folder, &stop); },
                      [this] (const RelinkResult& result) { finishRelink (result); });
}

void RelinkActions::finishRelink (const RelinkResult& result)
{
    auto& engines = context.engines;
    auto& state = context.state;
    context.operations.relinkRunning = false;

    const auto stillMissing = engines.controller.getMissingRegionCount();
    const auto regions = engines.controller.getRegions();
    state.completedTakes = regions.size();

    if (result.relinked > 0)
    {
        context.signals.regionsChanged.emit();
        context.signals.selectionChanged.emit();

        if (engines.host.isPlayModeActive() && ! engines.host.setPlayMode (true, regions))
            context.commands.setCaption (CommandId::playMode, context.texts.uiText ("PLAY MODE"));
    }

    if (stillMissing > 0)
        state.setStatus (juce::String (stillMissing) + " SAMPLES STILL MISSING", theme::warning);
    else
        state.setStatus ("ALL SAMPLES RELINKED", theme::success);

    refreshAndLayOut();

    Prompts::Box box;
    box.title = missingTitle (state.language);
    box.message = relinkReport (result, stillMissing, state.language);

    if (stillMissing == 0)
        return context.prompts.showBox (box, {});

    box.buttons = { state.pick (u8"HLEDAT JINDE...", "SEARCH ELSEWHERE..."), "OK" };
    context.prompts.showBox (box, guard.wrap (
                                      [this] (int answer)
                                      {
                                          if (answer == 0)
                                              chooseRelinkFolder();
                                      }));
}

void RelinkActions::refreshAndLayOut()
{
    context.signals.refreshWanted.request();

    if (hooks.layOut)
        hooks.layOut();
}
} // namespace qelo
