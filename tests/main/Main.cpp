#include "support/Scratch.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

namespace
{
/** Gives every test empty user folders, so that none can see another's stores or the developer's. */
class FreshUserFolders final : public testing::EmptyTestEventListener
{
    void OnTestStart (const testing::TestInfo&) override { folders.emplace(); }
    void OnTestEnd (const testing::TestInfo&) override { folders.reset(); }

    std::optional<qelo::test::ScratchUserFolders> folders;
};
} // namespace

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append (new FreshUserFolders);

    const juce::ScopedJuceInitialiser_GUI juceLifetime;

    // Tests share a display, and asking about another test's window just as it closes is an X error. That ends
    // the process unless JUCE takes it for an application, as it does the real program.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };

    return RUN_ALL_TESTS();
}
