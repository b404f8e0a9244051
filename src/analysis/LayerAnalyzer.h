#pragma once

#include "analysis/TakeComparison.h"
#include "core/Background.h"
#include "model/CapturePlan.h"

#include <deque>

namespace qelo
{
/** What the layer and round-robin analysis found on one key. A plain value for any thread. */
struct LayerAnalysis
{
    struct Level
    {
        int velocity = 0;
        double levelDb = -200.0;
    };

    struct ProofRow
    {
        int layerCount = 0;
        double largestDifferenceDb = 0.0;
    };

    bool valid = false;
    int roundRobinMode = 0; ///< 0 none, 1 a cycle, 2 at random, 3 the source changes on every strike.
    int roundRobinCount = 1;
    juce::Array<VelocityBand> layers; ///< Contiguous from 1 to 127.
    bool exactBoundaries = false;
    bool continuous = false; ///< No fixed layers: the sound follows velocity smoothly.
    std::vector<std::pair<int, int>> blendRanges;
    bool boundariesConfirmed = true;
    std::vector<int> confirmKeysChecked;
    std::vector<int> confirmKeysDiffering;
    std::vector<int> confirmKeysSilent;
    double repeatResidualDb = 0.0;
    bool sourceVaries = false;
    std::vector<int> roundRobinGroups;
    std::vector<double> repeatResiduals; ///< Ascending.
    double sameThresholdDb = -30.0;      ///< Below this two strikes play the same recording.
    std::vector<Level> levels;           ///< Ascending by velocity.
    bool fineGridUsed = false;
    bool layersFromFineGrid = false;
    bool toleranceReached = false;
    double ownVariationDb = 0.0;
    double toleranceDb = 1.0;
    std::vector<ProofRow> layerCountProof;
    bool tailMeasured = false;
    double releaseSeconds = 0.0;   ///< -1: still ringing at the end.
    double heldDecaySeconds = 0.0; ///< -1: still sounding.
    double tailSeconds = 0.0;      ///< The capture tail to use.
    int strikes = 0;
    juce::String reportCs;
    juce::String reportEn;
};

/** Finds how many velocity layers one key has and where they switch, whether its repeats alternate, and
    how long it rings. It plays nothing: it queues strikes, and whoever plays them hands each recording
    back with addTake. Any thread, one at a time. */
class LayerAnalyzer
{
    JUCE_DECLARE_NON_COPYABLE (LayerAnalyzer)

public:
    using Take = LayerTake;

    struct StrikeRequest
    {
        int key = -1;
        int velocity = -1;
        int noteMs = 520;
        int tailMs = 80;

        bool operator== (const StrikeRequest&) const = default;
    };

    enum Phase
    {
        repeatTest,
        velocitySweep,
        bisection,
        fineGrid,
        confirmation,
        tailMeasurement,
        done
    };

    /** `rootKey` is analysed; the other two keys (negative: the root) bound the keys of the boundary check. */
    LayerAnalyzer (int rootKey, int lowKey, int highKey);

    /** The strike to play next; key -1 when none is queued. */
    StrikeRequest nextRequest() const;

    /** The recording of the strike that nextRequest gave. Ignored once finished or with nothing queued.
        When it completes a phase it runs the phase's null tests, which may take a second: call it off the
        message thread then, and raise `stop` to cut it short (the analysis is then of no use). */
    void addTake (Take take, const StopFlag* stop = nullptr);

    bool isFinished() const { return phase == done; }
    int takeCount() const { return (int) takes.size(); }
    int estimatedTotalStrikes() const;
    int getPhase() const { return phase; }
    const std::vector<int>& getConfirmKeys() const { return confirmKeys; }
    const LayerAnalysis& getAnalysis() const { return analysis; }

private:
    int repeatsPerStrike() const;
    void queueRepeats (int key, int velocity);
    void queueStrikes (int key, int velocity, int count);
    const std::vector<int>& takesOf (int key, int velocity) const;
    double residualBetween (int key, int velocityA, int velocityB);
    bool isSilentTake (int index) const { return silentTakes[(size_t) index]; }
    bool isSilentStrike (int key, int velocity) const;
    bool isSilentKey (int key) const;
    void evaluateRepeatTest();
    void evaluateSweep();
    void bisectStep();
    void resolveLayers();
    bool isUniformLayer (int low, int high);
    bool isSilentLayer (int low, int high) const;
    void startFineGrid();
    void evaluateFineGrid();
    const ColourProfile& profileOf (int index);
    ColourProfile meanProfileOf (const std::vector<int>& indices);
    void startConfirmation();
    void evaluateConfirmation();
    bool touchesBlend (int low, int high) const;
    void startTailMeasurement();
    void evaluateTail();
    void finish();
    void buildReport();
    void beginSweep (double threshold);

    int rootKey = 60;
    std::vector<int> confirmKeys;
    int phase = repeatTest;
    std::deque<StrikeRequest> queue;
    std::vector<Take> takes;
    std::vector<bool> silentTakes;
    std::map<std::pair<int, int>, std::vector<int>> takesByStrike;
    TakeComparisons comparisonCache { takes };
    std::vector<int> sweepVelocities;
    std::vector<int> testedVelocities;
    std::vector<std::pair<int, int>> openIntervals;
    std::vector<std::pair<int, int>> resolvedBoundaries;
    std::vector<std::pair<int, int>> blendIntervals;
    std::pair<int, int> currentInterval { 0, 0 };
    bool bisectionPending = false;
    bool trimmedToEight = false;
    bool fineGridDone = false;
    bool tailDone = false;
    std::vector<int> tailTakes;
    std::vector<int> fineGridVelocities;
    std::map<int, ColourProfile> profileCache;
    std::vector<bool> mergedBands; ///< Bands that hold more than one sound: silent below, or trimmed.
    LayerAnalysis analysis;
};

/** The plan as it would be with the analysis applied; an invalid analysis changes nothing. */
CapturePlan applyAnalysisToPlan (CapturePlan plan, const LayerAnalysis& analysis);

/** Seconds with two decimals below 10 and one from 10 on, with a decimal comma. */
juce::String formatSecondsCs (double seconds);
} // namespace qelo
