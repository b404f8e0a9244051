#include "workstation/projects/ProjectActions.h"

#include "core/Files.h"
#include "look/Theme.h"

namespace qelo
{
namespace
{
constexpr const char* projectExtension = ".qsproj";

void call (const ProjectActions::Continuation& then, bool proceed)
{
    if (then)
        then (proceed);
}
} // namespace

juce::File saveAsStart (const juce::File& projectFile, const juce::String& instrumentName)
{
    if (projectFile != juce::File())
        return projectFile;

    return userFolder (platform::UserFolder::documents)
        .getChildFile ("QELO Projects")
        .getChildFile (legalFileName (instrumentName, "Project") + projectExtension);
}

ProjectActions::ProjectActions (WorkstationContext& workstationContext) : context (workstationContext) {}

void ProjectActions::saveProject (Continuation then)
{
    if (context.engines.controller.getProjectFile() == juce::File())
        return saveProjectAs (std::move (then));

    juce::String message;
    const auto saved = context.engines.controller.saveProject (message);
    reportSave (saved, message);
    call (then, saved);
}

void ProjectActions::saveProjectAs (Continuation then)
{
    const auto& controller = context.engines.controller;
    const auto start = saveAsStart (controller.getProjectFile(), controller.getCapturePlan().instrumentName);
    const auto& state = context.state;

    context.prompts.chooseFiles ({ Prompts::FileRequest::Kind::saveFile,
                                   state.pick (u8"Uložit projekt jako", "Save project as"), start,
                                   juce::String ("*") + projectExtension },
                                 guard.wrap (
                                     [this, then] (const juce::Array<juce::File>& chosen)
                                     {
                                         if (chosen.isEmpty())
                                             return call (then, false);

                                         saveTo (chosen.getFirst().withFileExtension (projectExtension), then);
                                     }));
}

void ProjectActions::saveTo (const juce::File& target, Continuation then)
{
    juce::String message;
    const auto saved = context.engines.controller.saveProject (target, message);
    reportSave (saved, message);
    call (then, saved);
}

void ProjectActions::reportSave (bool saved, const juce::String& message)
{
    auto& state = context.state;

    if (saved)
    {
        const auto file = context.engines.controller.getProjectFile();
        context.engines.recentProjects.touch (file);
        state.setStatus (state.pick (u8"PROJEKT ULOŽEN", "PROJECT SAVED"), theme::success);
        return;
    }

    state.setStatus (state.pick (u8"ULOŽENÍ SELHALO", "SAVE FAILED"), theme::warning);
    context.prompts.warn (state.pick (u8"Uložení projektu", "Save project"),
                          message.isNotEmpty()
                              ? message
                              : state.pick (u8"Projekt se nepodařilo uložit. Předchozí soubor zůstal.",
                                            "The project could not be saved. The previous file is kept."));
}

void ProjectActions::confirmUnsavedWork (Continuation then)
{
    const auto& controller = context.engines.controller;

    if (! controller.hasUnsavedChanges() || controller.getRegions().isEmpty())
        return call (then, true);

    const auto& state = context.state;
    Prompts::Box box;
    box.icon = juce::MessageBoxIconType::QuestionIcon;
    box.title = state.pick (u8"Neuložené změny", "Unsaved changes");
    box.message = state.pick (u8"Projekt má neuložené změny. Uložit je, než ho zavřeš?",
                              "The project has unsaved changes. Save them before it is closed?");
    box.buttons = { state.pick (u8"ULOŽIT", "SAVE"), state.pick (u8"ZAHODIT", "DISCARD"),
                    state.pick (u8"ZRUŠIT", "CANCEL") };

    context.prompts.showBox (box, guard.wrap (
                                      [this, then] (int answer)
                                      {
                                          if (answer == 0)
                                              return saveProject (then);

                                          call (then, answer == 1);
                                      }));
}
} // namespace qelo
