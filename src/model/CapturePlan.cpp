#include "model/CapturePlan.h"

#include "model/NoteNames.h"

#include <set>

namespace qelo
{
namespace
{
constexpr int widestKeyStepSemitones = 12;

std::set<int> keysOf (const CapturePlan& plan)
{
    std::set<int> keys;

    for (const int key : plan.keyList)
        if (key >= 0 && key <= highestMidiNote)
            keys.insert (key);

    if (! keys.empty())
        return keys;

    const int lowest = std::clamp (std::min (plan.firstMidiNote, plan.lastMidiNote), 0, highestMidiNote);
    const int highest = std::clamp (std::max (plan.firstMidiNote, plan.lastMidiNote), 0, highestMidiNote);
    const int step = std::clamp (plan.semitoneInterval, 1, widestKeyStepSemitones);

    for (int key = lowest; key < highest; key += step)
        keys.insert (key);

    keys.insert (highest);
    return keys;
}

juce::Array<VelocityBand> bandsOf (const CapturePlan& plan)
{
    const auto bands = sanitizeVelocityBands (plan.velocityBands, plan.velocityLayers);

    if (plan.velocityCaptureMode < CaptureOrder::selectedLayerOnly)
        return bands;

    return { bands[std::clamp (plan.selectedVelocityLayer, 1, bands.size()) - 1] };
}

int repetitionsOf (const CapturePlan& plan)
{
    const int roundRobin = plan.analysisCapture ? 1 : plan.roundRobinTakes;
    return std::clamp (std::max (plan.takesPerVelocity, roundRobin), 1, maxTakeRepetitions);
}
} // namespace

bool CapturePlan::isFinite() const
{
    const double values[] = { noteLengthSeconds, tailSeconds,      interTakeGapSeconds,     preRollSeconds,
                              postRollSeconds,   silenceThreshold, hardwareSignalThreshold, silenceHoldSeconds,
                              minRecordSeconds,  maxRecordSeconds };

    return std::ranges::all_of (values, [] (double value) { return std::isfinite (value); });
}

juce::Array<CaptureTake> buildTakeList (const CapturePlan& plan)
{
    const auto keys = keysOf (plan);
    const auto bands = bandsOf (plan);
    const int repetitions = repetitionsOf (plan);

    juce::Array<CaptureTake> takes;

    const auto addRepetitions = [&] (int key, const VelocityBand& band)
    {
        for (int repeat = 1; repeat <= repetitions; ++repeat)
            takes.add ({ key, band.low, band.high, repeat, repetitions, band.playedVelocity() });
    };

    if (plan.velocityCaptureMode <= CaptureOrder::allLayersPerNote)
    {
        for (const int key : keys)
            for (const auto& band : bands)
                addRepetitions (key, band);
    }
    else
    {
        for (const auto& band : bands)
            for (const int key : keys)
                addRepetitions (key, band);
    }

    return takes;
}
} // namespace qelo
