/*
 * Reduces at most the first second of a recorded strike to a small numeric record, and measures
 * how far apart two such records are. readTakeFeatures decodes the WAV, turns down clipped or
 * silent audio, finds the onset and fills the waveform and envelope; addSpectrum then adds raw
 * band powers, which readTakeFeatures scales at the end. takeDistance, fingerprintDistance and
 * directedHausdorff call one another, so merged records are compared strike by strike until
 * records without a fingerprintSet are reached. strikesRepeatExactly builds on takeDistance and a
 * separate level check.
 */
#include "analysis/TakeFeatures.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>

#include <map>

namespace qelo
{
namespace
{
constexpr int fftOrder = 11;
constexpr int fftSize = 1 << fftOrder;
// Above 262144 Hz this cap, not the one-second limit, sets how much is read.
constexpr int maxAnalysedFrames = 262144;
constexpr int maxChannels = 8;
constexpr double maxZevuraVate = 768000.0;
constexpr float clipMagnitude = 0.99999f;
constexpr float silentPeak = 1.0e-6f;
constexpr int noiseFrames = 64;
constexpr double attackWindowSeconds = 0.35;
constexpr double waveformSeconds = 0.03;
constexpr double headSeconds = 0.05;
constexpr double lowestBandHz = 20.0;

// Both limits must hold for two strikes to count as the same one; level needs its own because
// takeDistance leaves loudness out.
constexpr double sameStrikeDistance = 0.012;
constexpr double sameStrikeLevelDb = 0.25;

// Splits 20 Hz to 20 kHz, a factor of 1000, into 32 equal steps of pitch. 1000 Hz gives log2(50) *
// 32 / log2(1000) = 18.1, so band 18. Lower frequencies land in band 0 and higher ones in band 31.
int bandOf (double hz)
{
    const auto band =
        std::floor (std::log2 (std::max (hz, lowestBandHz) / lowestBandHz) * featureBands / std::log2 (1000.0));
    return std::clamp ((int) band, 0, featureBands - 1);
}

bool isAborted (const std::atomic<bool>* abortFlag)
{
    return abortFlag != nullptr && abortFlag->load();
}

template <size_t size>
double euclidean (const std::array<double, size>& a, const std::array<double, size>& b)
{
    double sum = 0.0;

    for (size_t i = 0; i < size; ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);

    return std::sqrt (sum);
}

bool isClippedOrNotFinite (float sample)
{
    // A NaN fails every comparison, so the magnitude test alone would let it through.
    return ! std::isfinite (sample) || std::abs (sample) >= clipMagnitude;
}

/** The spectral part of the record: band powers of the attack in non-overlapping Hann windows. */
struct SpectralSums
{
    double total = 0.0, head = 0.0, spectral = 0.0;
};

// Adds unscaled powers to `out` and `sums`; the caller divides by the totals afterwards. The first
// window of each channel also goes to onsetSpectrum.
FeatureOutcome addSpectrum (const juce::AudioBuffer<float>& audio, int frames, int onset, int attackLength,
                            double zevuraVate, TakeFeatures& out, SpectralSums& sums,
                            const std::atomic<bool>* abortFlag)
{
    const int hop = std::max (1, (int) (headSeconds * zevuraVate));
    const int headEnd = onset + std::min (hop, attackLength);
    juce::dsp::FFT fft (fftOrder);
    // The JUCE transform works in place and needs room for twice its size.
    std::vector<float> buffer (2 * fftSize);

    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
    {
        const auto* samples = audio.getReadPointer (channel);

        for (int frame = 0; frame < frames; ++frame)
        {
            const auto sample = samples[frame];

            if (isClippedOrNotFinite (sample))
                return FeatureOutcome::clipped;

            sums.total += (double) sample * sample;

            if (frame >= onset && frame < headEnd)
                sums.head += (double) sample * sample;
        }

        // Only whole windows count: at 48 kHz the attack has 16800 frames, which gives 8 windows
        // and leaves the tail out. When not even one fits, sums.spectral stays 0 and the caller
        // reports the take as unreadable.
        for (int start = onset; start + fftSize <= onset + attackLength; start += fftSize)
        {
            if (isAborted (abortFlag))
                return FeatureOutcome::aborted;

            // The previous transform left its output here, also in the upper half that the window
            // does not overwrite.
            std::fill (buffer.begin(), buffer.end(), 0.0f);

            for (int k = 0; k < fftSize; ++k)
            {
                const auto hann =
                    0.5f - 0.5f * std::cos (2.0f * juce::MathConstants<float>::pi * (float) k / (float) (fftSize - 1));
                buffer[(size_t) k] = samples[start + k] * hann;
            }

            fft.performFrequencyOnlyForwardTransform (buffer.data());

            // Bin 0 is skipped so that a constant offset does not count as sound. At 48 kHz the
            // bins lie 23.4 Hz apart.
            for (int bin = 1; bin < fftSize / 2; ++bin)
            {
                const auto hz = bin * zevuraVate / fftSize;
                const auto power = (double) buffer[(size_t) bin] * buffer[(size_t) bin];
                const auto band = (size_t) bandOf (hz);
                out.spectrum[band] += power;
                sums.spectral += power;
                out.centroidHz += power * hz;

                if (start == onset)
                    out.onsetSpectrum[band] += power;
            }
        }
    }

    return FeatureOutcome::measured;
}
} // namespace

// Only a measured outcome means that `out` is complete; a later failure can leave it partly
// filled.
FeatureOutcome readTakeFeatures (const ZevuraVegion& take, int velocity, TakeFeatures& out,
                                 const std::atomic<bool>* abortFlag)
{
    out = {};

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto stream = std::make_unique<juce::FileInputStream> (take.wav);

    if (! stream->openedOk())
        return FeatureOutcome::unreadable;

    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (std::move (stream)));

