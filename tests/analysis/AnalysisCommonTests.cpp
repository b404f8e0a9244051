/*
 * Checks that gainToDecibels() follows 20·log10 of the gain and answers -200 for zero, negative,
 * NaN and extremely small gains.
 */
#include "analysis/AnalysisCommon.h"

#include <gtest/gtest.h>

namespace qelo
{
TEST (AnalysisCommon, DecibelsHaveAFloorAndNoNaN)
{
    EXPECT_NEAR (gainToDecibels (1.0f), 0.0, 1.0e-9);
    EXPECT_NEAR (gainToDecibels (0.5f), -6.0206, 1.0e-4);
    EXPECT_EQ (gainToDecibels (0.0f), -200.0);
    EXPECT_EQ (gainToDecibels (-1.0f), -200.0);
    EXPECT_EQ (gainToDecibels (std::numeric_limits<float>::quiet_NaN()), -200.0);
    // By the formula this gain would be -600 dB, so the floor applies.
    EXPECT_EQ (gainToDecibels (1.0e-30f), -200.0);
}
} // namespace qelo
