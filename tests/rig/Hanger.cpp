// Never finishes loading, and does not listen to polite requests to end.
#include <chrono>
#include <csignal>
#include <thread>

namespace
{
[[maybe_unused]] const auto loaded = []() -> bool
{
    std::signal (SIGTERM, SIG_IGN);

    for (;;)
        std::this_thread::sleep_for (std::chrono::hours (1));
}();
} // namespace
