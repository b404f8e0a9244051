/*
 * Measures recorded takes by level, waveform, spectral colour and decay, and groups those whose
 * waveforms nearly match. Level, waveform and colour are measured relative to the onset that
 * `onsetIndex` finds, so a different lead-in matters little. `colourProfile` builds its bands with
 * `bandEnergies` and `fftInPlace`, and `colourDistance` relies on the order of those bands;
 * `decaySeconds` reads the block levels of `envelopeDb`. `TakeComparisons` caches the result of
 * `compareTakes` per pair, and `clusterTakes` forms its groups from these. Input that is silent or
 * too short gives a marker value, such as -1, -200 dB or an empty profile, which callers have to
 * tell from a measurement.
 */
#include "analysis/TakeComparison.h"

namespace qelo
{
namespace
{
// A linear peak of -140 dBFS; takes at or below it have no onset.
constexpr float silencePeak = 1.0e-7f;
constexpr float onsetFraction = 0.03f;
constexpr double levelWindowSeconds = 0.4;
constexpr int preOnsetFrames = 32;
constexpr int maxShiftFrames = 24;
constexpr int shortestComparisonFrames = 1024;
// These floors keep the logarithms finite: the residual stops at -150 dB, the gain at -180 dB and
// energies at -200 dB.
constexpr double residualFloor = 1.0e-15;
constexpr double gainFloor = 1.0e-9;
constexpr double energyFloor = 1.0e-20;
constexpr float profilePeak = 1.0e-4f;
constexpr double fallbackRate = 48000.0;
constexpr int attackBands = 7;
constexpr double comparableBelowMaxDb = 50.0;
constexpr int fewestComparableBands = 4;
constexpr double envelopeBlockSeconds = 0.01;
constexpr double decayRangeDb = 60.0;
constexpr double decayFloorDb = -90.0;
constexpr int stillSoundingBlocks = 3;
// Starting value of the search for the closest leader. It lies above any fitted residual, which is
// at most about 0 dB.
constexpr double unclusteredResidualDb = 10.0;

/** Sum of x[i] * y[i] in double precision. Four independent sums, so that the compiler can keep them in
    vector registers without reordering a single sum. */
double dotProduct (const float* x, const float* y, int count)
{
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    int i = 0;

    for (; i + 4 <= count; i += 4)
    {
        s0 += (double) x[i] * (double) y[i];
        s1 += (double) x[i + 1] * (double) y[i + 1];
        s2 += (double) x[i + 2] * (double) y[i + 2];
        s3 += (double) x[i + 3] * (double) y[i + 3];
    }

    for (; i < count; ++i)
        s0 += (double) x[i] * (double) y[i];

    return (s0 + s1) + (s2 + s3);
}

double toDb (double energy)
{
    return 10.0 * std::log10 (std::max (energy, energyFloor));
}
} // namespace

// Returns the first frame at which some channel exceeds 3 % of the take's peak, or -1 for silence.
// A peak of 0.5 gives a threshold of 0.015. `peak` is written in either case.
int onsetIndex (const juce::AudioBuffer<float>& audio, float& peak)
{
    peak = 0.0f;

    if (audio.hasBeenCleared())
        return -1;

    const auto frames = audio.getNumSamples();

    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        peak = std::max (peak, audio.getMagnitude (channel, 0, frames));

    // Written as a negation so that a NaN peak is refused too.
    if (! (peak > silencePeak))
        return -1;

    const auto threshold = peak * onsetFraction;

    // Frames run in the outer loop, so the earliest crossing in any channel wins.
    for (int frame = 0; frame < frames; ++frame)
        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            if (std::abs (audio.getSample (channel, frame)) > threshold)
                return frame;

    return -1;
}

// Mean square over all channels for up to 0.4 s from the onset, in dB; a take that ends sooner is
// averaged over what it has. Silence gives -200, the same value as the floor of `toDb`.
double rmsDbAfterOnset (const LayerTake& take)
{
    float peak = 0.0f;
    const auto onset = onsetIndex (take.audio, peak);

    if (onset < 0)
        return -200.0;

    const auto window = std::min ((int) (take.zevuraVate * levelWindowSeconds), take.audio.getNumSamples() - onset);
    const auto channels = take.audio.getNumChannels();
    double sum = 0.0;

    for (int channel = 0; channel < channels; ++channel)
    {
        const auto* samples = take.audio.getReadPointer (channel, onset);
        sum += dotProduct (samples, samples, window);
    }

    const auto count = channels * window;
    return toDb (sum / (count >= 2 ? (double) count : 1.0));
}

// Finds the shift and gain that make `other` match `reference` best, and reports what remains of
// the reference's energy. A low residual means the same waveform apart from level and a small
// offset. `ok` is set only when both takes have an onset and enough audio around it.
TakeComparison compareTakes (const LayerTake& reference, const LayerTake& other)
{
    float peakA = 0.0f, peakB = 0.0f;
    const auto onsetA = onsetIndex (reference.audio, peakA);
    const auto onsetB = onsetIndex (other.audio, peakB);
    const auto channels = std::min (reference.audio.getNumChannels(), other.audio.getNumChannels());

    if (onsetA < 0 || onsetB < 0 || channels == 0)
        return {};

    // Both windows begin equally far before their onsets: onsets at 100 and 140 give starts at 68
    // and 108. With an onset at 10 the reference starts at 0 and the other 10 frames before its
    // own onset.
    const auto startA = std::max (0, onsetA - preOnsetFrames);
    const auto startB = startA + onsetB - onsetA;
    // Leaving out `maxShiftFrames` at the end keeps the furthest shift inside the buffer; the
    // check on `startB` below does the same for the front.
    const auto length = std::min ({ (int) (reference.zevuraVate * levelWindowSeconds),
                                    reference.audio.getNumSamples() - startA - maxShiftFrames,
                                    other.audio.getNumSamples() - startB - maxShiftFrames });

    if (startB - maxShiftFrames < 0 || length < shortestComparisonFrames)
        return {};

    double energyA = 0.0;

    for (int channel = 0; channel < channels; ++channel)
    {
        const auto* a = reference.audio.getReadPointer (channel, startA);
        energyA += dotProduct (a, a, length);
    }

    if (! (energyA > 0.0))
        return {};

    auto bestResidual = std::numeric_limits<double>::max();
    auto bestGain = 0.0;
    auto found = false;

    // The onset is a threshold crossing and can be off by some frames, so every whole-frame shift
    // from -24 to 24 is tried.
    for (int shift = -maxShiftFrames; shift <= maxShiftFrames; ++shift)
    {
        double correlation = 0.0, energyB = 0.0;

        for (int channel = 0; channel < channels; ++channel)
        {
            const auto* a = reference.audio.getReadPointer (channel, startA);
            const auto* b = other.audio.getReadPointer (channel, startB + shift);
            correlation += dotProduct (a, b, length);
            energyB += dotProduct (b, b, length);
        }

        // Skips silence, and windows that correlate negatively, so a take with inverted polarity
        // is not matched by a negative gain.
        if (! (energyB > 0.0) || ! (correlation > 0.0))
            continue;

        // Energy left after subtracting the other take at its least-squares gain, correlation /
        // energyB. With energyA 4, energyB 1 and correlation 2 the gain is 2 and nothing remains.
        const auto residual = energyA - correlation * correlation / energyB;

        if (! found || residual < bestResidual)
        {
            found = true;
            bestResidual = residual;
            bestGain = correlation / energyB;
        }
    }

    TakeComparison result;
    result.ok = true;

    // If no shift correlated positively, the comparison is still `ok` but keeps its default
    // residual and gain.
    if (found)
    {
        // Rounding can push the residual of identical takes to zero or slightly below, which the
        // floor catches. The gain is what `other` needs to match the reference, so a positive one
        // means that `other` is quieter.
        result.residualDb = 10.0 * std::log10 (std::max (bestResidual / energyA, residualFloor));
        result.gainDb = 20.0 * std::log10 (std::max (bestGain, gainFloor));
    }

    return result;
}

// Forward radix-2 transform without scaling. The size must be a power of two.
void fftInPlace (std::vector<std::complex<double>>& data)
{
    const auto size = data.size();

    // Puts the data in bit-reversed order, with `j` counting in reversed bits: for size 8, index 1
    // swaps with 4 and 3 with 6. The test `i < j` makes each swap happen once.
    for (size_t i = 1, j = 0; i < size; ++i)
    {
        auto bit = size >> 1;

        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;

        j ^= bit;

        if (i < j)
            std::swap (data[i], data[j]);
    }

    // Merges transforms of half the length into longer ones, doubling until the whole array is
    // one.
    for (size_t length = 2; length <= size; length <<= 1)
    {
        const auto angle = -juce::MathConstants<double>::twoPi / (double) length;
        const std::complex<double> unit (std::cos (angle), std::sin (angle));

        for (size_t start = 0; start < size; start += length)
        {
            std::complex<double> twiddle (1.0, 0.0);

            for (size_t k = 0; k < length / 2; ++k)
            {
                const auto even = data[start + k];
                const auto odd = data[start + k + length / 2] * twiddle;
                data[start + k] = even + odd;
                data[start + k + length / 2] = even - odd;
                twiddle *= unit;
            }
        }
    }
}

// Average energy per band over Hann windows that overlap by half. `fftSize` must be a power of two
// for `fftInPlace`. If no window fits into the take, all bands are 0.
std::vector<double> bandEnergies (const LayerTake& take, double zevuraVate, int startFrame, int endFrame, int fftSize,
                                  double firstBandHz, double bandsPerOctave, int bandCount)
{
    std::vector<double> bands ((size_t) std::max (0, bandCount), 0.0);
    // Makes room for at least one window, however short the requested range is.
    endFrame = std::max (endFrame, startFrame + fftSize);

    std::vector<double> window ((size_t) fftSize);

    for (int k = 0; k < fftSize; ++k)
        window[(size_t) k] = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * k / (fftSize - 1));

