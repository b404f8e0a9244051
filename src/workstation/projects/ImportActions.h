#pragma once

#include "core/Background.h"
#include "workstation/WorkstationContext.h"

namespace qelo
{
/** The three kinds of material that fill a project from outside. */
enum class ImportKind
{
    waves,      ///< WAV files and folders of them.
    instrument, ///< One SFZ or SF2 file.
    ppf         ///< One Yamaha PPF pack.
};

/** Whether a drag holds something to import: an existing folder, or a WAV, SFZ, SF2 or PPF file. */
bool wantsDroppedFiles (const juce::StringArray& paths);

/** How chosen or dropped paths are imported: every existing SFZ, SF2 or PPF file on its own, in the order
    given, and everything else together as one WAV import, which skips what it cannot use. */
struct ImportRoutes
{
    struct Pack
    {
        ImportKind kind = ImportKind::instrument;
        juce::File file;
    };

    std::vector<Pack> packs;
    juce::StringArray wavePaths;
};

ImportRoutes routeImportPaths (const juce::StringArray& paths);

/** The WAV files that the paths name, themselves or anywhere below a folder, each full path once, in the
    order given (a folder's files sorted by path). Paths that name nothing, and other files, are skipped. */
juce::StringArray collectWavePaths (const juce::StringArray& paths);

/** Where an import writes: the project's folder, or, while it has none, a new folder under
    Documents/QELO ZERORAV named after the import's start time (a pack's after the pack). */
juce::File importTargetFolder (ImportKind kind, const juce::File& projectFolder, juce::Time start,
                               const juce::File& pack = {});

/** The import commands of the workstation: the import chooser and its answer, dropped files, the WAV,
    SFZ/SF2 and PPF imports, and what the panels show after each. A WAV or SFZ/SF2 import goes straight
    into PLAY MODE with the whole project, a PPF import opens the zone editor. Message thread only; a
    continuation may come after the workstation is gone, so each holds a guard.

    It runs the command IMPORT WAV / SFZ / SF2 / PPF. */
class ImportActions
{
public:
    /** What the panels that own the rest must do after an import. Each may be empty. */
    struct Hooks
    {
        /** Shows the plan's velocity layers in the VST3 capture form (its layer selector and velocity range
            editor) without handing anything back to the controller. */
        std::function<void (const CapturePlan& plan)> showPlanVelocityLayers;

        /** Lays the workstation out again and repaints it. */
        std::function<void()> layOut;
    };

    /** Sets the action of the command that it runs. */
    explicit ImportActions (WorkstationContext& context);

    Hooks hooks;

    //==============================================================================
    /** IMPORT WAV / SFZ / SF2 / PPF: a chooser of any number of files and folders, starting in the folder of
        the last import. */
    void chooseImportFiles();

    /** The chooser's answer. Nothing chosen is no error. */
    void handleImportChooserResult (const juce::Array<juce::File>& chosen);

    /** What the workstation's drop target, and the start screen's, do with the dropped paths. */
    void importDroppedFiles (const juce::StringArray& paths);

    //==============================================================================
    /** Imports the WAV files that the paths name (see `collectWavePaths`). Silent when there are none. */
    void importWaveFiles (const juce::StringArray& paths);

    /** Imports one SFZ or SF2 instrument. Anything else, a folder included, is ignored. */
    void importInstrumentFile (const juce::File& file);

    /** Imports the first voice of a PPF pack and splits out all of them. For an existing .ppf file. */
    void importYamahaPpf (const juce::File& file);

    /** Where PLAY MODE reports the end of the load that a WAV or an SFZ/SF2 import started. */
    void finishWaveImport (bool playerOk);
    void finishInstrumentImport (bool playerOk);

private:
    struct PlayerLoad;

    void importRoutes (const ImportRoutes& routes);
    void showImportedRegions (int selected);
    void playImport (const PlayerLoad& load, const juce::String& message);
    void finishImportLoad (bool playerOk, const juce::String& failedStatus);
    void showWaitingSummaries (const juce::String& playerLine);
    void showPlayModeCaption (bool playModeOn);
    void refreshAndLayOut();

    WorkstationContext& context;

    /** The summaries of the imports whose PLAY MODE load has not ended. A newer load drops the completion of
        an older one, so the one completion that comes shows them all. */
    std::vector<Prompts::Box> summariesWaiting;

    CallGuard guard;
};
} // namespace qelo
