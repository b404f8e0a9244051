/*
 * Checks webFetch over real loopback connections. A small threaded server sends a fixed plain HTTP
 * reply for the status and body tests, and an openssl process with a self-signed certificate
 * serves the refusal test. Both servers accept connections by the time their constructors return,
 * so a test can connect at once. Their destructors end the thread or process before the test goes
 * on.
 */
#include "app/UpdateService.h"
#include "platform/Platform.h"
#include "support/Test.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

// POSIX leaves it to the program to declare this variable; posix_spawnp below passes it on, so
// openssl gets the environment of the tests.
extern char** environ;

namespace qelo::test
{
namespace
{
/** Answers each connection on a loopback port with one fixed HTTP response, on a thread of its own. */
class LoopbackServer final : private juce::Thread
{
public:
    explicit LoopbackServer (std::string reply) : juce::Thread ("Loopback server"), response (std::move (reply))
    {
        // The port is open before the thread starts, so a client that connects right after
        // construction is queued and not refused.
        if (! socket.createListener (0, "127.0.0.1"))
            throw std::runtime_error ("no loopback port");

        startThread();
    }

    ~LoopbackServer() override
    {
        // The order matters: the flag is set first, then closing the socket wakes the thread from
        // its wait for a connection. Without the close, stopThread would wait out its 5 seconds.
        signalThreadShouldExit();
        socket.close();
        stopThread (5000);
    }

    juce::String address (const char* scheme, const char* path) const
    {
        return juce::String (scheme) + "://127.0.0.1:" + juce::String (socket.getBoundPort()) + path;
    }

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            const std::unique_ptr<juce::StreamingSocket> client (socket.waitForNextConnection());

            // No client means that the socket was closed or failed, so the thread ends.
            if (client == nullptr)
                return;

            char request[4096];
            // The request is taken but not looked at, so each path gets the same reply. Passing
            // false avoids waiting for 4096 bytes, which a short request would not fill.
            client->read (request, sizeof (request), false);
            client->write (response.data(), static_cast<int> (response.size()));
        }
    }

    juce::StreamingSocket socket;
    const std::string response;
};

std::string readAll (FetchStream& stream)
{
    std::string body;
    // Deliberately tiny, so that a body arrives in several pieces: 26 bytes need at least four
    // reads, 7 + 7 + 7 + 5.
    char chunk[7];

    while (! stream.isExhausted())
    {
        const auto got = stream.read (chunk, sizeof (chunk));

        // Ends the loop on an error or an early end, and keeps a negative count from becoming a
        // huge size below.
        if (got <= 0)
            break;

        body.append (chunk, static_cast<size_t> (got));
    }

    return body;
}

TEST (WebFetch, ReadsTheStatusAndTheWholeBody)
{
    // The body is 22 characters of JSON plus 4 of line endings, which makes the 26 of
    // Content-Length. It ends in the same blank line that closes the headers, so a reader that cut
    // or trimmed there would be noticed.
    const LoopbackServer ok (
        "HTTP/1.1 200 OK\r\nContent-Length: 26\r\nConnection: close\r\n\r\n{ \"version\": \"0.9.0\" }\r\n\r\n");
    const auto stream = webFetch (ok.address ("http", "/manifest.json"));

    ASSERT_TRUE (stream->connect());
    EXPECT_EQ (stream->getStatusCode(), 200);
    EXPECT_EQ (readAll (*stream), "{ \"version\": \"0.9.0\" }\r\n\r\n");
    EXPECT_TRUE (stream->isExhausted());

    const LoopbackServer none ("HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n");
    const auto empty = webFetch (none.address ("http", "/manifest.json"));
    ASSERT_TRUE (empty->connect());
    EXPECT_EQ (empty->getStatusCode(), 204);
    EXPECT_EQ (readAll (*empty), "");

    // Binding and closing a socket yields a port number on which nothing listens any more.
    juce::StreamingSocket closed;
    ASSERT_TRUE (closed.createListener (0, "127.0.0.1"));
    const auto port = closed.getBoundPort();
    closed.close();
    EXPECT_FALSE (webFetch ("http://127.0.0.1:" + juce::String (port) + "/")->connect()) << "nothing listens";
}

/** openssl's own test server with a certificate that nobody trusts, stopped by its process id. */
class UntrustedHttpsServer
{
public:
    UntrustedHttpsServer()
    {
        const auto key = (folder / "key.pem").getFullPathName().toStdString();
        const auto certificate = (folder / "cert.pem").getFullPathName().toStdString();

        // Makes a self-signed certificate, valid for one day. The key is written without a
        // passphrase, so the server can start without asking for one.
        if (! platform::runProcess ("openssl", { "req", "-x509", "-newkey", "ed25519", "-nodes", "-keyout", key, "-out",
                                                 certificate, "-days", "1", "-subj", "/CN=127.0.0.1" })
                  .succeeded())
            throw std::runtime_error ("openssl req failed");

        // Finds a free port for openssl. The probe has to be closed first, or s_server could not
        // bind to the same port.
        juce::StreamingSocket probe;
        probe.createListener (0, "127.0.0.1");
        port = probe.getBoundPort();
        probe.close();

        const std::vector<std::string> arguments { "openssl",  "s_server", "-quiet",
                                                   "-www",     "-accept",  "127.0.0.1:" + std::to_string (port),
                                                   "-key",     key,        "-cert",
                                                   certificate };
        // These pointers lead into the strings of the arguments vector, which must therefore stay
        // unchanged until the process has been started.
        std::vector<char*> argv;

        for (const auto& argument : arguments)
            argv.push_back (const_cast<char*> (argument.c_str()));

        // The list has no length of its own; the null pointer marks its end.
        argv.push_back (nullptr);

        if (posix_spawnp (&pid, "openssl", nullptr, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error ("openssl s_server did not start");

        // The process starts on its own time, so its port is tried until a connection succeeds.
        const auto listening = [this]
        {
            juce::StreamingSocket client;
            return client.connect ("127.0.0.1", port, 100);
        };

        if (! pumpUntil (listening))
            throw std::runtime_error ("openssl s_server does not listen");
    }

    ~UntrustedHttpsServer()
    {
        kill (pid, SIGTERM);
        // Collects the ended process, which would otherwise stay behind as a zombie. The folder
        // with key and certificate is a member, so it outlives the server.
        waitpid (pid, nullptr, 0);
    }

    int port = 0;

private:
    ScratchFolder folder;
    pid_t pid = 0;
};

TEST (WebFetch, RefusesAServerWhoseCertificateIsNotTrusted)
{
    const UntrustedHttpsServer server;
    const auto stream = webFetch ("https://127.0.0.1:" + juce::String (server.port) + "/");

    // The constructor has already connected to this port, so a failure here comes from the TLS
    // step and not from an absent server. Status 0 shows that no HTTP answer was accepted.
    EXPECT_FALSE (stream->connect());
    EXPECT_EQ (stream->getStatusCode(), 0);
}
} // namespace
} // namespace qelo::test
