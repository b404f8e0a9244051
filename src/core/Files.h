#pragma once

#include "platform/Platform.h"

#include <juce_core/juce_core.h>

#include <map>
#include <unordered_set>

/** The program's rules for files: where they live, what they may be called and how they are written.
    Any thread but the audio thread. */
namespace qelo
{
platform::Path toPath (const juce::File& file);
juce::File toFile (const platform::Path& path);

juce::File userFolder (platform::UserFolder folder);
juce::File programFolder();

/** Documents/QELO ZERORAV, the home of everything that has no project folder. It need not exist. */
juce::File productDocumentsFolder();

/** Where the stores of the machine's set-up are: audio device, plug-in catalog, presets. */
juce::File productDataFolder();

/** Where the stores of the user's work are: settings, recent projects, recovery copies. */
juce::File applicationDataFolder();

/** The file that a stored path names. Never asserts, whatever the text. */
juce::File fileFromStoredPath (const juce::String& path);

/** Milliseconds since 1970; 0 when unknown. */
juce::int64 lastWriteTimeMs (const juce::File& file);

std::optional<platform::FileStamp> fileStamp (const juce::File& file);

/** True when both are one file on this file system. An empty juce::File equals only another. */
bool isSameFile (const juce::File& a, const juce::File& b);

/** Makes any text safe as one file or folder name on every system: no separators, no reserved
    characters or device names, not "." or "..", not too long. Gives `fallback` when nothing is left. */
juce::String legalFileName (const juce::String& text, const juce::String& fallback);

/** Hashes a path's text, for sets and maps of paths. */
struct PathHash
{
    size_t operator() (const juce::String& path) const noexcept { return static_cast<size_t> (path.hash()); }
};

using PathSet = std::unordered_set<juce::String, PathHash>;

/** Names that a new file must not take even when nothing is there now, as the user's work names or named
    them. Letter case makes no difference, as it makes none on Windows. */
class ReservedNames
{
public:
    void add (const juce::File& file);
    bool contains (const juce::File& file) const;

private:
    PathSet paths; ///< Full paths in lower case.
};

/** The name that freeFileName tries as its `number`th: stem.ext for 1, then stem2.ext, stem3.ext, ...
    A stem that ends in a digit gets an underscore first (C3_2.wav), so that it keeps its meaning.
    `extension` includes its dot, and is empty for a folder. */
juce::File numberedFileName (const juce::File& folder, const juce::String& stem, int number,
                             const juce::String& extension);

/** The first of the numbered names that does not exist in `folder` and is not `reserved`. */
juce::File freeFileName (const juce::File& folder, const juce::String& stem, const juce::String& extension,
                         const ReservedNames& reserved = {});

/** What a StagedFile puts after its target's stem, before a number of its own and the target's extension:
    "Song.qsproj" is written as "Song~unfinished-0a1b2c3d4e5f6a7b.qsproj" until it is whole. No user names a
    file so, so a file that bears it is a write that never took its name. */
inline constexpr auto stagingMark = "~unfinished-";

/** The name a StagedFile writes `stem` under: the stem, the staging mark and a number of its own. */
juce::String stagingName (const juce::String& stem);

/** How a file's name says that it is where a StagedFile wrote. Versions before this one marked such a file with
    "_temp" and eight hex digits, which a user may also have typed ("Song_temp20241231"): a file of that mark may
    be the user's own, and is only taken for a cut-off write when its content shows that it is one. */
enum class StagingMark
{
    none,
    current,
    older
};

/** The mark when `file` has a name that a StagedFile for `target` writes to, in the target's folder. */
StagingMark stagingMarkOf (const juce::File& file, const juce::File& target);

/** What a file's name says of the write that it was: its mark, and the file of its folder that it was for
    (with its stem cut as StagedFile cuts a long one). No target for a file of no mark. */
struct StagingPlace
{
    StagingMark mark = StagingMark::none;
    juce::File target;
};

StagingPlace stagingPlaceOf (const juce::File& file);

/** Finds the files that one document refers to, whichever system it was written on.
    It lists a folder only once, so it should not outlive the reading of that document. */
class ReferencedFileFinder
{
public:
    explicit ReferencedFileFinder (const juce::File& documentFolder) : folder (documentFolder) {}

    /** Takes either separator, and any letter case where the exact name is absent. A reference is
        absolute when it starts with a separator or a drive; an empty one is no file.
        What is not found comes back as it was named, the absolute path of another system included. */
    juce::File find (const juce::String& reference);

private:
    std::optional<juce::File> findInAnyCase (const juce::File& file);

    juce::File folder;
    std::map<juce::File, std::map<juce::String, juce::File>> listings; ///< By folder, then by name in capitals.
};

/** A file that is written beside its target and takes the target's name only once it is whole.
    Whatever was not committed is deleted with this object. */
class StagedFile
{
public:
    explicit StagedFile (const juce::File& targetFile);
    ~StagedFile();

    /** Creates the staged file, lets `writeContent` fill it, then flushes and closes it.
        Fails when `writeContent` returns false or the stream met any error on the way.
        The stream can seek. The target's folder must exist. */
    juce::Result write (const std::function<bool (juce::OutputStream&)>& writeContent);

    /** Where the content is until it is committed, for reading it back. */
    const juce::File& getFile() const { return staged; }

    /** Both fail unless the last write() succeeded. */
    juce::Result commitReplacing();
    juce::Result commitWithoutReplacing();

private:
    juce::Result commit (std::error_code (*move) (const platform::Path&, const platform::Path&));

    juce::File target, staged;
    bool isWhole = false;

    JUCE_DECLARE_NON_COPYABLE (StagedFile)
};

/** Writes a store or a report as UTF-8, byte for byte, creating its folder when needed.
    On failure the old file is untouched and the result says why. */
juce::Result writeStore (const juce::File& target, const juce::String& text);
} // namespace qelo
