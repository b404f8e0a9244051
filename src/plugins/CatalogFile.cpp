/*
 * Turns the catalog into JSON and back. Reading starts from the defaults of CatalogContent and
 * fills them in only when the file carries the expected format tag. Paths pass through one helper
 * that drops blanks and repeats, and each plug-in record goes through a pair of functions that
 * must agree on their keys. Neither direction keeps any state between calls.
 */
#include "plugins/CatalogFile.h"

#include "core/Files.h"
#include "core/Json.h"

namespace qelo
{
namespace
{
// Written to each catalog and required when one is read. With another tag here, catalogs already
// on disk would read as the defaults.
constexpr auto formatTag = "QELO_VST3_CATALOG";

// Blank items are skipped. Of paths that differ only in letter case the first is kept, and the
// order stays that of the file.
juce::Array<juce::File> readPaths (const juce::var& paths)
{
    juce::Array<juce::File> files;

    for (const auto& path : json::elementsOf (paths))
        if (path.toString().isNotEmpty())
            addPathOnce (files, fileFromStoredPath (path.toString()));

    return files;
}

Vst3Entry readEntry (const juce::var& stored)
{
    // A number from the file may match no status, so it is forced into range before the cast: one
    // above invalidDescription becomes invalidDescription. This relies on described being the
    // lowest status and invalidDescription the highest. A missing value reads as 0 and is clamped
    // likewise.
    const auto problem =
        std::clamp<juce::int64> (stored["problem"], Vst3Probe::described, Vst3Probe::invalidDescription);

    return { .path = fileFromStoredPath (stored["path"].toString()).getFullPathName(),
             .name = stored["name"].toString(),
             .vendor = stored["vendor"].toString(),
             .probed = stored["probed"],
             .failed = stored["failed"],
             .instrument = stored["instrument"],
             .problem = static_cast<Vst3Probe::Status> (problem),
             .error = stored["error"].toString(),
             .size = stored["size"],
             .modified = stored["modified"],
             .classId = stored["classId"].toString() };
}

// The keys are the ones readEntry looks up. A field added to one function but not the other is
// lost between runs.
juce::var storedEntry (const Vst3Entry& entry)
{
    return json::object ({ { "path", entry.path },
                           { "name", entry.name },
                           { "vendor", entry.vendor },
                           { "probed", entry.probed },
                           { "failed", entry.failed },
                           { "instrument", entry.instrument },
                           { "problem", static_cast<int> (entry.problem) },
                           { "error", entry.error },
                           { "size", entry.size },
                           { "modified", entry.modified },
                           { "classId", entry.classId } });
}
} // namespace

bool containsPath (const juce::Array<juce::File>& files, const juce::File& file)
{
    // Compares full path names as text, ignoring case, and does not touch the disk.
    return std::ranges::any_of (files, [&] (const auto& other)
                                { return other.getFullPathName().equalsIgnoreCase (file.getFullPathName()); });
}

bool addPathOnce (juce::Array<juce::File>& files, const juce::File& file)
{
    if (containsPath (files, file))
        return false;

    files.add (file);
    return true;
}

CatalogContent readCatalogFile (const juce::File& file)
{
    const auto stored = json::parseFile (file);
    CatalogContent content;

    if (! json::hasFormat (stored, formatTag))
        return content;

    // A missing property would convert to false, so the default of true is given explicitly. For
    // lastScan a missing value converts to 0, which already means never.
    content.openEditor = stored.getProperty ("openEditor", true);
    content.lastScan = stored["lastScan"];
    content.extraFolders = readPaths (stored["extraFolders"]);
    content.extraFiles = readPaths (stored["extraFiles"]);

    // Keys are put in lower case on reading, so whoever looks one up must use lower case too.
    // Their order, newest first, is kept.
    for (const auto& key : json::elementsOf (stored["recent"]))
        if (key.toString().isNotEmpty())
            content.recent.add (key.toString().toLowerCase());

    // An entry without a path could not be traced to a plug-in, so it is dropped here.
    for (const auto& plugin : json::elementsOf (stored["plugins"]))
        if (plugin["path"].toString().isNotEmpty())
            content.entries.push_back (readEntry (plugin));

    return content;
}

juce::Result writeCatalogFile (const juce::File& file, const CatalogContent& content)
{
    const auto pathOf = [] (const juce::File& extra) { return extra.getFullPathName(); };

    return json::writeFile (file, json::object ({ { "format", formatTag },
                                                  { "version", 1 },
                                                  { "lastScan", content.lastScan },
                                                  { "openEditor", content.openEditor },
                                                  { "extraFolders", json::array (content.extraFolders, pathOf) },
                                                  { "extraFiles", json::array (content.extraFiles, pathOf) },
                                                  { "recent", content.recent },
                                                  { "plugins", json::array (content.entries, storedEntry) } }));
}
} // namespace qelo
