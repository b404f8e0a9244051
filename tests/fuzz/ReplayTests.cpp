#include "fuzz/Targets.h"
#include "support/Test.h"

namespace qelo
{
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
            // A reader that fails ends the process, so the last line names the input.
            std::cout << name << '/' << seed.getFileName() << std::endl;
            const auto bytes = test::readBytes (seed);
            target ({ static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize() });
        }
    }
}
} // namespace qelo
