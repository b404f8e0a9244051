#pragma once

#include "look/Prompts.h"
#include "workstation/Commands.h"
#include "workstation/WorkstationState.h"

namespace qelo
{
inline constexpr int menuCount = 9;

/** The menus of the menu bar, from index 0 File to 7 Settings (Help is the menu bar's own). */
namespace menuIndex
{
inline constexpr int file = 0, edit = 1, view = 2, capture = 3, process = 4, mapping = 5, exportMenu = 6, settings = 7;
} // namespace menuIndex

/** The nine titles of the menu bar in the language; index i opens menu i. */
juce::StringArray menuBarTitles (Language language);

/** The Capture menu's item that records the missing takes of an interrupted capture of a VST3 or a hardware
    source. */
juce::String resumeCaptureItem (Language language, bool hardware);

/** How a message names that item: its menu's title, " > " and the item. The capture engine's own texts,
    which are English, name it so too. */
juce::String resumeCaptureMenuPath (Language language, bool hardware);

/** A title's rectangle in the header: the titles sit side by side from x 2, each its text's width plus 22.
    Empty outside 0..8. */
juce::Rectangle<int> menuBarItemBounds (Language language, int index);

/** The title under the point, or -1. */
int menuBarHitTest (Language language, juce::Point<int> point);

/** The 26 px band of titles under the title strip, with the open menu's title highlighted over the hovered
    one. `hoverCode` is a header hit code: 0..8 are the titles. */
void paintMenuBar (juce::Graphics& g, int width, Language language, int hoverCode, int openMenuIndex);

/** What a menu is being built into: each item takes the next id, and its action is stored under it. */
struct MenuTarget
{
    int& nextId;
    juce::PopupMenu& menu;
    std::map<int, std::function<void()>>& actions;
};

void addMenuAction (MenuTarget& target, const juce::String& label, bool enabled, std::function<void()> action,
                    bool ticked = false);

/** An item that stands for a command's button: enabled when the button is and nothing blocks the commands,
    and run only if it still is when chosen, since a menu does not change while it is open. */
void addCommandItem (MenuTarget& target, const juce::String& label, Commands& commands, CommandId command,
                     bool ticked = false);

/** The menu bar's menus: each is built afresh, from the current state, when its title is pressed.
    Message thread only. */
class MenuBar
{
public:
    using MenuBuilder = std::function<void (MenuTarget&)>;

    /** Help is built in; the other menus come through `setMenu`. */
    MenuBar (const WorkstationState& state, Prompts& prompts);

    /** Replaces what menu `index` (0..8) holds. */
    void setMenu (int index, MenuBuilder builder);

    /** Builds the menu and shows it under its title in `owner`, the component that paints the bar, and runs
        the chosen item. Returns at once; the title stays highlighted until the menu closes. */
    void showTopMenu (int index, juce::Component& owner);

    /** The Help menu's one item. */
    void showAboutBox();

    /** The title whose menu is open, -1 for none. */
    int openMenuIndex = -1;

private:
    static juce::Rectangle<int> stripOf (const juce::Component& owner);

    const WorkstationState& state;
    Prompts& prompts;
    std::array<MenuBuilder, menuCount> builders;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};
} // namespace qelo
