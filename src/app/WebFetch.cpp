#include "app/UpdateService.h"

#if ! JUCE_WINDOWS
#include <curl/curl.h>
#endif

namespace qelo
{
namespace
{
constexpr int connectionTimeoutMs = 10'000;
constexpr int maxRedirects = 5;
constexpr const char* userAgentHeader = "User-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64) QeloZevurav/1.0";

#if JUCE_WINDOWS
/** Closing the request's handle ends a blocked connection attempt, so JUCE's stream cancels well here. */
class WebFetchStream final : public FetchStream
{
public:
    explicit WebFetchStream (const juce::String& url) : stream (juce::URL (url), false)
    {
        stream.withExtraHeaders (userAgentHeader)
            .withConnectionTimeout (connectionTimeoutMs)
            .withNumRedirectsToFollow (maxRedirects);
    }

    bool connect() override { return stream.connect (nullptr) && ! stream.isError(); }
    int getStatusCode() override { return stream.getStatusCode(); }
    int read (void* buffer, int bytes) override { return stream.read (buffer, bytes); }
    bool isExhausted() override { return stream.isExhausted(); }
    void cancel() override { stream.cancel(); }

private:
    juce::WebInputStream stream;
};
#else
/** libcurl, driven here rather than through JUCE's stream, whose cancel cannot wake a connection attempt
    that waits in its handshake: this one polls in steps that `cancel` interrupts at once. */
class WebFetchStream final : public FetchStream
{
public:
    explicit WebFetchStream (const juce::String& url)
        : address (url.toStdString()), easy (curl_easy_init()), multi (curl_multi_init())
    {
        headers = curl_slist_append (nullptr, userAgentHeader);
    }

    ~WebFetchStream() override
    {
        if (multi != nullptr && easy != nullptr)
            curl_multi_remove_handle (multi, easy);

        curl_easy_cleanup (easy);
        curl_multi_cleanup (multi);
        curl_slist_free_all (headers);
    }

    bool connect() override
    {
        if (easy == nullptr || multi == nullptr || headers == nullptr)
            return false;

        curl_easy_setopt (easy, CURLOPT_URL, address.c_str());
        curl_easy_setopt (easy, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt (easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt (easy, CURLOPT_MAXREDIRS, static_cast<long> (maxRedirects));
        curl_easy_setopt (easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long> (connectionTimeoutMs));
        curl_easy_setopt (easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt (easy, CURLOPT_WRITEFUNCTION, &WebFetchStream::received);
        curl_easy_setopt (easy, CURLOPT_WRITEDATA, this);

        if (curl_multi_add_handle (multi, easy) != CURLM_OK)
            return false;

        // Until the first bytes of the body, or the end of a body that has none.
        while (! finished && pending.isEmpty() && ! cancelled)
            step();

        long code = 0;
        curl_easy_getinfo (easy, CURLINFO_RESPONSE_CODE, &code);
        status = static_cast<int> (code);
        return ! cancelled && status > 0;
    }

    int getStatusCode() override { return status; }

    int read (void* buffer, int bytes) override
    {
        while (! finished && pending.isEmpty() && ! cancelled)
            step();

        if (cancelled || bytes <= 0)
            return 0;

        const auto count = std::min (static_cast<size_t> (bytes), pending.getSize() - readPosition);
        pending.copyTo (buffer, static_cast<int> (readPosition), count);
        readPosition += count;

        if (readPosition == pending.getSize())
        {
            pending.reset();
            readPosition = 0;
        }

        return static_cast<int> (count);
    }

    bool isExhausted() override { return cancelled || (finished && pending.isEmpty()); }

    void cancel() override
    {
        cancelled = true;

        if (multi != nullptr)
            curl_multi_wakeup (multi); // The one call that libcurl allows from another thread.
    }

private:
    static size_t received (char* data, size_t size, size_t count, void* self)
    {
        auto& stream = *static_cast<WebFetchStream*> (self);
        stream.pending.append (data, size * count);
        return size * count;
    }

    void step()
    {
        int running = 0;

        if (curl_multi_perform (multi, &running) != CURLM_OK)
        {
            finished = true;
            return;
        }

        if (running == 0)
        {
            // A body cut short ends here too; the signature check is what refuses it.
            finished = true;
            return;
        }

        curl_multi_poll (multi, nullptr, 0, pollStepMs, nullptr);
    }

    static constexpr int pollStepMs = 1000;

    const std::string address;
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    curl_slist* headers = nullptr;
    std::atomic<bool> cancelled { false };
    bool finished = false;
    int status = 0;
    juce::MemoryBlock pending;
    size_t readPosition = 0;
};
#endif
} // namespace

std::unique_ptr<FetchStream> webFetch (const juce::String& url)
{
#if ! JUCE_WINDOWS
    // Once, before the first request; nothing else in the program uses libcurl before it.
    [[maybe_unused]] static const auto initialised = curl_global_init (CURL_GLOBAL_DEFAULT);
#endif

    return std::make_unique<WebFetchStream> (url);
}
} // namespace qelo
