#pragma once

#include <juce_core/juce_core.h>

#include <fstream>
#include <map>

namespace qelo::bench
{
/** One named measurement; define it at namespace scope. Its function prints what it measured and
    returns the figure. It runs on the message thread, with empty user folders. */
struct Benchmark
{
    using Measure = double (*)();

    Benchmark (const std::string& name, Measure measure) { all()[name] = measure; }

    static std::map<std::string, Measure>& all()
    {
        static std::map<std::string, Measure> benchmarks;
        return benchmarks;
    }
};

/** Ends the benchmark without a figure when the work that it timed did not succeed. */
inline void require (bool succeeded, const juce::String& failure)
{
    if (! succeeded)
        throw std::runtime_error (failure.toStdString());
}

template <typename Work>
double wallSeconds (Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

/** The most memory that this process has held so far; 0 where the system does not say. */
inline double peakMemoryMegabytes()
{
    std::ifstream status ("/proc/self/status");
    double kilobytes = 0.0;

    for (std::string word; status >> word;)
        if (word == "VmHWM:")
            status >> kilobytes;

    return kilobytes / 1024.0;
}
} // namespace qelo::bench
