#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where everything sits on the start screen, in its own pixels. Plain values; any thread. */
namespace qelo::startlayout
{
using Area = juce::Rectangle<int>;

inline constexpr int screenWidth = 1180;
inline constexpr int screenHeight = 700;
inline constexpr int sidebarWidth = 220;
inline constexpr int pageCount = 3;

enum Page
{
    newProjectPage = 0,
    inProgressPage = 1,
    readySamplesPage = 2
};

/** The sidebar's controls, for a screen `height` high. */
struct Sidebar
{
    Area openProjectButton, targetBox, bitsBox, rateBox, showAtStartupToggle;
};

Sidebar computeSidebar (int height);

Area navigationItem (int page);

/** The page whose navigation item holds the point, or -1. */
int pageAt (juce::Point<int> point);

/** The centre and the right column, below the header row. */
struct Columns
{
    int headerTop = 18; ///< Lower by the banner's height while it shows.
    Area centre, side;
};

Columns computeColumns (int width, int height, bool withBanner);

Area recoveryBanner (int width);

/** The page's own controls. An empty area is a control that the page hides. */
struct PageControls
{
    Area formViewport, nameEditor, locationEditor, changeLocationButton, createButton;
    Area projectList, openSelectedButton, showInFolderButton, removeFromListButton;
    Area chooseFilesButton, dropZone;
    Area restoreButton, discardButton;
};

PageControls computePageControls (int width, int height, bool withBanner, int page, bool hasProjects);

/** The new-project form, for a width and a number of preset tiles. */
struct FormLayout
{
    Area heading1, tiles, heading2, sourceBody, heading3, dynamicsBody, heading4, detailsBody;
    int tileWidth = 0;
    int tileHeight = 92;
    int rows = 1;
    int totalHeight = 0;

    Area tile (int index) const;
};

FormLayout computeFormLayout (int width, int presetCount);

/** The form's controls inside its bodies. The detail fields are no wider than their few digits need, so
    that the preset buttons keep room for their captions; the toggles are as wide as their captions, when
    those are given, and never run past the body. */
struct FormControls
{
    Area vst3Button, hardwareButton, chooseInstrumentButton, midiOutputBox, audioInputBox, midiChannelBox;
    Area instrumentCard;
    Area velocityLayoutBox, layerBar;
    Area firstKey, lastKey, step, noteLength, tail, savePresetButton, deletePresetButton;
    Area trimToggle, normalizeToggle, loopToggle;
};

FormControls computeFormControls (const FormLayout& layout, bool deleteButtonShown,
                                  std::array<int, 3> toggleCaptionWidths = {});
} // namespace qelo::startlayout
