#pragma once

#include <cstdint>
#include <vector>

namespace qelo
{
/** Finds the lowest and the highest key on which a source sounds, in few strikes. It only decides: its
    owner strikes `currentNote`, measures the strike and the noise just before it, and calls `step`,
    until `state` is `finished`. First it probes likely keys until one sounds, then walks outwards in
    3-semitone steps, refines both ends key by key, and strikes a sparse set of keys far outside the
    range to report keyswitches or effect notes that also sound. One scan is used once.

    A key that a walk or a refinement finds silent is struck a second time before it counts, so that one
    lost strike can neither end the range early nor claim silent keys inside it. Probes and the outside
    check are struck once: a silent probe only moves the search on, and the outside check reports only the
    keys that sound.

    Any thread, one at a time. The owners read `state`, `currentNote` and `result` directly.
*/
class NoteRangeScan
{
public:
    struct Result
    {
        bool found = false;
        int lowestNote = -1;
        int highestNote = -1;
        int keysTested = 0;                   ///< Every accepted reading, second strikes included.
        bool silentKeysInside = false;        ///< A walk stepped over a silent key and found sound beyond it.
        std::vector<int> alsoSoundingOutside; ///< More than 9 keys beyond the range, ascending.
    };

    enum State
    {
        probe = 0,
        walkUp = 1,
        refineUp = 2,
        walkDown = 3,
        refineDown = 4,
        outsideCheck = 5,
        finished = 6
    };

    /** Probes around the start note; the owners pass the middle of the plan's key range. */
    explicit NoteRangeScan (int startNote);

    /** One strike of `note`: its peak and the peak just before it, in dBFS (-200 for silence). A reading
        for another key than `currentNote`, or after the end, is ignored. */
    void step (int note, double levelDb, double noiseDb);

    /** A reading above -70 dBFS and 12 dB above its noise. */
    static bool sounds (double levelDb, double noiseDb);

    static constexpr int lowLimit = 0, highLimit = 127;
    static constexpr int walkStep = 3;
    static constexpr int silentStepsToEndWalk = 3;
    static constexpr int outsideDistance = 9;
    static constexpr double soundFloorDb = -70.0, aboveNoiseDb = 12.0;

    int state = probe;
    int currentNote = 0;
    Result result;

private:
    void stepProbe (bool sounding, int note);
    void stepWalk (bool sounding, int note, bool up);
    void stepRefine (bool sounding, int note, bool up);
    void continueSearch (bool walkUp);
    void beginOutsideCheck();

    std::vector<int> probeOrder;
    std::uint64_t probeIndex = 0;
    std::vector<int> outsideQueue;
    std::uint64_t outsideIndex = 0;
    int silentRun = 0;
    int firstSilent = -1;
    int refineBound = -1;
    bool struckAgain = false; ///< `currentNote` read silent once, and is being struck again.
};
} // namespace qelo
