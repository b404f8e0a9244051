#include "workstation/editing/EditingRig.h"

#include "workstation/editing/NormaliseBatch.h"

namespace qelo::test
{
namespace
{
struct NormaliseBatchTest : testing::Test, EditingRig
{
    NormaliseBatchTest()
    {
        controller().replaceRegions (
            { withLayer (take ("Soft_C3.wav", 60), 1, 63), withLayer (take ("Loud_C3.wav", 60), 64, 127) });
        batch.hooks.waveLabBaseFolder = [this] { return takes.root(); };
    }

    static ZevuraVegion withLayer (ZevuraVegion region, int low, int high)
    {
        region.velocityLow = low;
        region.velocityHigh = high;
        return region;
    }

    NormaliseBatch batch { context(), playMode };
};

TEST_F (NormaliseBatchTest, OpensOnlyForWhatExistsAndHoldsTheOtherOperationsOffWhileOpen)
{
    batch.startNormalizeBatch (2, 40, 80);
    EXPECT_FALSE (batch.isOpen()) << "no region has that layer";

    context().operations.captureRunning = true;
    batch.startNormalizeBatch (0, -1, -1);
    EXPECT_FALSE (batch.isOpen());
    context().operations.captureRunning = false;

    batch.startNormalizeBatch (2, 64, 127);
    ASSERT_TRUE (batch.isOpen());
    EXPECT_TRUE (context().operations.analysisOpen);

    batch.startNormalizeBatch (0, -1, -1); // a second one cannot open
    EXPECT_TRUE (batch.isOpen());
}

TEST_F (NormaliseBatchTest, CommitsOnlyOverTheRegionsItStartedFrom)
{
    const auto snapshot = controller().getRegions();
    auto normalised = snapshot;
    normalised.getReference (0).gainDb = 3.0f;

    auto changed = snapshot;
    changed.getReference (1).pan = 0.5f;
    controller().replaceRegions (changed);

    EXPECT_FALSE (batch.finishNormalizeBatch (snapshot, normalised, "Normalize - 2 samples"));
    EXPECT_EQ (controller().getRegions()[1].pan, 0.5f) << "the change made meanwhile survives";

    const auto current = controller().getRegions();
    normalised = current;
    normalised.getReference (0).gainDb = 3.0f;
    EXPECT_TRUE (batch.finishNormalizeBatch (current, normalised, "Normalize - 2 samples"));
    EXPECT_EQ (controller().getRegions()[0].gainDb, 3.0f);
}
} // namespace
} // namespace qelo::test
