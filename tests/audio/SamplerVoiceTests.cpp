#include "support/SamplerRig.h"
#include "support/Test.h"

namespace qelo::test
{
namespace
{
using testing::ElementsAre;
using testing::FloatNear;
using testing::Pointwise;

constexpr int stealSamples = 288;   // 6 ms
constexpr int noteOffSamples = 384; // 8 ms
constexpr float halfFaded = 0.70710678f;

/** Audio whose every sample tells which frame it is. */
Audio frameNumbers (int frames)
{
    Audio audio (2, frames);

    for (int channel = 0; channel < 2; ++channel)
        std::iota (audio.getWritePointer (channel), audio.getWritePointer (channel) + frames, 0.0f);

    return audio;
}

ZevuraVegion looping (ZevuraVegion region, int start, int end, int mode = LoopMode::forward)
{
    region.hasLoop = true;
    region.loopStart = start;
    region.loopEnd = end;
    region.loopMode = mode;
    return region;
}

ZevuraVegion asTake (ZevuraVegion region, int velocity = 127, int noteOffFrame = -1)
{
    region.recordedMidiVelocity = velocity;
    region.recordedNoteOffFrame = noteOffFrame;
    return region;
}

ZevuraVegion placed (ZevuraVegion region, int keyLow, int keyHigh, int velocityLow = 1, int velocityHigh = 127)
{
    region.rootKey = region.keyLow = keyLow;
    region.keyHigh = keyHigh;
    region.velocityLow = velocityLow;
    region.velocityHigh = velocityHigh;
    return region;
}

ZevuraVegion withEnvelope (ZevuraVegion region, float attackMs, float decayMs, float sustainPercent, float releaseMs)
{
    region.ampEnvelopeEnabled = true;
    region.ampAttackMs = attackMs;
    region.ampDecayMs = decayMs;
    region.ampSustainPercent = sustainPercent;
    region.ampReleaseMs = releaseMs;
    return region;
}

struct SamplerVoices : testing::Test, SamplerRig
{
    /** Sounds for ever at one value, so that the output is the sum of the voices' gains. */
    ZevuraVegion drone (float value = 1.0f) { return looping (regionOf (constant (2, 48000, value)), 0, 1000); }

    float levelAfter (int frames) { return render (frames).getSample (0, frames - 1); }