    std::vector<std::pair<int, int>> binsOfBand;

    for (int band = 0; band < bandCount; ++band)
    {
        // A band reaches half a band width to either side of its centre, without DC and Nyquist.
        // Low bands can be narrower than a bin: with 4096 points at 48000 Hz and third octaves
        // from 31.5 Hz, the first band holds bin 3, while the second gets low 4 and high 3 and
        // stays at 0.
        const auto centre = firstBandHz * std::pow (2.0, band / bandsPerOctave);
        const auto low =
            std::max (1, (int) std::ceil (centre * std::pow (2.0, -0.5 / bandsPerOctave) * fftSize / zevuraVate));
        const auto high = std::min (
            (int) std::floor (centre * std::pow (2.0, 0.5 / bandsPerOctave) * fftSize / zevuraVate), fftSize / 2 - 1);
        binsOfBand.emplace_back (low, high);
    }

    const auto frames = take.audio.getNumSamples();
    const auto silent = take.audio.hasBeenCleared();
    std::vector<std::complex<double>> spectrum ((size_t) fftSize);
    int frameCount = 0;

    for (auto frame = startFrame; frame >= 0 && frame + fftSize <= endFrame && frame + fftSize <= frames;
         frame += std::max (1, fftSize / 2))
    {
        for (int k = 0; k < fftSize; ++k)
        {
            double sum = 0.0;

            // Channels are added up before the transform, so two equal channels read 6 dB above
            // one.
            for (int channel = 0; ! silent && channel < take.audio.getNumChannels(); ++channel)
                sum += take.audio.getSample (channel, frame + k);

            spectrum[(size_t) k] = { sum * window[(size_t) k], 0.0 };
        }

        fftInPlace (spectrum);

        for (size_t band = 0; band < bands.size(); ++band)
            for (auto bin = binsOfBand[band].first; bin <= binsOfBand[band].second; ++bin)
                bands[band] += std::norm (spectrum[(size_t) bin]);

        ++frameCount;
    }

