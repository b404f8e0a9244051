/*
 * Runs update checks against a host whose answers each test sets, then looks at three things: the
 * service's state, the files in the cache and the host's log of requests. The default answers
 * describe a good update, so a test changes just the part it is about. The checks follow the path
 * of an update: the manifest is fetched, the installer is downloaded and verified, and the result
 * is kept for later runs or handed to the updater. Tests that need a filled cache first run one
 * service to the end and then start another on the same folder.
 */
#include "app/UpdateRig.h"

namespace qelo::test
{
namespace
{
struct Updates : testing::Test, UpdateRig
{
};

TEST_F (Updates, ASignedNewerVersionIsDownloadedVerifiedAndKept)
{
    UpdateService service (settings());
    check (service);

    ASSERT_TRUE (service.isUpdateReady());
    EXPECT_EQ (service.getAvailableVersion(), "0.9.0");
    EXPECT_EQ (readBytes (cache ("installer.exe")), installer);
    // The partial file must be gone as well, so a finished download leaves only the final name
    // behind.
    EXPECT_FALSE (cache ("installer.part").exists());

    // loadFileAsString does not change line endings, so the search for a carriage return and line
    // feed sees what is really in the file.
    const auto stored = cache ("manifest.json").loadFileAsString();
    EXPECT_TRUE (stored.contains ("\"version\": \"0.9.0\"") && stored.contains ("\r\n")) << stored;
    // Comparing the whole list fixes the order too: the manifest is asked for first, the installer
    // second, and nothing else.
    EXPECT_EQ (host.requests(), std::vector<juce::String> ({ manifestUrl, installerUrl }));

    // Once ready, no further check runs.
    check (service);
    EXPECT_EQ (host.requests().size(), 2u);
}

TEST_F (Updates, WhatCannotBeTrustedIsNeverMadeReady)
{
    // Builds the trusted comment from the same version as the manifest, so these two agree
    // wherever this helper is used. Only the case with 0.9.1 and 0.9.0 makes them differ.
    const auto manifest = [&] (const juce::String& version, const juce::String& url)
    { return manifestJson (version, url, signer.signatureText (installer, "version:" + version)); };
    // Works on a copy, so the real installer stays intact for the signatures. One changed bit
    // leaves the length as it was, which means a comparison of sizes could not notice it.
    auto flipped = installer;
    flipped[5] ^= 0x20;

    // Each case spoils one thing in a rig that would otherwise deliver an update. It must do so
    // through its parameter, because the service reads from that rig and not from the fixture. In
    // the address with a user, the text before the @ is only user information: it starts like the
    // expected host, but the connection would go to the name after the @.
    const struct
    {
        const char* what;
        std::function<void (UpdateRig&)> serve;
    } cases[] = {
        { "an installer with a flipped byte", [&] (UpdateRig& rig) { rig.host.answer (installerUrl, 200, flipped); } },
        { "a version that differs from the trusted comment",
          [&] (UpdateRig& rig) { rig.publish ("0.9.1", installer, "file:installer.exe\tversion:0.9.0"); } },
        { "an installer on a foreign host", [&] (UpdateRig& rig)
          { rig.host.answer (manifestUrl, 200, manifest ("0.9.0", "https://evil.example/i.exe")); } },
        { "an address with a user in front of the host", [&] (UpdateRig& rig)
          { rig.host.answer (manifestUrl, 200, manifest ("0.9.0", "https://updates.example:x@evil.example/i.exe")); } },
        { "a version that is not newer",
          [&] (UpdateRig& rig) { rig.host.answer (manifestUrl, 200, manifest ("0.8.7", installerUrl)); } },
        { "an empty signature",
          [&] (UpdateRig& rig) { rig.host.answer (manifestUrl, 200, manifestJson ("0.9.0", installerUrl, "")); } },
        { "an oversized manifest",
          [&] (UpdateRig& rig)
          {
              // Pads with spaces, which JSON ignores, so that size is the only thing wrong. A body
              // of 400 characters gets 65,137 spaces and ends at 65,537, one more than the test
              // below accepts.
              const auto body = manifest ("0.9.0", installerUrl);
              rig.host.answer (manifestUrl, 200, body + juce::String::repeatedString (" ", 65'537 - body.length()));
          } },
        { "a missing installer", [&] (UpdateRig& rig) { rig.host.answer (installerUrl, 404, "gone"); } },
        { "an empty installer", [&] (UpdateRig& rig) { rig.host.answer (installerUrl, 200, ""); } },
    };

    for (const auto& c : cases)
    {
        // A new rig for each case keeps files and answers of one case from deciding the next.
        UpdateRig rig;
        c.serve (rig);
        UpdateService service (rig.settings());
        check (service);

        EXPECT_FALSE (service.isUpdateReady()) << c.what;
        EXPECT_FALSE (rig.cache ("installer.exe").exists()) << c.what;
        EXPECT_FALSE (rig.cache ("installer.part").exists()) << c.what;
    }
}

TEST_F (Updates, AManifestOfExactlyTheLimitIsRead)
{
    // The other side of the oversized case: the same padding up to exactly 65,536 must still be
    // read, so the limit itself is allowed.
    const auto body = manifestJson ("0.9.0", installerUrl, signer.signatureText (installer, "version:0.9.0"));
    host.answer (manifestUrl, 200, body + juce::String::repeatedString (" ", 65'536 - body.length()));

    UpdateService service (settings());
    check (service);
    EXPECT_TRUE (service.isUpdateReady());
}

TEST_F (Updates, AnUnreachableHostFallsBackToTheCacheButNoUpdateDoesNot)
{
    {
        // Fills the cache. The inner scope ends this service before the next one works on the same
        // files.
        UpdateService first (settings());
        check (first);
        ASSERT_TRUE (first.isUpdateReady());
    }

    // A 204 is a real answer, so the cached installer is not offered. It must also leave the cache
    // in place, since the 503 step below still finds the update there.
    host.answer (manifestUrl, 204, "");
    UpdateService none (settings());
    check (none);
    EXPECT_FALSE (none.isUpdateReady());

    // An error status counts like an unreachable host. The body holds no manifest, so version
    // 0.9.0 can only come from the cached one.
    host.answer (manifestUrl, 503, "busy");
    UpdateService busy (settings());
    check (busy);
    EXPECT_TRUE (busy.isUpdateReady());
    EXPECT_EQ (busy.getAvailableVersion(), "0.9.0");

    // An installer swapped in the cache is no update.
    cache ("installer.exe").replaceWithText ("MZ something else");
    // Keeps the host and changes only the path to one that this test gives no answer for. With
    // another host the service would stay idle, and the cache would not be tried at all.
    auto unreachable = settings();
    unreachable.manifestUrl = "https://updates.example/elsewhere.json";
    UpdateService offline (unreachable);
    check (offline);
    EXPECT_FALSE (offline.isUpdateReady());
}

TEST_F (Updates, ACachedInstallerIsCheckedAgainstTheNewManifestAndReplacedWhenItFails)
{
    {
        UpdateService first (settings());
        check (first);
    }

    // A check that finds a good installer in the cache adds one request, for the manifest. A
    // second download would make it two.
    const auto requestsBefore = host.requests().size();
    UpdateService again (settings());
    check (again);
    EXPECT_TRUE (again.isUpdateReady());
    EXPECT_EQ (host.requests().size(), requestsBefore + 1) << "the installer in the cache is used";

    // The manifest is still served here, yet the check that meets the changed file ends without an
    // update and removes it.
    cache ("installer.exe").replaceWithText ("MZ something else");
    UpdateService swapped (settings());
    check (swapped);
    EXPECT_FALSE (swapped.isUpdateReady());
    EXPECT_FALSE (cache ("installer.exe").exists());
}

TEST_F (Updates, StaysIdleUnlessHostKeyAndAddressAreConfigured)
{
    // Each entry breaks one setting of a working set: no host, no key, a key one character short,
    // no address, an address without TLS, and an address on a host other than the configured one.
    const std::function<void (UpdateSettings&)> changes[] = {
        [] (UpdateSettings& s) { s.updateHost = {}; },
        [] (UpdateSettings& s) { s.updatePublicKey = {}; },
        [] (UpdateSettings& s) { s.updatePublicKey = s.updatePublicKey.dropLastCharacters (1); },
        [] (UpdateSettings& s) { s.manifestUrl = {}; },
        [] (UpdateSettings& s) { s.manifestUrl = "http://updates.example/qelo/manifest.json"; },
        [] (UpdateSettings& s) { s.manifestUrl = "https://elsewhere.example/manifest.json"; },
    };

    for (const auto& change : changes)
    {
        auto idle = settings();
        change (idle);
        UpdateService service (idle);
        service.startIfConfigured();
        EXPECT_FALSE (service.isChecking());
    }

    // One look after the loop covers the six services, since they share this host and its log.
    EXPECT_TRUE (host.requests().empty());

    // The build sets neither host nor key.
    setenv ("QELO_UPDATE_URL", manifestUrl, 1);
    EXPECT_EQ (updates::configuredManifestUrl ("updates.example"), manifestUrl);
    EXPECT_EQ (updates::configuredManifestUrl ("other.example"), "");
    EXPECT_TRUE (UpdateSettings::fromBuild().manifestUrl.isEmpty());
    UpdateService built;
    built.startIfConfigured();
    EXPECT_FALSE (built.isChecking());
    unsetenv ("QELO_UPDATE_URL");
}

TEST_F (Updates, ASecondProgramCheckingAtTheSameTimeSkipsItsCheck)
{
    // The test holds the lock itself, in place of a second program, and keeps it until the end of
    // the scope. The empty request log shows that the lock is tried before the manifest is asked
    // for.
    const auto other = platform::NamedLock::tryAcquire ("QELO_ZEVURAV_UPDATE_DOWNLOAD");
    ASSERT_NE (other, nullptr);

    UpdateService service (settings());
    check (service);
    EXPECT_FALSE (service.isUpdateReady());
    EXPECT_TRUE (host.requests().empty());
}

TEST_F (Updates, QuittingDoesNotWaitForAHostThatDoesNotAnswer)
{
    host.hang (manifestUrl);
    auto service = std::make_unique<UpdateService> (settings());
    service->startIfConfigured();
    // Waits until the request has reached the host, so the service is destroyed in the middle of a
    // check and not before it began.
    ASSERT_TRUE (pumpUntil ([&] { return host.requests().size() == 1; }));

    const auto start = juce::Time::getMillisecondCounterHiRes();
    service.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 1000.0);
}

struct Launch : Updates
{
    // Base classes are built before members, so the updater's path and the scratch folder exist by
    // the time this uses them.
    StandInUpdater standIn { updater, scratch / "arguments.txt" };
};

TEST_F (Launch, TheUpdaterGetsItsArgumentsIntactWhateverThePaths)
{
    UpdateService service (settings());
    EXPECT_FALSE (service.launchUpdater (true)) << "nothing is ready";

    check (service);
    ASSERT_TRUE (service.launchUpdater (true));

    // The service runs inside the test process, so the id it passes on must be this one.
    const auto pid = juce::String (platform::currentProcessId());
    // Compares argument by argument: a path split at a space would give extra entries.
    EXPECT_EQ (standIn.arguments(),
               std::vector<juce::String> ({ "--wait-pid", pid, "--cache", cacheDir.getFullPathName(), "--reopen" }));

    // Without this the next comparison could read what the first launch wrote.
    standIn.output.deleteFile();
    ASSERT_TRUE (service.launchUpdater (false));
    EXPECT_EQ (standIn.arguments(),
               std::vector<juce::String> ({ "--wait-pid", pid, "--cache", cacheDir.getFullPathName() }));
}

TEST_F (Launch, AnInstallerSwappedInTheCacheIsNeverHandedOver)
{
    UpdateService service (settings());
    check (service);
    ASSERT_TRUE (service.isUpdateReady());

    // Swaps the file after a successful check, so only a second verification at launch can notice
    // it. That failure also takes back the ready state and deletes the file.
    cache ("installer.exe").replaceWithText ("MZ something else");
    EXPECT_FALSE (service.launchUpdater (true));
    EXPECT_FALSE (service.isUpdateReady());
    EXPECT_FALSE (cache ("installer.exe").exists());

    // Leaves time for an updater started by mistake to write its output; looking at once would
    // prove little.
    pumpFor (300);
    EXPECT_FALSE (standIn.output.exists());
}

TEST_F (Launch, AMissingUpdaterIsAFailure)
{
    UpdateService service (settings());
    check (service);
    // Only the updater is gone, so the launch fails while the verified download stays ready for
    // another try.
    updater.deleteFile();

    EXPECT_FALSE (service.launchUpdater (true));
    EXPECT_TRUE (service.isUpdateReady()) << "the download is kept";
}
} // namespace
} // namespace qelo::test

namespace qelo::test
{
namespace
{
TEST_F (Updates, QuittingCancelsARealConnectionThatHangsInItsHandshake)
{
    // A loopback port that takes the connection but never says a word.
    juce::StreamingSocket silent;
    // Port 0 lets the system pick a free one. The system completes the TCP connection by itself,
    // and as nothing reads from the port, the TLS handshake gets no reply.
    ASSERT_TRUE (silent.createListener (0, "127.0.0.1"));
    const auto address = "https://127.0.0.1:" + juce::String (silent.getBoundPort()) + "/manifest.json";

    auto real = settings();
    // Host and address must change together, or the service would stay idle and the test would
    // measure nothing.
    real.updateHost = "127.0.0.1";
    real.manifestUrl = address;
    real.fetch = [&, fetched = std::make_shared<std::atomic<int>>()] (const juce::String& url)
    {
        ++*fetched;
        return webFetch (url);
    };

    auto service = std::make_unique<UpdateService> (real);
    service->startIfConfigured();
    ASSERT_TRUE (service->isChecking());
    // Gives the connection time to get into the handshake. Destroying the service must then break
    // it off, since waiting for the 10 s timeout would go far past the 2 s allowed.
    pumpFor (500);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    service.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 2000.0) << "the connection timeout is 10 s";
}
} // namespace
} // namespace qelo::test
