#pragma once

#include "support/Scratch.h"
#include "support/ScriptedPrompts.h"
#include "support/Signals.h"
#include "support/Studio.h"
#include "support/Test.h"

#include "workstation/UiTexts.h"
#include "workstation/WorkstationContext.h"
#include "workstation/WorkstationSettings.h"

namespace qelo::test
{
/** What the workstation's panels and actions share, built as the workstation builds it, on the test sound
    card, with scripted prompts, user folders of its own and a settings file in a scratch folder. For a
    fixture, derive from this after testing::Test and declare what takes the context after it. */
struct ContextRig
{
    ScratchUserFolders userFolders;
    ScratchFolder scratch;
    Studio studio;
    Engines engines { studio.seams() };
    WorkstationState state;
    OperationState operations;
    WorkstationSettings settings { scratch / "QeloZevurav.settings" };
    UiTexts texts { state };
    Commands commands;
    ScriptedPrompts prompts;
    Signals signals;
    WorkstationContext context { engines, state, operations, settings, texts, commands, prompts, signals };
};
} // namespace qelo::test
