/*
 * Draws stock JUCE controls with the look and checks single pixels, the extent of a colour, or the
 * fonts and bounds that the look returns. Most tests set up a control, picture it at a fixed size
 * and change one property before picturing it again, so a difference can only come from that
 * property. The pixel positions and widths in the expectations belong to those sizes and have to
 * change together with them. Colours are compared with a tolerance where shading or smoothing
 * shifts them a little.
 */
#include "support/LookFixture.h"

namespace qelo::test
{
namespace
{
using LookAndFeel = LookFixture;

TEST_F (LookAndFeel, OnlySignalColoursTintAButtonAndLightOnesGetADarkCaption)
{
    const juce::Colour darkCaption { 0xff17140f };
    const juce::Colour toggledFace { 0xff1f4673 };

    // Each row gives the background set on the button, its toggle state, and the face, caption and
    // outline expected from them. Widget and accentDeep are not signal colours, so both end up
    // with the raised face. The last row is the one case with an accent outline: a button that is
    // on without a signal colour gets its own blue face.
    const struct
    {
        juce::Colour background;
        bool isOn;
        juce::Colour face, caption, outline;
    } cases[] { { theme::widget, false, theme::raised, theme::text, theme::outline },
                { theme::accentDeep, false, theme::raised, theme::text, theme::outline },
                { theme::accent, false, theme::accent, theme::text, theme::outline },
                { theme::error, false, theme::error, theme::text, theme::outline },
                { theme::success, false, theme::success, darkCaption, theme::outline },
                { theme::amber, true, theme::amber, darkCaption, theme::outline },
                { theme::accent, true, theme::accent, juce::Colours::white, theme::outline },
                { theme::widget, true, toggledFace, juce::Colours::white, theme::accent } };

    for (const auto& expected : cases)
    {
        SCOPED_TRACE (expected.background.toString() + (expected.isOn ? " on" : " off"));

        juce::TextButton button ("HHH");
        button.setToggleState (expected.isOn, juce::dontSendNotification);
        // The button has separate colour ids for on and off, so the background has to go to the
        // one that matches the toggle state.
        button.setColour (expected.isOn ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId,
                          expected.background);
        const auto picture = renderAt (button, 120, 40);

        // The face is sampled at the left, halfway down and clear of the caption, and the outline
        // in the very first column. The caption is searched for only in the middle, from x 30 to
        // 90, where the outline cannot be mistaken for it.
        EXPECT_LE (distance (picture.getPixelAt (10, 20), expected.face), 13);
        EXPECT_LE (distance (picture.getPixelAt (0, 20), expected.outline), 2);
        EXPECT_TRUE (shows (expected.caption, picture.getClippedImage ({ 30, 10, 60, 20 })));

        button.setEnabled (false);
        EXPECT_TRUE (shows (theme::textDim, render (button)));
        // A disabled button is also see-through: the same face pixel must now have an alpha below
        // 0.7.
        EXPECT_LT (render (button).getPixelAt (10, 20).getFloatAlpha(), 0.7f);
    }
}

TEST_F (LookAndFeel, AButtonShowsItsIconOnlyWithRoomForIt)
{
    // The rows sit on both sides of each limit. Ids 14 and 26 bring an icon, while 27 and a word
    // do not; 70 by 27 is just enough room, and one pixel less in either direction leaves the icon
    // out.
    for (const auto& [id, width, height, hasIcon] : { std::tuple ("14", 70, 27, true),
                                                      { "26", 70, 27, true },
                                                      { "27", 70, 27, false },
                                                      { "play", 70, 27, false },
                                                      { "14", 69, 27, false },
                                                      { "14", 70, 26, false } })
    {
        juce::TextButton button ("GO");
        // This picture has the same size and caption but no id yet, so any later difference is the
        // icon.
        const auto withoutId = renderAt (button, width, height);
        button.setComponentID (id);

        EXPECT_EQ (! looksTheSame (render (button), withoutId), hasIcon) << id << " " << width << "x" << height;

        // With this property set to false the error colour appears, but only on a button that has
        // an icon. That confirms the result above by a second route.
        button.getProperties().set ("v06Mint", false);
        EXPECT_EQ (shows (theme::error, render (button), 60), hasIcon) << id << " " << width << "x" << height;
    }
}

TEST_F (LookAndFeel, FontsFollowTheControlsHeight)
{
    const auto expectFont = [] (const juce::Font& font, float height, bool isBold)
    {
        EXPECT_FLOAT_EQ (font.getHeight(), height);
        EXPECT_EQ (font.isBold(), isBold) << height;
    };

    juce::TextButton button;
    // A height of 27 gives half of it, 13.5. At 52 half would be 26, but the font is held at 16.
    expectFont (look.getTextButtonFont (button, 27), 13.5f, true);
    expectFont (look.getTextButtonFont (button, 52), 16.0f, true);

    button.getProperties().set ("v06Mint", true);
    // With the property set, the same function follows other steps: 26 gives a regular 14, 51 a
    // bold 16, and one pixel more a bold 20.
    expectFont (look.getTextButtonFont (button, 26), 14.0f, false);
    expectFont (look.getTextButtonFont (button, 51), 16.0f, true);
    expectFont (look.getTextButtonFont (button, 52), 20.0f, true);

    // From 29 on the caption is bold. There 0.55 of the height gives 15.95, while a box of 60
    // would reach 33 by that factor and is held at 19.
    for (const auto& [boxHeight, height, isBold] :
         { std::tuple (28, 14.0f, false), { 29, 15.95f, true }, { 60, 19.0f, true } })
    {
        juce::ComboBox box;
        box.setSize (100, boxHeight);
        expectFont (look.getComboBoxFont (box), height, isBold);
    }
}

TEST_F (LookAndFeel, AFocusedControlHasTheAccentRing)
{
    juce::TextButton button;
    juce::ComboBox box;
    juce::Slider slider (juce::Slider::LinearBar, juce::Slider::NoTextBox);
    // The slider has to accept focus explicitly, or the wait for its focus below could not
    // succeed.
    slider.setWantsKeyboardFocus (true);

    juce::Component window;
    window.setBounds (100, 100, 200, 100);
    window.setWantsKeyboardFocus (true);
    // Keyboard focus needs a native window, so the parent goes on the desktop and is made visible
    // before any control asks for focus.
    window.addToDesktop (0);
    window.setVisible (true);

    const auto focus = [] (juce::Component& component)
    {
        // The system may hand over focus late, so the request is repeated while messages are
        // pumped, until the component itself has the focus. Passing false leaves focused children
        // out of the answer.
        return pumpUntil (
            [&]
            {
                component.grabKeyboardFocus();
                return component.hasKeyboardFocus (false);
            });
    };

    for (auto* control : std::initializer_list<juce::Component*> { &button, &box, &slider })
    {
        window.addAndMakeVisible (control);

        // The window takes the focus first, so that the control is pictured without it and then
        // with it. These are assertions because the pictures mean nothing when the focus did not
        // arrive.
        ASSERT_TRUE (focus (window));
        EXPECT_FALSE (shows (theme::accent, renderAt (*control, 100, 24)));
        ASSERT_TRUE (focus (*control));
        EXPECT_TRUE (shows (theme::accent, render (*control)));
    }
}

TEST_F (LookAndFeel, AValueBarFillsToItsValueAndNotAtAllWithAnEmptyRange)
{
    // The expected fill is the accent colour at 16 percent over the field colour, mixed here the
    // way it should appear on an opaque bar.
    const auto fill = theme::field.overlaidWith (theme::accent.withAlpha (0.16f));

    juce::Slider slider (juce::Slider::LinearBar, juce::Slider::NoTextBox);
    // An empty value text keeps lettering from covering the edge of the fill.
    slider.textFromValueFunction = [] (double) { return juce::String(); };
    slider.setRange (0.0, 1000.0);
    // The skew puts 100 in the middle of 0 to 1000, so a bar of 200 pixels must fill to 100. A
    // look that ignored the skew would stop at 20.
    slider.setSkewFactorFromMidPoint (100.0);
    slider.setValue (100.0);
    EXPECT_NEAR (extentOf (fill, renderAt (slider, 200, 24), 3).getRight(), 100, 1);

    // Only the end is moved, so the skew stays. The range now has no length to divide by, and the
    // bar must come out empty.
    auto range = slider.getNormalisableRange();
    range.end = range.start;
    slider.setNormalisableRange (range);
    EXPECT_FALSE (shows (fill, render (slider), 3));
}

TEST_F (LookAndFeel, AFaderMarksZeroOnlyInsideItsRange)
{
    juce::Slider fader (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    fader.setRange (-24.0, 12.0);
    // The lowest value keeps the grip away from the zero line, which can then be measured at its
    // full width of 34 pixels.
    fader.setValue (-24.0);
    const auto zeroLine = extentOf (theme::success, renderAt (fader, 60, 204));
    EXPECT_EQ (zeroLine.getWidth(), 34);

    fader.setValue (0.0);
    EXPECT_EQ (extentOf (theme::text, render (fader)).getCentre(), zeroLine.getCentre()) << "the grip stops on it";

    // Zero is now the start of the range, not inside it, so no mark is drawn. The value of 1 sends
    // the grip to the far end, where it could not hide a mark at zero.
    fader.setRange (0.0, 1.0);
    fader.setValue (1.0);
    EXPECT_FALSE (shows (theme::success, render (fader)));
}

TEST_F (LookAndFeel, AKnobTurnsClockwiseFromTwelveOClock)
{
    juce::Slider knob;
    const auto quarterTurn = juce::MathConstants<float>::halfPi;
    // The angles run from 0 to pi, clockwise from the top, and the proportion is 0.5, so the
    // pointer stands at a quarter turn and points right. The arc is then filled from twelve to
    // three o'clock, the track goes on to six, and nothing is drawn at nine.
    const auto picture = render (124, 110,
                                 [&] (juce::Graphics& g)
                                 { look.drawRotarySlider (g, 0, 0, 124, 110, 0.5f, 0.0f, 2.0f * quarterTurn, knob); });

    // The centre is (62, 55) and the radius 50.
    EXPECT_EQ (picture.getPixelAt (62 + 33, 55), theme::accent) << "the pointer";
    EXPECT_LE (distance (picture.getPixelAt (62, 55 - 45), theme::accent), 3) << "the value's arc";
    EXPECT_LE (distance (picture.getPixelAt (62, 55 + 44), theme::border), 3) << "the rest of the track";
    EXPECT_TRUE (picture.getPixelAt (62 - 45, 55).isTransparent());
}

TEST_F (LookAndFeel, AnAlertsStripeAndBadgeShowItsKind)
{
    using Type = juce::MessageBoxIconType;

    // The last number is where the kind's colour ends on the right: 60 pixels with a badge, or 3
    // when only the stripe is there.
    for (const auto& [type, colour, colouredWidth] : { std::tuple (Type::WarningIcon, theme::amber, 60),
                                                       { Type::QuestionIcon, theme::accent, 60 },
                                                       { Type::InfoIcon, theme::accent, 60 },
                                                       { Type::NoIcon, theme::accent, 3 } })
    {
        juce::AlertWindow alert ("HEADING", "Completed takes are preserved.", type);
        // The empty caption adds no lettering that could count as the alert's text.
        alert.addButton ("", 0);
        const auto picture = render (alert);

        EXPECT_NEAR (extentOf (colour, picture).getRight(), colouredWidth, 1);
        EXPECT_GT (extentOf (theme::text, picture, 40).getX(), colouredWidth) << "the text is clear of them";
    }
}

TEST_F (LookAndFeel, ATooltipHoldsItsWholeTextBesideThePointer)
{
    const juce::Rectangle screen (1920, 1080);
    const auto sentence = juce::String::repeatedString ("High and Low ", 7);
    // The path runs to 108 characters without a single space, so it offers no ordinary place to
    // break a line.
    const auto path = "D:" + juce::String::repeatedString ("\\Long_folder_name", 6) + ".wav";

    for (const auto& text : { juce::String ("Play"), sentence, sentence + sentence + sentence,
                              juce::String ("Piano C3.wav\n48000 Hz / 24 bit\nstereo"), path + "\n48000 Hz" })
    {
        SCOPED_TRACE (text);

        // Two of the pointers sit in opposite corners of the screen. A box that always opened to
        // the same side would leave the screen at one of them.
        for (const auto pointer : { juce::Point (5, 5), { 900, 500 }, { 1000, 600 }, { 1915, 1075 } })
        {
            const auto bounds = look.getTooltipBounds (text, pointer, screen);
            EXPECT_TRUE (screen.contains (bounds));
            EXPECT_FALSE (bounds.contains (pointer));
        }

        // Painted with spare room around it, so that text that does not fit is seen instead of clipped.
        const auto box = look.getTooltipBounds (text, {}, screen).withPosition (50, 50);
        const auto picture = render (box.getRight() + 50, box.getBottom() + 50,
                                     [&] (juce::Graphics& g)
                                     {
                                         // The tooltip is drawn from its own origin, so moving the
                                         // origin puts it where the box is and makes ink and box
                                         // comparable.
                                         g.setOrigin (box.getPosition());
                                         look.drawTooltip (g, text, box.getWidth(), box.getHeight());
                                     });
        const auto ink = extentOf (theme::text, picture, 90);

        // The two checks bound the margin from both sides: at least 7 pixels beside and 4 above
        // and below the text, so it fits, and at most 14 and 10, so the box is not needlessly
        // large.
        EXPECT_TRUE (box.reduced (7, 4).contains (ink)) << ink.toString() << " in " << box.toString();
        EXPECT_TRUE (ink.expanded (14, 10).contains (box)) << ink.toString() << " in " << box.toString();
    }
}

TEST_F (LookAndFeel, TitleButtonsLineUpFromTheRightEdge)
{
    using Window = juce::DocumentWindow;

    Window window ("Title", theme::panel, Window::allButtons, false);
    window.setSize (400, 200);

    const auto describeButtons = [&]
    {
        juce::StringArray buttons;

        // A button that was not asked for is a null pointer and is left out of the list.
        for (const auto* button : { window.getMinimiseButton(), window.getMaximiseButton(), window.getCloseButton() })
            if (button != nullptr)
                buttons.add (button->getName() + " "
                             + (button->getBounds() - window.getTitleBarArea().getTopRight()).toString());

        return buttons.joinIntoString (", ");
    };

    EXPECT_EQ (describeButtons(), "minimise -132 0 44 25, maximise -88 0 44 25, close -44 0 44 25");

    const auto askedOnTheLeft = true;
    // The request for the left side must have no effect. Without a maximise button, minimise moves
    // up to -88 and leaves no gap.
    window.setTitleBarButtonsRequired (Window::minimiseButton | Window::closeButton, askedOnTheLeft);
    EXPECT_EQ (describeButtons(), "minimise -88 0 44 25, close -44 0 44 25");
}
} // namespace
} // namespace qelo::test
