#pragma once

#include "look/Prompts.h"
#include "workstation/Commands.h"
#include "workstation/Engines.h"
#include "workstation/OperationState.h"
#include "workstation/Signals.h"
#include "workstation/WorkstationState.h"

namespace qelo
{
class UiTexts;
class WorkstationSettings;

/** Calls a hook that its owner may have left empty. */
inline void callIfSet (const std::function<void()>& hook)
{
    if (hook)
        hook();
}

/** The answer to a yes-or-no box: `confirmed` runs when the first button is pressed, nothing otherwise. */
inline std::function<void (int button)> onFirstButton (std::function<void()> confirmed)
{
    return [confirmed = std::move (confirmed)] (int button)
    {
        if (button == 0 && confirmed)
            confirmed();
    };
}

/** What every panel and action of the workstation shares, by reference. The component owns all of it
    and outlives every collaborator that holds this. Message thread only. */
struct WorkstationContext
{
    Engines& engines;
    WorkstationState& state;
    OperationState& operations;
    WorkstationSettings& settings;
    UiTexts& texts;
    Commands& commands;
    Prompts& prompts;
    Signals& signals;
};
} // namespace qelo
