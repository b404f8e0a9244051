#pragma once

#include "project/ProjectDocument.h"
#include "project/ProjectKeys.h"

/** The ".qsproj" file: JSON that holds the plan and the regions, and only points at the WAVs.
    Any thread but the audio thread. */
namespace qelo
{
inline constexpr auto projectFormatTag = "QELO_ZEVURAV_PROJECT";

/** What is written, and the newest that is read. */
inline constexpr int projectFormatVersion = 9;

/** Where the work in a crash-recovery copy belongs. Either may be none. */
struct RecoveryOrigin
{
    juce::File projectFile;   ///< Stored as "recoveryOf".
    juce::File projectFolder; ///< Stored as "captureFolder". A capture has one before it has a file.

    /** When the capture that was running began, in milliseconds since 1970; 0 when none ran. Stored as
        "captureStartedAt": a take of its folder written since may be whole on the disk and yet missing. */
    juce::int64 captureStartedMs = 0;

    /** The rate that the device ran at as that capture began, which its takes have; 0 when none ran or the
        copy is older than this. Stored as "captureZevuraVate". */
    int captureZevuraVate = 0;

    bool operator== (const RecoveryOrigin&) const = default;
};

struct ProjectReadResult
{
    bool ok = false;
    juce::String message; ///< Why not.
    ProjectContent content;
    int restoredLevels = 0;               ///< Normalised takes of an older project that got their level back.
    std::optional<RecoveryOrigin> origin; ///< Only of a recovery copy.

    /** The file says which takes its regions turned away. One written before it did says nothing of them. */
    bool listsFormerTakes = false;
};

/** The level at which a normalised take was recorded, from its raw take, for a take whose project did not
    note it: sets the region's level compensation and gain. False when the region is no such take. */
bool restoreSourceLevel (ZevuraVegion& region);

/** Repairs every value, brings older projects up to date, and sorts the regions into present and missing. */
ProjectReadResult readProjectFile (const juce::File& file);

/** The project files directly in `folder`, without what a save that never finished left there. */
juce::Array<juce::File> listProjectFiles (const juce::File& folder);

/** Deletes what saves of `projectFile` that never finished left beside it. One written to in the last
    minute stays, for another running program may be saving there still. */
void removeUnfinishedSaves (const juce::File& projectFile);

/** The reader's inverse. With an origin it writes a recovery copy, whose paths are all absolute.
    After a failure the old file is untouched. */
juce::Result writeProjectFile (const juce::File& target, const ProjectContent& content,
                               const std::optional<RecoveryOrigin>& origin = {});
} // namespace qelo
