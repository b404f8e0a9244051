#include "OwnFonts.h"

#include "samples/Sf2Format.h"
#include "support/PackBuilders.h"

namespace qelo::check
{
namespace
{
using test::bytes::Sf2;

constexpr juce::uint32 fontRate = 44100;
constexpr int period = 168;                ///< 262.5 Hz, near middle C.
constexpr int loopedFrames = period * 262; ///< About a second, in whole periods, so that the loop is seamless.
constexpr int drumBank = 128;
constexpr int slowAttackTimecents = 0, fastAttackTimecents = -7973; ///< 1 s and 10 ms.
const std::vector<int> melodicKeys { 36, 48, 55, 60, 67, 72, 84 };

struct Partial
{
    int harmonic = 1;
    double amplitude = 0.5;
};

/** Whole periods of a tone, its partials in sine phase. */
std::vector<short> tone (int frames, const std::vector<Partial>& partials, double decaySeconds = 0.0)
{
    std::vector<short> points;

    for (int i = 0; i < frames; ++i)
    {
        double value = 0.0;

        for (const auto& p : partials)
            value += p.amplitude * std::sin (juce::MathConstants<double>::twoPi * p.harmonic * i / period);

        if (decaySeconds > 0.0)
            value *= std::exp (-i / (decaySeconds * fontRate));

        points.push_back ((short) juce::roundToInt (std::clamp (value, -1.0, 1.0) * 32767.0));
    }

    return points;
}

/** A tick that dies within its 14 ms, as a snare's snap or a stick's. It swells and dies away over its length, so that
    the 1 ms attack that SoundFont players give a zone without an envelope hardly touches it, and its partials lie
    far below where an open filter or the interpolation would tell players apart, even when played higher. */
std::vector<short> click()
{
    constexpr int frames = 617;
    std::vector<short> points;

    for (int i = 0; i < frames; ++i)
    {
        double value = 0.0;

        for (const auto hz : { 1100.0, 2300.0, 3700.0 })
            value += 0.25 * std::sin (juce::MathConstants<double>::twoPi * hz * i / fontRate);

        const auto shape = std::pow (std::sin (juce::MathConstants<double>::pi * i / frames), 2.0);
        points.push_back ((short) juce::roundToInt (value * shape * 32767.0));
    }

    return points;
}

/** A font of one preset that plays one instrument, whose samples are added one by one. */
class Font
{
public:
    Font()
    {
        font.smpl.clear();
        font.headers.clear();
        font.bankName = std::string ("Check", 6); // Players want a name of even length.
    }

    /** A sample, looped over all but its first and last period when `looped`. Returns its index. */
    int add (const std::string& name, const std::vector<short>& points, bool looped, int pitch, int correction = 0,
             Sf2::Type type = Sf2::mono, int link = 0)
    {
        const auto start = (juce::uint32) font.smpl.size(), frames = (juce::uint32) points.size();
        font.smpl.insert (font.smpl.end(), points.begin(), points.end());
        font.smpl.insert (font.smpl.end(), (std::size_t) sf2::guardPoints, 0);
        font.headers.push_back ({ .name = name,
                                  .start = start,
                                  .end = start + frames,
                                  .startLoop = start + (looped ? period : 0),
                                  .endLoop = start + (looped ? frames - period : frames),
                                  .rate = fontRate,
                                  .pitch = pitch,
                                  .correction = correction,
                                  .link = link,
                                  .type = type });
        return (int) font.headers.size() - 1;
    }

