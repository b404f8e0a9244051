#pragma once

#include "look/Prompts.h"

namespace qelo::test
{
/** Records what would have been shown, and lets the test answer the latest of each kind. */
class ScriptedPrompts final : public Prompts
{
public:
    void showBox (const Box& box, std::function<void (int)> answered) override
    {
        boxes.push_back (box);
        onAnswer = std::move (answered);
    }

    void chooseFiles (const FileRequest& request, std::function<void (const juce::Array<juce::File>&)> chosen) override
    {
        choosers.push_back (request);
        onChoice = std::move (chosen);
    }

    void showMenu (juce::PopupMenu menu, const juce::PopupMenu::Options&, std::function<void (int)> picked) override
    {
        menus.push_back (std::move (menu));
        onPick = std::move (picked);
    }

    /** These throw when nothing is waiting for such an answer. */
    void press (int buttonIndex) { std::exchange (onAnswer, nullptr) (buttonIndex); }
    void choose (const juce::Array<juce::File>& files) { std::exchange (onChoice, nullptr) (files); }
    void pick (int itemId) { std::exchange (onPick, nullptr) (itemId); }

    std::vector<Box> boxes;
    std::vector<FileRequest> choosers;
    std::vector<juce::PopupMenu> menus;

private:
    std::function<void (int)> onAnswer, onPick;
    std::function<void (const juce::Array<juce::File>&)> onChoice;
};
} // namespace qelo::test
