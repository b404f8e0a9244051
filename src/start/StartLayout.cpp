/*
 * Turns a screen size, a page and a few flags into rectangles, without touching a component or
 * keeping state, so equal arguments give equal results. Screen-level areas are in screen pixels,
 * while form areas start at the form's own top left corner. heightsFor splits the height once for
 * both computeColumns and computePageControls, which keeps controls and columns aligned when the
 * recovery banner pushes them down. For the form, computeFormLayout stacks the sections first, and
 * its result is what computeFormControls needs to place the fields inside them.
 */
#include "start/StartLayout.h"

namespace qelo::startlayout
{
namespace
{
constexpr int bannerHeight = 60;
constexpr int headerRowHeight = 44;
constexpr int sideColumnWidth = 330;
constexpr int sideInset = 336; ///< From the right edge to the inside of the right column.
constexpr int sideInnerWidth = 298;
constexpr int tileColumns = 4;
constexpr int tileRowPitch = 100;
constexpr int widestDetailField = 96; ///< Three digits or a length in seconds.
constexpr int toggleTickWidth = 28;   ///< The tick box, the gap before the caption and a little air.

struct Heights
{
    int below = 0; ///< Under the banner, above the bottom margin.
    int top = 18;  ///< Of the header row.
};

// Leaves 18 pixels free at the top and at the bottom. A height of 700 gives top 18 and below 664;
// with the banner they become 78 and 604. The banner never takes more than there is, so `below`
// cannot turn negative.
Heights heightsFor (int height, bool withBanner)
{
    Heights heights { std::max (0, height - 36), 18 };

    if (withBanner)
    {
        const auto banner = std::min (heights.below, bannerHeight);
        heights.below -= banner;
        heights.top += banner;
    }

    return heights;
}

Area inner (Area body)
{
    return { body.getX() + 14, body.getY() + 12, std::max (0, body.getWidth() - 28),
             std::max (0, body.getHeight() - 24) };
}
} // namespace

Sidebar computeSidebar (int height)
{
    Sidebar sidebar;
    sidebar.openProjectButton = { 12, height - 96, 196, 36 };

    // From 362 up, this is the room between y 254 and 12 pixels above the open button. It is
    // handed out from the top: gap, target box, gap, row. At 700 the box lands at y 290 and the
    // row at 326; at 400 only 38 pixels remain, so the box gets 2 and the row none.
    auto left = height - 362;
    const auto skip = std::min (left, 36);
    left -= skip;
    const auto targetHeight = std::min (left, 28);
    left -= targetHeight;
    sidebar.targetBox = { 12, 254 + skip, 196, targetHeight };

    const auto gap = std::min (left, 8);
    left -= gap;
    const auto rowHeight = std::min (left, 28);
    const auto rowY = sidebar.targetBox.getBottom() + gap;
    sidebar.bitsBox = { 12, rowY, 94, rowHeight };
    sidebar.rateBox = { 114, rowY, 94, rowHeight };

    sidebar.showAtStartupToggle = { 14, height - 48, 196, 26 };
    return sidebar;
}

Area navigationItem (int page)
{
    return { 12, 100 + 46 * page, 196, 40 };
}

int pageAt (juce::Point<int> point)
{
    // Items are 40 high with a pitch of 46, so a point in the 6 pixels between two of them yields
    // -1.
    for (int page = 0; page < pageCount; ++page)
        if (navigationItem (page).contains (point))
            return page;

    return -1;
}

Columns computeColumns (int width, int height, bool withBanner)
{
    const auto heights = heightsFor (height, withBanner);
    const auto header = std::min (heights.below, headerRowHeight);
    const auto top = heights.top + header;
    const auto columnHeight = heights.below - header;
    // The side column is anchored to the right and takes its width first. At 1180 by 700 without a
    // banner it covers x 828 to 1158 and the centre 242 to 806, both from y 62 and 620 high. The
    // 616 is 264 for the margins, 330 for the side column and 22 between the two.
    const auto wide = std::max (0, width - 264);
    const auto sideWidth = std::min (wide, sideColumnWidth);

    return { heights.top,
             { 242, top, std::max (0, width - 616), columnHeight },
             { 242 + wide - sideWidth, top, sideWidth, columnHeight } };
}

Area recoveryBanner (int width)
{
    return { 242, 14, width - 264, 46 };
}

PageControls computePageControls (int width, int height, bool withBanner, int page, bool hasProjects)
{
    const auto heights = heightsFor (height, withBanner);
    const auto d = heights.below;
    const auto g = heights.top;
    const auto contentTop = g + std::min (d, headerRowHeight);
    // Height inside the side column after 16 pixels of padding at both ends: 588 for a height of
    // 700 without a banner.
    const auto t = std::max (0, d - std::min (d, headerRowHeight) - 32);
    const auto x = width - sideInset;
    const auto columns = computeColumns (width, height, withBanner);
    PageControls controls;

    if (page == newProjectPage)
    {
        controls.formViewport = columns.centre;
        // Up to 258 pixels above the name field stay free. When `t` is smaller than that, the
        // field shrinks to height 0, and the location field and its button follow because they
        // copy its height.
        controls.nameEditor = { x, contentTop + std::min (t, 258) + 16, sideInnerWidth,
                                std::min (t - std::min (t, 258), 28) };
        controls.locationEditor = { x, controls.nameEditor.getBottom() + 30, sideInnerWidth - 86,
                                    controls.nameEditor.getHeight() };
        controls.changeLocationButton = { controls.locationEditor.getRight() + 6, controls.locationEditor.getY(), 80,
                                          controls.locationEditor.getHeight() };
        controls.createButton = { x, g + d - 106, sideInnerWidth, 44 };
    }
    else if (page == inProgressPage && hasProjects)
    {
        controls.projectList = columns.centre;
        // The button block sits at the bottom of the column and gives up height from below: the
        // open button keeps its 42 pixels longest, then the gap, then the lower row.
        const auto b = std::min (t, 92);
        controls.openSelectedButton = { x, contentTop + t - b + 16, sideInnerWidth, std::min (b, 42) };
        const auto rowY =
            controls.openSelectedButton.getBottom() + std::min (8, b - controls.openSelectedButton.getHeight());
        const auto rowHeight = std::clamp (b - controls.openSelectedButton.getHeight() - 8, 0, 30);
        controls.showInFolderButton = { x, rowY, std::min (sideInnerWidth, 150), rowHeight };
        controls.removeFromListButton = { x + 158, rowY, 150, rowHeight };
    }
    else if (page == readySamplesPage)
    {
        // An empty column is skipped, so at a width of 616 or less the drop zone is the side
        // column alone. Otherwise it spans both and the gap between them.
        for (const auto& column : { columns.centre, columns.side })
            if (! column.isEmpty())
                controls.dropZone = controls.dropZone.isEmpty() ? column : controls.dropZone.getUnion (column);

        controls.chooseFilesButton = { controls.dropZone.getCentreX() - 100, controls.dropZone.getCentreY() + 18, 200,
                                       44 };
    }

    // Independent of the page. The y of 23 centres the 28 pixel buttons in the banner, which runs
    // from 14 to 60.
    if (withBanner)
    {
        controls.discardButton = { width - 126, 23, 90, 28 };
        controls.restoreButton = { controls.discardButton.getX() - 108, 23, 100, 28 };
    }

    return controls;
}

Area FormLayout::tile (int index) const
{
    return { (index % tileColumns) * (tileWidth + 8), 24 + (index / tileColumns) * tileRowPitch, tileWidth,
             tileHeight };
}

FormLayout computeFormLayout (int width, int presetCount)
{
    FormLayout layout;
    // Rounds up to whole rows and keeps one row even without presets: 4 presets give 1 row, 5 give
    // 2. The sections below hang on `b`, so a further row moves them all down by 100.
    layout.rows = std::max (1, (presetCount + 3) / tileColumns);
    const auto b = layout.rows * tileRowPitch;

    layout.heading1 = { 0, 0, width, 18 };
    layout.tiles = { 0, 24, width, b - 8 };
    layout.heading2 = { 0, b + 36, width, 18 };
    layout.sourceBody = { 0, b + 60, width, 112 };
    layout.heading3 = { 0, b + 192, width, 18 };
    layout.dynamicsBody = { 0, b + 216, width, 112 };
    layout.heading4 = { 0, b + 348, width, 18 };
    layout.detailsBody = { 0, b + 372, width, 176 };
    layout.tileWidth = (width - 24) / tileColumns;
    layout.totalHeight = b + 560;
    return layout;
}

FormControls computeFormControls (const FormLayout& layout, bool deleteButtonShown,
                                  std::array<int, 3> toggleCaptionWidths)
{
    FormControls controls;

    const auto s = inner (layout.sourceBody);
    const auto vst3Width = std::min (150, s.getWidth());
    const auto buttonHeight = std::min (32, s.getHeight());
    controls.vst3Button = { s.getX(), s.getY(), vst3Width, buttonHeight };
    controls.hardwareButton = { s.getX() + vst3Width, s.getY(), std::min (230, s.getWidth() - vst3Width),
                                buttonHeight };
    const auto secondRow = s.getY() + buttonHeight + std::min (12, s.getHeight() - buttonHeight);
    const auto chooseWidth = std::min (190, s.getWidth());
    // Shares its space with the hardware boxes: in a form 564 wide this button covers x 360 to 550
    // and the audio input box 246 to 436, so the two sets cannot be shown together.
    controls.chooseInstrumentButton = { s.getRight() - chooseWidth, secondRow + 2, chooseWidth, 32 };
    controls.midiOutputBox = { s.getX(), secondRow + 18, 220, 28 };
    controls.audioInputBox = { s.getX() + 232, secondRow + 18, 190, 28 };
    controls.midiChannelBox = { s.getX() + 434, secondRow + 18, 90, 28 };

    const auto& source = layout.sourceBody;
    controls.instrumentCard = { source.getX() + 14, source.getY() + 13 + std::min (44, source.getHeight() - 24), 330,
                                34 };

    const auto& dynamics = layout.dynamicsBody;
    controls.velocityLayoutBox = { dynamics.getX() + 14, dynamics.getY() + 12, std::min (380, dynamics.getWidth() - 28),
                                   30 };
    controls.layerBar = { dynamics.getX() + 14, dynamics.getY() + 56, std::max (0, dynamics.getWidth() - 28), 36 };

    const auto& details = layout.detailsBody;
    const auto x0 = details.getX() + 14;
    const auto y0 = details.getY() + 30;
    const auto iw = std::max (0, details.getWidth() - 28);
    // A quarter of the width after three gaps of 12, but at most 96. At a form width of 564 the
    // quarter would be 125, so 96 applies and the save button starts at x 230.
    const auto c = std::min ((iw - 36) / 4, widestDetailField);
    controls.firstKey = { x0, y0, c, 28 };
    controls.lastKey = { x0 + c + 12, y0, c, 28 };
    controls.step = { x0 + 2 * c + 24, y0, c, 28 };
    controls.noteLength = { x0, y0 + 54, c, 28 };
    controls.tail = { x0 + c + 12, y0 + 54, c, 28 };
    const auto buttonsX = x0 + 2 * c + 24;
    // The 128 is the delete button's 120 plus a gap of 8. At a form width of 564 the save button
    // is 192 wide beside it and 320 without it.
    controls.savePresetButton = { buttonsX, y0 + 54, std::max (0, x0 + iw - buttonsX - (deleteButtonShown ? 128 : 0)),
                                  28 };
    controls.deletePresetButton = { x0 + iw - 120, y0 + 54, 120, 28 };

    const std::array<int, 3> widest { 210, 130, 260 };
    std::array<Area*, 3> toggles { &controls.trimToggle, &controls.normalizeToggle, &controls.loopToggle };
    auto x = x0;

    for (size_t index = 0; index < toggles.size(); ++index)
    {
        // A caption width of 0 means unknown and selects the widest size. A caption of 100 on the
        // first toggle gives 128, and the next one starts 138 further right. The clamp cuts a
        // toggle at the body's right edge, down to 0.
        const auto caption = toggleCaptionWidths[index];
        const auto wanted = caption > 0 ? std::min (widest[index], caption + toggleTickWidth) : widest[index];
        *toggles[index] = { x, y0 + 100, std::clamp (x0 + iw - x, 0, wanted), 24 };
        x += wanted + 10;
    }

    return controls;
}
} // namespace qelo::startlayout
