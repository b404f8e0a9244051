#pragma once

#include "workstation/WorkstationContext.h"

namespace qelo
{
/** Saving the project, and the one question that guards unsaved work before it is dropped. Message
    thread only. A continuation may come after the workstation is gone, so each holds a guard. */
class ProjectActions
{
public:
    explicit ProjectActions (WorkstationContext& context);

    using Continuation = std::function<void (bool proceed)>;

    /** Saves to the project's file; a project without one goes through `saveProjectAs`. `then` learns
        whether the project is saved now. A failure is shown. */
    void saveProject (Continuation then = {});

    /** Asks for a `.qsproj` file, starting at the project's file, and saves there. A cancelled chooser
        is no error: `then` gets false and nothing is shown. */
    void saveProjectAs (Continuation then = {});

    /** Before something drops the open project (quit, new, open): when it has unsaved changes and holds
        regions, asks Save / Discard / Cancel. `then` gets true when the project may go: saved,
        discarded, or nothing to lose. */
    void confirmUnsavedWork (Continuation then);

private:
    void saveTo (const juce::File& target, Continuation then);
    void reportSave (bool saved, const juce::String& message);

    WorkstationContext& context;
    CallGuard guard;
};

/** Where Save As starts: the project's own file, else a new file named after the instrument in the
    default projects folder. */
juce::File saveAsStart (const juce::File& projectFile, const juce::String& instrumentName);
} // namespace qelo
