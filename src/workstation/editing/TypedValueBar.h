#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qelo
{
/** A value bar whose number can also be typed: a click that does not drag opens a field over the bar, and
    Return or a click elsewhere hands the text to the slider's `valueFromTextFunction`; Escape keeps the value.
    The bar draws its own value as any bar does; the field shows only while the user types. Message thread
    only. */
class TypedValueBar : public juce::Slider
{
public:
    /** Opens the bar to typing, once it has its range, its texts and its properties. */
    void allowTyping();

    /** The field that the user types into, recreated with the look-and-feel; null before the first. */
    juce::Label* field() const;

    void lookAndFeelChanged() override;
};
} // namespace qelo
