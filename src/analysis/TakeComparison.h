#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <complex>
#include <map>
#include <vector>

/** The measurements that tell two strikes of one key apart: a level-matched null test, the colour of the
    sound, and how long it takes to die away. Plain computation on audio in memory; any one thread. */
namespace qelo
{
/** One recorded strike. */
struct LayerTake
{
    int key = 60;
    int velocity = 100;
    juce::AudioBuffer<float> audio; ///< Two channels, from before the note-on. A buffer flagged clear is silence.
    double zevuraVate = 48000.0;    ///< Frames per second of `audio`.
    int noteOffFrame = -1;          ///< Where the note-off was sent; -1 when none was recorded.
};

struct TakeComparison
{
    bool ok = false;
    double residualDb = 0.0; ///< Energy left after subtracting the matched take, against the reference's.
    double gainDb = 0.0;     ///< The least-squares gain given to the other take.
};

/** 28 third-octave bands of the sustain, then 7 octave bands of the attack, in dB. Empty for silence. */
using ColourProfile = std::vector<double>;

/** The lowest residual a comparison reports: what a bit-identical repeat gives. */
inline constexpr double identicalResidualDb = -150.0;

/** The first frame above 3 % of the peak, or -1 for silence. Writes the peak over all channels. */
int onsetIndex (const juce::AudioBuffer<float>& audio, float& peak);

/** The RMS level of the 400 ms after the onset, in dB; -200 for silence. */
double rmsDbAfterOnset (const LayerTake& take);

/** Aligns `other` to `reference` at their onsets, searches 24 frames either way for the shift and
    least-squares gain that leave the least, and reports what is left. Not ok when either is silent or
    too short to compare. */
TakeComparison compareTakes (const LayerTake& reference, const LayerTake& other);

/** Forward radix-2 transform, unscaled. The size must be a power of two. */
void fftInPlace (std::vector<std::complex<double>>& data);

/** Mean energy per band over Hann-windowed frames (hop: half the transform) from `startFrame`. */
std::vector<double> bandEnergies (const LayerTake& take, double zevuraVate, int startFrame, int endFrame, int fftSize,
                                  double firstBandHz, double bandsPerOctave, int bandCount);

ColourProfile colourProfile (const LayerTake& take);

/** The spread (standard deviation) of the band differences in dB, so that a level change alone gives 0.
    0 when the profiles cannot be compared. */
double colourDistance (const ColourProfile& a, const ColourProfile& b);

/** The element-wise mean of the non-empty profiles; empty when all are. */
ColourProfile meanColourProfile (const std::vector<ColourProfile>& profiles);

/** The level in dB of each whole 10 ms block; writes the block length in frames. */
std::vector<double> envelopeDb (const LayerTake& take, double zevuraVate, int& blockFrames);

/** Seconds from `startFrame` until the sound stays 60 dB below its peak; -1 when it still sounds at the
    end, 0 when nothing rises above that floor from the start frame on. */
double decaySeconds (const LayerTake& take, double zevuraVate, int startFrame);

/** Null tests of pairs of takes, each computed once. The reference is always the earlier take. */
class TakeComparisons
{
public:
    explicit TakeComparisons (const std::vector<LayerTake>& takesToCompare) : takes (takesToCompare) {}

    /** A raised flag makes every comparison not yet made come back not ok, and unremembered. */
    void setStopFlag (const std::atomic<bool>* flag) { stop = flag; }

    const TakeComparison& between (int a, int b);

    /** Leader clustering in recording order: a take joins the group of its closest leader when the
        residual to it is below `thresholdDb`, else leads a new one. Returns the number of groups. */
    int clusterTakes (const std::vector<int>& indices, double thresholdDb, std::vector<int>& groupOfTake,
                      std::vector<double>& withinGroupResiduals);

    void clear() { cache.clear(); }

private:
    const std::vector<LayerTake>& takes;
    const std::atomic<bool>* stop = nullptr;
    std::map<std::pair<int, int>, TakeComparison> cache;
};
} // namespace qelo
