#pragma once

#include "workstation/WorkstationContext.h"
#include "workstation/frame/ProblemSamples.h"
#include "workstation/frame/ProjectSearch.h"

#include "core/Background.h"

namespace qelo
{
/** What a row of the project tree stands for. */
namespace TreeRowKind
{
inline constexpr int project = 0;
inline constexpr int source = 1;
inline constexpr int samples = 2;
inline constexpr int layer = 3;
inline constexpr int sample = 4;
inline constexpr int imported = 5;
inline constexpr int exports = 6;
} // namespace TreeRowKind

/** One row of the project tree. A plain value. */
struct TreeRow
{
    int kind = TreeRowKind::project;
    int depth = 0;        ///< Indentation: 0 the project, 1 its folders, 2 layers, 3 samples.
    int velocityLow = 0;  ///< Of layer and sample rows.
    int velocityHigh = 0; ///< Of layer and sample rows.
    int regionIndex = -1; ///< Of sample rows.
    int layerNumber = 0;  ///< Of layer rows: from 1, among all layers of the project, shown or not.
    int count = 0;        ///< Samples folder: all regions; layer rows: all regions of the layer.
    int layerCount = 0;   ///< Of layer rows: the project's number of layers.

    bool operator== (const TreeRow&) const = default;
};

/** Which rows of the tree are open. It outlives projects: a layer that no longer exists is never matched. */
struct TreeExpansion
{
    bool projectExpanded = true;
    bool samplesExpanded = true;
    juce::Array<int> expandedLayers; ///< Each as `treeLayerKey`.

    bool operator== (const TreeExpansion&) const = default;
};

inline int treeLayerKey (int velocityLow, int velocityHigh)
{
    return velocityLow * 1000 + velocityHigh;
}

/** The rows for these regions. A search (normalised text, see `normalisedSearchText`) opens every layer
    that has matches, hides those without and shows only the matching samples, whatever the expansion says. */
std::vector<TreeRow> buildTreeRows (const juce::Array<ZevuraVegion>& regions, const TreeExpansion& expansion,
                                    const juce::String& searchText);

//==============================================================================
// Geometry of the tree in the Project panel

inline constexpr int treeRowHeight = 21;
inline constexpr int treeScrollBarWidth = 8;

/** Where the rows go inside the panel; the search field takes the top strip while it is shown. */
juce::Rectangle<int> treeListBounds (juce::Rectangle<int> panel, bool searchVisible);

/** At least one, even in a list too short for it. */
int visibleTreeRows (juce::Rectangle<int> list);

/** Row `position` on screen (0 the first one shown), less the strip for the scroll bar. */
juce::Rectangle<int> treeRowBounds (juce::Rectangle<int> list, int position);

/** The first row shown, kept so that the rows fill the list whenever there are enough of them. */
int clampedTreeScroll (int scroll, int rowCount, int visibleRows);

/** The first row shown once row `row` is in view, moving as little as possible. */
int treeScrollRevealing (int scroll, int row, int visibleRows);

/** The row under `point`, or nothing outside the list or below the last row. */
std::optional<int> treeRowAt (juce::Rectangle<int> list, int scroll, int rowCount, juce::Point<int> point);

/** What a press on a row does. */
enum class TreeAction
{
    toggleProject,
    projectCommand, ///< As the PROJECT button.
    sourceMenu,
    toggleSamples,
    samplesMenu,
    toggleLayer,
    layerMenu,
    selectSample,
    selectAndPlaySample, ///< When PLAY is enabled; otherwise as selectSample.
    sampleMenu,
    toggleLibrary,
    toggleExports,
    exportsMenu
};

TreeAction treeClickAction (const TreeRow& row, bool rightButton, int clicks);

/** The page that a press on "Imported" or "Exports" shows: that page, or the workspace again when it is
    already shown. */
View toggledTreeView (View current, View page);

struct TreeScrollBar
{
    juce::Rectangle<int> track, thumb;
};

/** Only when there are more rows than room for them. */
std::optional<TreeScrollBar> treeScrollBar (juce::Rectangle<int> list, int rowCount, int scroll);

//==============================================================================
// Texts

/** The project row: the project file's name, else the source's, else "New project". */
juce::String treeProjectName (const juce::File& projectFile, const juce::String& sourceName, Language language);

/** The source row. `vst3Name` is empty when no instrument is loaded. */
juce::String treeSourceText (bool hardwareSource, const juce::String& hardwareName, const juce::String& vst3Name,
                             Language language);

/** What follows a layer row's "V" number: its range and how many samples it holds. */
juce::String treeLayerDetail (const TreeRow& row, bool soloed);

/** The line that an empty project shows under its rows. */
juce::String emptyProjectText (Language language);

//==============================================================================
// Context menus as data

struct TreeMenuItem
{
    int id = 0;
    juce::String text;
    bool enabled = true;
    bool ticked = false;
    bool separatorAfter = false;

