// libFuzzer's entry point. scripts/fuzz builds and runs it, and names the target in the environment.

#include "fuzz/Targets.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{
std::size_t largestInput = 0;

/** libFuzzer counts inputs but keeps only those that found something, so the size of what was tried is told here. */
void reportLargestInput()
{
    std::fprintf (stderr, "Largest input: %zu bytes\n", largestInput);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const auto* const name = std::getenv ("QELO_FUZZ_TARGET");
    static const auto target = qelo::fuzz::targets().at (name != nullptr ? name : "");
    [[maybe_unused]] static const int reporting = std::atexit (reportLargestInput);

    largestInput = std::max (largestInput, size);
    target ({ data, size });
    return 0;
}
