#pragma once

#include "core/Background.h"
#include "plugins/CatalogFile.h"

namespace qelo
{
/** The installed VST3 plug-ins, each described once by the worker and remembered until it changes.

    Message thread only. Scans run on threads of their own and report through the one listener.
*/
class Vst3Catalog final : private juce::AsyncUpdater
{
public:
    /** Called from several scan threads at once. */
    using ProbeFunction = std::function<Vst3Probe (const juce::File&)>;

    static constexpr int defaultParallelProbes = 3;

    /** Loads the file but does not scan. An empty `probeFunction` means the worker process. */
    Vst3Catalog (juce::File file, ProbeFunction probeFunction, int probesAtOnce, juce::Array<juce::File> searchFolders);
    ~Vst3Catalog() override;

    static juce::File defaultCatalogFile();

    /** The system's standard folders, as far as they exist. */
    static juce::Array<juce::File> defaultSearchFolders();

    /** One for each class of a file, sorted by display name. */
    juce::Array<Vst3Entry> getEntries() const;

    /** The recently loaded plug-ins that still exist, newest first. */
    juce::Array<Vst3Entry> getRecent (int maxCount) const;
    /** After a load. Without `classId`, the file's first class counts as the one loaded. */
    void rememberRecent (const juce::File& plugin, const juce::String& classId = {});

    /** False unless it is an existing ".vst3" file or bundle. */
    bool addFile (const juce::File& plugin);

    /** False for a bundle, for what is no folder and for a folder that is searched already. */
    bool addSearchFolder (const juce::File& folder);

    /** Probes new and changed plug-ins, or with `force` all. Asked during a scan, one more follows it. */
    void startScan (bool force);
    bool isScanning() const { return scan.isRunning(); }
    void getScanProgress (int& done, int& total) const;
    juce::int64 getLastScanTime() const;

    /** Whether an instrument's editor opens once it has loaded. */
    bool getOpenEditor() const;
    void setOpenEditor (bool shouldOpen);

    /** Replaces the listener. Changes in quick succession reach it as one call. */
    void setOnChange (std::function<void()> callback) { onChange = std::move (callback); }

private:
    bool listIfUnknown (const juce::File& plugin);
    CatalogContent copyOfContent() const;
    void save();
    void notifyChanged() { triggerAsyncUpdate(); }
    void handleAsyncUpdate() override;
    void finishScan();

    // These run on the scan's threads.
    void runScan (bool force, const StopFlag& abort);
    juce::Array<juce::File> findPlugins (const StopFlag& abort) const;
    juce::Array<juce::File> replaceEntries (const juce::Array<juce::File>& found, bool force);
    void probeQueue (const juce::Array<juce::File>& queue, std::atomic<int>& next, const StopFlag& abort);
    Vst3Probe describe (const juce::File& plugin, const StopFlag& abort) const;

    const juce::File catalogFile;
    const ProbeFunction probe;
    const int parallelProbes;
    const juce::Array<juce::File> defaultFolders;

    std::function<void()> onChange;
    std::optional<bool> followUpForce; ///< Set while another scan is to follow the running one.

    juce::CriticalSection saveLock; ///< Keeps an older copy from being written over a newer one.
    juce::CriticalSection lock;     ///< Guards the content and the progress.
    CatalogContent content;
    int probesDone = 0, probesTotal = 0;

    BackgroundJob scan { "QELO VST3 scan" };
};
} // namespace qelo