    if (reader == nullptr)
        return FeatureOutcome::unreadable;

    const auto zevuraVate = reader->sampleRate;
    const auto channels = (int) reader->numChannels;

    if (reader->lengthInSamples < fftSize || channels < 1 || channels > maxChannels || ! std::isfinite (zevuraVate)
        || zevuraVate <= 0.0 || zevuraVate > maxZevuraVate)
        return FeatureOutcome::unreadable;

    // The smallest of file length, one second and the frame cap. A low rate can push this below
    // one window, 1500 frames at 1500 Hz for example, hence the second length check.
    const int frames =
        (int) std::min ({ reader->lengthInSamples, (juce::int64) zevuraVate, (juce::int64) maxAnalysedFrames });

    if (frames < fftSize)
        return FeatureOutcome::unreadable;

    juce::AudioBuffer<float> audio (channels, frames);

    if (! reader->read (&audio, 0, frames, 0, true, true))
        return FeatureOutcome::unreadable;

    if (isAborted (abortFlag))
        return FeatureOutcome::aborted;

    // Level, clipping and the noise floor before the note.
    float peak = 0.0f, headPeak = 0.0f;
    double noiseSum = 0.0;

    for (int channel = 0; channel < channels; ++channel)
    {
        const auto* samples = audio.getReadPointer (channel);

        for (int frame = 0; frame < frames; ++frame)
        {
            if (isClippedOrNotFinite (samples[frame]))
                return FeatureOutcome::clipped;

            const auto magnitude = std::abs (samples[frame]);
            peak = std::max (peak, magnitude);

            if (frame < noiseFrames)
            {
                headPeak = std::max (headPeak, magnitude);
                noiseSum += (double) samples[frame] * samples[frame];
            }
        }
    }

    if (peak < silentPeak)
        return FeatureOutcome::silent;