    /** The zones that a note sounds, in a map of drones that each sound at a power of two of their own. */
    std::vector<int> zonesHeard (int note, int velocity)
    {
        const auto velocityGain = 0.25 + 0.75 * velocity / 127.0;
        const auto level = std::lround (play (note, velocity, 1).getSample (0, 0) / velocityGain);
        std::vector<int> zones;

        for (int zone = 0; zone < 8; ++zone)
            if ((level >> zone & 1) != 0)
                zones.push_back (zone);

        return zones;
    }
};

TEST_F (SamplerVoices, PitchFollowsKeyTuningAndFileRate)
{
    const struct
    {
        int fileRate, note;
        float cents;
        double hertz;
    } cases[] {
        { 48000, 72, 0, 880.0 }, { 44100, 60, 0, 440.0 }, { 96000, 48, 0, 220.0 }, { 48000, 61, -50, 452.893 }
    };

    for (const auto& [fileRate, note, cents, hertz] : cases)
    {
        auto region = regionOf (sine ({ .seconds = 1.0, .sampleRate = fileRate }), fileRate);
        region.tuneCents = cents;
        load ({ region });

        // Sample by sample, so that this also holds the interpolation to the true waveform.
        EXPECT_LT (largestDifference (slice (play (note, 127, 12000), 4, 11000),
                                      slice (sine ({ .frequency = hertz }), 4, 11000)),
                   3e-4)
            << hertz;
    }
}

TEST_F (SamplerVoices, InterpolatesACubicThatNeverOvershoots)
{
    load ({ asTake (regionOf (monoOf ({ 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0 }))) });

    // Unlimited, the zeros beside each rise would dip to -1/16 and the top of the step would reach 9/8.
    EXPECT_THAT (samplesOf (slice (play (48, 127, 22), 5, 17)),
                 ElementsAre (0, 0, 0.5625f, 1, 0.5625f, 0, 0, 0, 0, 0, 0.5f, 1, 1, 1, 0.5f, 0, 0));
}

TEST_F (SamplerVoices, BendMovesSoundingAndLaterNotesOfItsChannelUntilReset)
{
    load ({ looping (regionOf (sine ({ .frequency = 400.0 })), 0, 12000) });
    const auto hertz = [&] { return frequencyOf (slice (render (9000), 1000, 8000), rate); };

    noteOn (60);
    send (juce::MidiMessage::pitchWheel (2, 0));
    EXPECT_NEAR (hertz(), 400.0, 0.2);

    send (juce::MidiMessage::pitchWheel (1, 0));
    send (juce::MidiMessage::pitchWheel (1, 16383));
    EXPECT_NEAR (hertz(), 448.98, 0.2);

    noteOff (60);
    noteOn (72);
    EXPECT_NEAR (hertz(), 897.96, 0.4);

    controller (121, 0);
    EXPECT_NEAR (hertz(), 800.0, 0.4);
}

TEST_F (SamplerVoices, LoopsAndOffsetsVisitTheRightFrames)
{
    const auto plain = asTake (regionOf (frameNumbers (8)));
    auto trimmed = plain;
    trimmed.startOffset = 2;
    trimmed.endOffset = 6;
    const std::vector<float> once { 0, 1, 2, 3, 4, 5, 6, 7, 0, 0, 0, 0 };

    const struct
    {
        ZevuraVegion region;
        int note;
        std::vector<float> frames;
    } cases[] {
        { looping (plain, 2, 5), 60, { 0, 1, 2, 3, 4, 2, 3, 4, 2, 3 } },
        { looping (plain, 2, 5), 84, { 0, 4, 2, 3, 4, 2 } },
        { looping (plain, 2, 6, LoopMode::pingPong), 60, { 0, 1, 2, 3, 4, 5, 4, 3, 2, 3, 4, 5, 4 } },
        { looping (plain, 2, 6, LoopMode::pingPong), 72, { 0, 2, 4, 4, 2, 4, 4, 2 } },
        { looping (plain, 2, 3), 60, once },
        { looping (plain, 2, 5, LoopMode::noLoop), 60, once },
        { trimmed, 60, { 2, 3, 4, 5, 0, 0 } },
        { looping (trimmed, 4, 999), 60, { 2, 3, 4, 5, 4, 5, 4 } },
    };

    for (const auto& [region, note, frames] : cases)
    {
        load ({ region });
        EXPECT_EQ (samplesOf (play (note, 127, (int) frames.size()), 1), frames);
    }
}

TEST_F (SamplerVoices, ALoopSoundsLikeTheWaveformThatItUnrollsTo)
{
    constexpr int start = 300, end = 517;
    const auto source = noise (2, 900);

    for (const int mode : { LoopMode::forward, LoopMode::pingPong })
    {
        Audio unrolled (2, 20000);

        for (int frame = 0, from = 0, step = 1; frame < unrolled.getNumSamples(); ++frame)
        {
            for (int channel = 0; channel < 2; ++channel)
                unrolled.setSample (channel, frame, source.getSample (channel, from));

            if (mode == LoopMode::pingPong && from == (step > 0 ? end - 1 : start))
                step = -step;

            from = from + step == end ? start : from + step;
        }

        load ({ looping (regionOf (source), start, end, mode) });
        const std::array notes { 43, 61, 79 };
        std::vector<Audio> heard;

        for (const int note : notes)
            heard.push_back (play (note, 127, 5000));

        load ({ regionOf (unrolled) });

        for (size_t i = 0; i < notes.size(); ++i)
            EXPECT_LT (largestDifference (heard[i], play (notes[i], 127, 5000)), 1e-5) << mode << " " << notes[i];
    }
}

TEST_F (SamplerVoices, AnImportedOneShotFadesOverItsLastFourMilliseconds)
{
    load ({ regionOf (constant (2, 1000, 1.0f)) });

    const auto heard = samplesOf (play (60, 127, 904));
    EXPECT_EQ (heard[807], 1.0f);
    EXPECT_FLOAT_EQ (heard[903], 0.5f);
    EXPECT_EQ (player.lastPlayedFrame, 904);
    EXPECT_TRUE (player.anyVoiceActive);

    EXPECT_EQ (levelAfter (97), 0.0f);
    EXPECT_EQ (player.lastPlayedFrame, -1);
    EXPECT_FALSE (player.anyVoiceActive);
}

TEST_F (SamplerVoices, GainVelocityAndPanSetTheLevelOfEveryOutput)
{
    const auto stereo = drone(), mono = regionOf (constant (1, 1000, 1.0f));

    const struct
    {
        ZevuraVegion region;
        float gainDb, pan;
        int velocity;
        float left, right;
    } cases[] {
        { stereo, 0, 0, 1, 0.2559f, 0.2559f },   { stereo, -20, 0, 127, 0.1f, 0.1f },
        { stereo, -120, 0, 127, 0, 0 },          { stereo, 0, -3, 127, 1.4142f, 0 },
        { mono, 0, 0, 127, 0.7071f, 0.7071f },   { mono, 0, 0.5f, 127, 0.3827f, 0.9239f },
        { asTake (mono, 100), 0, 0, 100, 1, 1 },
    };

    for (auto [region, gainDb, pan, velocity, left, right] : cases)
    {
        region.gainDb = gainDb;
        region.pan = pan;
        load ({ region });
        send (juce::MidiMessage::noteOn (1, 60, (juce::uint8) velocity), 5);
        const auto heard = render (6, 3);

        EXPECT_EQ (peakOf (slice (heard, 0, 5)), 0.0f);
        EXPECT_THAT ((std::array { heard.getSample (0, 5), heard.getSample (1, 5), heard.getSample (2, 5) }),
                     Pointwise (FloatNear (1e-4f), std::array { left, right, right }));
        EXPECT_TRUE (player.anyVoiceActive);
    }
}

TEST_F (SamplerVoices, VelocityFollowsTheCurveMeasuredFromTheTakes)
{
    const auto atDb = [&] (float db) { return drone (juce::Decibels::decibelsToGain (db)); };

    auto normalised = placed (asTake (atDb (0), 80), 60, 60, 61, 100);
    normalised.gainDb = normalised.levelCompensationDb = -20.0f;
    auto imported = placed (asTake (atDb (0), 60), 20, 20);
    imported.imported = true;

    load ({ placed (asTake (atDb (-30), 40), 60, 60, 1, 60), normalised,
            placed (asTake (atDb (-8), 120), 60, 60, 101, 127), imported });

    // The last two are either side of a layer switch, which must not be heard as a step.
    for (const auto& [velocity, db] :
         { std::pair (40, -30.0), { 80, -20.0 }, { 20, -35.0 }, { 127, -5.9 }, { 60, -24.15 }, { 61, -23.91 } })
        EXPECT_NEAR (juce::Decibels::gainToDecibels (peakOf (play (60, velocity, 1))), db, 0.01) << velocity;
}

TEST_F (SamplerVoices, ANoteSoundsEveryZoneThatHoldsItElseOnlyTheNearestThatSoloAndStrictKeysAllow)
{
    load ({ placed (drone (1), 40, 50, 1, 100), placed (drone (2), 40, 50, 60, 127),
            placed (drone (4), 60, 70, 100, 127), placed (drone (8), 65, 70, 100, 127),
            placed (drone (16), 200, -1, 0, -5) });

    const struct
    {
        int soloLow, soloHigh;
        bool strict;
        int note, velocity;
        std::vector<int> zones;
    } cases[] {
        { 0, 127, false, 45, 50, { 0 } },     { 0, 127, false, 45, 80, { 0, 1 } }, { 0, 127, false, 45, 120, { 1 } },
        { 0, 127, false, 66, 127, { 2, 3 } }, { 0, 127, false, 62, 127, { 2 } },   { 0, 127, false, 54, 127, { 1 } },
        { 0, 127, false, 56, 1, { 2 } },      { 0, 127, false, 127, 50, { 4 } },   { 0, 127, true, 54, 127, {} },
        { 0, 127, true, 127, 50, { 4 } },     { 0, 127, true, 45, 80, { 0, 1 } },  { 51, 60, false, 45, 80, { 0, 1 } },
        { 1, 59, false, 45, 80, { 0 } },      { 1, 59, false, 45, 120, { 0 } },    { 1, 59, false, 66, 127, { 0 } },
    };

    for (const auto& c : cases)
    {
        player.soloVelocityLow = c.soloLow;
        player.soloVelocityHigh = c.soloHigh;
        player.strictKeyRange = c.strict;
        EXPECT_EQ (zonesHeard (c.note, c.velocity), c.zones)
            << c.note << " at " << c.velocity << ", solo " << c.soloLow << "-" << c.soloHigh << ", strict " << c.strict;
    }
}

TEST_F (SamplerVoices, AClickLaidOverTomsSoundsWithEachOfThem)
{
    auto click = placed (regionOf (noise (2, 700, 0.3f, 9)), 35, 54);
    click.rootKey = 44;
    juce::Array<ZevuraVegion> kit { click };

    for (const int key : { 41, 43, 45 })
        kit.add (placed (regionOf (sine ({ .frequency = 100.0 + key, .seconds = 0.2 })), key, key));

    const auto heard = [&] (const juce::Array<ZevuraVegion>& regions, int key)
    {
        load (regions);
        return play (key, 100, 12000);
    };

    for (int tom = 1; tom < kit.size(); ++tom)
    {
        const int key = kit[tom].rootKey;
        auto both = heard ({ click }, key);
        both.addFrom (0, 0, heard ({ kit[tom] }, key), 0, 0, 12000);
        both.addFrom (1, 0, heard ({ kit[tom] }, key), 1, 0, 12000);

        EXPECT_LT (largestDifference (heard (kit, key), both), 1e-6f) << key;
    }

    EXPECT_LT (largestDifference (heard (kit, 44), heard ({ click }, 44)), 1e-6f);
    EXPECT_LT (largestDifference (heard (kit, 60), heard ({ click }, 60)), 1e-6f) << "The nearest alone";
}

TEST_F (SamplerVoices, RoundRobinsTakeTurnsByRepeatIndex)
{
    juce::Array<ZevuraVegion> regions;

    for (const auto& [key, repeat] : { std::pair (60, 3), { 60, 1 }, { 60, 2 }, { 72, 1 }, { 72, 2 }, { 72, 1 } })
    {
        regions.add (placed (drone ((float) regions.size()), key, key));
        regions.getReference (regions.size() - 1).repeatIndex = repeat;
    }

    load (regions);
    std::vector<float> heard;

    for (const int note : { 60, 60, 72, 60, 72, 60 })
        heard.push_back (peakOf (play (note, 127, 1)));

    // The zones of 72 do not take turns, as two have the same index: they are layers, and all three sound.
    EXPECT_THAT (heard, ElementsAre (1, 2, 12, 0, 12, 1));
}

TEST_F (SamplerVoices, ARoundRobinGroupTakesOneTurnANoteUnderALayerThatSoundsEveryTime)
{
    juce::Array<ZevuraVegion> regions { placed (drone (1), 0, 127) };

    for (const auto& [value, repeat] : { std::pair (2, 3), { 4, 1 }, { 8, 2 } })
    {
        regions.add (placed (drone ((float) value), 60, 60));
        regions.getReference (regions.size() - 1).repeatIndex = repeat;
    }

    regions.add (placed (drone (16), 60, 61, 1, 64));
    load (regions);
    std::vector<std::vector<int>> heard;

    for (const int note : { 60, 61, 60, 60, 60 })
        heard.push_back (zonesHeard (note, 64));

    EXPECT_THAT (heard, ElementsAre (ElementsAre (0, 2, 4), ElementsAre (0, 4), ElementsAre (0, 3, 4),
                                     ElementsAre (0, 1, 4), ElementsAre (0, 2, 4)));
}

/** A capture holds no layers, only round robins: it sounds as the one take of each note that the nearest
    zone and the group's turn choose, each as it sounds alone. */
TEST_F (SamplerVoices, ACapturedMapWithRoundRobinsPlaysTheChosenTakeOfEachNoteAsItSoundsAlone)
{
    constexpr int frames = 12000, length = 20000;
    juce::Array<ZevuraVegion> takes;

    for (const auto& [root, low, high] : { std::tuple (48, 44, 51), { 55, 52, 58 } })
    {
        for (const auto& [velocityLow, recorded, velocityHigh] : { std::tuple (1, 40, 63), { 64, 100, 127 } })
        {
            for (int repeat = 1; repeat <= 3; ++repeat)
            {
                auto take = asTake (placed (regionOf (noise (2, frames, 0.02f * recorded, takes.size() + 1)), low, high,
                                            velocityLow, velocityHigh),
                                    recorded, 7000 + 100 * repeat);
                take.rootKey = root;
                take.repeatIndex = repeat;
                takes.add (recorded == 100 ? looping (take, 2000, 6000 + repeat) : take);
            }
        }
    }

    const struct
    {
        int at, key, velocity, take;
    } notes[] {
        { 0, 48, 40, 0 },      { 1000, 50, 100, 3 }, { 3000, 48, 40, 1 }, { 3500, 55, 100, 9 },
        { 5000, 60, 100, 10 }, { 6000, 45, 40, 2 },  { 7000, 46, 40, 0 }, { 8000, 53, 40, 6 },
    };

    const auto render = [&] (const juce::Array<ZevuraVegion>& regions, auto... played)
    {
        load (regions);
        player.prepareToPlay (rate, 512);

        for (const auto& note : { played... })
        {
            send (juce::MidiMessage::noteOn (1, note.key, (juce::uint8) note.velocity), note.at);
            send (juce::MidiMessage::noteOff (1, note.key), note.at + 2500);
        }

        return SamplerRig::render (length);
    };

    const auto all =
        std::apply ([&] (auto... played) { return render (takes, played...); },
                    std::tuple (notes[0], notes[1], notes[2], notes[3], notes[4], notes[5], notes[6], notes[7]));
    Audio alone (2, length);
    alone.clear();

    for (const auto& note : notes)
    {
        const auto heard = render ({ takes[note.take] }, note);

        for (int channel = 0; channel < 2; ++channel)
            alone.addFrom (channel, 0, heard, channel, 0, length);
    }

    EXPECT_GT (peakOf (all), 0.5f);
    EXPECT_LT (largestDifference (all, alone), 1e-6f);
}

TEST_F (SamplerVoices, EightNotesOfFourLayersHoldEveryVoiceThatNotesMayKeep)
{
    load ({ drone (1), drone (10), drone (100), drone (1000) });

    for (int note = 40; note < 48; ++note)
        noteOn (note);

    EXPECT_EQ (levelAfter (10), 8888.0f);

    // The ninth takes the four voices of the first.
    noteOn (48);
    EXPECT_EQ (levelAfter (stealSamples + 1), 8888.0f);
    noteOff (40);
    EXPECT_EQ (levelAfter (noteOffSamples + 1), 8888.0f);
    noteOff (41);
    EXPECT_EQ (levelAfter (noteOffSamples + 1), 7777.0f);
}

TEST_F (SamplerVoices, TheEnvelopeRisesLinearlyAndFallsEightyDecibelsInItsTimes)
{
    load ({ withEnvelope (drone(), 10, 100, 50, 2000) });

    noteOn (60);
    EXPECT_NEAR (levelAfter (120), 0.25, 1e-6);
    EXPECT_NEAR (levelAfter (360), 1.0, 1e-6);
    EXPECT_NEAR (levelAfter (1200), 0.55, 2e-4);
    EXPECT_EQ (levelAfter (3600), 0.5f);

    noteOff (60);
    EXPECT_NEAR (levelAfter (72000), 0.0005, 1e-7); // Longer than the file: it is still looping.
    EXPECT_EQ (levelAfter (17000), 0.0f);
    EXPECT_FALSE (player.anyVoiceActive);

    load ({ withEnvelope (drone(), 0, 10, 0, 1) });
    EXPECT_GT (play (60, 127, 490).getSample (0, 0), 0.98f);
    EXPECT_FALSE (player.anyVoiceActive);

    load ({ withEnvelope (drone(), 0, 10000, 50, 1) });
    EXPECT_EQ (play (60, 127, 480000).getSample (0, 479999), 0.5f);
}

TEST_F (SamplerVoices, TheDelayIsSilentAndTheHoldKeepsFullLevelBeforeTheDecay)
{
    auto region = withEnvelope (drone(), 0, 0, 0, 1);
    region.ampDelayMs = 5; // 240 samples
    region.ampHoldMs = 10; // 480 samples
    load ({ region });

    noteOn (60);
    EXPECT_EQ (levelAfter (239), 0.0f);
    EXPECT_EQ (levelAfter (2), 1.0f);
    EXPECT_EQ (levelAfter (477), 1.0f);
    EXPECT_EQ (levelAfter (4), 0.0f);
    EXPECT_FALSE (player.anyVoiceActive);

    // With an attack the hold starts at its peak; a release during the delay leaves nothing to hear.
    region.ampAttackMs = 10;
    region.ampSustainPercent = 50;
    load ({ region });
    noteOn (60);
    EXPECT_EQ (levelAfter (240), 0.0f);
    EXPECT_NEAR (levelAfter (240), 0.5, 1e-6);
    EXPECT_NEAR (levelAfter (480), 1.0, 1e-6);
    EXPECT_EQ (levelAfter (240), 1.0f);
    EXPECT_EQ (levelAfter (2000), 0.5f);

    load ({ region });
    noteOn (60);
    levelAfter (100);
    noteOff (60);
    levelAfter (1);
    EXPECT_FALSE (player.anyVoiceActive);
}

TEST_F (SamplerVoices, AnEnvelopeEditReachesSoundingVoices)
{
    auto region = withEnvelope (drone(), 0, 0, 50, 100);
    load ({ region });
    play (60, 127, 10);

    region.ampSustainPercent = 25.0f;
    player.updateRegionParameters ({ region });
    EXPECT_EQ (levelAfter (1), 0.25f);

    region.ampEnvelopeEnabled = false;
    player.updateRegionParameters ({ region });
    EXPECT_EQ (levelAfter (1), 1.0f);
}

TEST_F (SamplerVoices, ATakeEndsWithItsRecordedRelease)
{
    const auto take = asTake (regionOf (frameNumbers (4000)), 127, 2000);

    const auto releasedAfter = [&] (const ZevuraVegion& region, int frames)
    {
        load ({ region });
        play (60, 127, frames);
        noteOff (60);
        const auto heard = samplesOf (render (2100));
        EXPECT_FALSE (player.anyVoiceActive);
        return std::array { heard[0], heard[noteOffSamples / 2], heard[noteOffSamples], heard[1400] };
    };

    EXPECT_THAT (releasedAfter (take, 100), ElementsAre (100, (292 + 2192) / 2, 2384, 3400));
    EXPECT_THAT (releasedAfter (take, 2500), ElementsAre (2500, 2692, 2884, 3900));
    EXPECT_THAT (releasedAfter (looping (take, 2400, 2600), 2700), ElementsAre (2500, (2692 + 2192) / 2, 2384, 3400));
    EXPECT_THAT (releasedAfter (asTake (take, 127, 4000), 100),
                 ElementsAre (100, FloatNear (292 * halfFaded, 0.001f), 0, 0));
}

TEST_F (SamplerVoices, PedalAndChannelMessagesEndTheRightNotes)
{
    load ({ drone() });

    const struct
    {
        int number, fadeSamples;
    } endings[] { { 64, noteOffSamples }, { 121, noteOffSamples }, { 120, stealSamples }, { 123, stealSamples } };

    for (const auto& [number, fadeSamples] : endings)
    {
        player.releaseResources();
        noteOn (60, 127, 1);
        noteOn (60, 127, 16);
        controller (64, 64);
        noteOn (60, 0);
        EXPECT_EQ (levelAfter (1000), 2.0f);

        controller (number, 0);
        EXPECT_NEAR (levelAfter (fadeSamples / 2 + 1), 1.0f + halfFaded, 1e-6) << number;
        controller (123, 0); // A fade under way does not start again.
        EXPECT_EQ (levelAfter (fadeSamples / 2), 1.0f) << number;

        noteOn (61);
        noteOff (61);
        EXPECT_EQ (levelAfter (noteOffSamples + 1), 1.0f) << "The pedal is still down after " << number;
    }
}

TEST_F (SamplerVoices, TheThirtyThirdNoteStealsAReleasedVoiceOrElseTheOldest)
{
    load ({ placed (drone (1.0f), 60, 60), placed (drone (100.0f), 61, 61),
            placed (withEnvelope (drone (1000.0f), 0, 0, 100, 10000), 62, 62) });

    noteOn (61);
    noteOn (62);
    noteOff (62);

    for (int i = 0; i < 30; ++i)
        noteOn (60);

    EXPECT_GT (levelAfter (1000), 1000.0f);

    noteOn (60);
    EXPECT_EQ (levelAfter (stealSamples + 1), 131.0f);

    noteOn (60);
    EXPECT_NEAR (levelAfter (stealSamples / 2 + 1), 32.0f + 100.0f * halfFaded, 1e-3);
    EXPECT_EQ (levelAfter (stealSamples / 2), 32.0f);
}

TEST_F (SamplerVoices, WithEveryVoiceBusyANoteTakesTheOneNearestToSilence)
{
    load ({ placed (drone (0.0f), 60, 60), placed (drone (1.0f), 61, 61), placed (drone (100.0f), 62, 62) });

    noteOn (61);
    noteOn (62);
    noteOff (62);
    render (100);
    noteOff (61);

    for (int i = 0; i < 46; ++i)
        noteOn (60);

    EXPECT_GT (levelAfter (1), 50.0f);

    noteOn (60);
    EXPECT_NEAR (levelAfter (1), 1.0f, 1e-3);
}

TEST_F (SamplerVoices, AbsurdSettingsGiveFiniteSoundOrNone)
{
    const auto source = regionOf (noise (2, 100));

    for (const int mode : { LoopMode::forward, LoopMode::pingPong, LoopMode::noLoop })
    {
        for (const float cents : { -2.0e6f, -50000.0f, 0.0f, 50000.0f, 1228700.0f })
        {
            auto region = looping (source, -5, std::numeric_limits<int>::max(), mode);
            region.tuneCents = cents;
            region.startOffset = 90;
            region.endOffset = 10;
            ASSERT_EQ (load ({ region }), 1);

            noteOn (60);
            noteOn (127);
            send (juce::MidiMessage::pitchWheel (1, 16383), 20);
            EXPECT_LE (largestDifference (render (100), constant (2, 100, 0.0f)), 1.0f) << mode << " " << cents;
        }
    }
}
} // namespace
} // namespace qelo::test
