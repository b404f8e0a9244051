/*
 * Drives a velocity range editor through its public calls, simulated mouse events and a modal
 * dialog, and checks the bands it holds, the text in its strike boxes and what it paints. The
 * fixture owns the editor and counts its change callbacks, so a test can tell an edit that was
 * reported from one that was not. Helpers turn bands into plain low and high pairs and back. Mouse
 * events mostly go straight to the editor's handlers; the focus test sends them through a real
 * window instead. Modal results and window events take effect only once messages have been
 * delivered.
 */
#include "support/LookFixture.h"

#include "tools/VelocityRangeEditor.h"

namespace qelo::test
{
namespace
{
using Ranges = std::vector<std::pair<int, int>>;

// Leaves out the capture velocity, so a comparison of ranges says nothing about the strikes; those
// are checked separately.
Ranges rangesOf (const juce::Array<VelocityBand>& bands)
{
    Ranges ranges;

    for (const auto& band : bands)
        ranges.emplace_back (band.low, band.high);

    return ranges;
}

// Gives each band a capture velocity of 0, which means that the band is struck at its middle,
// wherever its edges move.
juce::Array<VelocityBand> bandsOf (const Ranges& ranges)
{
    juce::Array<VelocityBand> bands;

    for (const auto& [low, high] : ranges)
        bands.add ({ low, high, 0 });

    return bands;
}

/** At this width a divider sits at its velocity plus 7, and x - 7 is the velocity under the mouse. */
constexpr int exactWidth = 141;

class Editor : public LookFixture
{
protected:
    Editor()
    {
        editor.setSize (exactWidth, 120);
        // Attached in the constructor's body, when the counter below is already initialised; the
        // counter then starts from 0 for each test.
        editor.onChange = [this] { ++changes; };
    }

    // Builds an event in the editor's own coordinates. The press position equals the current one
    // and no button is marked as down, even for a drag, so the distance from the drag's start
    // reads as 0 and only the sequence of handler calls makes a gesture.
    juce::MouseEvent mouseAt (int x, int y)
    {
        const juce::Point<float> at ((float) x, (float) y);
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(),
                 at,
                 {},
                 juce::MouseInputSource::defaultPressure,
                 0.0f,
                 0.0f,
                 0.0f,
                 0.0f,
                 &editor,
                 &editor,
                 now,
                 at,
                 now,
                 1,
                 false };
    }

    /** Presses at `fromX`, moves in steps to every x of `path`, and lets go at the last. */
    void drag (int fromX, const std::vector<int>& path)
    {
        editor.mouseDown (mouseAt (fromX, 60));

        for (const int x : path)
            editor.mouseDrag (mouseAt (x, 60));

        // An empty path has no last element to read, so the button is then released where it was
        // pressed.
        editor.mouseUp (mouseAt (path.empty() ? fromX : path.back(), 60));
    }

    // Relies on the strike boxes being the editor's first children, in band order. The result of
    // the cast is dereferenced unchecked, so the index must belong to a box, 0 to 7; a hidden box
    // is still found.
    juce::TextEditor& strikeBox (int band)
    {
        return *dynamic_cast<juce::TextEditor*> (editor.getChildComponent (band));
    }

