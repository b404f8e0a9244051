#include "support/LookFixture.h"
#include "workstation/ContextRig.h"

#include "workstation/frame/Footer.h"
#include "workstation/frame/HeaderBar.h"
#include "workstation/frame/StatusStrip.h"

namespace qelo::test
{
namespace
{
using R = juce::Rectangle<int>;
constexpr int designWidth = 1672;

TEST (StatusStrip, CardMetersAndRowsDoNotOverlapAtTheDesignWidth)
{
    const auto layout = getSourceCardLayout (designWidth, false);

    EXPECT_EQ (layout.card, R (1126, 72, 202, 34));
    EXPECT_EQ (layout.text, R (1152, 72, 158, 34));
    EXPECT_TRUE (layout.editorButton.isEmpty());
    EXPECT_EQ (getMeterStripBounds (designWidth, layout), R (1344, 62, 100, 42));
    EXPECT_EQ (engineStatusRowsBounds (designWidth).getX(), 1466);
    EXPECT_EQ (sourceCardRepaintArea (designWidth), R (1124, 56, 206, 52));
    EXPECT_TRUE (meterRepaintArea (designWidth, layout).contains (getMeterStripBounds (designWidth, layout)));
    EXPECT_TRUE (statusRowsRepaintArea (designWidth).contains (engineStatusRowsBounds (designWidth)));

    const auto loaded = getSourceCardLayout (designWidth, true);
    EXPECT_EQ (loaded.editorButton, R (1289, 75, 20, 28));
    EXPECT_EQ (loaded.text, R (1152, 72, 132, 34));
    EXPECT_LT (loaded.editorButton.getRight(), loaded.card.getRight() - 16) << "left of the menu triangle";
}

TEST (StatusStrip, TheCardGoesWhenTheHeaderIsTooNarrow)
{
    const auto narrowest = toolbarWidth() + 366 + 160;

    EXPECT_EQ (getSourceCardLayout (narrowest, true).card.getWidth(), 160);
    EXPECT_TRUE (getSourceCardLayout (narrowest - 1, true).card.isEmpty());
    EXPECT_TRUE (sourceCardRepaintArea (narrowest - 1).isEmpty());
    EXPECT_EQ (getMeterStripBounds (narrowest - 1, {}).getX(), toolbarWidth() + 24);
}

TEST (StatusStrip, RowsSayWhatTheEngineMidiAndAudioAreDoing)
{
    const auto rows = [] (auto change)
    {
        EngineStatusPicture p;
        change (p);
        const auto r = engineStatusRows (p);
        return std::array { r[0].text, r[1].text, r[2].text };
    };
    const auto colours = [] (auto change)
    {
        EngineStatusPicture p;
        change (p);
        const auto r = engineStatusRows (p);
        return std::array { r[0].colour, r[1].colour, r[2].colour };
    };

    EXPECT_EQ (rows ([] (auto&) {}),
               (std::array<juce::String, 3> { "VST3: not loaded", "MIDI: waiting", "Audio: not ready" }));
    EXPECT_EQ (colours ([] (auto&) {}), (std::array { theme::amber, theme::amber, theme::error }));

    const auto running = [] (EngineStatusPicture& p)
    {
        p.status.audioReady = true;
        p.status.zevuraVate = 48000.0;
        p.cpuUsage = 0.12;
        p.status.instrumentLoaded = true;
        p.status.instrumentName = "Glass Organ";
        p.lastNote = 60;
        p.lastVelocity = 100;
    };
    EXPECT_EQ (rows (running), (std::array<juce::String, 3> { "VST3: Glass Organ", "MIDI: C3 / 100",
                                                              juce::String (u8"Audio: 48.0 kHz · CPU 12 %") }));
    EXPECT_EQ (colours (running), (std::array { theme::success, theme::success, theme::success }));

    EXPECT_EQ (rows ([&] (EngineStatusPicture& p) { running (p), p.playModeActive = true; })[0], "QELO Player");
    EXPECT_EQ (colours ([&] (EngineStatusPicture& p) { running (p), p.cpuUsage = 0.85; })[2], theme::amber);

    const auto hardware = [] (EngineStatusPicture& p)
    {
        p.language = Language::czech;
        p.captureSourceHardware = true;
        p.hardware.midiOutputText = "Synth port";
        p.hardwareMidiOut = true;
    };
    EXPECT_EQ (rows (hardware)[0], "Hardware: bez vstupu");
    EXPECT_EQ (rows (hardware)[1], "MIDI: Synth port");
    EXPECT_EQ (colours (hardware)[0], theme::amber);

    EXPECT_EQ (cpuPercent (2.0), 99);
    EXPECT_EQ (cpuPercent (-1.0), 0);
    EXPECT_EQ (meterDecibels (0.0f), -60.0f);
    EXPECT_EQ (meterDecibels (std::numeric_limits<float>::quiet_NaN()), -60.0f);
    EXPECT_EQ (meterDecibels (4.0f), 0.0f);
    EXPECT_NEAR (meterDecibels (0.5f), -6.02f, 0.01f);
}

class StatusPainting : public LookFixture
{
protected:
    juce::Image paintStrip (const EngineStatusPicture& p)
    {
        return render (designWidth, 114, [&] (juce::Graphics& g) { paintEngineStatus (g, p); });
    }

