#pragma once

#include "workstation/Commands.h"
#include "workstation/Engines.h"
#include "workstation/OperationState.h"
#include "workstation/WorkstationState.h"

namespace qelo
{
/** One button of the header's toolbar. */
struct ToolbarItem
{
    int action; ///< 0..16, the item's index in the table.
    int iconId;
    const char8_t* czechLabel;
    const char8_t* englishLabel;
    bool groupStart; ///< Every group but the first opens with a gap and a separator.
    bool wide;       ///< 72 px instead of 58.
};

/** The toolbar's seventeen items, in order. */
const std::vector<ToolbarItem>& toolbarItems();

inline constexpr int toolbarItemCount = 17;

/** The right edge of the last toolbar button; the sound-source card is laid out from it. */
int toolbarWidth();

/** The button of a table index, 55 high at y 54; empty outside the table. */
juce::Rectangle<int> toolbarButtonBounds (int index);

/** What a point of the header is, as a code: -1 nothing, 0..8 a menu title, 100 + i toolbar item i, and the
    window's title buttons 200 minimise, 201 maximise or restore, 202 close. */
namespace headerCode
{
inline constexpr int none = -1;
inline constexpr int firstToolbarItem = 100;
inline constexpr int minimise = 200;
inline constexpr int maximise = 201;
inline constexpr int close = 202;
} // namespace headerCode

inline constexpr int headerBandHeight = 114;

int headerHitTest (juce::Point<int> point, int width, Language language);

/** Title button 0 minimise, 1 maximise, 2 close, at the right end of the title strip. */
juce::Rectangle<int> titleButtonBounds (int width, int index);

/** What the toolbar's enabled and lit states depend on, besides the buttons of the commands. */
struct ToolbarState
{
    bool removingWavs = false;
    bool canStart = false; ///< `OperationState::canStartOperation`.
    bool captureRunning = false;
    bool captureSourceHardware = false;
    bool playModeActive = false;
    bool paused = false;
    bool hardwareCapture = false; ///< The capture is a hardware capture, so Stop is the hardware form's.
    int regionCount = 0;
    int selectedRegion = 0;
    int waveTool = 0; ///< 0 inspect, 2 trim, 4 normalise.
    View view = View::workspace;
};

/** Whether the toolbar item runs: mostly its command's button, for a few its own rule. */
bool toolbarActionEnabled (int action, const ToolbarState& state, const Commands& commands);

/** Whether the item is drawn lit: its mode or page is on. */
bool toolbarActionLit (int action, const ToolbarState& state);

/** The command that the item clicks for this state; none for the items that open a menu, a dialog or a page. */
std::optional<CommandId> toolbarCommand (int action, const ToolbarState& state);

/** The caption under the icon; Pause reads Resume while the capture is paused. */
juce::String toolbarLabel (int action, Language language, bool paused);

/** Everything the header painter reads. */
struct HeaderPicture
{
    int width = 0;
    Language language = Language::english;
    juce::String projectFile; ///< Empty for a new project.
    int hoverItem = headerCode::none;
    int pressedItem = headerCode::none;
    int openMenuIndex = -1;
    bool paused = false;
    std::array<bool, toolbarItemCount> enabled {}, lit {};
};

/** The title strip, the menu bar and the toolbar band; the status strip paints over the band's right end. */
void paintHeader (juce::Graphics& g, juce::Rectangle<int> header, const HeaderPicture& picture);

/** The toolbar of the header and the header's pointer state. Message thread only. */
class HeaderBar
{
public:
    /** What toolbar items do that is not a command. Any may be left empty. */
    struct Hooks
    {
        std::function<void (View)> setView;
        std::function<int()> waveTool;
        std::function<void (int)> setWaveTool;
        std::function<void()> retakeProblemSamples;
        std::function<void (juce::Rectangle<int>)> autoLoopMenu; ///< Anchored at the toolbar button.
        std::function<void (juce::Rectangle<int>)> layersMenu;
        std::function<void()> normalizeSamples;
        std::function<void()> repaintHeader; ///< After every action, so that lit and enabled states follow.

        /** Whether the workstation has built the page; a toolbar item for a page that it lacks stays off. */
        std::function<bool (View)> hasPage;
    };

    HeaderBar (Engines& engines, const WorkstationState& state, const OperationState& operations, Commands& commands);

    ToolbarState toolbarState() const;
    bool isToolbarActionEnabled (int action) const;

    /** Does nothing when the action is not enabled. */
    void runToolbarAction (int action);

    /** A snapshot for the painter. */
    HeaderPicture picture (int width, int openMenuIndex) const;

    /** True when the hover code changed, so the header needs a repaint. */
    bool setHoverItem (int code);

    /** A press on a toolbar item arms it; the release runs it only over the same item. True when it ran. */
    void pressToolbarItem (int code);
    bool releaseToolbarItem (int codeUnderRelease);

    int headerHoverItem = headerCode::none;
    int headerPressedItem = headerCode::none;
    Hooks hooks;

private:
    /** An item that hands its work to a hook is off while nobody has filled that hook, and one that clicks a
        command while nothing does that command. */
    bool hookReady (int action, const ToolbarState& toolbar) const;

    Engines& engines;
    const WorkstationState& state;
    const OperationState& operations;
    Commands& commands;
};
} // namespace qelo
