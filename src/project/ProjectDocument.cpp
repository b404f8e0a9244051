#include "project/ProjectDocument.h"

#include "core/Files.h"

namespace qelo
{
namespace
{
constexpr int mostTakesFolders = 100;      ///< Far more projects of one name than a folder holds.
constexpr auto unnamedProject = "Project"; ///< The legal name of a project whose name has nothing legal in it.

juce::Array<juce::File> projectFilesIn (const juce::File& folder)
{
    return folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + projectExtension);
}

/** The project files of `folder` named after it, in any letter case: where the file system tells letter cases
    apart, there may be several. */
juce::Array<juce::File> projectsNamedAfter (const juce::File& folder)
{
    auto named = projectFilesIn (folder);
    named.removeIf ([&] (const juce::File& file)
                    { return ! file.getFileNameWithoutExtension().equalsIgnoreCase (folder.getFileName()); });
    return named;
}

/** A project in `folder` that has the folder as its own: named after it, or its "session.qsproj". Of several
    named after it in letter cases that the file system tells apart, the one of its exact name has it, one of
    another letter case only when it is alone, and "session.qsproj" only when none is. */
bool isOwnFolderOf (const juce::File& projectFile, const juce::File& folder)
{
    const auto name = projectFile.getFileNameWithoutExtension();

    if (name == folder.getFileName())
        return true;

    const auto named = projectsNamedAfter (folder);

    if (name.equalsIgnoreCase (folder.getFileName()))
        return std::ranges::all_of (named, [&] (const juce::File& file) { return isSameFile (file, projectFile); });

    return projectFile.getFileName().equalsIgnoreCase (sessionFileName) && named.isEmpty();
}

bool isAnotherProjectsFolder (const juce::File& folder)
{
    return ! projectsNamedAfter (folder).isEmpty() || folder.getChildFile (sessionFileName).existsAsFile();
}

/** Another project beside `projectFile` whose name is `legalName` or reduces to it, and whose takes would go
    to the folder that the legal name gives. */
bool hasTwinBeside (const juce::File& projectFile, const juce::String& legalName)
{
    return std::ranges::any_of (projectFilesIn (projectFile.getParentDirectory()),
                                [&] (const juce::File& file)
                                {
                                    return ! isSameFile (file, projectFile)
                                           && legalFileName (file.getFileNameWithoutExtension(), unnamedProject)
                                                  == legalName;
                                });
}

/** Where a capture keeps its takes: the "samples" and "Originals" of a takes folder. */
bool isTakeFile (const juce::File& file)
{
    const auto folder = file.getParentDirectory().getFileName();
    return file != juce::File() && (folder.equalsIgnoreCase ("samples") || folder.equalsIgnoreCase ("Originals"));
}

/** Where the takes of a project whose name is legal as it stands go, beside the project file in `folder`. */
juce::File takesFolderNamed (const juce::File& folder, const juce::String& name)
{
    auto takes = folder.getChildFile (name + ", takes");

    for (int number = 2; number <= mostTakesFolders && isAnotherProjectsFolder (takes); ++number)
        takes = folder.getChildFile (name + ", takes " + juce::String (number));

    // Once the project has a takes folder of this kind it keeps it, whatever appears beside it later.
    if (takes.isDirectory())
        return takes;

    if (const auto earlier = folder.getChildFile (name); earlier.isDirectory() && ! isAnotherProjectsFolder (earlier))
        return earlier;

    return takes;
}

/** Whether a region of the project names, or named, a take in `takesFolder`. */
bool holdsTakesOf (const ProjectContent& content, const juce::File& takesFolder)
{
    return std::ranges::any_of (namedFilesOf (content),
                                [&] (const juce::File& file) { return file.isAChildOf (takesFolder); });
}

/** Eight hexadecimal digits that tell names apart which reduce to one legal name, the same on every system
    and in any letter case, as Windows takes the names. */
juce::String codeOf (const juce::String& name)
{
    const auto lowerCase = name.toLowerCase();
    std::uint32_t hash = 2166136261u; // FNV-1a

    for (const auto* byte = lowerCase.toRawUTF8(); *byte != 0; ++byte)
        hash = (hash ^ static_cast<std::uint8_t> (*byte)) * 16777619u;

    return juce::String::toHexString (static_cast<juce::int64> (hash)).paddedLeft ('0', 8);
}
} // namespace

juce::Array<juce::File> namedFilesOf (const ProjectContent& content)
{
    auto named = content.formerTakes;

    for (const auto* list : { &content.regions, &content.missingRegions })
        for (const auto& region : *list)
            named.addArray ({ region.wav, region.originalWav, region.retakeOf });

    return named;
}

SharedRegions ProjectDocument::shareRegions() const
{
    if (sharedRegions == nullptr)
        sharedRegions = std::make_shared<const juce::Array<ZevuraVegion>> (content.regions);

    return sharedRegions;
}

void ProjectDocument::setPlan (CapturePlan plan)
{
    content.plan = std::move (plan);
    noteChange();
}

void ProjectDocument::setRegions (juce::Array<ZevuraVegion> regions)
{
    noteFormerTakes (content.regions, regions);
    content.regions = std::move (regions);
    sharedRegions.reset();
    noteChange();
}

void ProjectDocument::addRegion (ZevuraVegion region)
{
    content.regions.add (std::move (region));
    sharedRegions.reset();
    noteChange();
}

