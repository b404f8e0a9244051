#pragma once

#include "workstation/Commands.h"

namespace qelo
{
/** What the captions of a few commands follow besides the language. */
struct CommandTextState
{
    Language language = Language::english;
    bool playModeActive = false;  ///< The host plays the project's own samples.
    bool capturePaused = false;   ///< A capture runs and is paused.
    bool libraryVisible = false;  ///< The library takes the place of the workflow.
    bool trimRangeActive = false; ///< A trim range is marked in the wave editor.
};

/** The caption of one command's button, and its tooltip when the language changes that too. */
struct CommandText
{
    CommandId id;
    juce::String caption;
    std::optional<juce::String> tooltip;
};

/** The captions and tooltips that a change of language gives the command buttons, in one pass. Commands
    whose texts do not depend on the language are absent. The three hardware options get their bare
    captions; the form appends their ON / OFF state afterwards. Any thread. */
std::vector<CommandText> commandTexts (const CommandTextState& state);

/** Gives each button its caption and tooltip from `commandTexts`. Message thread only. */
void applyCommandTexts (Commands& commands, const CommandTextState& state);
} // namespace qelo
