#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>

/** Feeds arbitrary bytes to the readers of files that come from outside. The fuzzer calls these with
    inputs of its own making, and the tests with those in seeds/, which include all that ever broke one. */
namespace qelo::fuzz
{
/** Ends the process when the reader breaks a promise, such as by writing outside its folder. True when the
    reader took the input for a file of its kind. */
using Target = bool (*) (std::span<const std::uint8_t> input);

/** By name, which is also the name of the target's folder in seeds/. */
const std::map<std::string, Target>& targets();
} // namespace qelo::fuzz
