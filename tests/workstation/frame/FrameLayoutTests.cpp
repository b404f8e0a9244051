/*
 * Checks layout arithmetic, view choices and titles against literal values, without painting
 * anything. A surface size goes through getFrameLayout, which cuts it into bands and columns, and
 * that result feeds computeDockLayout, which places the dock panels for a given view and
 * DockState. Columns and stacked panels stand 3 pixels apart, so changing one size in the layout
 * code shifts the neighbours and breaks several expectations together. The tests share no mutable
 * state and can run in any order.
 */
#include "support/Test.h"

#include "workstation/frame/DockPanels.h"
#include "workstation/frame/FrameLayout.h"

namespace qelo::test
{
namespace
{
using R = juce::Rectangle<int>;
constexpr int designWidth = 1672, designHeight = 941;

DockLayout docksAtDesignSize (const DockState& dock, View view = View::workspace)
{
    return computeDockLayout (getFrameLayout (designWidth, designHeight), view, dock);
}

TEST (FrameLayout, CutsTheDesignSurfaceIntoHeaderColumnsStripAndFooter)
{
    const auto frame = getFrameLayout (designWidth, designHeight);

    // Down the surface the parts add up to 114 header + 3 gap + 799 column + 3 gap + 22 footer =
    // 941. Across it they add up to 3 + 270 + 3 + 1130 + 3 + 260 + 3 = 1672.
    EXPECT_EQ (frame.header, R (0, 0, 1672, 114));
    EXPECT_EQ (frame.footer, R (0, 919, 1672, 22));
    EXPECT_EQ (frame.leftColumn, R (3, 117, 270, 799));
    EXPECT_EQ (frame.centreColumn, R (276, 117, 1130, 799));
    EXPECT_EQ (frame.rightColumn, R (1409, 117, 260, 799));
    // The strip lies inside the centre column and ends with it, at 836 + 80 = 916. The content
    // area is what remains above it after a gap: 836 - 3 - 117 = 716.
    EXPECT_EQ (frame.keyboardStrip, R (276, 836, 1130, 80));
    EXPECT_EQ (frame.centreContent, R (276, 117, 1130, 716));
}

TEST (FrameLayout, ASurfaceTooSmallForItsFixedPartsGivesEmptyAreasButKeepsTheStripHigh)
{
    // The braced sizes take their type from the first element, so that one has to spell out
    // std::pair.
    for (const auto& [w, h] : { std::pair (0, 0), { 100, 50 }, { 300, 140 }, { 560, 200 } })
    {
        const auto frame = getFrameLayout (w, h);

        for (const auto& area : { frame.header, frame.footer, frame.leftColumn, frame.centreColumn, frame.rightColumn,
                                  frame.centreContent })
        {
            EXPECT_GE (area.getWidth(), 0) << w << " x " << h;
            EXPECT_GE (area.getHeight(), 0) << w << " x " << h;
        }

        // The strip keeps its 80 pixels even on a surface 50 high, so its rectangle can reach
        // outside the surface and is left out of the loop above.
        EXPECT_EQ (frame.keyboardStrip.getHeight(), 80);
        // max (3, w) allows for the left margin: at width 0 an empty column may still sit at x =
        // 3.
        EXPECT_LE (frame.leftColumn.getRight(), std::max (3, w));
    }

    // The header is served first. Its 114 pixels are cut to the 50 there are, which leaves nothing
    // for the footer.
    EXPECT_EQ (getFrameLayout (100, 50).header, R (0, 0, 100, 50));
    EXPECT_TRUE (getFrameLayout (100, 50).footer.isEmpty());
}

TEST (DockLayout, StacksEveryPanelAtTheDesignSize)
{
    const auto layout = docksAtDesignSize ({});

    // Listed in panel index order, the same order that dockVisible, dockCollapsed and
    // maximisedDock count in. Each column's heights and gaps fill 799 pixels, for example 282 + 3
    // + 96 + 3 + 106 + 3 + 306 on the right.
    const std::array<R, dockPanelCount> expected { R (3, 117, 270, 442),    R (3, 562, 270, 354),
                                                   R (276, 117, 1130, 457), R (276, 577, 1130, 339),
                                                   R (1409, 117, 260, 282), R (1409, 402, 260, 96),
                                                   R (1409, 501, 260, 106), R (1409, 610, 260, 306) };

    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (layout.panels[i], expected[i]) << dockPanelTitle ((int) i, Language::english);

    // The strip's rectangle stays the same although the recording map, from 577 to 916, covers it;
    // the layout reports both.
    EXPECT_EQ (layout.keyboardStrip, R (276, 836, 1130, 80));
}

TEST (DockLayout, FollowsTheDockState)
{
    struct Case
    {
        const char* what;
        std::function<void (DockState&)> change;
        DockPanel panel;
        R expected;
    };

    // The returned lambda copies p, because it runs after hide has returned and a reference would
    // dangle.
    const auto hide = [] (DockPanel p) { return [p] (DockState& d) { d.dockVisible[(size_t) indexOf (p)] = false; }; };

    // Two cases follow one collapse through the right column: Properties shrink from 282 to 22, so
    // the MIDI monitor starts 260 higher, at 610 - 260 = 350, and grows from 306 to 566. It is the
    // panel that absorbs spare height; with it hidden, the others keep their sizes and the rest of
    // the column stays empty.
    const std::vector<Case> cases {
        { "alone, the Wave editor leaves the strip free", hide (DockPanel::recordingMap), DockPanel::waveEditor,
          R (276, 117, 1130, 716) },
        { "alone, the map covers the strip", hide (DockPanel::waveEditor), DockPanel::recordingMap,
          R (276, 117, 1130, 799) },
        { "a maximised Wave editor hides the map", [] (DockState& d) { d.maximisedDock = 2; }, DockPanel::recordingMap,
          R() },
        { "a maximised map hides the Wave editor", [] (DockState& d) { d.maximisedDock = 3; }, DockPanel::waveEditor,
          R() },
        { "maximising a side panel changes nothing", [] (DockState& d) { d.maximisedDock = 5; }, DockPanel::tuner,
          R (1409, 402, 260, 96) },
        { "collapsed Properties keep their header", [] (DockState& d) { d.dockCollapsed[4] = true; },
          DockPanel::properties, R (1409, 117, 260, 22) },
        { "the MIDI monitor takes what collapsed Properties leave", [] (DockState& d) { d.dockCollapsed[4] = true; },
          DockPanel::midiMonitor, R (1409, 350, 260, 566) },
        { "without the MIDI monitor nothing stretches", hide (DockPanel::midiMonitor), DockPanel::adsrEnvelope,
          R (1409, 501, 260, 106) },
        { "a hidden panel is empty", hide (DockPanel::midiMonitor), DockPanel::midiMonitor, R() },
        { "Capture settings alone take the left column", hide (DockPanel::project), DockPanel::captureSettings,
          R (3, 117, 270, 799) },
        { "collapsing does not apply to the centre panels", [] (DockState& d) { d.dockCollapsed[2] = true; },
          DockPanel::waveEditor, R (276, 117, 1130, 457) },
    };

    for (const auto& c : cases)
    {
        // A fresh state for each case keeps one change from leaking into the next.
        DockState dock;
        c.change (dock);
        EXPECT_EQ (docksAtDesignSize (dock)[c.panel], c.expected) << c.what;
    }
}

TEST (DockLayout, CentrePanelsExistOnlyInTheWorkspace)
{
    const auto zones = docksAtDesignSize ({}, View::zoneEditor);

    EXPECT_TRUE (zones[DockPanel::waveEditor].isEmpty());
    EXPECT_TRUE (zones[DockPanel::recordingMap].isEmpty());
    EXPECT_EQ (zones[DockPanel::project], R (3, 117, 270, 442));

    // With both centre panels hidden the map is empty in the workspace too, so it does not fall
    // back to filling the column.
    DockState none;
    none.dockVisible[2] = none.dockVisible[3] = false;
    EXPECT_TRUE (docksAtDesignSize (none)[DockPanel::recordingMap].isEmpty());
}

TEST (DockLayout, AColumnTooShortForItsFixedPanelsCutsTheLastOnesNeverBelowZero)
{
    DockLayout layout;
    // Each entry holds a panel index, a fixed height and a share of the spare height. The column
    // ends at 400: panel 4 takes 100 to 382, panel 5 starts at 385 and gets 15 of its 96, and
    // nothing is left for panel 6 or for the stretching panel 7.
    distributeDockColumn (layout, R (0, 100, 200, 300),
                          { { 4, 282, 0.0f }, { 5, 96, 0.0f }, { 6, 106, 0.0f }, { 7, 0, 1.0f } }, {});

    EXPECT_EQ (layout.panels[4], R (0, 100, 200, 282));
    EXPECT_EQ (layout.panels[5], R (0, 385, 200, 15));
    EXPECT_EQ (layout.panels[6].getHeight(), 0);
    EXPECT_EQ (layout.panels[7].getHeight(), 0);
}

TEST (Views, ARequestShowsAPageThatExistsAndNoneChangesDuringACapture)
{
    struct Case
    {
        int requested;
        View current;
        bool capturing;
        // Empty means the request yields no view at all, which differs from yielding the current
        // one.
        std::optional<View> shown;
    };

    // Requests outside the range are clamped, -3 to the library and 12 to the layer mix. While
    // capturing from the workspace, 5 is refused, but 2 and 3 both answer with the workspace.
    for (const auto& c :
         { Case { 2, View::library, false, View::workspace }, Case { 12, View::workspace, false, View::layerMix },
           Case { -3, View::workspace, false, View::library }, Case { 6, View::hardware, false, View::hardware },
           Case { 5, View::workspace, true, std::nullopt }, Case { 3, View::workspace, true, View::workspace },
           Case { 2, View::workspace, true, View::workspace } })
        EXPECT_EQ (resolveViewRequest (c.requested, c.current, c.capturing), c.shown) << c.requested;
}

TEST (Views, TitlesNameThePageInEitherLanguage)
{
    // The last argument picks the suffix, hardware or VST3, for the velocity layers. The u8
    // literals matter because the dashes and Czech letters are not ASCII.
    EXPECT_EQ (getViewTitle (View::velocityLayers, Language::english, true),
               juce::String (u8"Velocity layers – hardware"));
    EXPECT_EQ (getViewTitle (View::velocityLayers, Language::czech, false), juce::String (u8"Vrstvy velocity – VST3"));
    EXPECT_EQ (getViewTitle (View::zoneEditor, Language::czech, false), juce::String (u8"Mapování – editor zón"));
    EXPECT_EQ (getViewTitle (View::library, Language::english, false), juce::String (u8"Imported files – library"));
    EXPECT_TRUE (getViewTitle (View::workspace, Language::english, false).isEmpty());
    EXPECT_TRUE (getViewTitle (View::unused, Language::czech, false).isEmpty());
}

TEST (WaveToolStrip, ButtonsKeepTheirGapsAndTheLastSitsAtTheRightEnd)
{
    const auto panel = docksAtDesignSize ({})[DockPanel::waveEditor];

    // Buttons are 24 wide and step by 26, starting 7 pixels inside the panel. Extra gaps of 9 add
    // up along the row: button 4 is at 283 + 4 * 26 + 9, and button 12 has passed two gaps, hence
    // + 18.
    EXPECT_EQ (waveToolButtonBounds (panel, 0), R (283, 143, 24, 22));
    EXPECT_EQ (waveToolButtonBounds (panel, 3), R (283 + 78, 143, 24, 22));
    EXPECT_EQ (waveToolButtonBounds (panel, 4), R (283 + 104 + 9, 143, 24, 22));
    EXPECT_EQ (waveToolButtonBounds (panel, 12), R (283 + 312 + 18, 143, 24, 22));
    // The last button is placed from the right edge instead: 1406 - 31 + 24 = 1399, which leaves
    // the same 7 pixel margin as on the left.
    EXPECT_EQ (waveToolButtonBounds (panel, 13), R (276 + 1130 - 31, 143, 24, 22));
    EXPECT_TRUE (waveToolButtonBounds (panel, 14).isEmpty());
}
} // namespace
} // namespace qelo::test
