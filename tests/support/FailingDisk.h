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