    for (auto& band : bands)
        band = frameCount > 0 ? band / frameCount : 0.0;

    return bands;
}

// 28 third-octave bands from 31.5 Hz over the first half second, then seven octave bands from 250
// Hz over 1024 frames around the onset, all in dB. `colourDistance` finds the attack part by its
// place at the end, so the order and `attackBands` must stay in step.
ColourProfile colourProfile (const LayerTake& take)
{
    float peak = 0.0f;
    const auto onset = onsetIndex (take.audio, peak);

    if (onset < 0 || peak < profilePeak)
        return {};

    const auto rate = take.zevuraVate > 0.0 ? take.zevuraVate : fallbackRate;
    auto profile = bandEnergies (take, rate, onset, onset + (int) (0.5 * rate), 4096, 31.5, 3.0, 28);
    const auto attackStart = std::max (0, onset - 64);
    const auto attack = bandEnergies (take, rate, attackStart, attackStart + 1024, 1024, 250.0, 1.0, attackBands);
    profile.insert (profile.end(), attack.begin(), attack.end());

    for (auto& value : profile)
        value = toDb (value);

    return profile;
}

// Standard deviation of the band differences in dB. A pure level difference cancels out:
// differences of 6, 6, 6, 6 give 0, while 3, -3, 3, -3 give 3. The result is also 0 when the
// profiles cannot be compared.
double colourDistance (const ColourProfile& a, const ColourProfile& b)
{
    if (a.empty() || b.empty() || a.size() != b.size() || a.size() <= (size_t) attackBands)
        return 0.0;

    const auto sustainBands = a.size() - (size_t) attackBands;
    const auto partMaximum = [sustainBands] (const ColourProfile& profile, bool attackPart)
    {
        const auto first = profile.begin() + (attackPart ? (std::ptrdiff_t) sustainBands : 0);
        const auto last = attackPart ? profile.end() : profile.begin() + (std::ptrdiff_t) sustainBands;
        return *std::max_element (first, last);
    };

    // Sustain and attack have their own maxima, because their transforms differ in length and
    // their energies in scale.
    const double maxima[2][2] = { { partMaximum (a, false), partMaximum (a, true) },
                                  { partMaximum (b, false), partMaximum (b, true) } };
    std::vector<double> differences;

    for (size_t i = 0; i < a.size(); ++i)
    {
        const auto part = i >= sustainBands ? 1 : 0;

        // A band counts if it lies within 50 dB of its part's maximum in both profiles, which
        // keeps near-empty bands from dominating the spread.
        if (a[i] > maxima[0][part] - comparableBelowMaxDb && b[i] > maxima[1][part] - comparableBelowMaxDb)
            differences.push_back (a[i] - b[i]);
    }

    if ((int) differences.size() < fewestComparableBands)
        return 0.0;

    const auto mean = std::accumulate (differences.begin(), differences.end(), 0.0) / (double) differences.size();
    double spread = 0.0;

    for (const auto difference : differences)
        spread += (difference - mean) * (difference - mean);

    return std::sqrt (spread / (double) differences.size());
}

