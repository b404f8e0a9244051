#include "workstation/projects/ImportActions.h"

#include "core/Files.h"
#include "look/Theme.h"
#include "samples/import/PpfImport.h"
#include "samples/import/Sf2Import.h"
#include "samples/import/SfzImport.h"
#include "workstation/UiTexts.h"
#include "workstation/WorkstationSettings.h"

#include <set>

namespace qelo
{
namespace
{
constexpr const char* waveExtensions = "wav;wave";
constexpr const char* instrumentExtensions = "sfz;sf2";
constexpr const char* packExtension = "ppf";
constexpr const char* importPatterns = "*.wav;*.wave;*.sfz;*.sf2;*.ppf";
constexpr const char* importStampFormat = "%Y%m%d_%H%M%S";

constexpr const char* waveTitle = "Smart WAV Import";
constexpr const char8_t* instrumentTitleCzech = u8"Import SFZ / SF2";
constexpr const char8_t* instrumentTitle = u8"SFZ / SF2 import";

juce::File fileOfPath (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

juce::String zonesLoadedLine (int zones)
{
    return "\n\nQELO PLAYER loaded " + juce::String (zones) + " playable zones.";
}
} // namespace

bool wantsDroppedFiles (const juce::StringArray& paths)
{
    return std::ranges::any_of (paths,
                                [] (const juce::String& path)
                                {
                                    const auto file = fileOfPath (path);
                                    return file.isDirectory() || file.hasFileExtension ("wav;wave;sfz;sf2;ppf");
                                });
}

ImportRoutes routeImportPaths (const juce::StringArray& paths)
{
    ImportRoutes routes;

    for (const auto& path : paths)
    {
        const auto file = fileOfPath (path);

        if (file.existsAsFile() && file.hasFileExtension (instrumentExtensions))
            routes.packs.push_back ({ ImportKind::instrument, file });
        else if (file.existsAsFile() && file.hasFileExtension (packExtension))
            routes.packs.push_back ({ ImportKind::ppf, file });
        else
            routes.wavePaths.add (path);
    }

    return routes;
}

juce::StringArray collectWavePaths (const juce::StringArray& paths)
{
    juce::StringArray collected;
    std::set<juce::String> listed;

    const auto add = [&] (const juce::File& file)
    {
        if (file.hasFileExtension (waveExtensions) && listed.insert (file.getFullPathName()).second)
            collected.add (file.getFullPathName());
    };

    for (const auto& path : paths)
    {
        const auto item = fileOfPath (path);

        if (item.isDirectory())
        {
            // A link back up the tree must not make the walk endless.
            juce::Array<juce::File> found;

            for (const auto& entry : juce::RangedDirectoryIterator (item, true, "*", juce::File::findFiles,
                                                                    juce::File::FollowSymlinks::noCycles))
                found.add (entry.getFile());

            found.sort();

            for (const auto& file : found)
                add (file);
        }
        else if (item.existsAsFile())
        {
            add (item);
        }
    }

    return collected;
}

juce::File importTargetFolder (ImportKind kind, const juce::File& projectFolder, juce::Time start,
                               const juce::File& pack)
{
    if (projectFolder != juce::File())
        return projectFolder;

    const auto documents = productDocumentsFolder();
    const auto stamp = start.formatted (importStampFormat);

    switch (kind)
    {
        case ImportKind::waves: return documents.getChildFile ("Imports").getChildFile ("Imported_" + stamp);
        case ImportKind::instrument: return documents.getChildFile ("Imports").getChildFile ("Instrument_" + stamp);
        case ImportKind::ppf: break;
    }

    // The pack's name comes from outside: it must stay one folder below "PPF Imports".
    return documents.getChildFile ("PPF Imports")
        .getChildFile (legalFileName (pack.getFileNameWithoutExtension(), "PPF Import"));
}

//==============================================================================
/** How one import reports on its PLAY MODE load. */
struct ImportActions::PlayerLoad
{
    juce::String title;
    const char* loadingStatus;
    const char* errorStatus;
    void (ImportActions::*finish) (bool playerOk);
};

ImportActions::ImportActions (WorkstationContext& workstationContext) : context (workstationContext)
{
    context.commands.setAction (CommandId::importFiles, [this] { chooseImportFiles(); });
}

void ImportActions::chooseImportFiles()
{
    context.prompts.chooseFiles (
        { Prompts::FileRequest::Kind::filesOrFolders, "Import WAV, SFZ, SF2 or Yamaha PPF",
          context.settings.getRememberedFolder (RememberedFolder::import), importPatterns },
        guard.wrap ([this] (const juce::Array<juce::File>& chosen) { handleImportChooserResult (chosen); }));
}

void ImportActions::handleImportChooserResult (const juce::Array<juce::File>& chosen)
{
    // A cancelled chooser is the user's own choice, not a failure.
    if (chosen.isEmpty())
        return;

    if (const auto stored = context.settings.rememberFolder (RememberedFolder::import, chosen.getFirst());
        stored.failed())
        juce::Logger::writeToLog ("[import] the folder could not be remembered: " + stored.getErrorMessage());

    juce::StringArray paths;

    for (const auto& file : chosen)
        paths.add (file.getFullPathName());

    importRoutes (routeImportPaths (paths));
}

void ImportActions::importDroppedFiles (const juce::StringArray& paths)
{
    importRoutes (routeImportPaths (paths));
}

void ImportActions::importRoutes (const ImportRoutes& routes)
{
    for (const auto& pack : routes.packs)
    {
        if (pack.kind == ImportKind::ppf)
            importYamahaPpf (pack.file);
        else
            importInstrumentFile (pack.file);
    }

    importWaveFiles (routes.wavePaths);
}

//==============================================================================
void ImportActions::importWaveFiles (const juce::StringArray& paths)
{
    const auto files = collectWavePaths (paths);

    if (files.isEmpty())
        return;

    auto& controller = context.engines.controller;
    const auto folder =
        importTargetFolder (ImportKind::waves, controller.getProjectFolder(), juce::Time::getCurrentTime());

    if (juce::String message; ! controller.importWavFiles (files, folder, message))
    {
        context.state.setStatus ("IMPORT ERROR", theme::error);
        context.prompts.warn (waveTitle, message);
        refreshAndLayOut();
    }
    else
    {
        showImportedRegions (controller.getRegions().size() - files.size());
        playImport ({ waveTitle, "IMPORT READY | QELO PLAYER LOADING...", "IMPORT READY | PLAYER ERROR",
                      &ImportActions::finishWaveImport },
                    message);
    }
}

void ImportActions::importInstrumentFile (const juce::File& file)
{
    if (file == juce::File() || ! file.existsAsFile() || ! file.hasFileExtension (instrumentExtensions))
        return;

    auto& controller = context.engines.controller;
    const auto folder =
        importTargetFolder (ImportKind::instrument, controller.getProjectFolder(), juce::Time::getCurrentTime());

    // SFZ zones play their samples where they lie; a SoundFont's are written out into the folder.
    const auto result = file.hasFileExtension ("sfz") ? importSfzInstrument (file) : importSf2Instrument (file, folder);
    auto message =
        result.czechMessage.isEmpty() ? result.message : context.state.pick (result.czechMessage, result.message);

    if (! result.ok || ! controller.importInstrument (result.regions, folder, message))
    {
        context.state.setStatus (context.state.pick (u8"CHYBA IMPORTU NÁSTROJE", u8"INSTRUMENT IMPORT ERROR"),
                                 theme::error);
        context.prompts.warn (context.state.pick (instrumentTitleCzech, instrumentTitle), message);
        refreshAndLayOut();
        return;
    }

    showImportedRegions (controller.getRegions().size() - result.regions.size());
    playImport ({ context.state.pick (instrumentTitleCzech, instrumentTitle),
                  "INSTRUMENT READY | QELO PLAYER LOADING...", "INSTRUMENT READY | PLAYER ERROR",
                  &ImportActions::finishInstrumentImport },
                message);
}

void ImportActions::importYamahaPpf (const juce::File& file)
{
    auto& controller = context.engines.controller;
    auto& state = context.state;
    const auto folder =
        importTargetFolder (ImportKind::ppf, controller.getProjectFolder(), juce::Time::getCurrentTime(), file);

    const auto result = importPpfFile (file, folder);
    auto message = result.message;

    if (! result.ok || ! controller.importInstrument (result.regions, folder, message))
    {
        state.setStatus ("PPF IMPORT ERROR", theme::error);
        context.prompts.warn ("PPF import", message);
        refreshAndLayOut();
        return;
    }

    // The selection, the plan and PLAY MODE stay: the zone editor shows the new sound.
    state.sourceName = result.firstSoundName;
    state.view = View::zoneEditor;
    state.completedTakes = controller.getRegions().size();
    context.signals.regionsChanged.emit();
    context.signals.selectionChanged.emit();

    state.setStatus ("PPF READY | " + juce::String (result.regions.size()) + " zones | "
                         + juce::String (result.sounds.size()) + " sounds",
                     theme::success);
    refreshAndLayOut();
    context.prompts.inform ("PPF imported", message
                                                + "\n\nThe first sound is loaded into Mapping. Every detected sound "
                                                  "has its own Samples folder and PPF_Mapping.json with notes, "
                                                  "velocity ranges and loop points.");
}

//==============================================================================
void ImportActions::showImportedRegions (int selected)
{
    const auto& controller = context.engines.controller;
    auto& state = context.state;
    const auto regions = controller.getRegions();

    if (hooks.showPlanVelocityLayers)
        hooks.showPlanVelocityLayers (controller.getCapturePlan());

    state.completedTakes = regions.size();
    state.plannedTakes = std::max (state.plannedTakes, regions.size());
    state.selectedRegion = std::max (0, selected);
    state.view = View::workspace;
    context.signals.regionsChanged.emit();
    context.signals.selectionChanged.emit();
}

void ImportActions::playImport (const PlayerLoad& load, const juce::String& message)
{
    auto& host = context.engines.host;
    auto& state = context.state;
    const auto finish = load.finish;

    summariesWaiting.push_back ({ juce::MessageBoxIconType::InfoIcon, load.title, message });

    if (host.setPlayMode (true, context.engines.controller.getRegions(),
                          guard.wrap ([this, finish] (bool ok) { (this->*finish) (ok); })))
    {
        showPlayModeCaption (true);
        state.setStatus (load.loadingStatus, theme::accent);
        refreshAndLayOut();
        return;
    }

    // No player will report, so the summary, and any warning of the importer in it, is shown now.
    showPlayModeCaption (false);
    state.setStatus (load.errorStatus, theme::error);
    refreshAndLayOut();
    showWaitingSummaries ({});
}

void ImportActions::finishWaveImport (bool playerOk)
{
    finishImportLoad (playerOk, "IMPORT READY | PLAYER ERROR");
}

void ImportActions::finishInstrumentImport (bool playerOk)
{
    finishImportLoad (playerOk, "INSTRUMENT READY | PLAYER ERROR");
}

void ImportActions::finishImportLoad (bool playerOk, const juce::String& failedStatus)
{
    auto& state = context.state;
    const auto zones = context.engines.host.getSamplePlayer().zoneCount.load();

    showPlayModeCaption (playerOk);

    if (playerOk)
        state.setStatus ("QELO PLAYER ACTIVE | " + juce::String (zones) + " zones", theme::error);
    else
        state.setStatus (failedStatus, theme::error);

    refreshAndLayOut();
    showWaitingSummaries (zonesLoadedLine (zones));
}

void ImportActions::showWaitingSummaries (const juce::String& playerLine)
{
    for (auto& box : std::exchange (summariesWaiting, {}))
    {
        box.message += playerLine;
        context.prompts.showBox (box, {});
    }
}

void ImportActions::showPlayModeCaption (bool playModeOn)
{
    context.commands.setCaption (CommandId::playMode,
                                 playModeOn ? juce::String ("VST3 MODE") : context.texts.uiText ("PLAY MODE"));
}

void ImportActions::refreshAndLayOut()
{
    context.signals.refreshWanted.request();

    if (hooks.layOut)
        hooks.layOut();
}
} // namespace qelo
