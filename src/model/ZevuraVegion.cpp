#include "model/ZevuraVegion.h"

namespace qelo
{
namespace
{
constexpr float longestStageMs = 10000.0f;
constexpr float shortestReleaseMs = 1.0f;

void sanitize (float& value, float lowest, float highest, float fallback)
{
    value = std::isfinite (value) ? std::clamp (value, lowest, highest) : fallback;
}
} // namespace

bool ZevuraVegion::CaselessPath::operator== (const CaselessPath& other) const
{
    return file.getFullPathName().equalsIgnoreCase (other.file.getFullPathName());
}

bool ZevuraVegion::operator== (const ZevuraVegion& other) const
{
    return tie() == other.tie();
}

void ZevuraVegion::sanitizeAmpEnvelope()
{
    const ZevuraVegion defaults;

    sanitize (ampDelayMs, 0.0f, longestStageMs, defaults.ampDelayMs);
    sanitize (ampAttackMs, 0.0f, longestStageMs, defaults.ampAttackMs);
    sanitize (ampHoldMs, 0.0f, longestStageMs, defaults.ampHoldMs);
    sanitize (ampDecayMs, 0.0f, longestStageMs, defaults.ampDecayMs);
    sanitize (ampSustainPercent, 0.0f, 100.0f, defaults.ampSustainPercent);
    sanitize (ampReleaseMs, shortestReleaseMs, longestStageMs, defaults.ampReleaseMs);
}

juce::String newRegionId()
{
    return juce::Uuid().toString();
}
} // namespace qelo
