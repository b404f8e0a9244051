#pragma once

#include "platform/Native.h"

#include <cerrno>
#include <unistd.h>
#include <utility>

/** What the POSIX sources share. */
namespace qelo::platform::posix
{
inline std::error_code lastError()
{
    return { errno, std::generic_category() };
}

/** Repeats a system call that a signal interrupted. */
template <typename Call>
auto uninterrupted (Call call)
{
    for (;;)
        if (const auto result = call(); result != -1 || errno != EINTR)
            return result;
}

/** Owns a file descriptor. */
class Descriptor
{
public:
    explicit Descriptor (int descriptor) : number (descriptor) {}
    Descriptor (Descriptor&& other) noexcept : number (std::exchange (other.number, -1)) {}
    ~Descriptor() { close(); }

    int get() const { return number; }
    bool isOpen() const { return number >= 0; }

    void close()
    {
        if (isOpen())
            ::close (std::exchange (number, -1));
    }

private:
    int number;
};

Path dataHome();
Path stateHome();

/** This process's environment as NAME=value lines, changed so that a redirection holds for the child too. */
std::vector<std::string> environmentForChild();
} // namespace qelo::platform::posix
