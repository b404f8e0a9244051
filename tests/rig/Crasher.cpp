// Takes down whatever loads it.
#include <csignal>

namespace
{
[[maybe_unused]] const auto crashed = std::raise (SIGSEGV);
} // namespace