// Averages the dB values band by band. Empty profiles, as silent takes give, are skipped and do
// not lower the mean; with nothing but those the result is empty.
ColourProfile meanColourProfile (const std::vector<ColourProfile>& profiles)
{
    ColourProfile mean;
    int count = 0;

    for (const auto& profile : profiles)
    {
        if (profile.empty())
            continue;

        if (mean.empty())
            mean.assign (profile.size(), 0.0);

        for (size_t i = 0; i < std::min (mean.size(), profile.size()); ++i)
            mean[i] += profile[i];

        ++count;
    }

    for (auto& value : mean)
        value /= std::max (1, count);

    return mean;
}

std::vector<double> envelopeDb (const LayerTake& take, double zevuraVate, int& blockFrames)
{
    // Handed back so that the caller can turn blocks into time: 480 frames at 48000 Hz. An
    // incomplete block at the end is dropped.
    blockFrames = std::max (1, (int) (zevuraVate * envelopeBlockSeconds));
    const auto blocks = take.audio.getNumSamples() / blockFrames;
    std::vector<double> envelope ((size_t) blocks, toDb (0.0));

    if (take.audio.hasBeenCleared())
        return envelope;

    for (int block = 0; block < blocks; ++block)
    {
        double loudest = 0.0;

        for (int channel = 0; channel < take.audio.getNumChannels(); ++channel)
        {
            const auto* samples = take.audio.getReadPointer (channel, block * blockFrames);
            // The loudest channel counts, so a sound on one side is not halved by a silent other
            // side.
            loudest = std::max (loudest, dotProduct (samples, samples, blockFrames) / blockFrames);
        }

        envelope[(size_t) block] = toDb (loudest);
    }

    return envelope;
}

