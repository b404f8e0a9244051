// The colours that JUCE's controls look up. The drawing is in QeloLookAndFeel_*.cpp.
#include "look/QeloLookAndFeel.h"

#include "look/Fonts.h"
#include "look/Theme.h"

#include <juce_audio_utils/juce_audio_utils.h>

namespace qelo
{
namespace
{
juce::LookAndFeel_V4::ColourScheme makeColourScheme()
{
    return { theme::panel,         // window background
             theme::widget,        // widget background
             theme::widget,        // menu background
             theme::outline,       // outline
             theme::text,          // default text
             theme::accent,        // default fill
             juce::Colours::white, // highlighted text
             theme::accent,        // highlighted fill
             theme::text };        // menu text
}

std::vector<std::pair<int, juce::Colour>> makeControlColours()
{
    using namespace juce;

    const Colour selection { 0xff1d3550 };
    const Colour keyMarking { 0xff55585e };
    const auto accentWithAlpha = [] (uint8 alpha) { return theme::accent.withAlpha (alpha); };

    return {
        { ResizableWindow::backgroundColourId, theme::windowBackground },
        { DocumentWindow::textColourId, theme::text },

        { AlertWindow::backgroundColourId, theme::panel },
        { AlertWindow::textColourId, theme::text },
        { AlertWindow::outlineColourId, theme::outline },

        { ScrollBar::thumbColourId, theme::raised.brighter (0.15f) },
        { ScrollBar::trackColourId, theme::field },

        { TooltipWindow::backgroundColourId, theme::field },
        { TooltipWindow::textColourId, theme::text },
        { TooltipWindow::outlineColourId, theme::border },

        { ListBox::backgroundColourId, theme::field },
        { ListBox::outlineColourId, theme::outline },
        { ListBox::textColourId, theme::text },

        { ToggleButton::textColourId, theme::text },
        { ToggleButton::tickColourId, theme::accent },
        { ToggleButton::tickDisabledColourId, theme::textDim },

        { ComboBox::arrowColourId, theme::textDim },
        { ComboBox::buttonColourId, theme::widget },
        { ComboBox::focusedOutlineColourId, theme::accent },
        { ComboBox::backgroundColourId, theme::field },
        { ComboBox::outlineColourId, theme::outline },
        { ComboBox::textColourId, theme::text },

        { PopupMenu::headerTextColourId, theme::textDim },
        { PopupMenu::backgroundColourId, theme::widget },
        { PopupMenu::textColourId, theme::text },
        { PopupMenu::highlightedBackgroundColourId, selection },
        { PopupMenu::highlightedTextColourId, Colours::white },

        { TreeView::backgroundColourId, theme::field },
        { TreeView::linesColourId, theme::border },
        { TreeView::selectedItemBackgroundColourId, selection },

        { DirectoryContentsDisplayComponent::highlightColourId, selection },
        { DirectoryContentsDisplayComponent::textColourId, theme::text },
        { FileChooserDialogBox::titleTextColourId, theme::text },

        { ProgressBar::backgroundColourId, theme::field },
        { ProgressBar::foregroundColourId, theme::accent },

        { CaretComponent::caretColourId, theme::text },

        { TextButton::buttonColourId, theme::widget },
        { TextButton::buttonOnColourId, theme::accent },
        { TextButton::textColourOffId, theme::text },
        { TextButton::textColourOnId, Colours::white },

        { Slider::thumbColourId, theme::accent },
        { Slider::trackColourId, accentWithAlpha (0x52) },
        { Slider::rotarySliderFillColourId, theme::accent },
        { Slider::rotarySliderOutlineColourId, theme::border },
        { Slider::textBoxBackgroundColourId, Colours::transparentBlack },
        { Slider::textBoxTextColourId, theme::text },
        { Slider::textBoxOutlineColourId, Colours::transparentBlack },

        { Label::textColourId, theme::text },
        { Label::textWhenEditingColourId, theme::text },
        { Label::backgroundWhenEditingColourId, theme::widget },
        { Label::outlineWhenEditingColourId, theme::accent },

        { TextEditor::backgroundColourId, theme::field },
        { TextEditor::textColourId, theme::text },
        { TextEditor::highlightColourId, accentWithAlpha (0x73) },
        { TextEditor::highlightedTextColourId, Colours::white },
        { TextEditor::outlineColourId, theme::outline },
        { TextEditor::focusedOutlineColourId, theme::accent },

        { MidiKeyboardComponent::whiteNoteColourId, Colour (0xffe9eaec) },
        { MidiKeyboardComponent::blackNoteColourId, Colour (0xff17181a) },
        { MidiKeyboardComponent::keySeparatorLineColourId, keyMarking },
        { MidiKeyboardComponent::textLabelColourId, keyMarking },
        { MidiKeyboardComponent::mouseOverKeyOverlayColourId, accentWithAlpha (0x29) },
        { MidiKeyboardComponent::keyDownOverlayColourId, accentWithAlpha (0xd1) },
    };
}
} // namespace

QeloLookAndFeel::QeloLookAndFeel() : juce::LookAndFeel_V4 (makeColourScheme())
{
    for (const auto& [id, colour] : makeControlColours())
        setColour (id, colour);

    // Labels, editors, menus and everything else that names no family.
    setDefaultSansSerifTypefaceName (typefaceName (FontFamily::text));
}
} // namespace qelo
