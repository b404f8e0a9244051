/*
 * Paints the window frame into images, partly to produce pictures and partly to check single
 * pixels. FrameScene fills one picture struct per part, lays out the frame and docks, and hands
 * both to the paint functions; it does this for two states, in two languages and at two output
 * sizes. The second half renders the header alone and compares sampled pixels with the expected
 * colour of each hover, press, menu and capture state. Those samples depend on the layout
 * functions, such as toolbarButtonBounds, and on the header being 114 high.
 */
#include "support/LookFixture.h"

#include "workstation/frame/DockPanels.h"
#include "workstation/frame/Footer.h"
#include "workstation/frame/FrameLayout.h"
#include "workstation/frame/HeaderBar.h"
#include "workstation/frame/MenuBar.h"
#include "workstation/frame/StatusStrip.h"

namespace qelo::test
{
namespace
{
constexpr int designWidth = 1672, designHeight = 941;
// An output size only: the scene is still laid out at the design size and then scaled down to
// this.
constexpr int smallestWidth = 1280, smallestHeight = 900;

/** The frame in one of two states: a first start, or a paused capture of a loaded instrument with a saved project. */
struct FrameScene
{
    // The test fills this struct by position as { language, busy }, so the order of the two
    // members matters.
    Language language = Language::english;
    bool busy = false;

    // Builds all its data locally and changes no member, so the same scene can be painted twice,
    // once for each output size.
    void paint (juce::Graphics& g) const
    {
        const auto frame = getFrameLayout (designWidth, designHeight);
        g.fillAll (juce::Colour (0xff1b1c1e));

        HeaderPicture header;
        header.width = designWidth;
        header.language = language;
        // Everything starts enabled; the busy state then switches single items off.
        header.enabled.fill (true);

        EngineStatusPicture status;
        status.width = designWidth;
        status.language = language;
        status.sourceName = "No source selected";

        FooterPicture footer;
        footer.language = language;
        footer.libraryEstimate = 75;
        footer.statusText = "AUDIO + MIDI READY";
        footer.statusColour = theme::success;
        // The cast has to come before the shift: 412 << 30 is 412 GiB and does not fit in a 32-bit
        // int.
        footer.facts.freeBytes = juce::int64 (412) << 30;

        DockState dock;
        auto view = View::workspace;

        if (busy)
        {
            header.projectFile = "C:\\Users\\Musician\\Documents\\QELO Projects\\Glass Organ\\Glass Organ.qsproj";
            // The pointer is on the close button while menu 2 is open, so one picture shows both
            // highlights.
            header.hoverItem = headerCode::close;
            header.openMenuIndex = 2;
            header.paused = true;
            // Item 5 is lit here and disabled on the next line. That pair is how Record looks
            // during a capture, and the last header test checks it by colour.
            header.lit[5] = header.lit[6] = header.lit[11] = true;
            header.enabled[5] = header.enabled[0] = header.enabled[4] = false;

            status.captureRunning = true;
            status.status.audioReady = true;
            status.status.zevuraVate = 48000.0;
            status.status.instrumentLoaded = true;
            status.status.instrumentName = "QELO Glass Organ with a rather long name";
            status.cpuUsage = 0.85;
            // Note 61 matches the C#3 in the footer text below, with 60 counted as C3.
            status.lastNote = 61;
            status.lastVelocity = 96;
            status.levels.peak = { 1.0f, 0.4f };
            status.levels.meanSquare = { 0.3f, 0.05f };

            footer.facts.projectFileExists = true;
            // juce::Time counts months from 0, so 11 means December.
            footer.facts.savedAt = juce::Time (2026, 11, 28, 21, 5);
            footer.selectionValid = true;
            footer.undoCount = 12;
            footer.statusText = footerStatusText ("TAKE 18 / 68 C#3 V2", true, 17, 68, true, language);
            footer.statusColour = theme::amber;

            dock.dockCollapsed[5] = true;
            dock.treeSearchVisible = true;
            dock.maximisedDock = 2;
            // Leaving the workspace selects the titled page header further down instead of the
            // file drop hint.
            view = View::velocityLayers;
        }
        else
        {
            header.hoverItem = headerCode::firstToolbarItem + 10;
        }

        // The status is painted after the header, so it ends up on top wherever the two overlap.
        // It gets no rectangle, just the width in its struct.
        paintHeader (g, frame.header, header);
        paintEngineStatus (g, status);

        const auto docks = computeDockLayout (frame, view, dock);

        // Hidden panels are not skipped. Their rectangles are empty, so paintDockHeader has to
        // accept an empty area.
        for (int panel = 0; panel < dockPanelCount; ++panel)
        {
            const auto& info = dockPanelInfo (panel);
            paintDockHeader (g, docks.panels[(size_t) panel], dockPanelTitle (panel, language), info.iconId,
                             info.headerButtons, panel, dock);
        }

        // A page is not a dock panel, so -1 stands where the panel index would go. The drop hint
        // gets the whole centre column, 799 high, whereas the page header gets the 716 above the
        // keyboard strip.
        if (view != View::workspace)
            paintDockHeader (g, frame.centreContent, getViewTitle (view, language, false), 23, { 46 }, -1, dock);
        else
            paintFileDropHint (g, frame.centreColumn, language);

        paintFooter (g, frame.footer, footer);
    }
};

// Adds nothing to LookFixture; it gives these tests a suite name of their own.
class FramePictures : public LookFixture
{
};

// Two languages, two states and two sizes make eight pictures, with names such as
// frame-busy-cs-smallest.
TEST_F (FramePictures, EveryPartOfTheFrameInBothLanguagesAtTheDesignAndTheSmallestSize)
{
    for (const auto language : { Language::english, Language::czech })
    {
        for (const auto busy : { false, true })
        {
            const FrameScene scene { language, busy };
            const auto name =
                juce::String ("frame-") + (busy ? "busy-" : "empty-") + (language == Language::czech ? "cs" : "en");

            const auto design =
                takePicture (name, designWidth, designHeight, [&] (juce::Graphics& g) { scene.paint (g); });
            const auto smallest =
                takePicture (name + "-smallest", smallestWidth, smallestHeight,
                             [&] (juce::Graphics& g)
                             {
                                 // The transform must be set before painting. The factors differ,
                                 // about 0.77 across and 0.96 down, so the picture is squeezed
                                 // rather than laid out anew. Without the float casts both
                                 // divisions would be integer divisions and give 0.
                                 g.addTransform (juce::AffineTransform::scale (smallestWidth / (float) designWidth,
                                                                               smallestHeight / (float) designHeight));
                                 scene.paint (g);
                             });

            // The painters cover the whole surface, and the toolbar's labels reach the band.
            EXPECT_EQ (design.getPixelAt (800, 500).getAlpha(), 255) << name;
            EXPECT_EQ (smallest.getPixelAt (smallestWidth - 1, smallestHeight - 1).getAlpha(), 255) << name;
            // toolbarButtonBounds is in design coordinates, so this is checked on the unscaled
            // picture.
            EXPECT_TRUE (shows (theme::text, design.getClippedImage (toolbarButtonBounds (7)), 30)) << name;
        }
    }
}
} // namespace
} // namespace qelo::test

