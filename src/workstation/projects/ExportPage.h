#pragma once

#include "core/Background.h"
#include "exporters/InstrumentExport.h"
#include "look/Dialogs.h"
#include "workstation/WorkstationContext.h"

namespace qelo
{
/** What an export of the map holds: zones, zones that loop, and zones recorded in stereo. */
struct ExportCounts
{
    int zones = 0, looped = 0, stereo = 0;

    bool operator== (const ExportCounts&) const = default;
};

ExportCounts countExportContents (const juce::Array<ZevuraVegion>& regions);

/** Format card 0..2 of the export page (SF2, SFZ, Yamaha), laid out in the frame's centre content. */
juce::Rectangle<int> getPackCardBounds (juce::Rectangle<int> centreContent, int card);

/** Where a format card's export button goes: across the foot that the card keeps free for it. */
juce::Rectangle<int> packCardButtonBounds (juce::Rectangle<int> card);

/** The command of card 0..2's export button. */
CommandId packCardCommand (int card);

/** The lines of the page's EXPORT CHECK box, after its title. */
juce::StringArray exportCheckLines (const ExportCounts& counts, const juce::File& projectFile, Language language);

/** Where the export's file chooser starts: the project's "Exports" folder, or the one in the program's
    documents folder when there is no project folder. */
juce::File exportsFolder (const juce::File& projectFolder);

/** What the user reads after an export: its message and, when it worked, every limitation. */
juce::String exportReport (const ExportResult& result, Language language);

/** One count tile of the export page. */
void paintStatTile (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& caption,
                    const juce::String& value, juce::Colour colour);

/** The export page (view 5), the Smart Size Optimizer's launch, and the one entry through which every
    export starts, whether from a format card, the Export menu, the Kontakt page or the optimiser.
    The entry refuses while another operation runs, offers to render active insert effects first, asks
    where to write (starting in the project's Exports folder), exports in the background with its
    progress on the status pill, and reports the result with its limitations. Message thread only. */
class ExportPage final : private juce::Timer
{
public:
    using OnExport = std::function<void (sizeopt::Target, sizeopt::Settings)>;

    struct Hooks
    {
        /** Whether an export is to fill the whole keyboard (the user's setting; true without one). */
        std::function<bool()> fillsWholeKeyboard;

        /** Offers to render the active insert effects into the samples, and calls `then` once that has
            worked. Without it an export goes on, and its report says that the effects are not in it. */
        std::function<void (std::function<void()> then)> confirmApplySampleEffect;

        /** The Smart Size Optimizer for these regions, in the given language, that hands its choice to
            `onExport` and then closes its window. Without it the optimiser does not open. */
        std::function<std::unique_ptr<juce::Component> (const juce::Array<ZevuraVegion>&, bool czech, OnExport)>
            makeSizeOptimizer;
    };

    /** Becomes the action of the export commands. */
    ExportPage (WorkstationContext& context, Hooks hooks);
    ~ExportPage() override;

    /** Exports the project's map in this format, after the checks and questions above. */
    void startExport (sizeopt::Target target, sizeopt::Settings sizeRules = {});

    /** Stops a running export, which leaves no file behind. */
    void cancelExport();

    bool isExporting() const { return job.isRunning(); }

    /** Opens the Smart Size Optimizer on a copy of the regions; nothing during a capture or without regions. */
    void openSizeOptimizer();

    /** Paints view 5 below its header, which the dock paints. The cards follow the frame's centre content. */
    void paintExportPanel (juce::Graphics& g, juce::Rectangle<int> area, juce::Rectangle<int> centreContent) const;

private:
    bool refuseWhileBusy();
    bool hasActiveEffect() const;
    void chooseDestination (sizeopt::Target target, sizeopt::Settings sizeRules, bool effectsLeftOut);
    void run (ExportRequest request, bool effectsLeftOut);
    void finish (ExportResult result, bool effectsLeftOut);
    void timerCallback() override;

    WorkstationContext& context;
    Hooks hooks;
    OwnedDialog sizeOptimizer;
    CallGuard guard;
    std::atomic<double> progress { 0.0 };
    BackgroundJob job { "QELO instrument export" };
};
} // namespace qelo
