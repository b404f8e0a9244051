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