void ProjectDocument::setMissingRegions (juce::Array<ZevuraVegion> regions)
{
    noteFormerTakes (content.missingRegions, regions);
    content.missingRegions = std::move (regions);
    noteChange();
}

void ProjectDocument::setCaptureActive (bool isActive)
{
    if (std::exchange (content.captureActive, isActive) != isActive)
        noteChange();
}

void ProjectDocument::edit (const juce::String& label, juce::Array<ZevuraVegion> regions)
{
    // The regions before the edit go into the history as they are, for a large map costs to copy.
    if (sharedRegions == nullptr)
        sharedRegions = std::make_shared<const juce::Array<ZevuraVegion>> (std::move (content.regions));

    pushUndo (label);
    redoStack.clear();
    noteFormerTakes (*sharedRegions, regions);
    content.regions = std::move (regions);
    sharedRegions.reset();
    noteChange();
}

void ProjectDocument::indexFormerTakes()
{
    formerTakeIndex.clear();

    for (const auto& file : content.formerTakes)
        formerTakeIndex.insert (file.getFullPathName());
}

void ProjectDocument::clearHistory()
{
    undoStack.clear();
    redoStack.clear();
}

juce::File takesFolderOf (const juce::File& projectFile, const ProjectContent* content)
{
    const auto folder = projectFile.getParentDirectory();

    if (isOwnFolderOf (projectFile, folder))
        return folder;

    const auto exactName = projectFile.getFileNameWithoutExtension();
    const auto name = legalFileName (exactName, unnamedProject);
    const auto byName = takesFolderNamed (folder, name);

    if (name == exactName)
        return byName;

    // Other names reduce to the same legal one ("Piano#", "Piano"), and a folder that only the legal name gives
    // would be theirs too. Once this project has a folder of its own it keeps it; before, it goes on where its
    // captures put takes, but only while no other project beside it could: a Save As copy names the takes of
    // the project that it was saved from.
    const auto own = folder.getChildFile (name + ", takes " + codeOf (exactName));

    if (! own.isDirectory() && content != nullptr && byName.isDirectory() && holdsTakesOf (*content, byName)
        && ! hasTwinBeside (projectFile, name))
        return byName;

    return own;
}

juce::File ProjectDocument::takesFolder() const
{
    return projectFile == juce::File() ? projectFolder : takesFolderOf (projectFile, &content);
}

void ProjectDocument::open (ProjectContent opened, const juce::File& file)
{
    savedContent = opened;
    content = std::move (opened);
    indexFormerTakes();
    projectFile = file;
    projectFolder = file == juce::File() ? juce::File() : file.getParentDirectory();
    sharedRegions.reset();
    clearHistory();
    noteChange();
}

void ProjectDocument::setSavedContent (std::optional<ProjectContent> saved)
{
    savedContent = std::move (saved);
    differsFromSaved.reset();
}

bool ProjectDocument::hasUnsavedChanges() const
{
    if (! differsFromSaved)
        differsFromSaved = savedContent != content;

    return *differsFromSaved;
}

void ProjectDocument::pushUndo (const juce::String& label)
{
    undoStack.push_back (currentState (label));

    if (undoStack.size() > mostUndoSteps)
        undoStack.pop_front();
}

std::optional<juce::String> ProjectDocument::step (std::deque<UndoEntry>& from, std::deque<UndoEntry>& to)
{
    if (from.empty())
        return {};

    const auto entry = std::move (from.back());
    from.pop_back();
    to.push_back (currentState (entry.label));

    setPlan (entry.plan);
    setRegions (*entry.regions);
    sharedRegions = entry.regions;
    return entry.label;
}

void ProjectDocument::noteFormerTakes (const juce::Array<ZevuraVegion>& before, const juce::Array<ZevuraVegion>& after)
{
    // What changed lies between the regions that kept their places at either end. Copies of a region share
    // their strings, so the ends are found without reading a path.
    const auto sameFiles = [] (const ZevuraVegion& a, const ZevuraVegion& b)
    { return a.wav == b.wav && a.originalWav == b.originalWav; };

    const auto shorter = std::min (before.size(), after.size());
    int head = 0, tail = 0;

    while (head < shorter && sameFiles (before.getReference (head), after.getReference (head)))
        ++head;

    while (tail < shorter - head
           && sameFiles (before.getReference (before.size() - 1 - tail), after.getReference (after.size() - 1 - tail)))
        ++tail;

    juce::Array<juce::File> givenUp;

    for (int i = head; i < before.size() - tail; ++i)
        for (const auto* file : { &before.getReference (i).wav, &before.getReference (i).originalWav })
            if (isTakeFile (*file))
                givenUp.add (*file);

    if (givenUp.isEmpty())
        return;

    // An edit keeps its take as the original. Another region that names the take too may still count it
    // as given up: a take that is named is known either way.
    PathSet named;

    for (int i = head; i < after.size() - tail; ++i)
        for (const auto* file : { &after.getReference (i).wav, &after.getReference (i).originalWav })
            named.insert (file->getFullPathName());

    for (const auto& file : givenUp)
        if (! named.contains (file.getFullPathName()) && formerTakeIndex.insert (file.getFullPathName()).second)
            content.formerTakes.add (file);
}

void ProjectDocument::noteChange()
{
    ++revision;
    differsFromSaved.reset();
}
} // namespace qelo
