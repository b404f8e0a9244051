#pragma once

#include <juce_core/juce_core.h>

/** Places that really refuse writes, for root too. Where the system has no means for one, isActive()
    is false and the test should skip. */
namespace qelo::test
{
/** While this lives, no file of this process or its children can grow beyond `bytesPerFile`: the
    write that crosses the limit is cut short and later ones fail, as on a disk that fills up.
    That goes for test output sent to a file too, so check results once it is gone. */
class FullDisk
{
public:
    explicit FullDisk (std::uint64_t bytesPerFile = 0);
    ~FullDisk();

    bool isActive() const { return restore != nullptr; }

private:
    std::function<void()> restore;

    JUCE_DECLARE_NON_COPYABLE (FullDisk)
};

/** While this lives, `folder` (made when needed) is a disk of its own that holds `bytes` at most, and
    really fills up. It needs root; where it cannot be made, isActive() is false. */
class SmallDisk
{
public:
    SmallDisk (const juce::File& folder, std::uint64_t bytes);
    ~SmallDisk();

    bool isActive() const { return mounted; }

    /** Gives the disk this size, keeping what it holds. */
    bool resize (std::uint64_t bytes);

private:
    juce::File place;
    bool mounted = false;

    JUCE_DECLARE_NON_COPYABLE (SmallDisk)
};

/** While this lives, nothing can be created, renamed or deleted directly in `folder`, which it makes
    when needed. For root that holds on the calling thread and on threads it starts meanwhile. */
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder (const juce::File& folder);
    ~ReadOnlyFolder();

    bool isActive() const { return restore != nullptr; }

private:
    std::function<void()> restore;

    JUCE_DECLARE_NON_COPYABLE (ReadOnlyFolder)
};
} // namespace qelo::test