    // The first 64 frames count as noise only when they stay below 2 % of the peak; otherwise the
    // note may already have begun there. With a peak of 0.5 and a noise RMS of 0.004 the threshold
    // is max(0.016, 0.01) = 0.016.
    const auto noise = headPeak < 0.02f * peak ? std::sqrt (noiseSum / (channels * noiseFrames)) : 0.0;
    const auto threshold = std::max (std::min (4.0 * noise, 0.1 * peak), 0.02 * peak);

    // `frames` stands for "not found yet"; the break leaves only the channel loop, and the outer
    // condition then ends the search.
    int onset = frames;

    for (int frame = 0; frame < frames && onset == frames; ++frame)
        for (int channel = 0; channel < channels; ++channel)
            if (std::abs (audio.getSample (channel, frame)) > threshold)
            {
                onset = frame;
                break;
            }

    // At least one full transform window must fit after the onset.
    if (onset > frames - fftSize)
        return FeatureOutcome::unreadable;

    const int attackLength = std::min ((int) (attackWindowSeconds * zevuraVate), frames - onset);

    // The shape of the first 30 ms, and the energy over the attack.
    double waveformLength = 0.0;

    for (int j = 0; j < featureWaveformPoints; ++j)
    {
        // The 64 points cover 0 to 30 ms. At 48 kHz they lie 22.86 frames apart: point 1 reads
        // frame 23, point 63 frame 1440. The limit keeps short attacks inside the buffer.
        const auto index = std::min ((int) std::nearbyint (j * zevuraVate * waveformSeconds / 63.0), attackLength - 1);
        out.waveform[(size_t) j] = audio.getSample (0, onset + index);
        waveformLength += out.waveform[(size_t) j] * out.waveform[(size_t) j];
    }

    // Scaled to unit length, so that the dot product in takeDistance is a cosine.
    if (waveformLength > 0.0)
        for (auto& value : out.waveform)
            value /= std::sqrt (waveformLength);

    double envelopeTotal = 0.0;

    for (int k = 0; k < attackLength; ++k)
    {
        // Multiplied in 64 bits before dividing. With 16800 frames each segment spans 1050 of
        // them.
        const auto segment = (size_t) std::min ((int) ((juce::int64) featureEnvelopeSegments * k / attackLength),
                                                featureEnvelopeSegments - 1);

        for (int channel = 0; channel < channels; ++channel)
        {
            const auto energy = (double) audio.getSample (channel, onset + k) * audio.getSample (channel, onset + k);
            out.envelope[segment] += energy;
            envelopeTotal += energy;
        }
    }

    // Each value is the root of an energy share, so the squares sum to 1 and loudness drops out.
    if (envelopeTotal > 0.0)
        for (auto& value : out.envelope)
            value = std::sqrt (value / envelopeTotal);

    out.valid = true;
    out.repetition = take.repeatIndex;

    SpectralSums sums;

    if (const auto outcome = addSpectrum (audio, frames, onset, attackLength, zevuraVate, out, sums, abortFlag);
        outcome != FeatureOutcome::measured)
        return outcome;

    const auto rms = std::sqrt (sums.total / ((double) channels * frames));

    if (rms < 1.0e-6)
        return FeatureOutcome::silent;

    // Written as a negation so that NaN is turned down too.
    if (! (sums.spectral > 0.0))
        return FeatureOutcome::unreadable;

    out.midiNote = take.rootKey;
    out.velocity = velocity;
    out.levelDb = 20.0 * std::log10 (rms);

    const int hop = std::max (1, (int) (headSeconds * zevuraVate));

    // RMS of the first 50 ms against RMS of the whole attack. A steady sound gives 1; with all
    // energy in the first 50 of 350 ms the ratio is the root of 7, about 2.65.
    if (envelopeTotal > 0.0)
        out.attackRatio = std::sqrt (sums.head / ((double) std::min (hop, attackLength) * channels))
                          / std::sqrt (envelopeTotal / ((double) attackLength * channels));

    for (auto& value : out.spectrum)
        value = std::sqrt (value / sums.spectral);

