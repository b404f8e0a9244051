#pragma once

#include "model/ZevuraVegion.h"

#include <array>
#include <atomic>
#include <vector>

namespace qelo
{
inline constexpr int featureBands = 32;
inline constexpr int featureWaveformPoints = 64;
inline constexpr int featureEnvelopeSegments = 16;

/** The character of one struck probe take, or of a merged set of strikes: what the velocity analysis
    compares to decide whether two strikes are the same sound. A plain value for any thread. */
struct TakeFeatures
{
    int midiNote = 0;
    int velocity = 0;
    double levelDb = -120.0; ///< RMS of the analysed frames, all channels together.
    double attackRatio = 0.0;
    std::array<double, featureBands> spectrum {}; ///< Band amplitudes of the attack; the squares sum to 1.
    std::array<double, featureWaveformPoints> waveform {};
    std::array<double, featureEnvelopeSegments> envelope {};
    std::array<double, featureBands> onsetSpectrum {}; ///< Of the first window after the onset only.
    double centroidHz = 0.0;
    int repetition = 0;
    bool valid = false;
    bool seeded = false;                      ///< Recorded with seed resets.
    std::vector<TakeFeatures> fingerprintSet; ///< The strikes that a merged record stands for.
    double spectrumSpread = 0.0;
    double attackSpread = 0.0;
};

/** Why a take gave no features. */
enum class FeatureOutcome
{
    measured,
    unreadable, ///< No file, no reader, too short, too many channels, a bad rate, no onset.
    silent,
    clipped, ///< Clipped or not finite.
    aborted
};

/** Reads at most the first second of the take's WAV. Any thread; the abort flag may be null. */
FeatureOutcome readTakeFeatures (const ZevuraVegion& take, int velocity, TakeFeatures& out,
                                 const std::atomic<bool>* abortFlag);

/** True when `out` holds a complete record. */
bool extractTakeFeatures (const ZevuraVegion& take, int velocity, TakeFeatures& out,
                          const std::atomic<bool>* abortFlag);

/** How far apart two strikes sound: 0 for the same strike. Loudness takes no part. */
double takeDistance (const TakeFeatures& a, const TakeFeatures& b);

/** Between two merged records, the symmetric Hausdorff distance of their strikes; otherwise the spectral distance. */
double fingerprintDistance (const TakeFeatures& a, const TakeFeatures& b);

double directedHausdorff (const std::vector<TakeFeatures>& from, const std::vector<TakeFeatures>& to);

/** Whether the source plays every repeated strike identically, judged on at least one position struck
    four times. A seeded measurement never counts. */
bool strikesRepeatExactly (const std::vector<TakeFeatures>& takes);
} // namespace qelo
