// Prints where a user clicks in the workstation, from its own layout, so that a script can drive the real
// window with the mouse. One point a line: "name x y", the middle of the control in design pixels; "design"
// is the size that the window scales. "pickerLoad" is measured from the bottom-right corner of the plug-in
// picker instead, and "startName", "startCreate", "startRestore" and "startDiscard" (the recovery banner's
// buttons), "startInProgress" (the page of projects in progress) and "startOpenSelected" (its button that
// opens the selected project) from the top-left corner of the start screen, whose size "startScreen" is.
// "captureMenu" and "captureMenuCs" are the Capture menu's title in English and in Czech, "editMenu" and
// "editMenuCs" the Edit menu's, whose last item is "Delete WAVs...".

#include "plugins/PickerLayout.h"
#include "start/StartLayout.h"
#include "workstation/QeloZevuravComponent.h"
#include "workstation/frame/FrameLayout.h"
#include "workstation/frame/HeaderBar.h"
#include "workstation/frame/MenuBar.h"
#include "workstation/frame/StatusStrip.h"
#include "workstation/projects/ExportPage.h"

#include <iostream>

namespace
{
using namespace qelo;

constexpr int width = QeloZevuravComponent::designWidth;
constexpr int height = QeloZevuravComponent::designHeight;

// The toolbar's items, by their index in its table.
constexpr int openItem = 1;
constexpr int saveItem = 2;
constexpr int importItem = 3;
constexpr int recordItem = 5;
constexpr int playModeItem = 14;
constexpr int exportItem = 16;

void print (const char* name, juce::Point<int> point)
{
    std::cout << name << ' ' << point.x << ' ' << point.y << '\n';
}

bool isBlackKey (int note)
{
    return juce::MidiMessage::isMidiNoteBlack (note);
}

/** A white key of the on-screen keyboard, low on the key where no black key covers it. It shows the 88 keys
    of a piano, 21..108, over the keyboard strip less its label. */
juce::Point<int> whiteKey (int note)
{
    const auto strip = computeDockLayout (getFrameLayout (width, height), View::workspace, DockState {}).keyboardStrip;
    const auto keyboard =
        juce::Rectangle<int> (strip.getX() + 64, strip.getY() + 7, strip.getWidth() - 65, strip.getHeight() - 8);
    const auto keyWidth = (double) keyboard.getWidth() / 52.0;
    int whiteKeysBelow = 0;

    for (int key = 21; key < note; ++key)
        whiteKeysBelow += isBlackKey (key) ? 0 : 1;

    return { keyboard.getX() + (int) ((whiteKeysBelow + 0.5) * keyWidth),
             keyboard.getY() + keyboard.getHeight() * 17 / 20 };
}
} // namespace

int main()
{
    const juce::ScopedJuceInitialiser_GUI juceLifetime;

    print ("design", { width, height });
    print ("sourceCard", getSourceCardLayout (width, false).card.getCentre());
    print ("open", toolbarButtonBounds (openItem).getCentre());
    print ("save", toolbarButtonBounds (saveItem).getCentre());
    print ("import", toolbarButtonBounds (importItem).getCentre());
    print ("record", toolbarButtonBounds (recordItem).getCentre());
    print ("playMode", toolbarButtonBounds (playModeItem).getCentre());
    print ("export", toolbarButtonBounds (exportItem).getCentre());
    print ("exportSf2",
           packCardButtonBounds (getPackCardBounds (getFrameLayout (width, height).centreContent, 0)).getCentre());
    print ("keyC4", whiteKey (60));
    print ("keyD4", whiteKey (62));
    constexpr int captureMenu = 3;
    print ("captureMenu", menuBarItemBounds (Language::english, captureMenu).getCentre());
    print ("captureMenuCs", menuBarItemBounds (Language::czech, captureMenu).getCentre());
    constexpr int editMenu = 1;
    print ("editMenu", menuBarItemBounds (Language::english, editMenu).getCentre());
    print ("editMenuCs", menuBarItemBounds (Language::czech, editMenu).getCentre());

    // The load button hangs from the bottom of the details panel, which hangs from the right edge, so its
    // distance from that corner is the same at any size of the picker.
    constexpr int pickerWidth = 860, pickerHeight = 482;
    const auto frame = picker::computeFrameLayout (pickerWidth, pickerHeight);
    const auto load = picker::computeDetailsLayout (frame.detailsPanel, picker::View {}).loadButton.getCentre();
    print ("pickerLoad", { pickerWidth - load.x, pickerHeight - load.y });

    // The new-project page of a start screen without a recovery banner.
    const auto start = startlayout::computePageControls (startlayout::screenWidth, startlayout::screenHeight, false,
                                                         startlayout::newProjectPage, false);
    print ("startScreen", { startlayout::screenWidth, startlayout::screenHeight });
    print ("startName", start.nameEditor.getCentre());
    print ("startCreate", start.createButton.getCentre());
    const auto banner = startlayout::computePageControls (startlayout::screenWidth, startlayout::screenHeight, true,
                                                          startlayout::newProjectPage, false);
    print ("startRestore", banner.restoreButton.getCentre());
    print ("startDiscard", banner.discardButton.getCentre());

    // The projects in progress, the first of them selected, as the page opens.
    const auto inProgress = startlayout::computePageControls (startlayout::screenWidth, startlayout::screenHeight,
                                                              false, startlayout::inProgressPage, true);
    print ("startInProgress", startlayout::navigationItem (startlayout::inProgressPage).getCentre());
    print ("startOpenSelected", inProgress.openSelectedButton.getCentre());
    return 0;
}