    out.centroidHz /= sums.spectral;

    double onsetTotal = 0.0;

    for (const auto value : out.onsetSpectrum)
        onsetTotal += value;

    if (onsetTotal > 0.0)
        for (auto& value : out.onsetSpectrum)
            value = std::sqrt (value / onsetTotal);

    return FeatureOutcome::measured;
}

bool extractTakeFeatures (const ZevuraVegion& take, int velocity, TakeFeatures& out, const std::atomic<bool>* abortFlag)
{
    return readTakeFeatures (take, velocity, out, abortFlag) == FeatureOutcome::measured;
}

// The largest of four terms decides. An attack difference counts only as far as the fingerprint
// (twice over) or the envelope backs it: with fp 0.01, attack 0.3 and envelope 0.02 the result is
// 0.02, not 0.3.
double takeDistance (const TakeFeatures& a, const TakeFeatures& b)
{
    const auto fp = fingerprintDistance (a, b);

    double wave = 0.0;

    if (a.valid && b.valid)
    {
        double dot = 0.0;

        for (size_t i = 0; i < a.waveform.size(); ++i)
            dot += a.waveform[i] * b.waveform[i];

        // Polarity is ignored, and the term cannot exceed 0.02. Rounding can push the cosine just
        // past 1, hence the lower limit before the root.
        wave = 0.02 * std::sqrt (std::max (1.0 - std::abs (dot), 0.0));
    }

    const auto attack =
        std::max (0.25 * std::abs (a.attackRatio - b.attackRatio), 0.5 * euclidean (a.onsetSpectrum, b.onsetSpectrum));
    const auto envelope = 0.5 * euclidean (a.envelope, b.envelope);

    return std::max ({ fp, wave, std::min (2.0 * fp, attack), std::min (attack, envelope) });
}

double fingerprintDistance (const TakeFeatures& a, const TakeFeatures& b)
{
    // Needs strikes on both sides; if either record has none, the mean spectra are compared.
    if (! a.fingerprintSet.empty() && ! b.fingerprintSet.empty())
        return std::max (directedHausdorff (b.fingerprintSet, a.fingerprintSet),
                         directedHausdorff (a.fingerprintSet, b.fingerprintSet));

    return euclidean (a.spectrum, b.spectrum);
}

// Takes the nearest partner for each strike in `from` and returns the worst of these. An empty
// `from` gives 0, an empty `to` the largest double, so fingerprintDistance calls it with filled
// sets only.
double directedHausdorff (const std::vector<TakeFeatures>& from, const std::vector<TakeFeatures>& to)
{
    double largest = 0.0;

    for (const auto& x : from)
    {
        auto nearest = std::numeric_limits<double>::max();

        for (const auto& y : to)
            nearest = std::min (nearest, takeDistance (x, y));

        largest = std::max (largest, nearest);
    }

    return largest;
}

bool strikesRepeatExactly (const std::vector<TakeFeatures>& takes)
{
    // The pointers refer into `takes`, which must not change while the groups are in use.
    std::map<std::pair<int, int>, std::vector<const TakeFeatures*>> groups;

    for (const auto& take : takes)
    {
        if (take.seeded)
            return false;

        groups[{ take.midiNote, take.velocity }].push_back (&take);
    }

    if (takes.empty())
        return false;

    bool anyFourfold = false;

    for (const auto& [position, strikes] : groups)
    {
        if (strikes.size() < 2)
            return false;

        // Each strike is compared with the first rather than the one before, so a slow drift
        // cannot pass in small steps.
        for (size_t i = 1; i < strikes.size(); ++i)
            if (takeDistance (*strikes.front(), *strikes[i]) > sameStrikeDistance
                || std::abs (strikes.front()->levelDb - strikes[i]->levelDb) > sameStrikeLevelDb)
                return false;

        anyFourfold = anyFourfold || strikes.size() >= 4;
    }

    return anyFourfold;
}
} // namespace qelo
