#pragma once

#include "model/CapturePlan.h"

namespace qelo::test
{
/** A plan that records quickly: a fifth of a second of each note, a tenth of tail and short gaps, named
    after the test organ. The velocity bands split 1..127 evenly. */
inline CapturePlan quickCapturePlan (int firstNote, int lastNote, int keyStep, int layers)
{
    CapturePlan plan;
    plan.firstMidiNote = firstNote;
    plan.lastMidiNote = lastNote;
    plan.semitoneInterval = keyStep;
    plan.velocityLayers = layers;
    plan.velocityBands = makeEvenVelocityBands (layers);
    plan.noteLengthSeconds = 0.2;
    plan.tailSeconds = 0.1;
    plan.interTakeGapSeconds = 0.05;
    plan.preRollSeconds = 0.02;
    plan.postRollSeconds = 0.02;
    plan.silenceHoldSeconds = 0.05;
    plan.minRecordSeconds = 0.05;
    plan.maxRecordSeconds = 2.0;
    plan.instrumentName = "Organ";
    return plan;
}
} // namespace qelo::test
