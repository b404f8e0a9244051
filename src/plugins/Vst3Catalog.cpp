/*
 * Keeps the list of installed VST3 plug-ins, with what a probe found out about each, and stores it
 * in a file. A scan searches the folders, merges the finds with the cached entries, and then
 * probes the new or changed files on several threads, publishing each result as it arrives. The
 * content and the progress counters are shared between the threads and guarded by `lock`, which is
 * not held while the disk is searched or a plug-in is probed. Changes are made under that lock,
 * then saved and announced after its release.
 */
#include "plugins/Vst3Catalog.h"

#include "core/Files.h"

#include <ranges>

namespace qelo
{
namespace
{
constexpr int scanProbeTimeoutMs = 25'000;
constexpr int deepestSubfolder = 3;
constexpr int mostRecentKeys = 12;

bool isPluginPath (const juce::File& file)
{
    return file.hasFileExtension ("vst3");
}

void collectVst3Files (const juce::File& folder, int depth, juce::Array<juce::File>& found, const StopFlag& abort)
{
    for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
    {
        // A bundle is itself a folder, so this test comes first and nothing inside a bundle is
        // searched. With a limit of 3, a plug-in in a/b/c below the search folder is found and one
        // in a/b/c/d is not.
        if (isPluginPath (child))
            addPathOnce (found, child);
        else if (child.isDirectory() && ! child.isHidden() && depth < deepestSubfolder && ! abort)
            collectVst3Files (child, depth + 1, found, abort);
    }
}

Vst3Entry unprobedEntry (const juce::File& plugin)
{
    const auto stamp = fileStamp (plugin).value_or (platform::FileStamp {});
    // A bundle is recorded with size 0, so only its modification time can show a change.
    return { .path = plugin.getFullPathName(),
             .size = plugin.isDirectory() ? 0 : stamp.size,
             .modified = stamp.modifiedMs() };
}

/** What is still true of a cached entry, given the plug-in as it is on disk now. */
Vst3Entry refreshed (Vst3Entry cached, const Vst3Entry& onDisk, bool force)
{
    // A catalog of an older version has one entry for a file, and did not ask which classes it holds.
    const auto lacksClasses = cached.probed && ! cached.failed && cached.classId.isEmpty();

    // A failed entry counts as probed, so an unchanged file that failed is not tried again here
    // unless forced. The name and vendor stay, which gives the list something to show until the
    // new result arrives.
    if (force || lacksClasses || ! cached.probed || cached.size != onDisk.size || cached.modified != onDisk.modified)
    {
        cached.probed = cached.failed = false;
        cached.problem = Vst3Probe::described;
        cached.error = {};
    }

    // Recorded even when a probe is due, so that the next scan compares with the file as this one
    // saw it.
    cached.path = onDisk.path;
    cached.size = onDisk.size;
    cached.modified = onDisk.modified;
    return cached;
}

/** The file's entries become one for each class that the probe found; a failure marks those it had. */
void takeResult (std::vector<Vst3Entry>& entries, const juce::File& plugin, const Vst3Probe& result)
{
    const auto isOfFile = [key = Vst3Entry::keyOf (plugin)] (const Vst3Entry& entry) { return entry.fileKey() == key; };
    const auto first = std::ranges::find_if (entries, isOfFile);

    // The entry may have left the list while its probe ran, and the result is then dropped.
    if (first == entries.end())
        return;

    if (! result.ok)
    {
        // Each keeps the name it had, so that the list still says which plug-in failed.
        for (auto& entry : entries | std::views::filter (isOfFile))
        {
            entry.probed = entry.failed = true;
            entry.problem = result.status;
            entry.error = result.message;
        }

        return;
    }

    std::vector<Vst3Entry> classes;

    for (const auto& description : classesOf (result))
        classes.push_back ({ .path = first->path,
                             .name = description.name,
                             .vendor = description.manufacturerName,
                             .probed = true,
                             .instrument = description.isInstrument,
                             .size = first->size,
                             .modified = first->modified,
                             .classId = classIdOf (description) });

    // Erasing invalidates the iterator but not the position, since nothing before the first match
    // is removed. With A, B, B, C and three classes found for B, the list becomes A, B, B, B, C in
    // the same place.
    const auto at = first - entries.begin();
    std::erase_if (entries, isOfFile);
    entries.insert (entries.begin() + at, classes.begin(), classes.end());
}

/** The entry of this key; for a key without a class, the first entry of its file. */
const Vst3Entry* findEntry (const std::vector<Vst3Entry>& entries, const juce::String& key)
{
    // An exact key wins over an earlier entry that merely shares the file. The pointer is into the
    // list, so callers must hold the lock while they use it.
    if (const auto found = std::ranges::find (entries, key, &Vst3Entry::key); found != entries.end())
        return &*found;

    if (const auto ofFile = std::ranges::find (entries, key, &Vst3Entry::fileKey); ofFile != entries.end())
        return &*ofFile;

    return nullptr;
}
} // namespace

Vst3Catalog::Vst3Catalog (juce::File file, ProbeFunction probeFunction, int probesAtOnce,
                          juce::Array<juce::File> searchFolders)
    : catalogFile (std::move (file)),
      probe (std::move (probeFunction)),
      parallelProbes (probesAtOnce),
      defaultFolders (std::move (searchFolders)),
      content (readCatalogFile (catalogFile))
{
}

Vst3Catalog::~Vst3Catalog() = default;

juce::File Vst3Catalog::defaultCatalogFile()
{
    return productDataFolder().getChildFile ("vst3-catalog.json");
}

juce::Array<juce::File> Vst3Catalog::defaultSearchFolders()
{
    juce::Array<juce::File> folders;

    for (const auto& path : platform::defaultVst3Folders())
        if (const auto folder = toFile (path); folder.isDirectory())
            addPathOnce (folders, folder);

    return folders;
}

juce::Array<Vst3Entry> Vst3Catalog::getEntries() const
{
    auto entries = copyOfContent().entries;
    std::ranges::stable_sort (entries, [] (const auto& a, const auto& b)
                              { return a.displayName().compareNatural (b.displayName()) < 0; });

    return { entries.data(), static_cast<int> (entries.size()) };
}

juce::Array<Vst3Entry> Vst3Catalog::getRecent (int maxCount) const
{
    const juce::ScopedLock held (lock);
    juce::Array<Vst3Entry> recent;

    // A class can be remembered under its own key and, from an older catalog, under its file's.
    for (const auto& key : content.recent)
        if (const auto* entry = findEntry (content.entries, key);
            entry != nullptr && recent.size() < maxCount && entry->file().exists()
            && std::ranges::find (recent, entry->key(), &Vst3Entry::key) == recent.end())
            recent.add (*entry);

    return recent;
}

void Vst3Catalog::rememberRecent (const juce::File& plugin, const juce::String& classId)
{
    {
        const juce::ScopedLock held (lock);
        // Removing the key first moves a plug-in that is used again to the front instead of
        // listing it twice. With 13 keys the oldest is then cut off.
        content.recent.removeString (Vst3Entry::keyOf (plugin, classId));
        content.recent.insert (0, Vst3Entry::keyOf (plugin, classId));
        content.recent.removeRange (mostRecentKeys, content.recent.size());
    }

    const auto isNew = isPluginPath (plugin) && listIfUnknown (plugin);
    save();
    notifyChanged();

    if (isNew)
        startScan (false);
}

bool Vst3Catalog::addFile (const juce::File& plugin)
{
    if (! isPluginPath (plugin) || ! plugin.exists())
        return false;

    if (listIfUnknown (plugin))
    {
        save();
        notifyChanged();
        startScan (false);
    }

    // Also true for a plug-in that was listed already, where nothing is saved or scanned.
    return true;
}

bool Vst3Catalog::listIfUnknown (const juce::File& plugin)
{
    const auto entry = unprobedEntry (plugin);
    // The file is stamped before the lock is taken. The search and the insertion share one lock,
    // so two callers cannot both list the same file.
    const juce::ScopedLock held (lock);

    if (std::ranges::find (content.entries, entry.fileKey(), &Vst3Entry::fileKey) != content.entries.end())
        return false;

    content.entries.push_back (entry);
    // A scan keeps only the files it finds, so a plug-in outside the search folders would vanish
    // from the list without this.
    addPathOnce (content.extraFiles, plugin);
    return true;
}

bool Vst3Catalog::addSearchFolder (const juce::File& folder)
{
    if (! folder.isDirectory() || isPluginPath (folder) || containsPath (defaultFolders, folder))
        return false;

    // The lock lasts for this statement only, so it is free again when save is called.
    if (const juce::ScopedLock held (lock); ! addPathOnce (content.extraFolders, folder))
        return false;

    save();
    startScan (false);
    return true;
}

void Vst3Catalog::getScanProgress (int& done, int& total) const
{
    const juce::ScopedLock held (lock);
    done = probesDone;
    total = probesTotal;
}

juce::int64 Vst3Catalog::getLastScanTime() const
{
    const juce::ScopedLock held (lock);
    return content.lastScan;
}

bool Vst3Catalog::getOpenEditor() const
{
    const juce::ScopedLock held (lock);
    return content.openEditor;
}

void Vst3Catalog::setOpenEditor (bool shouldOpen)
{
    if (const juce::ScopedLock held (lock); std::exchange (content.openEditor, shouldOpen) == shouldOpen)
        return;

    save();
}

CatalogContent Vst3Catalog::copyOfContent() const
{
    const juce::ScopedLock held (lock);
    return content;
}

void Vst3Catalog::save()
{
    // The order is saveLock first, then `lock` inside copyOfContent. Calling save while holding
    // `lock` would reverse it and could deadlock with another save. Writing from a copy keeps
    // readers from waiting for the disk.
    const juce::ScopedLock held (saveLock);

    // The catalog can be rebuilt by a scan, so a failure is not worth interrupting the user for.
    if (const auto result = writeCatalogFile (catalogFile, copyOfContent()); result.failed())
        juce::Logger::writeToLog ("[plugin] " + result.getErrorMessage());
}

void Vst3Catalog::handleAsyncUpdate()
{
    // A copy, because the listener may remove itself.
    if (const auto listener = onChange)
        listener();
}

//==============================================================================
void Vst3Catalog::startScan (bool force)
{
    if (isScanning())
    {
        // Requests during a scan merge into one follow-up, and a forced one prevails: false, true,
        // false leads to a single forced scan.
        followUpForce = force || followUpForce.value_or (false);
        return;
    }

    {
        const juce::ScopedLock held (lock);
        // Must happen before the start, or it could wipe out the total that the new scan sets.
        probesDone = probesTotal = 0;
    }

    scan.start ([this, force] (const StopFlag& abort) { runScan (force, abort); }, [this] { finishScan(); });
    notifyChanged();
}

void Vst3Catalog::finishScan()
{
    // The wish is cleared as it is read, so it leads to one further scan and not to an endless row
    // of them.
    if (const auto force = std::exchange (followUpForce, std::nullopt))
        startScan (*force);

    notifyChanged();
}

void Vst3Catalog::runScan (bool force, const StopFlag& abort)
{
    const auto found = findPlugins (abort);

    // An interrupted search says nothing about the plug-ins that it did not reach.
    if (abort)
        return;

    const auto queue = replaceEntries (found, force);
    notifyChanged();

    {
        // The threads are joined at the end of this block, before the counter they share is
        // destroyed and before the scan time is set.
        std::atomic<int> next { 0 };
        std::vector<std::jthread> others;

        // Starts at 1 because this thread probes too. With 4 probes at once and 3 files, 2 threads
        // are added.
        for (int i = 1; i < std::min (parallelProbes, queue.size()); ++i)
            others.emplace_back ([&] { probeQueue (queue, next, abort); });

        probeQueue (queue, next, abort);
    }

    // A stopped scan keeps the earlier time, yet the results it did get are saved below.
    if (! abort)
    {
        const juce::ScopedLock held (lock);
        content.lastScan = juce::Time::currentTimeMillis();
    }

    save();
}

juce::Array<juce::File> Vst3Catalog::findPlugins (const StopFlag& abort) const
{
    const auto known = copyOfContent();
    juce::Array<juce::File> found;

    for (const auto* folders : { &defaultFolders, &known.extraFolders })
        for (const auto& folder : *folders)
            collectVst3Files (folder, 0, found, abort);

    for (const auto& file : known.extraFiles)
        if (isPluginPath (file) && file.exists())
            addPathOnce (found, file);

    return found;
}

juce::Array<juce::File> Vst3Catalog::replaceEntries (const juce::Array<juce::File>& found, bool force)
{
    std::vector<Vst3Entry> entries;
    // Reads the disk before the lock is taken, so that readers of the list do not wait for it.
    std::ranges::transform (found, std::back_inserter (entries), unprobedEntry);

    const juce::ScopedLock held (lock);
    juce::Array<juce::File> queue;

    std::vector<Vst3Entry> listed;

    for (const auto& onDisk : entries)
    {
        const auto before = listed.size();

        for (const auto& cached : content.entries)
            if (cached.fileKey() == onDisk.fileKey())
                listed.push_back (refreshed (cached, onDisk, force));

        if (listed.size() == before)
            listed.push_back (onDisk);

        // The classes of a file are probed together, so one of them speaks for all.
        if (std::ranges::any_of (listed.begin() + (std::ptrdiff_t) before, listed.end(),
                                 [] (const auto& entry) { return ! entry.probed; }))
        {
            // If one class of a file needs a probe, all its entries go back to waiting, while the
            // file is queued only once.
            for (auto entry = listed.begin() + (std::ptrdiff_t) before; entry != listed.end(); ++entry)
                *entry = refreshed (*entry, onDisk, true);

            queue.add (onDisk.file());
        }
    }

    // Entries whose file was not found are dropped here. The total counts files, not classes.
    content.entries = std::move (listed);
    probesTotal = queue.size();
    return queue;
}

void Vst3Catalog::probeQueue (const juce::Array<juce::File>& queue, std::atomic<int>& next, const StopFlag& abort)
{
    // Each thread draws the next index from the shared counter, so no file is probed twice and a
    // slow plug-in holds up one thread only.
    for (int index = next++; index < queue.size() && ! abort; index = next++)
    {
        const auto result = describe (queue[index], abort);

        // The result of a stopped probe is discarded, so the entry stays unprobed and the next
        // scan queues it again.
        if (abort)
            return;

        {
            const juce::ScopedLock held (lock);
            ++probesDone;

            takeResult (content.entries, queue[index], result);
        }

        notifyChanged();
    }
}

Vst3Probe Vst3Catalog::describe (const juce::File& plugin, const StopFlag& abort) const
{
    try
    {
        return probe ? probe (plugin) : probeVst3InWorker (plugin, scanProbeTimeoutMs, &abort);
    }
    catch (...)
    {
        // An exception that left a probing thread would end the whole program, so it becomes a
        // result for this one plug-in.
        return { .message = "The plug-in could not be inspected.", .status = Vst3Probe::notUsable };
    }
}
} // namespace qelo