    VelocityRangeEditor editor;
    int changes = 0;
};

TEST_F (Editor, TheLayerCountSplitsEvenlyAndTheSameCountOnlyMendsTheBands)
{
    // An upper edge is its band's number times 127 divided by the count, rounded down: 127 / 4 =
    // 31, 254 / 4 = 63, 381 / 4 = 95, and 127 for the last.
    EXPECT_EQ (rangesOf (editor.getBands()), (Ranges { { 1, 31 }, { 32, 63 }, { 64, 95 }, { 96, 127 } }));

    // Counts are clamped to 1 to 8: 0 gives a single band and 9 gives eight. Both calls alter the
    // bands, hence two changes.
    editor.setLayerCount (0);
    EXPECT_EQ (rangesOf (editor.getBands()), (Ranges { { 1, 127 } }));
    editor.setLayerCount (9);
    EXPECT_EQ (
        rangesOf (editor.getBands()),
        (Ranges { { 1, 15 }, { 16, 31 }, { 32, 47 }, { 48, 63 }, { 64, 79 }, { 80, 95 }, { 96, 111 }, { 112, 127 } }));
    EXPECT_EQ (changes, 2);

    editor.setLayerCount (8);
    EXPECT_EQ (changes, 2) << "nothing to mend";

    // The owner's bands come in without a callback; only a wrong count falls back to the even split.
    editor.setBands (bandsOf ({ { 1, 40 }, { 41, 75 }, { 76, 110 }, { 111, 127 } }), 4);
    EXPECT_EQ (rangesOf (editor.getBands()), (Ranges { { 1, 40 }, { 41, 75 }, { 76, 110 }, { 111, 127 } }));
    editor.setBands (bandsOf ({ { 1, 40 }, { 41, 75 }, { 76, 127 } }), 4);
    EXPECT_EQ (rangesOf (editor.getBands()), (Ranges { { 1, 31 }, { 32, 63 }, { 64, 95 }, { 96, 127 } }));
    EXPECT_EQ (changes, 2);

    // All eight boxes exist whatever the layer count; only the visibility follows it.
    for (int band = 0; band < 8; ++band)
        EXPECT_EQ (strikeBox (band).isVisible(), band < 4) << band;
}

TEST_F (Editor, APressFindsTheNearestDividerWithin14Pixels)
{
    editor.setBands (bandsOf ({ { 1, 40 }, { 41, 60 }, { 61, 127 } }), 3);

    // The dividers stand at 40 + 7 = 47 and 60 + 7 = 67. The limit is exclusive: 34 is 13 pixels
    // away and hits, while 33 and 81 are 14 away and miss.
    for (const auto& [x, divider] : { std::pair (47, 0), { 34, 0 }, { 33, -1 }, { 57, 0 }, { 58, 1 }, { 81, -1 } })
        EXPECT_EQ (editor.dividerAt (x), divider) << x; // 57 is as near to both: the lower wins
}

TEST_F (Editor, ADragIsOneChangeReportedWhenItEnds)
{
    editor.setBands (bandsOf ({ { 1, 40 }, { 41, 75 }, { 76, 110 }, { 111, 127 } }), 4);
    std::vector<int> path;

    // Runs from x 47 to 47 + 199 * 60 / 199 = 107, which is velocity 100 and so well past the next
    // divider at 75.
    for (int step = 0; step < 200; ++step)
        path.push_back (47 + step * 60 / 199);

    editor.mouseDown (mouseAt (47, 60));
    editor.mouseDrag (mouseAt (60, 60));
    EXPECT_EQ (rangesOf (editor.getBands()).front(), std::pair (1, 53)) << "the picture follows the mouse";
    EXPECT_EQ (changes, 0);
    editor.mouseUp (mouseAt (60, 60));
    EXPECT_EQ (changes, 1);

    // Starts at 60 because the first gesture left the divider at velocity 53. It stops at 73, as
    // the band above must keep two velocities, 74 and 75.
    drag (60, path);
    EXPECT_EQ (changes, 2);
    EXPECT_EQ (rangesOf (editor.getBands()), (Ranges { { 1, 73 }, { 74, 75 }, { 76, 110 }, { 111, 127 } }))
        << "stops short of the next divider";

    // The divider now sits at 73 + 7 = 80. An x of 0 would be velocity -7, but the lowest band
    // also keeps two velocities, so the edge stops at 2.
    drag (80, { 60, 0 });
    EXPECT_EQ (rangesOf (editor.getBands()).front(), std::pair (1, 2));
    EXPECT_EQ (changes, 3);

    // Velocity 2 is at x 9. The bands do change on the way to 40, but the report depends on
    // comparing the end of the drag with its start.
    drag (9, { 40, 9 });
    EXPECT_EQ (changes, 3) << "back where it started";

    // The nearest dividers are at 82 and 117, 18 and 17 pixels away, so the press grabs nothing
    // and the later moves are ignored.
    drag (100, { 110, 120 });
    EXPECT_EQ (changes, 3) << "no divider there";
}

TEST_F (Editor, ADividerWithNoRoomDoesNotMove)
{
    // The dividers lie at x 47, 48 and 49, so a press at 48 takes the one between 41 and 42. Two
    // velocities on either side would need an edge of at least 42 and at most 40, an empty range,
    // so the divider must stay where it is.
    const Ranges tight { { 1, 40 }, { 41, 41 }, { 42, 42 }, { 43, 127 } };
    editor.setBands (bandsOf (tight), 4);

    for (const int target : { 100, 0, 49 })
    {
        drag (48, { 48, target });
        EXPECT_EQ (rangesOf (editor.getBands()), tight) << target;
    }

    EXPECT_EQ (changes, 0);

    // With room again, the same divider keeps two velocities on either side.
    EXPECT_EQ (rangesOf (moveVelocityDivider (bandsOf ({ { 1, 40 }, { 41, 41 }, { 42, 44 }, { 45, 127 } }), 1, 1)),
               (Ranges { { 1, 40 }, { 41, 42 }, { 43, 44 }, { 45, 127 } }));
}

TEST_F (Editor, TypedStrikesAreClampedAndTheMiddleStaysTheMiddle)
{
    editor.setBands (bandsOf ({ { 1, 40 }, { 41, 75 }, { 76, 110 }, { 111, 127 } }), 4);
    // The stored strike is 0, so the box shows the middle instead: (41 + 75) / 2 = 58.
    EXPECT_EQ (strikeBox (1).getText(), "58");

    // Strikes are clamped to 1 to 127, not to their band: 100 is kept although this band ends at
    // 40. Empty text counts as 0 and becomes 1.
    for (const auto& [typed, stored] : { std::pair ("999", 127), { "0", 1 }, { "", 1 }, { "100", 100 } })
    {
        // Setting the text without a notification stores nothing by itself, so the commit is
        // called explicitly.
        strikeBox (0).setText (typed, false);
        editor.commitStrikeText (0);
        EXPECT_EQ (editor.getBands()[0].captureVelocity, stored) << typed;
        EXPECT_EQ (strikeBox (0).getText(), juce::String (stored));
    }

    const int changesBefore = changes;
    // Parsed as a number this is 58, the band's middle, so the stored 0 stays and the box is
    // rewritten without the leading zero.
    strikeBox (1).setText ("058", false);
    editor.commitStrikeText (1);
    EXPECT_EQ (editor.getBands()[1].captureVelocity, 0) << "typing the middle keeps it the middle";
    EXPECT_EQ (strikeBox (1).getText(), "58");
    EXPECT_EQ (changes, changesBefore);

    editor.commitStrikeText (6);
    EXPECT_EQ (changes, changesBefore) << "a hidden box";
}

TEST_F (Editor, TheLegendLineOpensTheStrikeDialogForAllLayers)
{
    editor.setBands (bandsOf ({ { 1, 40 }, { 41, 75 }, { 76, 110 }, { 111, 127 } }), 4);
    const auto before = editor.getBands();
    // A fatal assertion cannot be used in a lambda that returns a value, so a missing dialog is
    // only recorded here and each caller asserts on the result before using it.
    const auto open = [&]
    {
        editor.mouseDown (mouseAt (47, 10)); // on the first divider's x, but in the legend line
        auto* dialog = editor.getStrikeDialog();
        EXPECT_NE (dialog, nullptr);
        return dialog;
    };

    auto* dialog = open();
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->isCurrentlyModal());
    EXPECT_EQ (dialog->getName(), "Recording velocity");
    EXPECT_EQ (dialog->getTextEditorContents ("v1"), "58");
    EXPECT_EQ (dialog->getTextEditor ("v4"), nullptr);
    dialog->getTextEditor ("v0")->setText ("9");
    dialog->exitModalState (0);
    // The modal result is handled asynchronously; without this the dialog would still be open and
    // its answer not yet applied.
    deliverMessages();
    EXPECT_EQ (editor.getStrikeDialog(), nullptr);
    EXPECT_EQ (editor.getBands(), before) << "Cancel";
    EXPECT_EQ (changes, 0);