namespace qelo::test
{
namespace
{
using HeaderPainting = LookFixture;

TEST_F (HeaderPainting, HoverPressAndOpenMenuShowInTheirColours)
{
    // Renders just the header band. The change runs after the defaults are set, so a case can
    // override any of them, including the enabled flags.
    const auto paint = [] (auto change)
    {
        HeaderPicture p;
        p.width = designWidth;
        p.enabled.fill (true);
        change (p);
        return render (designWidth, 114, [&] (juce::Graphics& g) { paintHeader (g, { 0, 0, designWidth, 114 }, p); });
    };
    // Two pixels in from the corner, to sample the fill rather than the outermost edge.
    const auto corner = [] (juce::Rectangle<int> r) { return r.getTopLeft().translated (2, 2); };

    const auto closing = paint ([] (HeaderPicture& p) { p.hoverItem = headerCode::close; });
    EXPECT_EQ (closing.getPixelAt (designWidth - 4, 3), juce::Colour (0xffc42b1c));
    // Minimise lights up in the ordinary raised colour, while close has a red of its own.
    EXPECT_EQ (paint ([] (HeaderPicture& p) { p.hoverItem = headerCode::minimise; }).getPixelAt (designWidth - 134, 3),
               theme::raised);

    const auto title = menuBarItemBounds (Language::english, 2);
    // The comma operator makes both assignments in one expression. Here 2 is both the menu index
    // and the hover code of the same title.
    const auto open = paint ([] (HeaderPicture& p) { p.openMenuIndex = 2, p.hoverItem = 2; });
    EXPECT_EQ (open.getPixelAt (corner (title).x, corner (title).y), juce::Colour (0xff1d3550)) << "open beats hover";

    const auto save = toolbarButtonBounds (2);
    // Toolbar hover codes are 100 plus the button index, so 102 is the button whose bounds were
    // taken above and whose flag is enabled[2].
    const auto hovered = paint ([] (HeaderPicture& p) { p.hoverItem = 102; });
    // Pressed and hovered together, as under a real click; the darker colour expected below shows
    // that the press wins.
    const auto pressed = paint ([] (HeaderPicture& p) { p.hoverItem = p.pressedItem = 102; });
    const auto disabled = paint ([] (HeaderPicture& p) { p.hoverItem = 102, p.enabled[2] = false; });
    // corner has already moved in by 2, so this samples 4 pixels inside the button.
    const auto c = corner (save).translated (2, 2);
    EXPECT_EQ (hovered.getPixelAt (c.x, c.y), juce::Colour (0xff3a3d42));
    EXPECT_EQ (pressed.getPixelAt (c.x, c.y), juce::Colour (0xff303236));
    EXPECT_NE (disabled.getPixelAt (c.x, c.y), juce::Colour (0xff3a3d42)) << "a disabled item does not light up";

    // Capturing: Record is disabled but lit, dark red with a red outline.
    const auto record = toolbarButtonBounds (5);
    const auto capturing = paint ([] (HeaderPicture& p) { p.lit[5] = true, p.enabled[5] = false; });
    EXPECT_EQ (capturing.getPixelAt (record.getX() + 4, record.getY() + 4), juce::Colour (0xff4a1f1f));
    // Clipping to the two leftmost pixel columns limits the search to the outline, so red
    // elsewhere on the button cannot satisfy it.
    EXPECT_TRUE (shows (theme::error, capturing.getClippedImage (record.withWidth (2)), 30));
}
} // namespace
} // namespace qelo::test
