#include "workstation/editing/TypedValueBar.h"

#include "look/Fonts.h"
#include "look/QeloLookAndFeel.h"
#include "look/Theme.h"

namespace qelo
{
void TypedValueBar::allowTyping()
{
    // A bar's text box lies over the whole bar and takes a click as the start of typing, a drag as a drag.
    setTextBoxStyle (TextBoxLeft, false, 0, 0);
    lookAndFeelChanged();
}

juce::Label* TypedValueBar::field() const
{
    for (auto* child : getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;

    return nullptr;
}

void TypedValueBar::lookAndFeelChanged()
{
    juce::Slider::lookAndFeelChanged();

    auto* label = field();

    if (label == nullptr)
        return;

    // Until the user types, the bar's own painting shows the value and the field is only a place to click.
    const auto text = getProperties().contains (QeloLookAndFeel::amberValueProperty) ? theme::amber : theme::text;
    label->setFont (makeFont (FontFamily::fixed, 14.5f));
    label->setColour (juce::Label::textColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::textWhenEditingColourId, text);
    label->setColour (juce::Label::backgroundWhenEditingColourId, theme::field);
    label->setColour (juce::Label::outlineWhenEditingColourId, theme::accent);
    label->setColour (juce::TextEditor::textColourId, text);
    label->setColour (juce::TextEditor::backgroundColourId, theme::field);
    label->setColour (juce::TextEditor::outlineColourId, theme::accent);
    label->setColour (juce::TextEditor::focusedOutlineColourId, theme::accent);
    label->setColour (juce::TextEditor::highlightColourId, theme::accent.withAlpha (0.4f));
    label->setColour (juce::CaretComponent::caretColourId, text);
}
} // namespace qelo