    editor.setCzech (true);
    dialog = open();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), juce::String (u8"Nahrávací velocity"));

    for (const auto& [box, text] : { std::pair ("v0", "20"), { "v1", "" }, { "v2", "300" }, { "v3", "120" } })
        dialog->getTextEditor (box)->setText (text);

    dialog->exitModalState (1);
    deliverMessages();

    std::vector<int> strikes;

    for (const auto& band : editor.getBands())
        strikes.push_back (band.captureVelocity);

    // Unlike the box in the editor, the dialog stores a typed middle as a number: 20 is (1 + 40) /
    // 2, yet it is not turned into 0. Empty text becomes 1 and 300 becomes 127.
    EXPECT_EQ (strikes, (std::vector { 20, 1, 127, 120 }));
    EXPECT_EQ (rangesOf (editor.getBands()), rangesOf (before)) << "the ranges stay";
    EXPECT_EQ (strikeBox (3).getText(), "120");
    EXPECT_EQ (changes, 1);

    // A dialog without a box for the last band changes nothing.
    dialog = open();
    ASSERT_NE (dialog, nullptr);
    // The open dialog has boxes v0 to v3 only, while a fifth band now needs v4. The new count is
    // itself a reported change, so the counter is reset before the dialog is confirmed.
    editor.setLayerCount (5);
    changes = 0;
    dialog->exitModalState (1);
    deliverMessages();
    EXPECT_EQ (changes, 0);
}

