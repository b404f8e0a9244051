#include "model/CapturePlan.h"

#include "model/NoteNames.h"

#include <set>

namespace qelo
{
namespace
{
constexpr double longestTakeSeconds = 60.0;
constexpr double shortestTailRoomSeconds = 0.2;

template <typename Number>
void limit (Number& value, Number low, Number high)
{
    value = std::clamp (value, low, high);
}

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

CapturePlan clampedForCapture (CapturePlan plan)
{
    limit (plan.midiChannel, 1, 16);
    limit (plan.hardwareSignalThreshold, 0.000001f, 0.1f);
    limit (plan.silenceThreshold, 0.00001f, 0.1f);

    limit (plan.velocityLayers, 1, maxVelocityLayers);
    plan.velocityBands = sanitizeVelocityBands (plan.velocityBands, plan.velocityLayers);
    limit (plan.velocityCaptureMode, CaptureOrder::allLayersPerNote, CaptureOrder::selectedLayerOnly);
    limit (plan.selectedVelocityLayer, 1, plan.velocityLayers);
    limit (plan.takesPerVelocity, 1, maxTakeRepetitions);
    limit (plan.roundRobinTakes, 1, maxTakeRepetitions);

    limit (plan.noteLengthSeconds, 0.05, longestTakeSeconds);
    limit (plan.tailSeconds, 0.0, 30.0);
    limit (plan.interTakeGapSeconds, 0.02, 2.0);
    limit (plan.preRollSeconds, 0.0, 0.5);
    limit (plan.postRollSeconds, 0.0, 0.5);
    limit (plan.silenceHoldSeconds, 0.05, 5.0);
    limit (plan.minRecordSeconds, 0.05, 30.0);
    limit (plan.maxRecordSeconds, std::min (plan.noteLengthSeconds + shortestTailRoomSeconds, longestTakeSeconds),
           longestTakeSeconds);

    return plan;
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
