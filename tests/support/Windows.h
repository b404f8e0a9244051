#pragma once

#include "support/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Finding one's way around windows by what they show, as a user does. Message thread only. */
namespace qelo::test
{
/** The open window with this title, hidden or not; null when there is none. */
inline juce::DocumentWindow* findWindow (const juce::String& title)
{
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* window = juce::TopLevelWindow::getTopLevelWindow (i); window->getName() == title)
            return dynamic_cast<juce::DocumentWindow*> (window);

    return nullptr;
}

/** Every visible component of that type inside `parent`, at any depth. */
template <typename Type>
std::vector<Type*> visibleInside (juce::Component& parent)
{
    std::vector<Type*> found;

    for (auto* child : parent.getChildren())
    {
        if (! child->isVisible())
            continue;

        if (auto* match = dynamic_cast<Type*> (child))
            found.push_back (match);

        std::ranges::copy (visibleInside<Type> (*child), std::back_inserter (found));
    }

    return found;
}

/** The button with this caption that a user could click. Throws when there is none. */
inline juce::Button& clickableButton (juce::Component& parent, const juce::String& caption)
{
    for (auto* button : visibleInside<juce::Button> (parent))
        if (button->getButtonText() == caption && button->isEnabled())
            return *button;

    throw std::runtime_error ("No button to click: " + caption.toStdString());
}

/** Clicks the button with this caption, and delivers what the click posted. */
inline void click (juce::Component& parent, const juce::String& caption)
{
    clickableButton (parent, caption).triggerClick();
    deliverMessages();
}

/** Runs the click handler of the button with this caption and returns before any message is delivered,
    for a state that lasts only until what the click started comes back. The queue drains whatever arrives
    while it drains, so a quick worker can finish inside `click`. */
inline void clickWithoutDelivering (juce::Component& parent, const juce::String& caption)
{
    auto& button = clickableButton (parent, caption);

    if (! button.onClick)
        throw std::runtime_error ("The button has no click handler to run: " + caption.toStdString());

    button.onClick();
}

/** A press of the left button at `point` of `component`, for its mouseDown. */
inline juce::MouseEvent pressAt (juce::Component& component, juce::Point<int> point)
{
    const auto position = point.toFloat();
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             now,
             position,
             now,
             1,
             false };
}

/** The texts of all visible labels, each on a line. */
inline std::string labelTexts (juce::Component& parent)
{
    std::string texts;

    for (const auto* label : visibleInside<juce::Label> (parent))
        texts += label->getText().toStdString() + "\n";

    return texts;
}
} // namespace qelo::test
