/*
 * Checks for an update on a background thread and publishes a version as ready only after its
 * installer's signature has verified. A run reads the manifest, reuses the cached installer or
 * downloads a new one, stores the manifest and then calls makeReady. If the host gives no usable
 * answer, the cache alone can supply the update. One lock guards the version text shared with the
 * message thread, the other the pointer through which the destructor cancels a blocked request.
 * Launching verifies the cache once more before the updater starts.
 */
#include "app/UpdateService.h"

#include "UpdateBuild.h"
#include "core/Files.h"
#include "core/Json.h"
#include "core/Product.h"
#include "platform/Platform.h"

namespace qelo
{
namespace
{
// The size limit is tested after each chunk, so a body in memory reaches at most 65,536 + 4,096 =
// 69,632 bytes.
constexpr int manifestChunkBytes = 4096;
constexpr int downloadChunkBytes = 65'536;
constexpr int fileBufferBytes = 32'768;
// Copies of the program exclude each other only while they use the same name.
constexpr const char* downloadLockName = "QELO_ZEVURAV_UPDATE_DOWNLOAD";
} // namespace

namespace updates
{
juce::String configuredManifestUrl (const juce::String& host)
{
    const juce::String address (platform::environmentVariable ("QELO_UPDATE_URL").value_or (""));
    return isAllowedUpdateUrl (address, host) ? address : juce::String();
}
} // namespace updates

UpdateSettings UpdateSettings::fromBuild()
{
    UpdateSettings settings;
    // Set before the manifest address, which is checked against it; that check compares hosts in
    // lower case.
    settings.updateHost = juce::String (QELO_UPDATE_HOST).toLowerCase();
    settings.updatePublicKey = QELO_UPDATE_PUBLIC_KEY;
    settings.manifestUrl = updates::configuredManifestUrl (settings.updateHost);
    settings.currentVersion = productVersion;
    settings.cacheDir =
        userFolder (platform::UserFolder::applicationData).getChildFile (productName).getChildFile ("Updates");
    settings.updater = toFile (platform::siblingProgram ("QeloUpdater"));
    settings.fetch = webFetch;
    return settings;
}

//==============================================================================
UpdateService::UpdateService() : UpdateService (UpdateSettings::fromBuild()) {}

UpdateService::UpdateService (UpdateSettings updateSettings)
    : juce::Thread ("QELO Update download"), settings (std::move (updateSettings))
{
}

UpdateService::~UpdateService()
{
    // Must come before the cancel: open tests this signal under the same lock, so a stream is
    // either registered in time to be cancelled or never connects.
    signalThreadShouldExit();

    {
        const juce::ScopedLock lock (streamLock);

        if (activeStream != nullptr)
            activeStream->cancel();
    }

    // Waits without limit, because run uses members that are destroyed after this body.
    stopThread (-1);
}

void UpdateService::startIfConfigured()
{
    // Once an update is ready no further check starts, until launchUpdater finds the cache changed
    // and clears the flag.
    if (isThreadRunning() || updateReady || ! settings.fetch || settings.updatePublicKey.length() != 64
        || ! settings.manifestUrl.startsWith ("https://")
        || ! updates::isAllowedUpdateUrl (settings.manifestUrl, settings.updateHost))
        return;

    startThread();
}

juce::String UpdateService::getAvailableVersion() const
{
    const juce::ScopedLock lock (stateLock);
    return availableVersion;
}

//==============================================================================
std::unique_ptr<FetchStream> UpdateService::open (const juce::String& url)
{
    auto stream = settings.fetch (url);

    if (stream == nullptr)
        return nullptr;

    {
        // Registered before it connects, so that quitting never waits for a host that does not answer.
        const juce::ScopedLock lock (streamLock);

        if (threadShouldExit())
            return nullptr;

        activeStream = stream.get();
    }

    // finishWith also empties the pointer, so callers see a failed connection as null.
    if (! stream->connect())
        finishWith (stream);

    return stream;
}

void UpdateService::finishWith (std::unique_ptr<FetchStream>& stream)
{
    {
        // The pointer is cleared before the stream is destroyed; otherwise the destructor could
        // cancel a dead stream. A null stream is fine here.
        const juce::ScopedLock lock (streamLock);
        activeStream = nullptr;
    }

    stream.reset();
}

void UpdateService::run()
{
    // A second copy of the program that checks at the same time leaves the cache to the first.
    const auto lock = platform::NamedLock::tryAcquire (downloadLockName);

    if (lock == nullptr)
        return;

    auto stream = open (settings.manifestUrl);
    // No answer counts as status 0 and so takes the same path to the cache as a 404 or 500.
    const auto status = stream != nullptr ? stream->getStatusCode() : 0;

    if (status != 200 && status != 204)
    {
        finishWith (stream);

        if (! threadShouldExit())
            useCachedUpdate();

        return;
    }

    // The host answered that it has nothing to offer, so the cache is not consulted either.
    if (status == 204)
        return finishWith (stream);

    const auto body = readManifestBody (*stream);
    finishWith (stream);

    // A body cut off by the exit signal still comes back as a value, hence the second test.
    if (! body.has_value() || threadShouldExit())
        return;

    const auto manifest = updates::parseManifest (body->toString());

    if (! manifest.has_value()
        || ! updates::isWorthDownloading (*manifest, settings.currentVersion, settings.updateHost))
        return;

    if (! settings.cacheDir.createDirectory().wasOk())
        return;

    const auto cached = cachedManifest();
    // With 1.2.0 in the cache and 1.3.0 offered, the cached installer is ignored and a download
    // follows.
    const auto haveInstaller =
        installerFile().getSize() > 0 && cached.has_value() && cached->version == manifest->version;

    if (haveInstaller ? ! useCachedInstaller (*manifest) : ! downloadInstaller (*manifest))
        return;

    // Written only after the installer is in place. launchUpdater reads this file back, so without
    // it the update is not announced.
    if (writeStore (manifestFile(), updates::manifestFileText (*manifest)).wasOk())
        makeReady (manifest->version);
}

std::optional<juce::MemoryBlock> UpdateService::readManifestBody (FetchStream& stream)
{
    juce::MemoryBlock body;
    char chunk[manifestChunkBytes];

    while (! threadShouldExit() && ! stream.isExhausted())
    {
        const auto got = stream.read (chunk, manifestChunkBytes);

        // End, failure and cancel look alike here; a partial body is left for the parser to judge.
        if (got <= 0)
            break;

        body.append (chunk, static_cast<size_t> (got));

        if (body.getSize() > static_cast<size_t> (updates::maxManifestBytes))
            return std::nullopt;
    }

    return body;
}

bool UpdateService::useCachedInstaller (const updates::UpdateManifest& manifest)
{
    // Checked against the signature just offered, not the one stored in the cache.
    if (verifyFile (installerFile(), manifest))
        return true;

    // The next check downloads it again.
    installerFile().deleteFile();
    return false;
}

bool UpdateService::downloadInstaller (const updates::UpdateManifest& manifest)
{
    auto stream = open (manifest.url);
    const auto answered = stream != nullptr && stream->getStatusCode() == 200;
    const auto part = partFile();
    juce::int64 received = 0;
    bool written = answered;

    if (answered)
    {
        juce::FileOutputStream out (part, fileBufferBytes);
        // JUCE opens an existing file at its end, so leftovers of an earlier download must be cut
        // off first.
        written = out.openedOk() && out.setPosition (0) && out.truncate().wasOk();
        juce::HeapBlock<char> chunk (downloadChunkBytes);

        while (written && ! threadShouldExit() && ! stream->isExhausted())
        {
            const auto got = stream->read (chunk.get(), downloadChunkBytes);

            if (got <= 0)
                break;

            received += got;
            // The total is tested before the write, so the file on disk never grows past the
            // limit.
            written = received <= updates::maxInstallerBytes && out.write (chunk.get(), static_cast<size_t> (got));
        }

        // The last bytes may still sit in the buffer; flushing first lets the status show their
        // write error.
        out.flush();
        written = written && out.getStatus().wasOk();
    }

    finishWith (stream);

    // The output file is closed by now and is verified under its temporary name, so a truncated or
    // wrongly signed download never replaces the installer. replaceFile yields an error, hence the
    // negation.
    if (written && ! threadShouldExit() && received > 0 && verifyFile (part, manifest)
        && ! platform::replaceFile (toPath (part), toPath (installerFile())))
        return true;

    part.deleteFile();
    return false;
}

void UpdateService::useCachedUpdate()
{
    const auto cached = cachedManifest();

    // Stops a cached version that is already installed from being offered again.
    if (cached.has_value() && updates::isNewerVersion (cached->version, settings.currentVersion)
        && verifyFile (installerFile(), *cached))
        makeReady (cached->version);
}

bool UpdateService::verifyFile (const juce::File& file, const updates::UpdateManifest& manifest) const
{
    const auto size = file.getSize();

    // Tested before loading, because the whole file is read into memory for the signature check.
    if (! file.existsAsFile() || size < 1 || size > updates::maxInstallerBytes)
        return false;

    juce::MemoryBlock bytes;
    return file.loadFileAsData (bytes)
           && updates::verifyUpdateSignature (bytes, manifest.signature, manifest.version, settings.updatePublicKey);
}

std::optional<updates::UpdateManifest> UpdateService::cachedManifest() const
{
    const auto file = manifestFile();

    // A missing file has size 0 and passes, then fails in the parser as empty text.
    if (file.getSize() > updates::maxManifestBytes)
        return std::nullopt;

    return updates::parseManifest (file.loadFileAsString());
}

void UpdateService::makeReady (const juce::String& version)
{
    {
        const juce::ScopedLock lock (stateLock);
        // Stored before the flag is raised, so whoever sees the update as ready also reads its
        // version.
        availableVersion = version;
    }

    updateReady = true;
}

//==============================================================================
bool UpdateService::launchUpdater (bool reopen)
{
    if (! updateReady || ! settings.updater.existsAsFile())
        return false;

    // The cache may have changed since the check: what the updater installs must be what was verified.
    const auto cached = cachedManifest();

    // The version must still be the one shown to the user; another copy of the program may have
    // refreshed the cache since.
    if (! cached.has_value() || cached->version != getAvailableVersion() || ! verifyFile (installerFile(), *cached))
    {
        // With the installer gone and the flag cleared, the next check can download it afresh.
        installerFile().deleteFile();
        updateReady = false;
        return false;
    }

    std::vector<std::string> arguments { "--wait-pid", std::to_string (platform::currentProcessId()), "--cache",
                                         settings.cacheDir.getFullPathName().toStdString() };

    if (reopen)
        arguments.emplace_back ("--reopen");

    // startProgram also yields an error, so an empty result means that the updater runs.
    return ! platform::startProgram (toPath (settings.updater), arguments);
}
} // namespace qelo
