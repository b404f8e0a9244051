#pragma once

namespace qelo
{
inline constexpr const char* productName = "QELO ZERORAV";
inline constexpr const char* applicationName = "QELO ZERORAV Vuzi";
inline constexpr const char* productVersion = "0.8.7";
} // namespace qelo
