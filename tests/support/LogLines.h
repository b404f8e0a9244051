#pragma once

#include <juce_core/juce_core.h>

namespace qelo::test
{
/** Collects what the message thread writes to the program's log while this lives. */
class LogLines final : private juce::Logger
{
public:
    LogLines() { setCurrentLogger (this); }
    ~LogLines() override { setCurrentLogger (previous); }

    /** The lines since the last call. */
    std::vector<juce::String> take() { return std::exchange (lines, {}); }

private:
    void logMessage (const juce::String& line) override { lines.push_back (line); }

    Logger* const previous = getCurrentLogger();
    std::vector<juce::String> lines;
};
} // namespace qelo::test