    static EngineStatusPicture withPeak (float peak)
    {
        EngineStatusPicture p;
        p.width = designWidth;
        p.levels.peak = { peak, peak };
        p.levels.meanSquare = { peak * peak / 4.0f, peak * peak / 4.0f };
        return p;
    }
};

TEST_F (StatusPainting, APeakAtFullScaleMarksTheMeterRedAndSilenceMarksNothing)
{
    const auto meter = getMeterStripBounds (designWidth, getSourceCardLayout (designWidth, false));
    const auto bars = meter.withHeight (30).withTrimmedRight (-2); // the marker ends past the bar

    EXPECT_TRUE (shows (theme::error, paintStrip (withPeak (1.0f)).getClippedImage (bars), 20));
    EXPECT_FALSE (shows (theme::error, paintStrip (withPeak (0.5f)).getClippedImage (bars), 20));
    EXPECT_FALSE (shows (theme::text, paintStrip (withPeak (0.001f)).getClippedImage (bars.withTrimmedLeft (14)), 20));
}

TEST_F (StatusPainting, AnEmptySourceShowsTheDashedCardDimmedWhileCapturing)
{
    auto p = withPeak (0.0f);
    const auto card = getSourceCardLayout (designWidth, false).card;

    const auto idle = paintStrip (p).getClippedImage (card);
    p.captureRunning = true;
    const auto dim = paintStrip (p).getClippedImage (card);

    EXPECT_TRUE (shows (theme::accent, idle, 10));
    EXPECT_FALSE (shows (theme::accent, dim, 10));
    EXPECT_TRUE (shows (theme::accent.withAlpha ((juce::uint8) 128), dim, 10));
}

TEST_F (StatusPainting, ARepaintOfTheRowsAloneStillPaintsThemAndARepaintOfTheCardTheCard)
{
    auto p = withPeak (0.0f);
    p.status.audioReady = true;
    const auto paintClipped = [&p] (juce::Rectangle<int> area)
    {
        return render (designWidth, 114,
                       [&] (juce::Graphics& g)
                       {
                           g.reduceClipRegion (area);
                           paintEngineStatus (g, p);
                       });
    };

    const auto rows = statusRowsRepaintArea (designWidth);
    const auto card = sourceCardRepaintArea (designWidth);
    EXPECT_TRUE (shows (theme::success, paintClipped (rows).getClippedImage (rows), 10)) << "the audio row's dot";
    EXPECT_TRUE (shows (theme::accent, paintClipped (card).getClippedImage (card), 10)) << "the empty card";
}

TEST (StatusStrip, TheRowsAskForARepaintOnlyWhenTheyReadDifferently)
{
    ContextRig rig;
    StatusStrip strip (rig.engines, rig.state, rig.operations);
    EngineStatusPicture p;
    p.status.audioReady = true;
    p.cpuUsage = 0.02;

    EXPECT_TRUE (strip.updateRows (p)) << "nothing painted yet";
    EXPECT_FALSE (strip.updateRows (p));
    p.levels.peak = { 0.5f, 0.5f };
    EXPECT_FALSE (strip.updateRows (p)) << "the meters are repainted on their own";
    p.cpuUsage = 0.03;
    EXPECT_TRUE (strip.updateRows (p));
    p.lastNote = 60;
    EXPECT_TRUE (strip.updateRows (p));
    EXPECT_FALSE (strip.updateRows (p));
}

TEST (Footer, ChipsArePlacedInOrderWhileTheyFit)
{
    FooterPicture p;
    p.facts.freeBytes = juce::int64 (120) << 30;
    p.facts.projectFileExists = true;
    p.facts.savedAt = juce::Time (2026, 0, 5, 14, 7);
    p.libraryEstimate = 245;
    p.undoCount = 3;

    const auto texts = [] (const FooterLayout& layout)
    {
        juce::StringArray result;

        for (const auto& chip : layout.chips)
            result.add (chip.text);

        return result;
    };

    const auto full = layoutFooter ({ 0, 919, designWidth, 22 }, p);
    EXPECT_EQ (texts (full), juce::StringArray ("Disk: 120 GB free", "Library estimate: 245 MB", "Saved 14:07",
                                                "Autosave 30 s", "Selection: 0 sample", "Undo: 3"));
    EXPECT_EQ (full.chips[0].bounds.getRight(), designWidth - 76);
    EXPECT_EQ (full.chips[2].bounds.getX(), 0);
    EXPECT_GT (full.statusArea.getWidth(), 400);

    // Room for all but the last: Undo goes first.
    const auto allFit = designWidth - full.statusArea.getWidth();
    EXPECT_EQ (texts (layoutFooter ({ 0, 0, allFit - 1, 22 }, p)).size(), 5);

    // A chip that does not fit leaves its room to a smaller one after it.
    const auto selection = full.chips[4].bounds.getWidth();
    const auto noSelection = texts (layoutFooter ({ 0, 0, allFit - full.chips[5].bounds.getWidth() - 1, 22 }, p));
    EXPECT_EQ (noSelection, juce::StringArray ("Disk: 120 GB free", "Library estimate: 245 MB", "Saved 14:07",
                                               "Autosave 30 s", "Undo: 3"))
        << "Selection is " << selection << " px wide";

    p.language = Language::czech;
    EXPECT_EQ (texts (layoutFooter ({ 0, 0, designWidth, 22 }, p))[0], "Disk: 120 GB volno");

    p.facts.freeBytes = 0;
    EXPECT_FALSE (texts (layoutFooter ({ 0, 0, designWidth, 22 }, p))[0].startsWith ("Disk"));
}

TEST (Footer, LanguageSwitchesAndStatusText)
{
    const R footer (0, 919, designWidth, 22);

    EXPECT_EQ (footerLanguageAt (footer, { designWidth - 62, 925 }), Language::czech);
    EXPECT_EQ (footerLanguageAt (footer, { designWidth - 41, 940 }), Language::czech);
    EXPECT_EQ (footerLanguageAt (footer, { designWidth - 40, 925 }), std::nullopt) << "the bar between them";
    EXPECT_EQ (footerLanguageAt (footer, { designWidth - 32, 930 }), Language::english);
    EXPECT_EQ (footerLanguageAt (footer, { designWidth - 10, 930 }), std::nullopt);

    EXPECT_EQ (footerStatusText ("SAVED", false, 3, 68, false, Language::english), "SAVED");
    EXPECT_EQ (footerStatusText ("TAKE 4", true, 3, 68, true, Language::czech),
               juce::String (u8"Nahrávání 3 / 68 (pozastaveno)  |  TAKE 4"));
}

TEST (Footer, EstimatesTheLibraryAndReadsTheProjectFileOffThePaintPath)
{
    // 68 takes of 3 + 1 s at 48 kHz, 24-bit stereo, on top of 10 MB already recorded.
    EXPECT_EQ (libraryEstimateMegabytes (3.0, 1.0, 68, 48000.0, 10 * 1048576), 10 + 75);
    EXPECT_EQ (libraryEstimateMegabytes (3.0, 1.0, 68, 0.0, 0), 75) << "no device counts as 48 kHz";

    ScratchFolder scratch;
    const auto project = scratch / "Organ.qsproj";
    EXPECT_FALSE (readFooterFacts (project, scratch.root()).projectFileExists);

    ASSERT_TRUE (project.replaceWithText ("{}"));
    const auto facts = readFooterFacts (project, scratch.root());
    EXPECT_TRUE (facts.projectFileExists);
    EXPECT_GT (facts.freeBytes, 0);
    EXPECT_EQ (facts.savedAt, project.getLastModificationTime());

    EXPECT_FALSE (readFooterFacts (scratch.root(), scratch / "gone").projectFileExists) << "a folder is no project";
}
} // namespace
} // namespace qelo::test
