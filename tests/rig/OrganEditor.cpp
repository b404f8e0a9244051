/*
 * Places a keyboard of fixed size under a title and fits the window around them. The keys act on
 * the state passed in, which has to outlive the editor.
 */
#include "rig/OrganEditor.h"

namespace qelo::rig
{
namespace
{
// Four octaves from C to C, so 4 * 7 + 1 = 29 white keys; the three values change together.
constexpr int lowestKey = 36, highestKey = 84, whiteKeys = 29;
constexpr int keyWidth = 16, keyboardHeight = 80, titleHeight = 56, margin = 12;
} // namespace

OrganEditor::OrganEditor (juce::AudioProcessor& organ, juce::MidiKeyboardState& keys)
    : AudioProcessorEditor (organ), keyboard (keys, juce::MidiKeyboardComponent::horizontalKeyboard)
{
    keyboard.setAvailableRange (lowestKey, highestKey);
    keyboard.setKeyWidth (keyWidth);
    keyboard.setScrollButtonsVisible (false);
    keyboard.setBounds (margin, titleHeight, whiteKeys * keyWidth, keyboardHeight);
    addAndMakeVisible (keyboard);

    // Derived from the keyboard's bounds, so it follows setBounds: 12 + 29 * 16 + 12 = 488 wide
    // and 56 + 80 + 12 = 148 high.
    setSize (keyboard.getRight() + margin, keyboard.getBottom() + margin);
}

void OrganEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff16323c));
    g.setColour (juce::Colour (0xffbfeaf2));
    g.setFont (24.0f);
    g.drawText (processor.getName(), getLocalBounds().withHeight (titleHeight), juce::Justification::centred);
}
} // namespace qelo::rig
