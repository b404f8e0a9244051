#pragma once

#include <cstdint>

namespace qelo::rig
{
/** What a bundle tells its host about itself. */
struct Identity
{
    const char* name;
    std::uint32_t code; ///< Different for every bundle.
    bool isInstrument;
};

/** Each bundle defines this, as a constant: the wrapper reads it while the module is being loaded. */
extern const Identity identity;
} // namespace qelo::rig
