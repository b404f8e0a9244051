#pragma once

#include "app/UpdateChecks.h"

#include <juce_core/juce_core.h>

namespace qelo
{
/** One HTTPS GET, as the update service reads it. */
class FetchStream
{
public:
    virtual ~FetchStream() = default;

    /** Sends the request and waits for the answer's head; false when no answer came. */
    virtual bool connect() = 0;
    virtual int getStatusCode() = 0;

    /** Up to `bytes` of the body; 0 once it is over, failed or cancelled. */
    virtual int read (void* buffer, int bytes) = 0;
    virtual bool isExhausted() = 0;

    /** Any thread, at any time, before `connect` too: a blocked call returns and nothing more arrives. */
    virtual void cancel() = 0;
};

/** Makes the stream for an address. The program's is `webFetch`; tests answer from memory. */
using HttpsFetch = std::function<std::unique_ptr<FetchStream> (const juce::String& url)>;

/** The real one: 10 s to connect, at most 5 redirects. */
std::unique_ptr<FetchStream> webFetch (const juce::String& url);

/** Where updates come from and go to. Empty `updateHost` or `updatePublicKey` keeps the service idle. */
struct UpdateSettings
{
    juce::String updateHost;      ///< Lower case; every manifest and installer address must be on it.
    juce::String updatePublicKey; ///< The Ed25519 key that signs updates, as 64 hexadecimal digits.
    juce::String manifestUrl;     ///< Empty unless it is an https address on `updateHost`.
    juce::String currentVersion;
    juce::File cacheDir;
    juce::File updater; ///< The program that installs from the cache once this one has quit.
    HttpsFetch fetch;

    /** The build's host and key, the manifest address that the environment gives, the user's cache. */
    static UpdateSettings fromBuild();
};

namespace updates
{
/** "QELO_UPDATE_URL" when it is an allowed https address on `host`; otherwise empty. */
juce::String configuredManifestUrl (const juce::String& host);
} // namespace updates

/** Checks in the background whether a newer version is offered, downloads its installer into the cache and
    keeps it only once its signature verifies and names that version. It never runs the installer: at quit,
    the application hands the cache to the updater program.

    Public functions are for the message thread; the check runs on the thread "QELO Update download".
*/
class UpdateService final : private juce::Thread
{
public:
    UpdateService();
    explicit UpdateService (UpdateSettings settings);

    /** Cancels a running download at once, even one that is still connecting, and waits for the thread. */
    ~UpdateService() override;

    /** Starts one check unless one runs, an update is ready, or the service is not configured. */
    void startIfConfigured();

    bool isUpdateReady() const { return updateReady.load(); }
    juce::String getAvailableVersion() const;

    /** Starts the updater on the cache, once the ready installer has verified again. The caller quits
        right after a start. An installer that no longer verifies is deleted, and the update is no longer
        ready. */
    bool launchUpdater (bool reopen);

    /** True while a check runs. */
    bool isChecking() const { return isThreadRunning(); }

    /** For tests: waits until the check that runs has ended. */
    bool waitForCheck (int timeoutMs) { return waitForThreadToExit (timeoutMs); }

    const juce::File& getCacheDir() const { return settings.cacheDir; }

private:
    void run() override;
    std::unique_ptr<FetchStream> open (const juce::String& url);
    void finishWith (std::unique_ptr<FetchStream>& stream);
    std::optional<juce::MemoryBlock> readManifestBody (FetchStream& stream);
    bool useCachedInstaller (const updates::UpdateManifest& manifest);
    bool downloadInstaller (const updates::UpdateManifest& manifest);
    void useCachedUpdate();
    bool verifyFile (const juce::File& file, const updates::UpdateManifest& manifest) const;
    std::optional<updates::UpdateManifest> cachedManifest() const;
    void makeReady (const juce::String& version);

    juce::File manifestFile() const { return settings.cacheDir.getChildFile ("manifest.json"); }
    juce::File installerFile() const { return settings.cacheDir.getChildFile ("installer.exe"); }
    juce::File partFile() const { return settings.cacheDir.getChildFile ("installer.part"); }

    const UpdateSettings settings;
    std::atomic<bool> updateReady { false };
    juce::CriticalSection stateLock;
    juce::String availableVersion;
    juce::CriticalSection streamLock;
    FetchStream* activeStream = nullptr; ///< Not owned: the stream being read, so that quitting can cancel it.
};
} // namespace qelo
