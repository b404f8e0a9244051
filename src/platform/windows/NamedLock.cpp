#include "platform/windows/Win32.h"

#include <future>
#include <thread>

namespace qelo::platform
{
namespace
{
/** A mutex belongs to a thread: it lets that thread in twice and is lost when the thread ends.
    So each lock has a thread of its own that does nothing but hold it. */
class MutexLock final : public NamedLock
{
public:
    explicit MutexLock (const std::wstring& name)
    {
        std::promise<bool> attempt;
        isHeld = attempt.get_future();
        holder = std::thread (hold, name, std::move (attempt), release.get_future());
    }

    ~MutexLock() override
    {
        release.set_value();
        holder.join();
    }

    bool wasAcquired() const { return isHeld.get(); }

private:
    static void hold (const std::wstring& name, std::promise<bool> attempt, std::future<void> released)
    {
        const win32::Handle mutex (CreateMutexW (nullptr, FALSE, name.c_str()));
        const auto result = mutex.isOpen() ? WaitForSingleObject (mutex.get(), 0) : WAIT_FAILED;
        const auto isOurs = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;

        attempt.set_value (isOurs);
        released.wait();

        if (isOurs)
            ReleaseMutex (mutex.get());
    }

    std::shared_future<bool> isHeld;
    std::promise<void> release;
    std::thread holder;
};

std::wstring systemName (const std::string& name)
{
    constexpr std::size_t longestNameBytes = 200;

    const auto root = native::redirectionRoot();
    const auto isUsable = root.empty() && name.size() <= longestNameBytes && name.find ('\\') == name.npos;

    return L"Global\\" + win32::wide (isUsable ? name : "QELO_" + native::fingerprint (toUtf8 (root) + "|" + name));
}
} // namespace

std::unique_ptr<NamedLock> NamedLock::tryAcquire (const std::string& name)
{
    auto lock = std::make_unique<MutexLock> (systemName (name));
    return lock->wasAcquired() ? std::move (lock) : nullptr;
}
} // namespace qelo::platform