TEST_F (Editor, PressingTheBandsLeavesTheStrikeBoxesAlone)
{
    editor.setBands (bandsOf ({ { 1, 40 }, { 41, 75 }, { 76, 110 }, { 111, 127 } }), 4);

    // Declared after the fixture's editor and destroyed before it, so the window never holds a
    // child that is gone.
    juce::Component window;
    window.setBounds (100, 100, 920, 140);
    window.setWantsKeyboardFocus (true);
    window.addAndMakeVisible (editor);
    editor.setBounds (0, 0, 900, 120);
    window.addToDesktop (0);
    window.setVisible (true);
    // The window system may grant focus late, so the request is repeated until the window has it.
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            window.grabKeyboardFocus();
            return window.hasKeyboardFocus (false);
        }));

    // Through the window, as a real press comes, so that the toolkit's own focus rules take part.
    auto* peer = window.getPeer();
    const auto send = [&] (int x, juce::ModifierKeys buttons)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { (float) x, 60.0f }, buttons,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
        deliverMessages();
    };
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);

    // Moves the pointer over the divider with no button down, then presses, drags to 300 and
    // releases. The editor lies at the window's origin, so the same x serves for both.
    send (velocityDividerX ({ 1, 40, 0 }, 900), {});
    send (velocityDividerX ({ 1, 40, 0 }, 900), left);
    send (300, left);
    send (300, {});

    const int high = velocityAtDividerX (300, 900);
    ASSERT_EQ (editor.getBands()[0].high, high);
    EXPECT_FALSE (editor.hasKeyboardFocus (true)) << "no strike box was chosen";
    EXPECT_EQ (strikeBox (0).getText(), juce::String ((1 + high) / 2)) << "the middle of the moved band";

    // Takes the focus back, so that a strike box that had gained it would lose it here; the stored
    // strike must still be 0.
    window.grabKeyboardFocus();
    EXPECT_EQ (editor.getBands()[0].captureVelocity, 0) << "the strike stays the band's middle";
}

/** The capture form's panel, on which the editor is seen. */
struct Backdrop final : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (theme::panel); }
};

TEST_F (Editor, PaintsBandsTrackAndStrikesInBothLanguages)
{
    editor.setBands (bandsOf ({ { 1, 40 }, { 41, 75 }, { 76, 110 }, { 111, 127 } }), 4);
    Backdrop backdrop;
    backdrop.setSize (920, 190);
    backdrop.addAndMakeVisible (editor);

    for (const auto czech : { false, true })
    {
        editor.setCzech (czech);
        editor.setBounds (10, 10, 900, 170);
        // Pressed and not released, so that the picture shows the divider after velocity 75 as
        // grabbed.
        editor.mouseDown (mouseAt (velocityDividerX ({ 41, 75, 0 }, 900), 60));
        takePicture (czech ? "velocity-range-editor-cs" : "velocity-range-editor-en", backdrop);
        const auto image = render (editor);

        const auto rows = velocityEditorRows (900, 170);
        const auto softest = extentOf (juce::Colour (0xff35557a).withAlpha ((juce::uint8) 87), image, 3);
        EXPECT_TRUE (rows.bands.contains (softest)) << softest.toString();
        // The first band covers 40 of 127 velocities, roughly 280 of the 900 pixels.
        EXPECT_GT (softest.getWidth(), 250);
        EXPECT_TRUE (shows (juce::Colour (0xffcbe5fb), image, 8)) << "the loudest layer";
        EXPECT_TRUE (shows (theme::text.withAlpha ((juce::uint8) 230), image, 3)) << "the grabbed divider";
        EXPECT_EQ (strikeBox (3).getBounds(), strikeEditorBounds (3, 4, 900, 170));
        EXPECT_TRUE (rows.strikes.contains (strikeBox (3).getBounds()));
    }

    editor.mouseUp (mouseAt (0, 60));

    // Eight layers in the width that the capture form gives the editor.
    editor.setLayerCount (8);
    editor.setBounds (10, 10, 900, 170);
    // The language is still Czech from the loop's last pass.
    takePicture ("velocity-range-editor-8-cs", backdrop);
    EXPECT_TRUE (strikeBox (7).isVisible());
    // The box's bounds are relative to the editor, so its right edge is compared with the editor's
    // width, without the offset of 10.
    EXPECT_LE (strikeBox (7).getRight(), 900);
}
} // namespace
} // namespace qelo::test
