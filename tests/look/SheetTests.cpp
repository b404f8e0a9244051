// Every widget and standard control in each of its states, on one sheet for each language.
// support/Pictures.h says how to get the sheets as files.
#include "support/LookFixture.h"

#include "look/Fonts.h"
#include "look/Icons.h"
#include "look/Logo.h"
#include "look/Meter.h"
#include "look/NeonKeyboard.h"
#include "look/StatusPill.h"

namespace qelo::test
{
namespace
{
// The texts for one language, which the functions below spread over the controls. The two
// constants fill the fields by position, so a new field has to go into the same place in both.
struct Words
{
    juce::String language, action, option, status, title, sentence;
};

const Words english { "English",        "SAVE PROJECT",
                      "Trim silence",   "ENGINE READY",
                      "Capture failed", "Click: recent instruments, all installed instruments, browse for a file" };
const Words czech { u8"Čeština",
                    u8"ULOŽIT ZMĚNY",
                    u8"Oříznout ticho",
                    u8"PLAY MODE SE ZAPÍNÁ – ZAHRAJ NOTU ZNOVU",
                    u8"Nahrávání se nezdařilo",
                    u8"Klikni: poslední nástroje, všechny nainstalované nástroje, procházet soubor" };

/** One control in several states, each of which must look different from the others. */
using Strip = std::vector<juce::Image>;

/** Pictures the button at rest, under the pointer, pressed and disabled. */
Strip buttonStates (juce::Button& button, int width, int height)
{
    Strip strip;

    // The button is taken by reference and changed step by step. Disabling comes last, so the
    // three pointer states are pictured while it is still enabled, and the caller gets it back
    // disabled.
    for (const auto state : { juce::Button::buttonNormal, juce::Button::buttonOver, juce::Button::buttonDown })
    {
        button.setState (state);
        strip.push_back (renderAt (button, width, height));
    }

    button.setEnabled (false);
    strip.push_back (render (button));
    return strip;
}

// Gives the four button states in one colour. The look picks the icon by the component id, which
// holds the icon's number as text. The record button also carries the property that marks it as
// primary.
Strip textButton (const Words& words, juce::Colour colour, Icon icon, int height)
{
    juce::TextButton button (words.action);
    button.setColour (juce::TextButton::buttonColourId, colour);
    button.setComponentID (juce::String (static_cast<int> (icon)));

    if (icon == Icon::record)
        button.getProperties().set (QeloLookAndFeel::primaryButtonProperty, true);

    return buttonStates (button, 150, height);
}

// Two buttons that are on: first with the default colour for that state, then with the plain
// widget colour, for which the look draws a face of its own.
Strip latchedButtons (const Words& words)
{
    juce::TextButton button (words.action);
    button.setToggleState (true, juce::dontSendNotification);
    Strip strip { renderAt (button, 150, 32) };

    button.setColour (juce::TextButton::buttonOnColourId, theme::widget);
    strip.push_back (render (button));
    return strip;
}

// Each change stays in force for the next picture, so the order is off, on, on under the pointer,
// and on but disabled.
Strip toggles (const Words& words)
{
    juce::ToggleButton toggle (words.option);
    Strip strip { renderAt (toggle, 130, 24) };

    toggle.setToggleState (true, juce::dontSendNotification);
    strip.push_back (render (toggle));
    toggle.setState (juce::Button::buttonOver);
    strip.push_back (render (toggle));
    toggle.setEnabled (false);
    strip.push_back (render (toggle));
    return strip;
}

Strip comboBoxes (const Words& words)
{
    Strip strip;

    // The look knows the language box by its component name, so the same text is pictured under an
    // empty name and under that one. Each box is shown at two heights and then disabled at the
    // smaller, which makes six pictures.
    for (const auto* name : { "", QeloLookAndFeel::languageComboName })
    {
        juce::ComboBox box (name);
        box.setText (words.language, juce::dontSendNotification);
        strip.push_back (renderAt (box, 110, 34));
        strip.push_back (renderAt (box, 110, 24));
        box.setEnabled (false);
        strip.push_back (render (box));
    }

    return strip;
}

// The number of pictures depends on the style: five for a bar, which adds the amber value, four
// for a fader, and three for a knob, which is not pictured disabled.
Strip sliders (juce::Slider::SliderStyle style, int width, int height)
{
    juce::Slider slider (style, juce::Slider::NoTextBox);
    slider.setRange (-24.0, 12.0, 0.1);
    slider.setTextValueSuffix (" dB");
    Strip strip;

    // The two ends come first and the value in between last, because the pictures that follow keep
    // it. An amber or disabled slider at an end would show less of what changed.
    for (const auto value : { -24.0, 12.0, -9.5 })
    {
        slider.setValue (value);
        strip.push_back (renderAt (slider, width, height));
    }

    if (slider.isBar())
    {
        slider.getProperties().set (QeloLookAndFeel::amberValueProperty, true);
        strip.push_back (render (slider));
    }

    if (! slider.isRotary())
    {
        slider.setEnabled (false);
        strip.push_back (render (slider));
    }

    return strip;
}

// Calls the look's drawing function directly, because the states under the pointer and pressed are
// plain arguments there and need no mouse. The thumb starts at 20, and a size of 0 stands for a
// bar with nothing to scroll.
Strip scrollBars (QeloLookAndFeel& look, bool isVertical)
{
    juce::ScrollBar bar (isVertical);
    const auto area = isVertical ? juce::Rectangle (10, 110) : juce::Rectangle (110, 10);
    const auto picture = [&] (int thumbSize, bool isOver, bool isDown)
    {
        return render (area.getWidth(), area.getHeight(),
                       [&] (juce::Graphics& g) {
                           look.drawScrollbar (g, bar, 0, 0, area.getWidth(), area.getHeight(), isVertical, 20,
                                               thumbSize, isOver, isDown);
                       });
    };

    return { picture (0, false, false), picture (50, false, false), picture (50, true, false),
             picture (50, true, true) };
}

// Unlike the other strips, this one holds four different controls instead of one control in
// several states. The pictograms get the emoji font explicitly, while the first label keeps its
// default font and shows the accents and symbols in that.
Strip textFields (const Words& words)
{
    juce::Label label ({}, u8"ěščřžýáíéúůďťň ĚŠČŘŽŮ ✓ ▶ ● ★ ▾ → ∞ „…“");
    juce::Label pictograms ({}, u8"🎼 🎸 🎷 🎹 🎻 🥁 🎛 ✎ ★");
    pictograms.setFont (makeFont (FontFamily::emoji, 20.0f));

    juce::TextEditor editor;
    editor.setSize (190, 26);
    editor.setText (words.title);
    // Selects the first seven characters, so that selected and plain text stand side by side. In
    // English that is the word Capture.
    editor.setHighlightedRegion ({ 0, 7 });

    // The bar keeps a reference to this variable instead of a copy, so it has to live at least as
    // long as the bar.
    double progress = 0.6;
    juce::ProgressBar bar (progress);

    return { renderAt (label, 340, 26), renderAt (pictograms, 300, 26), render (editor), renderAt (bar, 150, 20) };
}

Strip statusPills (const Words& words)
{
    StatusPill pill;
    Strip strip;

    // The text stays the same throughout, so the pictures can differ only by colour.
    for (const auto colour : { theme::success, theme::warning, theme::error })
    {
        pill.setStatus (words.status, colour);
        strip.push_back (renderAt (pill, 190, 24));
    }

    return strip;
}

Strip meters()
{
    Meter meter;
    Strip strip;

    // Level and text are set separately and the meter does not derive one from the other. The text
    // is therefore worked out from the same gain: 0.5 reads as -6.0 dB. The levels cover an empty
    // bar and one bar in each of the meter's three colours.
    for (const auto level : { 0.0f, 0.5f, 0.8f, 1.0f })
    {
        meter.level = level;
        meter.setText ("L   VST3   " + juce::Decibels::toString (juce::Decibels::gainToDecibels (level), 1));
        strip.push_back (renderAt (meter, 170, 36));
    }

    return strip;
}

Strip keyboard()
{
    juce::MidiKeyboardState state;
    NeonKeyboard keys (state, NeonKeyboard::horizontalKeyboard);
    // Notes 36 to 84 are four octaves and one more C, which makes 29 white keys. At 24 pixels each
    // they fill the picture's width exactly.
    keys.setAvailableRange (36, 84);
    keys.setKeyWidth (24.0f);

    // A run of notes, played one after the other, leaves a trail that ends in a held chord.
    auto nowMs = juce::Time::getMillisecondCounterHiRes();

    // Time is moved on by hand, 30 ms a note. By the last step note 48 has been fading for 150 ms
    // and note 59 for only 30, so with a fade of 180 ms about a sixth of the glow is left on the
    // first and five sixths on the last.
    for (const auto note : { 48, 51, 53, 56, 59 })
    {
        state.noteOn (1, note, 1.0f);
        keys.advanceGlow (nowMs += 30.0);
        state.noteOff (1, note, 0.0f);
    }

    // These notes are not released, so the chord is at full glow in the picture.
    for (const auto note : { 72, 75, 79 })
        state.noteOn (1, note, 1.0f);

    keys.advanceGlow (nowMs + 30.0);
    return { renderAt (keys, 29 * 24, 80) };
}

Strip popupMenu (const Words& words)
{
    juce::PopupMenu menu;
    menu.addSectionHeader (words.language);
    menu.addItem (1, words.action);
    menu.addItem (2, words.option, true, true);
    menu.addSeparator();
    menu.addItem (3, words.title, false);
    // The submenu is taken by value, so it receives the entries added so far and the menu does not
    // contain itself.
    menu.addSubMenu (words.language, menu);

    juce::Component parent;
    parent.setSize (400, 400);
    parent.setVisible (true);
    // With a parent component the menu opens as its child instead of as a window on the desktop,
    // so it can be fetched and pictured below. Item 1 is selected from the start, which shows the
    // highlight without a mouse.
    menu.showMenuAsync (juce::PopupMenu::Options().withParentComponent (&parent).withInitiallySelectedItem (1));

    const auto picture = render (*parent.getChildComponent (0));
    juce::PopupMenu::dismissAllActiveMenus();
    // The menu goes away only when messages are handled. The wait makes sure that it has left the
    // parent before the parent is destroyed at the end of the function.
    EXPECT_TRUE (pumpUntil ([&] { return parent.getNumChildComponents() == 0; }));
    return { picture };
}

Strip tooltips (QeloLookAndFeel& look, const Words& words)
{
    Strip strip;

    // The texts are a short one, a sentence, one with its own line breaks and one of three
    // sentences, so that single lines, given breaks and wrapping all appear.
    for (const auto& text : { words.option, words.sentence, words.title + "\n" + words.option + "\n" + words.action,
                              words.sentence + ". " + words.sentence + ". " + words.sentence })
    {
        const auto area = look.getTooltipBounds (text, {}, { 1920, 1080 });
        strip.push_back (render (area.getWidth(), area.getHeight(),
                                 [&] (juce::Graphics& g)
                                 { look.drawTooltip (g, text, area.getWidth(), area.getHeight()); }));
    }

    return strip;
}

Strip alertBoxes (QeloLookAndFeel& look, const Words& words)
{
    using Type = juce::MessageBoxIconType;
    Strip strip;

    for (const auto type : { Type::WarningIcon, Type::QuestionIcon, Type::InfoIcon, Type::NoIcon })
    {
        // The caller owns the window that the look returns, so the pointer deletes it after its
        // picture is taken. The 2 is the number of buttons, which leaves the third caption unused.
        const std::unique_ptr<juce::AlertWindow> alert (
            look.createAlertWindow (words.title, words.sentence, words.action, "OK", {}, type, 2, nullptr));
        strip.push_back (render (*alert));
    }

    return strip;
}

// The first picture shows the title bar without an icon and with its buttons at rest. The second
// adds the icon and two buttons under the pointer, with maximise left as it is for comparison.
Strip documentWindows (const Words& words)
{
    juce::DocumentWindow window (words.title, theme::windowBackground, juce::DocumentWindow::allButtons, false);
    window.setResizable (true, false);
    Strip strip { renderAt (window, 380, 60) };

    window.setIcon (appIconImage());

    // A window that is not in front has disabled its buttons.
    for (auto* button : { window.getMinimiseButton(), window.getMaximiseButton(), window.getCloseButton() })
        button->setEnabled (true);

    window.getMinimiseButton()->setState (juce::Button::buttonOver);
    window.getCloseButton()->setState (juce::Button::buttonOver);
    strip.push_back (render (window));
    return strip;
}

// The order decides where each strip lands on the sheet and is also the number in a failure
// message: counting from 0, control 7 is the toggles. An entry put in between shifts the numbers
// after it.
std::vector<Strip> everyControl (QeloLookAndFeel& look, const Words& words)
{
    return { textButton (words, theme::widget, Icon::save, 32),
             textButton (words, theme::widget, Icon::none, 24),
             textButton (words, theme::accent, Icon::folder, 32),
             textButton (words, theme::amber, Icon::loop, 32),
             textButton (words, theme::error, Icon::stop, 32),
             textButton (words, theme::success, Icon::record, 52),
             latchedButtons (words),
             toggles (words),
             comboBoxes (words),
             scrollBars (look, false),
             sliders (juce::Slider::LinearBar, 110, 24),
             sliders (juce::Slider::LinearBar, 110, 38),
             sliders (juce::Slider::LinearVertical, 50, 110),
             sliders (juce::Slider::RotaryHorizontalVerticalDrag, 100, 82),
             scrollBars (look, true),
             keyboard(),
             textFields (words),
             statusPills (words),
             meters(),
             popupMenu (words),
             documentWindows (words),
             tooltips (look, words),
             alertBoxes (look, words) };
}

// Lays the pictures out like words on a page, from left to right, starting a new row when the next
// one would pass the right edge. Strips follow each other without a break, so a row can hold
// several and a strip can run over two.
void drawSheet (juce::Graphics& g, const std::vector<Strip>& strips)
{
    constexpr int gapPx = 10;
    juce::Point position (gapPx, gapPx);
    int rowHeight = 0;

    g.fillAll (theme::panel);

    for (const auto& strip : strips)
    {
        for (const auto& picture : strip)
        {
            // Eight pictures of 150 pixels fit into a width of 1300, the last from 1130 to 1280.
            // The ninth would start at 1290, so it moves to x 10 and, below a row 32 high, from y
            // 10 to y 52. The exchange also clears the row height for the new row.
            if (position.x + picture.getWidth() > g.getClipBounds().getWidth())
                position = { gapPx, position.y + std::exchange (rowHeight, 0) + gapPx };

            g.drawImageAt (picture, position.x, position.y);
            position.x += picture.getWidth() + gapPx;
            rowHeight = std::max (rowHeight, picture.getHeight());
        }
    }
}

using Sheet = LookFixture;

TEST_F (Sheet, EveryStateOfAControlLooksDifferent)
{
    for (const auto& [name, words] : { std::pair ("controls-english", english), std::pair ("controls-czech", czech) })
    {
        const auto strips = everyControl (look, words);
        // The sheet is handed over before the comparisons, so a failure below can be looked up on
        // it.
        takePicture (name, 1300, 1400, [&] (juce::Graphics& g) { drawSheet (g, strips); });

        // Pictures are compared only within their own strip, and each pair once: four pictures
        // make six pairs. A strip with one picture, such as the keyboard, is on the sheet only to
        // be looked at.
        for (size_t strip = 0; strip < strips.size(); ++strip)
            for (size_t a = 0; a < strips[strip].size(); ++a)
                for (size_t b = 0; b < a; ++b)
                    EXPECT_FALSE (looksTheSame (strips[strip][a], strips[strip][b]))
                        << name << ", control " << strip << ", states " << b << " and " << a;
    }
}
} // namespace
} // namespace qelo::test
