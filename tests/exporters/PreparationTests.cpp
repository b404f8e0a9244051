#include "audio/sampler/ZoneMap.h"
#include "core/JuceVersions.h"
#include "exporters/ExportPlan.h"
#include "samples/PlaybackZones.h"
#include "support/Signals.h"
#include "support/Test.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace qelo
{
namespace
{
using namespace test;
using sizeopt::Target;
using testing::ElementsAre;
using testing::FieldsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Frames = juce::Range<int>;

constexpr int rate = 48000;
const std::string filledOtherwise = "Keys that a velocity layer lacks were filled from that layer; PLAY MODE plays a "
                                    "nearer key of another layer there.";

class Preparation : public testing::Test
{
protected:
    ZevuraVegion regionOf (const Audio& audio, const WavEncoding& encoding = {})
    {
        return { .wav = writeTestWav (folder / (newRegionId() + ".wav"), audio, encoding) };
    }

    /** Adds a region whose id is its index. */
    void add (int root, std::pair<int, int> keys, std::pair<int, int> velocities = { 1, 127 }, int repeatIndex = 1)
    {
        request.regions.add ({ .id = juce::String (request.regions.size()),
                               .wav = second.wav,
                               .rootKey = root,
                               .keyLow = keys.first,
                               .keyHigh = keys.second,
                               .velocityLow = velocities.first,
                               .velocityHigh = velocities.second,
                               .repeatIndex = repeatIndex });
    }

    void prepare()
    {
        const auto failure = prepareExport (request, {}, plan);

        if (failure)
            throw std::runtime_error (failure->english.toStdString());
    }

    std::pair<ExportSample, ZevuraVegion> prepare (const ZevuraVegion& region, Target target,
                                                   sizeopt::Settings rules = {})
    {
        request = { .regions = { region }, .target = target, .sizeRules = rules };
        prepare();
        return { plan.samples.at (0), plan.zones.at (0).region };
    }

    /** Each zone as "id keys velocities turn". */
    std::vector<std::string> layout()
    {
        prepare();
        std::vector<std::string> lines;

        for (const auto& zone : plan.zones)
            lines.push_back (
                (zone.region.id
                 + juce::String::formatted (" k%d-%d v%d-%d %d/%d", zone.region.keyLow, zone.region.keyHigh,
                                            zone.region.velocityLow, zone.region.velocityHigh, zone.roundRobinPosition,
                                            zone.roundRobinLength))
                    .toStdString());

        return lines;
    }

    std::vector<std::string> limitations() const
    {
        std::vector<std::string> texts;

        for (const auto& text : plan.limitations)
            texts.push_back (text.english.toStdString());

        return texts;
    }

    sampler::ZoneMap playMode() const
    {
        sampler::SampleStore store;
        return sampler::loadZoneMap (request.regions, store, StopFlag { false });
    }

    ScratchFolder folder;
    const ZevuraVegion second = regionOf (sine ({ .seconds = 1.0 }));
    ExportRequest request;
    ExportPlan plan;
};

TEST_F (Preparation, FillsEachLayerAndKeepsRoundRobinTakesTogether)
{
    add (48, { 48, 48 }, { 1, 60 }, 2);
    add (48, { 48, 48 }, { 1, 60 }, 1);
    add (72, { 70, 74 }, { 1, 60 });
    add (60, { 60, 60 }, { 65, 120 });

    EXPECT_THAT (layout(),
                 ElementsAre ("0 k0-59 v1-62 2/2", "1 k0-59 v1-62 1/2", "2 k60-127 v1-62 1/1", "3 k0-127 v63-127 1/1"));
    EXPECT_THAT (limitations(), ElementsAre (HasSubstr ("filled from that layer")));
    EXPECT_EQ (plan.samples.size(), 1u);

    request.drumKit = true;
    EXPECT_THAT (layout(), ElementsAre ("0 k48-48 v1-127 2/2", "1 k48-48 v1-127 1/2", "2 k70-74 v1-127 1/1",
                                        "3 k60-60 v1-127 1/1"));
    EXPECT_THAT (limitations(), IsEmpty());

    request.drumKit = request.fillWholeKeyboard = false;
    request.target = Target::soundFontKorg;
    EXPECT_THAT (layout(), ElementsAre ("1 k48-48 v1-60 1/1", "2 k70-74 v1-60 1/1", "3 k60-60 v65-120 1/1"));
    EXPECT_THAT (limitations(), ElementsAre (testing::AllOf (HasSubstr ("round robin"), HasSubstr ("(zones: 1)"))));
}

TEST_F (Preparation, OverlappingLayersAreAllKeptAndOnlyWhatNoneHoldsIsFilled)
{
    add (40, { 36, 47 });
    add (44, { 40, 52 }, { 1, 100 });

    EXPECT_THAT (layout(), ElementsAre ("0 k0-47 v1-100 1/1", "0 k0-127 v101-127 1/1", "1 k40-127 v1-100 1/1"));
    EXPECT_THAT (limitations(), ElementsAre (HasSubstr ("filled from that layer")));

    request.drumKit = true;
    EXPECT_THAT (layout(), ElementsAre ("0 k36-47 v1-127 1/1", "1 k40-52 v1-100 1/1", "1 k48-52 v101-127 1/1"));
    EXPECT_THAT (limitations(), IsEmpty());

    request.fillWholeKeyboard = false;
    EXPECT_THAT (layout(), ElementsAre ("0 k36-47 v1-127 1/1", "1 k40-52 v1-100 1/1"));
    EXPECT_THAT (limitations(), IsEmpty());
}

TEST_F (Preparation, EveryNoteSoundsTheRegionsOfPlayModeAndAGapOneThatPlayModeMayChooseOtherwise)
{
    juce::Random random (7);

    for (int i = 0; i < 30; ++i)
    {
        const int key = random.nextInt (128), velocity = random.nextInt (128);
        add (key + random.nextInt (9), { key, key + random.nextInt (50) },
             { velocity, velocity + random.nextInt (90) });
    }

    add (64, { 60, 70 }, { 1, 127 }, 1);
    add (64, { 60, 70 }, { 1, 127 }, 2);
    add (30, { 20, 40 }, { 30, 90 });
    add (30, { 20, 40 }, { 30, 90 });

    for (const bool isFilled : { false, true })
    {
        SCOPED_TRACE (isFilled ? "filled" : "not filled");
        request.fillWholeKeyboard = isFilled;
        prepare();
        auto player = playMode();
        bool isFilledOtherwise = false;

        for (int key = 0; key <= 127; ++key)
        {
            for (int velocity = 1; velocity <= 127; ++velocity)
            {
                std::vector<int> exported, played;
                bool isHeld = false;

                for (const auto& zone : plan.zones)
                    if (const auto& r = zone.region;
                        key >= r.keyLow && key <= r.keyHigh && velocity >= r.velocityLow && velocity <= r.velocityHigh)
                        exported.push_back (r.id.getIntValue());

                player.forEachZoneOfNote (key, velocity, {},
                                          [&] (int zone)
                                          {
                                              const auto group = player.roundRobinGroupOfZone[(size_t) zone];
                                              isHeld = holdsNote (player.zones[(size_t) zone].region, key, velocity);

                                              if (group < 0)
                                                  played.push_back (zone);
                                              else
                                                  std::ranges::copy (player.roundRobinGroups[(size_t) group],
                                                                     std::back_inserter (played));
                                          });

                std::ranges::sort (played);
                const auto where = testing::Message() << key << " at " << velocity;

                if (isHeld)
                    ASSERT_EQ (exported, played) << where;
                else if (! isFilled)
                    ASSERT_THAT (exported, IsEmpty()) << where;
                else
                {
                    const auto isGroup = [&] (std::vector<int> takes)
                    {
                        std::ranges::sort (takes);
                        return takes == exported;
                    };

                    ASSERT_TRUE (exported.size() == 1 || std::ranges::any_of (player.roundRobinGroups, isGroup))
                        << where;
                    isFilledOtherwise |= exported != played;
                }
            }
        }

        EXPECT_EQ (limitations(),
                   isFilledOtherwise ? std::vector<std::string> { filledOtherwise } : std::vector<std::string> {});
    }
}

TEST_F (Preparation, OnlyAWavThatNoRuleChangesIsVerbatim)
{
    auto region = regionOf (noise (2, 1000), { 44100, 16 });
    region.startOffset = 100;
    region.endOffset = 900;

    const sizeopt::Settings harmless { true, true, true, true, true, true };
    const auto [copied, copiedZone] = prepare (region, Target::sfz, harmless);
    EXPECT_TRUE (copied.isVerbatim);
    EXPECT_EQ (copied.span, Frames (0, 1000));
    EXPECT_EQ (Frames (copiedZone.startOffset, copiedZone.endOffset), Frames (100, 900));

    const auto [cut, cutZone] = prepare (region, Target::soundFontKorg);
    EXPECT_FALSE (cut.isVerbatim);
    EXPECT_EQ (cut.span, Frames (100, 900));
    EXPECT_EQ (cut.fadeOutFrames, 176);
    EXPECT_EQ (std::tie (cutZone.startOffset, cutZone.endOffset, cutZone.frameCount), std::tuple (0, 0, 800));

    juce::FlacAudioFormat flac;
    juce::AiffAudioFormat aiff;
    juce::OggVorbisAudioFormat ogg;

    for (auto* format : std::initializer_list<juce::AudioFormat*> { &flac, &aiff, &ogg })
    {
        const auto file = folder / (format->getFormatName() + ".wav");
        juceVersions::createWriter (*format, file.createOutputStream(), rate, 2, 16)
            ->writeFromAudioSampleBuffer (sine(), 0, 12000);

        const auto sample = prepare ({ .wav = file }, Target::sfz).first;
        EXPECT_FALSE (sample.isVerbatim) << format->getFormatName();
        EXPECT_EQ (sample.format, (PcmFormat { rate, 2, 16 })) << format->getFormatName();
    }
}

TEST_F (Preparation, AResampledLoopStaysWholeAndInTune)
{
    auto region = second;
    region.hasLoop = true;
    region.startOffset = 300;
    region.loopStart = 3300;
    region.loopEnd = 3400;
    region.recordedNoteOffFrame = 1300;
    region.tuneCents = 10.0f;

    const auto [sample, zone] = prepare (region, Target::sfz, { .trimAfterLoop = true, .rate32k = true });

    EXPECT_EQ (sample.span, Frames (300, 3432));
    EXPECT_EQ (sample.frames, 2099);
    EXPECT_EQ (sample.fadeOutFrames, 0);
    EXPECT_EQ (Frames (zone.loopStart, zone.loopEnd), Frames (2010, 2077));
    EXPECT_EQ (zone.recordedNoteOffFrame, 670);

    // The loop is one period, so its pitch is how often it goes round.
    const auto hertz = [] (const ZevuraVegion& r, int framesPerSecond)
    { return std::exp2 (r.tuneCents / 1200.0) * framesPerSecond / (r.loopEnd - r.loopStart); };

    EXPECT_NEAR (hertz (zone, zone.zevuraVate), hertz (region, rate), 0.001);
}

TEST_F (Preparation, LoopsAreTakenAsThePlayerTakesThem)
{
    const struct
    {
        Frames loop;
        int mode, startOffset;
        Frames span, written;
    } cases[] {
        { { 100, 99999 }, LoopMode::pingPong, 40, { 40, rate }, { 60, rate - 40 } },
        { { 100, 101 }, LoopMode::forward, 0, { 0, rate }, {} },
        { { 100, 200 }, LoopMode::noLoop, 150, { 150, rate }, {} },
        { { 100, 200 }, LoopMode::forward, rate - 2, { 0, rate }, { 100, 200 } },
        { { 100, 200 }, LoopMode::forward, 150, { 100, rate }, { 0, 100 } },
    };

    for (const auto& c : cases)
    {
        const auto [sample, zone] = prepare ({ .wav = second.wav,
                                               .hasLoop = true,
                                               .loopStart = c.loop.getStart(),
                                               .loopEnd = c.loop.getEnd(),
                                               .startOffset = c.startOffset,
                                               .loopMode = c.mode },
                                             Target::soundFontKorg);

        EXPECT_EQ (sample.span, c.span);
        EXPECT_EQ (sample.isPingPong, c.mode == LoopMode::pingPong);
        EXPECT_EQ (zone.hasLoop, ! c.written.isEmpty());
        EXPECT_EQ (Frames (zone.loopStart, zone.loopEnd), c.written);
    }

    EXPECT_THAT (limitations(), ElementsAre (HasSubstr ("starts at LOOP IN")));
}

TEST_F (Preparation, AReleaseLastsAsLongAsInPlayModeAndIsCutWithAFade)
{
    // Held for a second, then falling by 80 dB in 1.2 s.
    auto audio = sine ({ .seconds = 3.0 });

    for (int frame = rate; frame < audio.getNumSamples(); ++frame)
        audio.applyGain (frame, 1, (float) std::pow (1.0e-4, (frame - rate) / (1.2 * rate)));

    auto take = regionOf (audio);
    take.recordedMidiVelocity = 100;
    take.recordedNoteOffFrame = rate;

    const auto sample = prepare (take, Target::sfz, { .releaseMax1_5s = true }).first;
    EXPECT_EQ (sample.span, Frames (0, rate * 5 / 2));
    EXPECT_EQ (sample.fadeOutFrames, rate / 2);
    EXPECT_NEAR (plan.zones[0].releaseSeconds, 1.2, 0.03);
    EXPECT_THAT (limitations(), ElementsAre (HasSubstr ("recorded release")));

    const auto releaseOf = [&] (auto change)
    {
        auto region = take;
        change (region);
        prepare (region, Target::sfz);
        return plan.zones[0].releaseSeconds;
    };

    EXPECT_EQ (releaseOf ([] (auto& region) { region.ampEnvelopeEnabled = true; }), 0.25);
    EXPECT_EQ (releaseOf ([] (auto& region) { region.recordedMidiVelocity = 0; }), 0.008);
    EXPECT_EQ (releaseOf ([] (auto& region) { region.recordedNoteOffFrame = rate * 2; }), 0.008) << "died away";
}

TEST_F (Preparation, LevelsAreThoseOfPlayMode)
{
    for (const int velocity : { 40, 80, 120 })
    {
        auto audio = sine ({ .amplitude = velocity / 200.0, .seconds = 1.0 });
        audio.applyGainRamp (0, rate, 1.0f, (float) velocity / 200.0f);

        auto take = regionOf (audio);
        take.recordedMidiVelocity = take.velocityLow = take.velocityHigh = velocity;
        take.startOffset = velocity * 250;
        take.gainDb = take.levelCompensationDb = velocity == 40 ? -3.0f : 0.0f;
        request.regions.add (take);
    }

    prepare();
    const auto heard = playMode().velocityCurve;

    ASSERT_EQ (heard.size(), 3u);
    EXPECT_THAT (plan.velocityCurve,
                 ElementsAre (FieldsAre (40, 0.0), FieldsAre (80, heard[1].db), FieldsAre (120, heard[2].db)));
    EXPECT_EQ (plan.zones[0].region.gainDb, -3.0f);

    // Mixed to mono, it is still panned as the stereo file that PLAY MODE plays.
    EXPECT_EQ (prepare (second, Target::sfz, { .monoWhereFakeStereo = true }).second.channels, 1);
    EXPECT_THAT (plan.zones[0].panGains, ElementsAre (1.0f, 1.0f));
}

TEST_F (Preparation, AOneSidedFileIsReportedOrKeepsItsLevelInMono)
{
    auto audio = sine();
    audio.clear (1, 0, audio.getNumSamples());
    const auto region = regionOf (audio);

    EXPECT_EQ (prepare (region, Target::sfz).second.gainDb, 0.0f);
    EXPECT_THAT (limitations(), ElementsAre (HasSubstr ("one side only")));

    EXPECT_NEAR (prepare (region, Target::sfz, { .everythingMono = true }).second.gainDb, 6.02, 0.01);
    EXPECT_THAT (limitations(), IsEmpty());
}

TEST_F (Preparation, RefusesWhatCannotBePlayedAndStopsWhenCancelled)
{
    const auto failureOf = [&] (const juce::Array<ZevuraVegion>& regions, const ExportControl& control = {})
    { return prepareExport ({ .regions = regions }, control, plan).value_or (ExportText()).english.toStdString(); };

    const std::atomic<bool> cancel { true };

    EXPECT_THAT (failureOf ({}), HasSubstr ("nothing to export"));
    EXPECT_THAT (failureOf ({ second, { .wav = folder / "gone.wav" } }), HasSubstr ("Cannot read gone.wav"));
    EXPECT_THAT (failureOf ({ regionOf (noise (3, 100)) }), HasSubstr ("Cannot read"));
    EXPECT_THAT (failureOf ({ { .wav = second.wav, .tuneCents = NAN } }), HasSubstr ("cannot be played"));
    EXPECT_THAT (failureOf ({ { .wav = second.wav, .startOffset = 9, .endOffset = 5 } }),
                 HasSubstr ("cannot be played"));
    EXPECT_THAT (failureOf ({ second }, { .cancel = &cancel }), HasSubstr ("cancelled"));
    EXPECT_THAT (plan.zones, IsEmpty());
}
} // namespace
} // namespace qelo
