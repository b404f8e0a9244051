#pragma once

#include <map>
#include <string>
#include <vector>

/** Inputs of the size and shape of real files, for the fuzzer to start from: a SoundFont with stereo and looped
    zones, an SFZ of thousands of regions, 24-bit and float WAVs with their loops and tags, and large packs,
    mapping files and projects. They are made by the program's own writers and the tests' builders each time
    they are wanted, as they are too large to keep. Each is an input that its reader accepts. Any thread. */
namespace qelo::fuzz
{
struct Seed
{
    std::string name; ///< A file name.
    std::string bytes;
};

/** By target name, as targets() has them. */
std::map<std::string, std::vector<Seed>> makeLargeSeeds();
} // namespace qelo::fuzz
