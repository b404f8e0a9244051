// libFuzzer's entry point. scripts/fuzz builds and runs it, and names the target in the environment.

#include "fuzz/Targets.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const auto* const name = std::getenv ("QELO_FUZZ_TARGET");
    static const auto target = qelo::fuzz::targets().at (name != nullptr ? name : "");

    target ({ data, size });
    return 0;
}
