/*
 * Runs the scan as a state machine fed with one reading at a time. `step` filters and judges the
 * reading, then passes it to the handler of the current state, which sets `currentNote` for the
 * next strike or moves `state` on. The upper end is settled before the lower one, and
 * `continueSearch` and `beginOutsideCheck` join the phases.
 */
#include "analysis/NoteRangeScan.h"

#include <algorithm>
#include <utility>

namespace qelo
{
// From 60 the order is 60, 72, 48, 84, 36, 67, 55, then every third key from 24, then from 0. Keys
// already listed are skipped.
NoteRangeScan::NoteRangeScan (int startNote)
{
    // The clamp makes the first `add` succeed, so `probeOrder` is never empty when `front()` is
    // read below.
    const auto base = std::clamp (startNote, lowLimit, highLimit);

    const auto add = [this] (int key)
    {
        if (key >= lowLimit && key <= highLimit
            && std::find (probeOrder.begin(), probeOrder.end(), key) == probeOrder.end())
            probeOrder.push_back (key);
    };

    for (const auto offset : { 0, 12, -12, 24, -24, 7, -5 })
        add (base + offset);

    for (int key = 24; key <= 108; key += walkStep)
        add (key);

    for (int key = 0; key <= 126; key += walkStep)
        add (key);

    currentNote = probeOrder.front();
}

// Both tests must pass: -65 dB over noise at -75 dB clears the floor but not the margin, which
// asks for more than -63.
bool NoteRangeScan::sounds (double levelDb, double noiseDb)
{
    return levelDb > soundFloorDb && levelDb > noiseDb + aboveNoiseDb;
}

void NoteRangeScan::step (int note, double levelDb, double noiseDb)
{
    if (state == finished || note != currentNote)
        return;

    ++result.keysTested;
    const auto sounding = sounds (levelDb, noiseDb);
    // Relies on the numeric order of `State`: the four walking and refining states must stay
    // adjacent.
    const auto walkingOrRefining = state >= walkUp && state <= refineDown;

    // The first silent reading sets the flag and returns with `currentNote` unchanged, so the
    // owner strikes the same key again. The second one passes through.
    if (! sounding && walkingOrRefining && ! std::exchange (struckAgain, true))
        return;

    struckAgain = false;

    switch (state)
    {
        case probe: stepProbe (sounding, note); break;
        case walkUp:
        case walkDown: stepWalk (sounding, note, state == walkUp); break;
        case refineUp:
        case refineDown: stepRefine (sounding, note, state == refineUp); break;
        case outsideCheck:
            if (sounding)
                result.alsoSoundingOutside.push_back (note);

            if (++outsideIndex < outsideQueue.size())
                currentNote = outsideQueue[outsideIndex];
            else
                state = finished;
            break;
        default: break;
    }
}

void NoteRangeScan::stepProbe (bool sounding, int note)
{
    if (! sounding)
    {
        if (++probeIndex < probeOrder.size())
            currentNote = probeOrder[probeIndex];
        else
            state = finished;

        return;
    }

    result.found = true;
    result.lowestNote = result.highestNote = note;
    silentRun = 0;
    firstSilent = -1;

    // No key lies above, so the upward walk is skipped.
    if (note == highLimit)
    {
        continueSearch (false);
        return;
    }

    state = walkUp;
    currentNote = std::min (note + walkStep, highLimit);
}

// With sound up to 72 and silence at 75, 78 and 81, the walk ends and leaves 73 and 74 to refine.
void NoteRangeScan::stepWalk (bool sounding, int note, bool up)
{
    if (sounding)
    {
        (up ? result.highestNote : result.lowestNote) = note;

        if (firstSilent >= 0)
            result.silentKeysInside = true;

        firstSilent = -1;
        silentRun = 0;
    }
    else
    {
        if (firstSilent < 0)
            firstSilent = note;

        ++silentRun;
    }

    const auto atLimit = up ? note >= highLimit : note <= lowLimit;

    if (silentRun < silentStepsToEndWalk && ! atLimit)
    {
        currentNote = up ? std::min (note + walkStep, highLimit) : std::max (lowLimit, note - walkStep);
        return;
    }

    if (firstSilent < 0)
    {
        // Ended at the limit on a sounding key.
        if (up)
            continueSearch (false);
        else
            beginOutsideCheck();

        return;
    }

    refineBound = firstSilent;

    if (up)
    {
        // A step shortened by the limit can leave no gap: with 126 sounding and 127 silent there
        // is nothing to refine.
        if (result.highestNote + 1 < firstSilent)
        {
            state = refineUp;
            currentNote = result.highestNote + 1;
        }
        else
        {
            continueSearch (false);
        }
    }
    else
    {
        if (firstSilent >= result.lowestNote - 1)
        {
            beginOutsideCheck();
        }
        else
        {
            state = refineDown;
            currentNote = result.lowestNote - 1;
        }
    }
}

// The first silent key ends the refinement. The bound is not struck, as the walk already found it
// silent.
void NoteRangeScan::stepRefine (bool sounding, int note, bool up)
{
    if (sounding)
    {
        (up ? result.highestNote : result.lowestNote) = note;

        if (up && note + 1 < refineBound)
        {
            currentNote = note + 1;
            return;
        }

        if (! up && note - 1 > refineBound)
        {
            currentNote = note - 1;
            return;
        }
    }

    if (up)
        continueSearch (false);
    else
        beginOutsideCheck();
}

void NoteRangeScan::continueSearch (bool walkUpAgain)
{
    // Silence met on the way up must not count towards ending the downward walk.
    silentRun = 0;
    firstSilent = -1;

    if (walkUpAgain)
    {
        if (result.highestNote < highLimit)
        {
            state = walkUp;
            currentNote = std::min (result.highestNote + walkStep, highLimit);
        }

        return;
    }

    if (result.lowestNote <= lowLimit)
    {
        beginOutsideCheck();
        return;
    }

    state = walkDown;
    currentNote = std::max (lowLimit, result.lowestNote - walkStep);
}

void NoteRangeScan::beginOutsideCheck()
{
    outsideQueue.clear();

    // A range of 36 to 96 queues 1, 4 ... 25 and 106, 109 ... 127, which makes 17 strikes.
    if (result.found)
        for (int key = lowLimit; key <= highLimit; ++key)
            if (key % 3 == 1
                && (key < result.lowestNote - outsideDistance || key > result.highestNote + outsideDistance))
                outsideQueue.push_back (key);

    outsideIndex = 0;

    if (outsideQueue.empty())
    {
        state = finished;
        return;
    }

    state = outsideCheck;
    currentNote = outsideQueue.front();
}
} // namespace qelo