    bool operator== (const TreeMenuItem&) const = default;
};

struct LayerMenuState
{
    bool playModeOn = false, soloed = false, idle = false, analyseEnabled = false;
};

struct SampleMenuState
{
    bool playEnabled = false, loopEnabled = false, canRetake = false, autoLoopEnabled = false, idle = false;
};

std::vector<TreeMenuItem> treeLayerMenuItems (const LayerMenuState& state, Language language);
std::vector<TreeMenuItem> sampleMenuItems (const SampleMenuState& state, Language language);

/** For "Samples" or "Exports": `target` is that folder of the project, `projectFolder` none before the
    first save. */
std::vector<TreeMenuItem> projectFolderMenuItems (const juce::File& target, const juce::File& projectFolder,
                                                  Language language);

juce::PopupMenu makeTreeMenu (const std::vector<TreeMenuItem>& items);

//==============================================================================
/** What the tree shows besides the regions, read from the panels that own it. A plain value. */
struct TreePaintState
{
    juce::String projectName, sourceText;
    bool hardwareSource = false;
    View view = View::workspace;
    Language language = Language::english;
    ProblemSamples problems;
    int soloVelocityLow = -1, soloVelocityHigh = -1; ///< The layer that PLAY MODE solos; -1 for none.
    int soundingRegion = -1;                         ///< The region that PLAY MODE is sounding; -1 for none.
    int exportCount = -1;                            ///< Files in the project's Exports; -1 when unknown.
    bool searchActive = false;                       ///< A search text filters the rows.
    TreeExpansion expansion;
};

/** Paints the rows `scroll` onwards into the panel body. */
void paintTreeRows (juce::Graphics& g, juce::Rectangle<int> panel, juce::Rectangle<int> list,
                    const std::vector<TreeRow>& rows, int scroll, const juce::Array<ZevuraVegion>& regions,
                    const TreePaintState& state);

//==============================================================================
/** The Project panel's tree: the open project as rows of its source, its samples by velocity layer and
    shortcuts to the imported files and the exports. It is rows built afresh from the shared regions
    for every paint and click, a painter, a click handler and three context menus; the search field
    above it and the panel around it belong to the workstation. Message thread only. */
class ProjectTree
{
public:
    /** What the tree asks of the panels that own the rest. Each may be empty. */
    struct Hooks
    {
        std::function<juce::String()> hardwareInstrumentName; ///< The hardware form's name field.
        std::function<ProblemSamples()> problemSamples;
        std::function<std::pair<int, int>()> soloedLayer; ///< -1, -1 when none.
        std::function<void (View)> setView;
        std::function<void (juce::Rectangle<int> rowArea)> showTreeSourceMenu;
        std::function<void (int velocityLow, int velocityHigh)> toggleVelocityLayerSolo;
        std::function<void (int mode, int velocityLow, int velocityHigh)> startNormalizeBatch;
        std::function<void()> startVelocityAnalysis;
        std::function<void()> recaptureSelectedSample;
        std::function<juce::Rectangle<int> (juce::Rectangle<int>)> toScreen; ///< From the workstation's coordinates.
        std::function<void()> repaint;
        std::function<void()> layOut;
        std::function<void()> giveFocusBack; ///< Escape in the search field hands the keys back to the owner.
    };

