#pragma once

namespace qelo::sizeopt
{
enum class Target
{
    sfz,
    soundFontKorg,
    yamahaUvn
};

/** The ways of making an export smaller, from the least audible to the most. */
struct Settings
{
    bool trimAfterLoop = false;
    bool sixteenBit = false;
    bool monoWhereFakeStereo = false;
    bool rate44k = false;
    bool releaseMax3s = false;
    bool releaseMax1_5s = false;
    bool rate32k = false;
    bool everythingMono = false;

    bool operator== (const Settings&) const = default;
};
} // namespace qelo::sizeopt
