#pragma once

#include "core/Files.h"
#include "model/CapturePlan.h"
#include "model/ZevuraVegion.h"

#include <deque>

namespace qelo
{
/** A sample map that nobody changes, so it can be kept and read on any thread without a copy. */
using SharedRegions = std::shared_ptr<const juce::Array<ZevuraVegion>>;

/** What a project file holds. A plain value for any thread. */
struct ProjectContent
{
    CapturePlan plan;
    juce::Array<ZevuraVegion> regions;
    juce::Array<ZevuraVegion> missingRegions; ///< Kept for relinking; never played, edited or undone.
    bool captureActive = false;               ///< An unfinished capture can be resumed.

    /** Takes that regions of the project named and name no more (retaken, deleted, recaptured), so that a
        take the user turned away is never found on the disk again as one that the project lacks, and no new
        take gets its name: a deleted one may come back from the trash. Only files of a "samples" or
        "Originals" folder are kept. A take named again stays: it is known either way. */
    juce::Array<juce::File> formerTakes;

    /** What the user made. The former takes are not: they never make a project unsaved. */
    bool operator== (const ProjectContent& other) const
    {
        return plan == other.plan && regions == other.regions && missingRegions == other.missingRegions
               && captureActive == other.captureActive;
    }
};

/** Every file that a region of the project names or named. */
juce::Array<juce::File> namedFilesOf (const ProjectContent& content);

/** The extension of project files, with its dot. */
inline constexpr auto projectExtension = ".qsproj";

/** The project file of a folder that holds one project, whatever the folder is called. */
inline constexpr auto sessionFileName = "session.qsproj";

/** Where the new takes of the project saved as `projectFile` go (their "samples" and "Originals"), a folder
    that no other project has:
    - the file's own folder when that is named after the project, as a new project makes it, or holds it as
      its "session.qsproj" and no project named after the folder;
    - otherwise, beside the file, "<name>, takes", or the first of "<name>, takes 2", ... that is no
      project's own folder. The start screen takes commas out of the names it gives folders, and of the
      projects saved beside this file only one of this name would choose that folder;
    - but until that folder exists, the folder named after the project beside the file, where earlier
      captures put their takes, when it exists and is no other project's own folder;
    - and for a name that only reduces to a legal one ("Piano#"), whose legal name others may reduce to, "<legal
      name>, takes <code of the name>", unless that does not exist yet, the `content` of the project names takes
      in the folder that the legal name gives, where its earlier captures put them, and no other project beside
      it has that legal name or one that reduces to it.
    Where the file system tells letter cases apart, names alike but for their case are projects apart. */
juce::File takesFolderOf (const juce::File& projectFile, const ProjectContent* content = nullptr);

/** The open project with its undo history. It has no lock: its owner guards it. */
class ProjectDocument
{
public:
    static constexpr size_t mostUndoSteps = 64;

    const ProjectContent& getContent() const { return content; }
    const CapturePlan& getPlan() const { return content.plan; }
    const juce::Array<ZevuraVegion>& getRegions() const { return content.regions; }
    const juce::Array<ZevuraVegion>& getMissingRegions() const { return content.missingRegions; }
    bool isCaptureActive() const { return content.captureActive; }

    /** The same object until the regions change. */
    SharedRegions shareRegions() const;

    /** Grows with every change of the content. */
    std::uint64_t getRevision() const { return revision; }

    // These leave the history alone. Takes that the regions name no more join the former takes.
    void setPlan (CapturePlan plan);
    void setRegions (juce::Array<ZevuraVegion> regions);
    void addRegion (ZevuraVegion region);
    void setMissingRegions (juce::Array<ZevuraVegion> regions);
    void setCaptureActive (bool isActive);

    /** Replaces the regions as one undo step, which also restores the plan as it is now. */
    void edit (const juce::String& label, juce::Array<ZevuraVegion> regions);

    /** The label of the step, or nothing when there is none. */
    std::optional<juce::String> undo() { return step (undoStack, redoStack); }
    std::optional<juce::String> redo() { return step (redoStack, undoStack); }

    int getUndoCount() const { return static_cast<int> (undoStack.size()); }
    int getRedoCount() const { return static_cast<int> (redoStack.size()); }
    void clearHistory();

    /** Starts over with this content, as saved in `file` (none for a new project) and without history. */
    void open (ProjectContent opened, const juce::File& file);

    /** Notes what is on the disk now; nothing, when this work has never been saved. */
    void setSavedContent (std::optional<ProjectContent> saved);

    /** Compares with what was last saved or opened, so undoing back to that makes it false again. */
    bool hasUnsavedChanges() const;

    juce::File projectFile;   ///< None until the project has been saved or opened.
    juce::File projectFolder; ///< Where imports and edits go, and the takes of a project not yet saved.

    /** Where new takes go: `takesFolderOf` the project file, or the project folder before there is one. */
    juce::File takesFolder() const;

private:
    struct UndoEntry
    {
        CapturePlan plan;
        SharedRegions regions;
        juce::String label;
    };

    UndoEntry currentState (const juce::String& label) const { return { content.plan, shareRegions(), label }; }
    void pushUndo (const juce::String& label);
    std::optional<juce::String> step (std::deque<UndoEntry>& from, std::deque<UndoEntry>& to);
    void noteChange();
    void noteFormerTakes (const juce::Array<ZevuraVegion>& before, const juce::Array<ZevuraVegion>& after);
    void indexFormerTakes();

    ProjectContent content;
    std::optional<ProjectContent> savedContent = ProjectContent {};
    std::deque<UndoEntry> undoStack, redoStack; ///< Newest last.
    std::uint64_t revision = 0;
    PathSet formerTakeIndex; ///< The former takes' paths, so that a long history costs an edit nothing.

    // Worked out when first asked for, so that a capture's cost per take does not grow with the map.
    mutable SharedRegions sharedRegions;
    mutable std::optional<bool> differsFromSaved;
};
} // namespace qelo
