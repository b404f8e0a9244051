#include "fuzz/Seeds.h"
#include "fuzz/Targets.h"
#include "support/Test.h"

namespace qelo
{
namespace
{
bool replay (const std::string& target, const std::string& name, const void* data, size_t size)
{
    // A reader that fails ends the process, so the last line names the input.
    std::cout << target << '/' << name << std::endl;
    return fuzz::targets().at (target) ({ static_cast<const std::uint8_t*> (data), size });
}
} // namespace

TEST (Replay, EveryReaderSurvivesItsSeeds)
{
    for (const auto& [name, target] : fuzz::targets())
    {
        const auto seeds = juce::File (QELO_FUZZ_SEEDS)
                               .getChildFile (juce::String (name))
                               .findChildFiles (juce::File::findFiles, false);
        EXPECT_FALSE (seeds.isEmpty()) << name;

        for (const auto& seed : seeds)
        {
            const auto bytes = test::readBytes (seed);
            replay (name, seed.getFileName().toStdString(), bytes.getData(), bytes.getSize());
        }
    }
}

/** A seed that its reader refuses starts the fuzzer at the door, far from the code it was made to reach. */
TEST (Replay, EveryReaderAcceptsTheLargeSeeds)
{
    const auto seeds = fuzz::makeLargeSeeds();

    for (const auto& [name, target] : fuzz::targets())
    {
        ASSERT_TRUE (seeds.contains (name)) << name;

        for (const auto& seed : seeds.at (name))
            EXPECT_TRUE (replay (name, seed.name, seed.bytes.data(), seed.bytes.size())) << name << '/' << seed.name;
    }
}
} // namespace qelo
