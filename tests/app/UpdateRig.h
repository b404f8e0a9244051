#pragma once

#include "app/UpdateService.h"
#include "core/Files.h"
#include "platform/Platform.h"
#include "support/Test.h"

#include <juce_cryptography/juce_cryptography.h>

#include <map>
#include <mutex>

namespace qelo::test
{
inline juce::MemoryBlock bytesOf (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

/** An Ed25519 key made by openssl, and signature files that it signs the way a release does. */
class OpensslSigner
{
public:
    OpensslSigner()
    {
        openssl ({ "genpkey", "-algorithm", "ed25519", "-out", path ("key.pem") });
        openssl ({ "pkey", "-in", path ("key.pem"), "-pubout", "-outform", "DER", "-out", path ("public.der") });
        const auto der = readBytes (folder / "public.der");
        const auto* bytes = static_cast<const unsigned char*> (der.getData());
        // The DER form of an Ed25519 public key is 44 bytes, a header of 12 and then the raw key,
        // so the last 32 are the key. Group size 0 writes them without spaces, as 64 hex digits.
        publicKey = juce::String::toHexString (bytes + der.getSize() - 32, 32, 0);
    }

    /** The manifest's "signature" for these installer bytes. */
    juce::String signatureText (const juce::MemoryBlock& installer, const juce::String& trustedComment,
                                const char* algorithm = "Ed") const
    {
        const auto signature = sign (installer);
        // The key id is the first 8 bytes of the SHA-256 of the raw public key, so it follows from
        // the key and needs no storage. With the algorithm's 2 bytes and the signature's 64 the
        // line holds 74 bytes.
        const auto digest = juce::SHA256 (keyBytes()).getRawData();

        juce::MemoryBlock line;
        line.append (algorithm, 2);
        line.append (digest.getData(), 8);
        line.append (signature.getData(), signature.getSize());

        // The second signature covers the first one followed by the comment, so a comment cannot
        // be moved to the signature of another installer.
        auto signedComment = signature;
        signedComment.append (trustedComment.toRawUTF8(), trustedComment.getNumBytesAsUTF8());

        const auto text = "untrusted comment: signature from the release key\n"
                          + juce::Base64::toBase64 (line.getData(), line.getSize()) + "\ntrusted comment: "
                          + trustedComment + "\n" + juce::Base64::toBase64 (sign (signedComment).getData(), 64) + "\n";
        // The file has several lines, and encoding it once more makes it one string that fits into
        // JSON without escapes.
        return juce::Base64::toBase64 (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    juce::String publicKey;

private:
    // Each call overwrites the same two files, so the result is read back before returning and
    // calls on one signer must not overlap. With -rawin openssl signs the message itself and not a
    // digest of it.
    juce::MemoryBlock sign (const juce::MemoryBlock& message) const
    {
        const auto in = folder / "message.bin";
        in.replaceWithData (message.getData(), message.getSize());
        openssl ({ "pkeyutl", "-sign", "-inkey", path ("key.pem"), "-rawin", "-in", path ("message.bin"), "-out",
                   path ("signature.bin") });
        return readBytes (folder / "signature.bin");
    }

    juce::MemoryBlock keyBytes() const
    {
        juce::MemoryBlock bytes;
        bytes.loadFromHexString (publicKey);
        return bytes;
    }

    std::string path (const char* name) const { return (folder / name).getFullPathName().toStdString(); }

    static void openssl (const std::vector<std::string>& arguments)
    {
        if (! platform::runProcess ("openssl", arguments).succeeded())
            throw std::runtime_error ("openssl failed");
    }

    ScratchFolder folder;
};

/** Answers GETs from memory, on whichever thread asks. An address it does not know has no answer, like a
    host that cannot be reached; one marked `hang` connects until it is cancelled. */
class MemoryFetch
{
public:
    struct Answer
    {
        int status = 200;
        juce::MemoryBlock body;
        bool hang = false;
    };

    void answer (const juce::String& url, int status, const juce::String& body)
    {
        answer (url, status, bytesOf (body));
    }

    void answer (const juce::String& url, int status, const juce::MemoryBlock& body)
    {
        const std::scoped_lock lock (shared->mutex);
        shared->answers[url] = { status, body, false };
    }

    void hang (const juce::String& url)
    {
        const std::scoped_lock lock (shared->mutex);
        // An address that is not known yet gets an entry here. A later answer() for it replaces
        // the whole entry and so ends the hanging.
        shared->answers[url].hang = true;
    }

    std::vector<juce::String> requests() const
    {
        const std::scoped_lock lock (shared->mutex);
        return shared->requests;
    }

    HttpsFetch fetch() const
    {
        // The function holds its own share of the state, so it stays valid after this object is
        // gone. It notes the request before the lookup, so unknown addresses are counted too, and
        // gives the stream a copy of the answer. The lock ends with the call, so a hanging stream
        // blocks nobody else.
        return [shared = shared] (const juce::String& url) -> std::unique_ptr<FetchStream>
        {
            const std::scoped_lock lock (shared->mutex);
            shared->requests.push_back (url);
            const auto found = shared->answers.find (url);
            return std::make_unique<Stream> (found != shared->answers.end() ? std::optional (found->second)
                                                                            : std::nullopt);
        };
    }

private:
    class Stream final : public FetchStream
    {
    public:
        explicit Stream (std::optional<Answer> given) : answer (std::move (given)) {}

        bool connect() override
        {
            // The wait has no time limit and ends only through cancel(), after which the
            // connection counts as failed.
            if (answer.has_value() && answer->hang)
                cancelled.wait (-1);

            return answer.has_value() && ! answer->hang;
        }

        int getStatusCode() override { return answer.has_value() ? answer->status : 0; }

        int read (void* buffer, int bytes) override
        {
            // Never gives more than is left: a body of 38 bytes read in blocks of 30 yields 30,
            // then 8, then 0. It needs an answer, so it may be called only after connect() has
            // returned true.
            const auto left = static_cast<int> (answer->body.getSize() - position);
            const auto count = std::min (bytes, left);
            answer->body.copyTo (buffer, static_cast<int> (position), static_cast<size_t> (count));
            position += static_cast<size_t> (count);
            return count;
        }

        bool isExhausted() override { return position >= answer->body.getSize(); }
        void cancel() override { cancelled.signal(); }

    private:
        std::optional<Answer> answer;
        size_t position = 0;
        // The event stays signalled once set, so a cancel() that comes before connect() is not
        // lost.
        juce::WaitableEvent cancelled { true };
    };

    struct Shared
    {
        mutable std::mutex mutex;
        std::map<juce::String, Answer> answers;
        std::vector<juce::String> requests;
    };

    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
};

/** The stand-in updater copied to `updater`, and the arguments that it was started with. */
struct StandInUpdater
{
    StandInUpdater (const juce::File& updater, juce::File argumentsFile) : output (std::move (argumentsFile))
    {
        updater.getParentDirectory().createDirectory();
        juce::File (QELO_STAND_IN_UPDATER).copyFileTo (updater);
        updater.setExecutePermission (true);
        // The updater runs as a process of its own and learns from the inherited environment where
        // to write.
        setenv ("STAND_IN_UPDATER_OUTPUT", output.getFullPathName().toRawUTF8(), 1);
    }

    ~StandInUpdater() { unsetenv ("STAND_IN_UPDATER_OUTPUT"); }

    /** Waits for them; "(not started)" when none came. */
    std::vector<juce::String> arguments() const
    {
        if (! pumpUntil ([&] { return output.existsAsFile(); }))
            return { "(not started)" };

        // The file holds one argument per line. Trimming its end keeps a final line break from
        // adding an empty argument.
        const auto lines = juce::StringArray::fromLines (output.loadFileAsString().trimEnd());
        return { lines.begin(), lines.end() };
    }

    juce::File output;
};

/** A release on the update host, an update service that reads it, and user folders of its own. */
struct UpdateRig
{
    static constexpr const char* manifestUrl = "https://updates.example/qelo/manifest.json";
    static constexpr const char* installerUrl = "https://updates.example/qelo/QeloZerorav-0.9.0.exe";

    // All members, the installer bytes among them, are ready before this body runs, so the default
    // release can be published here.
    UpdateRig() { publish ("0.9.0", installer); }

    /** Puts a manifest for this installer, signed for `version`, and the installer on the host. */
    void publish (const juce::String& version, const juce::MemoryBlock& bytes, const juce::String& comment = {})
    {
        const auto signature = signer.signatureText (
            bytes, comment.isNotEmpty() ? comment : "timestamp:1766970000\tfile:installer.exe\tversion:" + version);
        host.answer (manifestUrl, 200, manifestJson (version, installerUrl, signature));
        host.answer (installerUrl, 200, bytes);
    }

    static juce::String manifestJson (const juce::String& version, const juce::String& url,
                                      const juce::String& signature)
    {
        // Nothing is escaped, so the values must hold no quotes or backslashes. Base64 has
        // neither.
        return "{ \"version\": \"" + version + "\", \"url\": \"" + url + "\", \"signature\": \"" + signature + "\" }";
    }

    UpdateSettings settings() const
    {
        UpdateSettings result;
        result.updateHost = "updates.example";
        result.updatePublicKey = signer.publicKey;
        result.manifestUrl = manifestUrl;
        // Older than the 0.9.0 that the constructor publishes, so that release counts as an
        // update.
        result.currentVersion = "0.8.7";
        result.cacheDir = cacheDir;
        result.updater = updater;
        result.fetch = host.fetch();
        return result;
    }

    /** Runs one check to its end. */
    static void check (UpdateService& service)
    {
        service.startIfConfigured();

        if (! service.waitForCheck (20'000))
            throw std::runtime_error ("The check did not end.");
    }

    juce::File cache (const char* name) const { return cacheDir.getChildFile (name); }

    ScratchUserFolders userFolders;
    ScratchFolder scratch;
    OpensslSigner signer;
    MemoryFetch host;
    juce::MemoryBlock installer = bytesOf ("MZ a signed installer of version 0.9.0");
    // A space and a dollar sign in each path that goes to the updater.
    juce::File cacheDir = scratch / "App Data $HOME/QELO ZERORAV/Updates";
    juce::File updater = scratch / "Program $PATH Files/QeloUpdater";
};
} // namespace qelo::test