    std::string build (const Sf2::Zones& zones, int bank = 0)
    {
        font.instruments = { zones };
        font.presets = { { { { Sf2::instrument, 0 } } } };
        auto bytes = font.build();

        // The builder numbers every preset 0:0.
        const auto phdr = bytes.find ("phdr", bytes.find ("pdta"));
        const auto field = phdr + 8 + sf2::PresetHeader::bank;
        bytes[field] = (char) (bank & 0xff);
        bytes[field + 1] = (char) (bank >> 8);
        return bytes;
    }

private:
    Sf2 font;
};

Sf2::Zone onKeys (int low, int high, Sf2::Zone generators)
{
    generators.insert (generators.begin(), { Sf2::keys, low, high });
    return generators;
}

const std::vector<Partial> sine { { 1, 0.5 } };

OwnFont clickOverToms()
{
    Font font;
    const auto snap = font.add ("Snap", click(), false, 60);
    const auto tom = font.add ("Tom", tone ((int) fontRate, { { 1, 0.6 }, { 2, 0.2 } }, 0.25), false, 36);

    // The click's root lies nearer to every tom's key than the toms' own.
    Sf2::Zones zones { onKeys (35, 54, { { Sf2::rootKey, 44 }, { Sf2::sample, snap } }) };

    for (const auto key : { 41, 43, 45 })
        zones.push_back (onKeys (key, key, { { Sf2::sample, tom } }));

    std::vector<int> keys;

    for (int key = 35; key <= 54; ++key)
        keys.push_back (key);

    return { "click-over-toms", font.build (zones, drumBank), keys };
}

OwnFont padOfTwoSamples()
{
    Font font;
    const auto low = font.add ("Pad body", tone (loopedFrames, sine), true, 60);
    const auto high = font.add ("Pad air", tone (loopedFrames, { { 2, 0.35 }, { 3, 0.25 } }), true, 60);
    return { "pad-of-two-samples",
             font.build ({ onKeys (36, 96, { { Sf2::modes, 1 }, { Sf2::sample, low } }),
                           onKeys (36, 96, { { Sf2::modes, 1 }, { Sf2::sample, high } }) }),
             melodicKeys };
}

OwnFont slowAndFastAttack()
{
    Font font;
    const auto sample = font.add ("Pad", tone (loopedFrames, sine), true, 60);
    return {
        "slow-and-fast-attack",
        font.build (
            { onKeys (36, 96, { { Sf2::attack, slowAttackTimecents }, { Sf2::modes, 1 }, { Sf2::sample, sample } }),
              onKeys (36, 96, { { Sf2::attack, fastAttackTimecents }, { Sf2::modes, 1 }, { Sf2::sample, sample } }) }),
        melodicKeys
    };
}

OwnFont stereoPairTunedApart()
{
    Font font;
    const auto left = font.add ("Pair L", tone (loopedFrames, sine), true, 60, -12, Sf2::left, 1);
    const auto right =
        font.add ("Pair R", tone (loopedFrames, { { 1, 0.4 }, { 2, 0.2 } }), true, 60, 11, Sf2::right, 0);
    return { "stereo-pair-tuned-apart",
             font.build ({ onKeys (36, 96, { { Sf2::pan, -500 }, { Sf2::modes, 1 }, { Sf2::sample, left } }),
                           onKeys (36, 96, { { Sf2::pan, 500 }, { Sf2::modes, 1 }, { Sf2::sample, right } }) }),
             melodicKeys };
}
/** Zones 0, 1, 2 and 3 dB down as stated, which players hear 0.4 of: one sample on four keys, and a stereo pair on
    four more. */
OwnFont attenuationSteps()
{
    Font font;
    const auto mono = font.add ("Step", tone (loopedFrames, { { 1, 0.9 } }), true, 60);
    const auto left = font.add ("Step L", tone (loopedFrames, { { 1, 0.9 } }), true, 60, 0, Sf2::left, 2);
    const auto right = font.add ("Step R", tone (loopedFrames, { { 2, 0.6 }, { 3, 0.3 } }), true, 60, 0, Sf2::right, 1);
    Sf2::Zones zones;
    std::vector<int> keys;

    for (int step = 0; step < 4; ++step)
    {
        const auto attenuation = 100 * step;
        zones.push_back (onKeys (
            60 + step, 60 + step,
            { { Sf2::rootKey, 60 }, { Sf2::attenuation, attenuation }, { Sf2::modes, 1 }, { Sf2::sample, mono } }));

        for (const auto& [pan, half] : { std::pair (-500, left), { 500, right } })
            zones.push_back (onKeys (64 + step, 64 + step,
                                     { { Sf2::pan, pan },
                                       { Sf2::rootKey, 60 },
                                       { Sf2::attenuation, attenuation },
                                       { Sf2::modes, 1 },
                                       { Sf2::sample, half } }));

        keys.insert (keys.end(), { 60 + step, 64 + step });
    }

    std::ranges::sort (keys);
    return { "attenuation-steps", font.build (zones), keys };
}

/** A kit whose four drums are stated 0, 1, 2 and 3 dB down. */
OwnFont kitAttenuationSteps()
{
    Font font;
    Sf2::Zones zones;
    std::vector<int> keys;

    for (int step = 0; step < 4; ++step)
    {
        const auto drum = font.add ("Drum " + std::to_string (step),
                                    tone ((int) fontRate, { { 1, 0.7 }, { 2 + step, 0.25 } }, 0.2), false, 36 + step);
        zones.push_back (onKeys (36 + step, 36 + step, { { Sf2::attenuation, 100 * step }, { Sf2::sample, drum } }));
        keys.push_back (36 + step);
    }

    return { "kit-attenuation-steps", font.build (zones, drumBank), keys };
}
} // namespace

std::vector<OwnFont> ownFonts()
{
    return { clickOverToms(),        padOfTwoSamples(),  slowAndFastAttack(),
             stereoPairTunedApart(), attenuationSteps(), kitAttenuationSteps() };
}

std::string plainFont()
{
    Font font;
    const auto sample = font.add ("Plain", tone (loopedFrames, sine), true, 60);
    return font.build ({ { { Sf2::modes, 1 }, { Sf2::sample, sample } } });
}
} // namespace qelo::check
