#include "platform/Native.h"

#include <thread>

namespace qelo::platform
{
namespace
{
using Clock = std::chrono::steady_clock;
using Outcome = ProcessResult::Outcome;

constexpr std::chrono::milliseconds pollInterval { 5 };

/** More than any pipe holds. Whatever comes after that is from a process that slipped away. */
constexpr std::size_t mostLeftoverBytes = 4 * 1024 * 1024;

/** Keeps the end of an output of any length. */
class OutputTail
{
public:
    explicit OutputTail (std::size_t limitBytes) : limit (limitBytes) {}

    void append (std::string_view piece)
    {
        text += piece;

        // Trimming only at twice the limit keeps a flood from costing a large copy for each piece.
        if (text.size() / 2 > limit)
            trim();
    }

    std::string take()
    {
        trim();
        return std::move (text);
    }

private:
    void trim()
    {
        if (text.size() > limit)
            text.erase (0, text.size() - limit);
    }

    std::size_t limit;
    std::string text;
};

ProcessResult watch (native::Child& child, const ProcessOptions& options, OutputTail& output)
{
    const auto start = Clock::now();

    for (;;)
    {
        if (options.shouldCancel && options.shouldCancel())
            return { Outcome::cancelled };

        if (auto ending = child.ending())
            return *ending;

        if (std::chrono::duration_cast<std::chrono::milliseconds> (Clock::now() - start) > options.timeout)
            return { Outcome::timedOut };

        output.append (child.read (pollInterval));
    }
}

void readLeftovers (native::Child& child, OutputTail& output)
{
    for (std::size_t total = 0; total < mostLeftoverBytes;)
    {
        const auto piece = child.read (std::chrono::milliseconds::zero());

        if (piece.empty())
            return;

        output.append (piece);
        total += piece.size();
    }
}
} // namespace

bool native::waitFor (std::chrono::milliseconds patience, const std::function<bool()>& isMet)
{
    for (const auto deadline = Clock::now() + patience; ! isMet();)
    {
        if (Clock::now() > deadline)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    return true;
}

ProcessResult runProcess (const Path& program, const std::vector<std::string>& arguments, const ProcessOptions& options)
{
    const auto child = native::Child::start (program, arguments);

    if (child == nullptr)
        return { Outcome::notStarted };

    OutputTail output (options.outputLimit);
    auto result = watch (*child, options, output);

    child->stop();
    readLeftovers (*child, output);
    result.output = output.take();
    return result;
}
} // namespace qelo::platform
