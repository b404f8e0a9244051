#pragma once

#include <functional>

namespace qelo
{
/** Gives the time of a capture in milliseconds, from any origin. It never runs backwards. */
using CaptureClock = std::function<double()>;
} // namespace qelo