    /** Follows the selection for as long as it lives. */
    explicit ProjectTree (WorkstationContext& context);

    /** The same with only what the tree uses. */
    ProjectTree (Engines& engines, WorkstationState& state, OperationState& operations, Commands& commands,
                 Prompts& prompts, Signals& signals);

    Hooks hooks;

    TreeExpansion expansion;
    int treeScroll = 0;

    /** The Project panel's search field; the owner adds it and the layout places it while it is shown.
        Return selects the first match, Escape clears it and gives the keys back. */
    juce::TextEditor treeSearchEditor;

    /** Shows the search field in an open Project panel and puts the keys in it, its text selected. */
    void showTreeSearch();

    /** The search field was shown or hidden from the panel's header: focused when it comes, cleared when
        it goes. */
    void treeSearchToggled (bool shown);

    /** Where the Project panel is now; clamps the scroll to it. The layout calls this on every resize. */
    void setPanelBounds (juce::Rectangle<int> panel);

    juce::Rectangle<int> treeListBounds() const;

    /** The search text in force: empty while the field is hidden. */
    juce::String searchText() const;

    std::vector<TreeRow> buildTreeRows() const;
    void clampTreeScroll();

    /** Opens the way to the selected sample and scrolls it into view. Runs on every change of selection. */
    void revealSelectedRegionInTree();

    bool isProblemRegion (int regionIndex) const;

    void paintProjectTree (juce::Graphics& g, juce::Rectangle<int> panel);

    /** A press in the Project panel's body, in the workstation's coordinates. */
    void treeMouseDown (const juce::MouseEvent& event);
    void treeMouseDown (juce::Point<int> position, bool rightButton, int clicks);

    void showTreeLayerMenu (int velocityLow, int velocityHigh, juce::Rectangle<int> rowArea);

    /** Selects the sample first. Also for the recording map's list. A stale index opens nothing. */
    void showSampleMenu (int regionIndex, juce::Rectangle<int> rowArea);

    /** What item `id` of the sample menu does, to the selected sample. */
    void runSampleMenuItem (int id);

    /** `folderName` is "Samples" or "Exports". */
    void showProjectFolderMenu (const juce::String& folderName, juce::Rectangle<int> rowArea);

    bool canRetakeSelectedSample() const;

    /** The folder of the project's file; none before the first save. */
    juce::File projectFolder() const;

    /** Counts the files in the project's Exports again when the folder changed or the count is older than
        two seconds. It lists a folder, so the timer calls it; painting shows the last count. */
    int exportFileCount();

private:
    const std::vector<TreeRow>& rowsOf (const SharedRegions& regions) const; ///< Valid until the next call.
    ProblemSamples problemSamples() const;                                   ///< With the selection as it is now.
    TreePaintState paintState() const;
    void select (int regionIndex);
    void showTreeMenu (const std::vector<TreeMenuItem>& items, juce::Rectangle<int> rowArea,
                       std::function<void (int)> picked);
    void repaint() const;
    void setUpTreeSearch();

    Engines& engines;
    WorkstationState& state;
    OperationState& operations;
    Commands& commands;
    Prompts& prompts;
    Signal& selectionChanged;
    juce::Rectangle<int> panel;

    struct ExportCount
    {
        juce::File folder;
        juce::uint32 countedAt = 0;
        int count = -1;
    };

    ExportCount exports;

    struct RowCache
    {
        SharedRegions regions;
        TreeExpansion expansion;
        juce::String searchText;
        std::vector<TreeRow> rows;
    };

    mutable RowCache rowCache;
    CallGuard guard; ///< Menus answer after the tree may have gone.
};
} // namespace qelo