// Seconds from `startFrame` to the last block above the floor. 0 means that nothing from there on
// was above it, and -1 that the take ends while still sounding.
double decaySeconds (const LayerTake& take, double zevuraVate, int startFrame)
{
    int blockFrames = 1;
    const auto envelope = envelopeDb (take, zevuraVate, blockFrames);

    if (envelope.empty())
        return 0.0;

    const auto blocks = (int) envelope.size();
    // 60 dB below the loudest block of the whole take, but no lower than -90 dB: a maximum of -20
    // gives -80, and one of -40 gives -90.
    const auto floor = std::max (*std::max_element (envelope.begin(), envelope.end()) - decayRangeDb, decayFloorDb);
    const auto start = juce::jlimit (0, blocks - 1, startFrame / blockFrames);
    auto last = -1;

    for (auto block = blocks - 1; block >= start && last < 0; --block)
        if (envelope[(size_t) block] > floor)
            last = block;

    if (last < 0)
        return 0.0;

    // Of 100 blocks, a last loud block at 97 or later leaves too little quiet to call the sound
    // finished.
    if (last >= blocks - stillSoundingBlocks)
        return -1.0;

    // Both end blocks count: 10 to 49 are 40 blocks, or 0.4 s at 480 frames and 48000 Hz.
    return (double) (last - start + 1) * blockFrames / zevuraVate;
}

const TakeComparison& TakeComparisons::between (int a, int b)
{
    // The pair is ordered, so (3, 1) and (1, 3) share one entry. The lower index is the reference,
    // whichever way the caller asks.
    const auto key = std::minmax (a, b);
    const auto known = cache.find (key);

    if (known != cache.end())
        return known->second;

    // Returned once a stop is requested and not cached, so it cannot pass for the pair's result
    // later.
    static const TakeComparison notMade;

    if (stop != nullptr && stop->load())
        return notMade;

    return cache[key] = compareTakes (takes[(size_t) key.first], takes[(size_t) key.second]);
}

// Greedy grouping in the order of `indices`: each take is compared with the first take of every
// group so far, joins the closest one below the threshold or else founds a group. Another order
// can therefore give other groups. `groupOfTake` follows positions in `indices`, not take numbers,
// and `withinGroupResiduals` is appended to without being emptied. Returns the number of groups.
int TakeComparisons::clusterTakes (const std::vector<int>& indices, double thresholdDb, std::vector<int>& groupOfTake,
                                   std::vector<double>& withinGroupResiduals)
{
    groupOfTake.assign (indices.size(), -1);
    std::vector<size_t> leaders;

    for (size_t position = 0; position < indices.size(); ++position)
    {
        auto closest = unclusteredResidualDb;
        auto chosen = -1;

        for (size_t leader = 0; leader < leaders.size(); ++leader)
        {
            const auto& comparison = between (indices[leaders[leader]], indices[position]);

            if (comparison.ok && comparison.residualDb < closest)
            {
                closest = comparison.residualDb;
                chosen = (int) leader;
            }
        }

        // With a threshold of -30 and residuals of -35 and -42 to two leaders, the take joins the
        // second and -42 is recorded.
        if (chosen >= 0 && thresholdDb > closest)
        {
            groupOfTake[position] = chosen;
            withinGroupResiduals.push_back (closest);
        }
        else
        {
            groupOfTake[position] = (int) leaders.size();
            leaders.push_back (position);
        }
    }

    return (int) leaders.size();
}
} // namespace qelo
