/*
 * Checks what the normalize dialog works out and shows: number formats, scopes, the review list,
 * the gain preview, the warning about layer order, the layout and the meters. Samples are
 * described as Take values, and projectOf turns them into regions and measurements, so the levels
 * are given by the test and not read from audio. Regions, measured files and exclusion flags are
 * parallel lists, and one index means the same sample in all of them.
 */
#include "support/LookFixture.h"

#include "core/Utf8.h"
#include "tools/NormalizeMeters.h"
#include "tools/NormalizeWorkflow.h"

namespace qelo::test
{
namespace
{
/** A region of `key` in the layer `low`..`high`, and how its file measured. */
struct Take
{
    int key = 60;
    int low = 1, high = 127;
    double peakDb = -6.0;
    float compensationDb = 0.0f;
    bool valid = true, silent = false, clipped = false, outlier = false;
};

// The input of the functions under test. none has one false per region, which excludes nothing.
struct Project
{
    juce::Array<ZevuraVegion> regions;
    NormalizeAnalysis analysis;
    std::vector<bool> none;
};

Project projectOf (const std::vector<Take>& takes)
{
    Project project;

    for (const auto& take : takes)
    {
        ZevuraVegion region;
        // The region covers a single key, so a take belongs to exactly one key when layers are
        // compared.
        region.rootKey = region.keyLow = region.keyHigh = take.key;
        region.velocityLow = take.low;
        region.velocityHigh = take.high;
        region.levelCompensationDb = take.compensationDb;
        project.regions.add (region);

        WavLevelAnalysis file;
        file.valid = take.valid;
        file.silent = take.silent;
        file.clipped = take.clipped;
        file.outlier = take.outlier;
        // The analysis holds the peak as a linear amplitude: -20 dB becomes 0.1 and 0 dB becomes
        // 1. Silence has no level in decibels, so it is set to 0 directly.
        file.peak = take.silent ? 0.0 : std::pow (10.0, take.peakDb / 20.0);
        file.bitsPerSample = 24;
        file.error = take.valid ? "" : "Not a WAV";
        project.analysis.files.push_back (file);
    }

    project.none.assign (takes.size(), false);
    return project;
}

// An empty result means that there is nothing to warn about. By default no sample is excluded and
// the dynamics are kept.
std::optional<juce::String> orderOf (const Project& project, NormalizeMode mode = NormalizeMode::keepDynamics,
                                     bool czech = false)
{
    return layerOrderWarning (project.regions, project.analysis, project.none, mode, czech);
}

// The English ending shared by the warnings that the tests expect when dynamics are kept.
const juce::String closing { u8". Normalizing cannot fix this – consider re-recording (red dot on the live map)." };

TEST (NormalizeTexts, DecibelsAndLimitsAreWrittenAsTheDialogShowsThem)
{
    // One decimal after a comma, with a true minus sign in place of a hyphen. The sign follows the
    // rounded value, so 0.04 and -0.04 both read 0,0 without one, and 0.25 rounds up to 0,3.
    for (const auto& [db, text] : std::vector<std::pair<double, const char8_t*>> { { 1.5, u8"+1,5" },
                                                                                   { -0.5, u8"−0,5" },
                                                                                   { 0.0, u8"0,0" },
                                                                                   { 0.25, u8"+0,3" },
                                                                                   { 0.04, u8"0,0" },
                                                                                   { -0.04, u8"0,0" },
                                                                                   { -12.0, u8"−12,0" },
                                                                                   { 22.66, u8"+22,7" } })
        EXPECT_EQ (formatSignedDb (db), juce::String (text)) << db;

    // The plain form has no sign, uses a point and leaves out a zero decimal.
    EXPECT_EQ (formatPlainDb (18.0), "18");
    EXPECT_EQ (formatPlainDb (21.5), "21.5");

    // The limits fit rounding up to a half dB and adding another half: 21.3 goes to 21.5 and then
    // 22.0, and 20.0, already on a half step, goes to 20.5.
    for (const auto& [needed, limit] : { std::pair (21.3, 22.0), { 20.0, 20.5 }, { 22.7, 23.5 } })
        EXPECT_DOUBLE_EQ (allowedGainLimitDb (needed), limit) << needed;

    EXPECT_EQ (normalizeUndoLabel (12, false), juce::String (u8"Normalize – 12 samples"));
    EXPECT_EQ (normalizeUndoLabel (12, true), juce::String (u8"Normalizace – 12 samplů"));
    EXPECT_EQ (normalizeProgressText ("Validation", 3, 8, false), "Validation: 3 / 8");
    // The stage goes in by its English name and comes out translated, so that name works as a key.
    EXPECT_EQ (normalizeProgressText ("Validation", 3, 8, true), juce::String (u8"Kontroluji výsledek: 3 / 8"));
}

TEST (NormalizeScopes, TheOwnersScopeNeedsASelectionAndTheMaskFollowsTheScope)
{
    // The columns are the owner's number, the selected region and the result, with three regions
    // in the project. Numbers outside 0 to 2 are clamped: -3 becomes 0 and 7 becomes 2. A
    // selection of -1 or 3 points at no region, so the scope falls back to the whole instrument.
    for (const auto& [initial, selected, scope] : { std::tuple (0, 1, NormalizeScope::wholeInstrument),
                                                    { 1, 1, NormalizeScope::selectedSample },
                                                    { 2, 1, NormalizeScope::selectedLayer },
                                                    { -3, 1, NormalizeScope::wholeInstrument },
                                                    { 7, 1, NormalizeScope::selectedLayer },
                                                    { 2, -1, NormalizeScope::wholeInstrument },
                                                    { 1, 3, NormalizeScope::wholeInstrument } })
        EXPECT_EQ (scopeFromOwner (initial, selected, 3), scope) << initial << " " << selected;

    // Regions 0 and 2 form the soft layer, and region 1 is the loud one.
    const auto project = projectOf ({ { .low = 1, .high = 63 }, { .low = 64, .high = 127 }, { .low = 1, .high = 63 } });
    // True leaves a sample out. A scope may add exclusions but must not lift one that is already
    // set.
    const std::vector excluded { false, false, true };
    const auto mask = [&] (NormalizeScope scope, int selected)
    { return normalizeExclusionMask (project.regions, excluded, scope, selected); };

    EXPECT_EQ (mask (NormalizeScope::wholeInstrument, 0), excluded);
    EXPECT_EQ (mask (NormalizeScope::selectedSample, 1), (std::vector { true, false, true }));
    // Region 1 is left out because it is in the other layer. Region 2 is in the selected layer but
    // was excluded before, and it stays so.
    EXPECT_EQ (mask (NormalizeScope::selectedLayer, 0), (std::vector { false, true, true })) << "still excluded";
    EXPECT_EQ (mask (NormalizeScope::selectedLayer, 9), excluded) << "no selection";
    // Without flags nothing has been measured yet, so everything is left out and not, as an empty
    // list might suggest, let in.
    EXPECT_EQ (normalizeExclusionMask (project.regions, {}, NormalizeScope::wholeInstrument, 0),
               (std::vector { true, true, true }))
        << "before the analysis";
}

TEST (NormalizeReview, SuspiciousFilesAreListedWithTheirDefaults)
{
    // One plain file and then one file for each kind of finding. Keys count up from 60, so index 1
    // is C#3 and index 5 is F3.
    const auto project = projectOf ({ { .key = 60 },
                                      { .key = 61, .valid = false },
                                      { .key = 62, .silent = true },
                                      { .key = 63, .silent = true, .clipped = true },
                                      { .key = 64, .peakDb = -0.0, .clipped = true },
                                      { .key = 65, .low = 20, .high = 40, .peakDb = -3.04, .outlier = true } });
    const auto rows = normalizeReviewRows (project.regions, project.analysis, false);

    ASSERT_EQ (rows.size(), 5u) << "the plain file gets no row";
    // Region, excluded at first, and whether the user may include it. An unreadable file is out
    // for good, and so is one that is both silent and clipped. A silent file is not excluded but
    // offers no choice. A clipped file or an outlier starts excluded and may be let in.
    const std::vector<std::tuple<int, bool, bool>> expected {
        { 1, true, false }, { 2, false, false }, { 3, true, false }, { 4, true, true }, { 5, true, true }
    };

    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& [region, excluded, canInclude] = expected[i];
        EXPECT_EQ (rows[i].region, region);
        EXPECT_EQ (rows[i].excluded, excluded) << region;
        EXPECT_EQ (rows[i].canInclude, canInclude) << region;
        // The rows and the default flags are worked out by separate calls, and they have to agree
        // for the dialog to start in the state it shows.
        EXPECT_EQ (defaultExclusions (project.regions, project.analysis)[(size_t) region], excluded);
    }

    EXPECT_TRUE (rows[0].label.startsWith ("Unreadable: C#3"));
    EXPECT_TRUE (rows[1].label.startsWith ("Silent: "));
    EXPECT_TRUE (rows[2].label.startsWith ("Clipped: ")) << "a silent clipped file reads as clipped";
    // The peak of -3.04 dB is shown with one decimal.
    EXPECT_EQ (rows[4].label, juce::String (u8"Possible outlier: F3 · velocity 20–40 · peak −3,0 dB"));
    EXPECT_EQ (normalizeReviewRows (project.regions, project.analysis, true)[4].label,
               juce::String (u8"Možná odchylka: F3 · velocity 20–40 · špička −3,0 dB"));
}

TEST (NormalizePreview, TheGainBoxShowsTheGainThatIsNeededAndAllowMakesRoomForIt)
{
    auto project = projectOf ({ { .key = 60, .low = 1, .high = 63, .peakDb = -30.0 },
                                { .key = 60, .low = 64, .high = 127, .peakDb = -23.7 },
                                { .key = 62, .low = 64, .high = 127, .peakDb = -26.0 } });
    // The loudest sample sets one gain for all: from -23.7 to the target of -1.0 takes 22.7 dB.
    // The soft layer gets the same gain and ends at -30 + 22.7 = -7.3 dB.
    const auto preview = previewNormalize (project.regions, project.analysis, project.none, { .targetPeakDb = -1.0 });

    ASSERT_TRUE (preview.ready) << preview.error;
    EXPECT_NEAR (preview.neededGainDb, 22.7, 1.0e-9);
    // One row per velocity layer, from soft to loud, though the loud layer has samples on two
    // keys.
    ASSERT_EQ (preview.rows.size(), 2u);
    EXPECT_EQ (preview.rows[1].name, "V2");
    EXPECT_EQ (preview.rows[1].range, juce::String (u8"64–127"));
    EXPECT_NEAR (preview.rows[1].minBeforeDb, -26.0, 1.0e-9);
    EXPECT_NEAR (preview.rows[1].maxAfterDb, -1.0, 1.0e-9);
    EXPECT_NEAR (preview.rows[0].maxAfterDb, -7.3, 1.0e-9) << "the soft layer stays softer";

    // The need of 22.7 dB is above the limit of 18, so the box warns, offers to allow more, and
    // normalizing stays barred until the limit is raised.
    auto box = normalizeGainBox (preview, 18.0, false);
    EXPECT_TRUE (box.warning);
    EXPECT_TRUE (box.offersAllow);
    EXPECT_EQ (box.allowText, "Allow +22,7 dB");
    EXPECT_EQ (box.text, "The samples are quiet and need +22,7 dB, more than the safe 18 dB. Fine for quiet "
                         "recordings; noise is raised too.");
    EXPECT_FALSE (normalizeAllowed (preview, 18.0));

    // What the Allow button would set: 22.7 goes up to 23.0, and half a dB is added.
    const auto raised = allowedGainLimitDb (preview.neededGainDb);
    EXPECT_DOUBLE_EQ (raised, 23.5);
    EXPECT_TRUE (normalizeAllowed (preview, raised));
    box = normalizeGainBox (preview, raised, false);
    EXPECT_FALSE (box.warning);
    EXPECT_EQ (box.text, juce::String (u8"Gain up to +22,7 dB · no sample will clip."));

    // One selected silent sample: nothing is left to level.
    project = projectOf ({ { .silent = true }, { .peakDb = -3.0 } });
    // The mask leaves region 0 alone in scope, and that one is silent. The preview is then not
    // ready, and the box shows its error in place of a gain.
    const auto silent = previewNormalize (
        project.regions, project.analysis,
        normalizeExclusionMask (project.regions, project.none, NormalizeScope::selectedSample, 0), {});
    EXPECT_FALSE (silent.ready);
    box = normalizeGainBox (silent, 18.0, true);
    EXPECT_TRUE (box.warning);
    EXPECT_EQ (box.text, juce::String (u8"Nelze normalizovat: No non-silent samples to normalize"));
    // Both samples are let in here, but the silent one is not counted for processing.
    EXPECT_EQ (normalizeProcessCount (project.analysis, { false, false }), 1) << "a silent file keeps its gain";
}

TEST (NormalizeLayerOrder, WarnsWhenALouderLayerIsNotLouderEnough)
{
    // Builds a soft take for velocities 1 to 63 and a loud one for 64 to 127 on each key. The
    // compensations are the same for a whole layer.
    const auto layers = [] (std::vector<std::pair<double, double>> peaksByKey, float softCompensation = 0.0f,
                            float loudCompensation = 0.0f)
    {
        std::vector<Take> takes;
        // Keys go up in steps of two from 48, so the second pair is on key 50, the D2 that the
        // warnings name.
        int key = 48;

        for (const auto& [soft, loud] : peaksByKey)
        {
            takes.push_back ({ .key = key, .low = 1, .high = 63, .peakDb = soft, .compensationDb = softCompensation });
            takes.push_back (
                { .key = key, .low = 64, .high = 127, .peakDb = loud, .compensationDb = loudCompensation });
            key += 2;
        }

        return projectOf (takes);
    };

    // 2 dB apart on average.
    auto project = layers ({ { -12.0, -10.0 }, { -12.0, -9.5 }, { -12.0, -10.5 } });
    // The differences of 2.0, 2.5 and 1.5 dB have a mean of 2.0, too little for the louder layer.
    EXPECT_EQ (orderOf (project), u8"Louder layer V2 is on average only 2,0 dB louder than V1" + closing);
    // Levelling each layer removes the difference whatever it was, so this mode has a warning of
    // its own without the usual ending.
    EXPECT_EQ (orderOf (project, NormalizeMode::eachVelocityLayer),
               juce::String (u8"This mode levels all layers – the difference between soft and hard playing "
                             u8"disappears."));
    EXPECT_EQ (orderOf (project, NormalizeMode::keepDynamics, true),
               juce::String (u8"Silnější vrstva V2 je v průměru jen o 2,0 dB hlasitější než V1. Normalizace to "
                             u8"neopraví – zvaž přenahrání (na živé mapě červená tečka)."));

    // One key 1.5 dB quieter: alone, or after the mean.
    project = layers ({ { -20.0, -8.0 }, { -12.0, -13.5 }, { -20.0, -8.0 } });
    // The differences are 12, -1.5 and 12 dB. Their mean of 7.5 is fine, so the warning names just
    // the key where the order is reversed.
    EXPECT_EQ (orderOf (project), u8"A louder layer on key D2 is even quieter" + closing);
    project = layers ({ { -12.0, -10.0 }, { -12.0, -13.5 }, { -12.0, -11.0 } });
    // The differences are 2, -1.5 and 1 dB. The mean of 0.5 is too small as well, so both
    // complaints go into one sentence.
    EXPECT_EQ (orderOf (project),
               u8"Louder layer V2 is on average only 0,5 dB louder than V1 and on key D2 is even quieter" + closing);

    // Differences of 12 and 11 dB give no warning.
    EXPECT_FALSE (orderOf (layers ({ { -20.0, -8.0 }, { -20.0, -9.0 } })));

    // Layers that share no key cannot be compared.
    project = projectOf ({ { .key = 60, .low = 1, .high = 63, .peakDb = -3.0 },
                           { .key = 62, .low = 64, .high = 127, .peakDb = -20.0 } });
    EXPECT_FALSE (orderOf (project));

    // Takes levelled while they were recorded all peak near full scale; what counts is how loud they were
    // played, which the compensation keeps.
    EXPECT_FALSE (orderOf (layers ({ { -1.0, -1.0 }, { -1.0, -1.0 } }, -14.0f, -4.0f)));
    // The compensation is added to the peak. Here both layers come to -1 - 4 = -5 dB and do not
    // differ. In the case above they come to -15 and -5 dB, which is 10 dB apart.
    EXPECT_TRUE (orderOf (layers ({ { -1.0, -1.0 }, { -1.0, -1.0 } }, -4.0f, -4.0f)));
}

TEST (NormalizeLayout, TheReviewListAndTheStatusLineStayInSightWithManyLayers)
{
    // The number of layers, the number of files to review, and whether both message boxes and the
    // allow button are shown. The fourth case asks for the most of everything.
    for (const auto& [layers, reviewRows, boxes] :
         { std::tuple (1, 0, false), { 6, 0, true }, { 5, 3, true }, { 8, 12, true }, { 6, 1, false } })
    {
        const auto layout = normalizeLayout ({ .meterRows = layers,
                                               .gainBox = boxes,
                                               .allowButton = boxes,
                                               .orderBox = boxes,
                                               .reviewRows = reviewRows,
                                               .progressBar = false });
        const auto where = juce::String (layers) + " layers, " + juce::String (reviewRows) + " to review";

        // Meters take 26 pixels per shown row and 44 besides. When space is short, rows are
        // dropped before the parts below are pushed out, so fewer rows than layers may show.
        EXPECT_EQ (layout.meters.getHeight(), layout.meterRowsShown * 26 + 44) << where;
        EXPECT_LE (layout.meterRowsShown, std::min (layers, 6)) << where;
        EXPECT_EQ (layout.statusLabel.getHeight(), 18) << where;
        // With the boxes, the order box must end above the status line. Without them the meters
        // are checked instead.
        EXPECT_LE ((boxes ? layout.orderBox : layout.meters).getBottom(), layout.statusLabel.getY()) << where;

        if (reviewRows > 0)
        {
            // At least two rows of 32 pixels stay visible in the list, or one when there is just
            // one file. The rest can be scrolled to.
            EXPECT_GE (layout.reviewViewport.getHeight(), std::min (reviewRows, 2) * 32) << where;
            EXPECT_LE (layout.reviewViewport.getBottom(), layout.statusLabel.getY()) << where;
        }
    }

    // With no boxes and nothing to review, no meter row may be given up.
    EXPECT_EQ (normalizeLayout ({ .meterRows = 6, .progressBar = false }).meterRowsShown, 6) << "room enough";
}

TEST (NormalizeMeterScale, PeaksAreClampedToTheScaleAndGainsJoinedWhenTheyDiffer)
{
    // The scale runs evenly from -36 dB to 0 dB over 180 pixels from x = 100, so -18 dB lands
    // halfway at 190. Levels beyond either end stop at that end.
    for (const auto& [db, x] : { std::pair (-36.0, 100.0f), { -50.0, 100.0f }, { -18.0, 190.0f }, { 3.0, 280.0f } })
        EXPECT_FLOAT_EQ (meterScaleX (db, 100.0f, 180.0f), x) << db;

    NormalizeMeterRow row;
    row.minGainDb = 2.5;
    // Gains of 2.5 and 2.54 read the same with one decimal, so a single figure is shown instead of
    // a range.
    row.maxGainDb = 2.54;
    EXPECT_EQ (meterGainText (row), "+2,5 dB");
    row.minGainDb = -1.0;
    EXPECT_EQ (meterGainText (row), juce::String (u8"−1,0 … +2,5 dB"));

    // Six rows are the most, even with height for nine. The 25 extra pixels in the last case are
    // one short of another row, so it stays at two.
    EXPECT_EQ (meterRowsThatFit (6 * 26 + 44), 6);
    EXPECT_EQ (meterRowsThatFit (9 * 26 + 44), 6);
    EXPECT_EQ (meterRowsThatFit (2 * 26 + 44 + 25), 2);
}

class NormalizeMetersPainting : public LookFixture
{
};

TEST_F (NormalizeMetersPainting, DrawsOnlyTheRowsThatFitAndAtLeastAMarkForEqualPeaks)
{
    NormalizeMeters meters;
    meters.legend = "legend";

    // Equal peaks of -12 dB before, and a range from -40 to 6 dB after, which passes both ends of
    // the scale.
    for (int k = 0; k < 8; ++k)
        meters.rows.push_back ({ "V" + juce::String (k + 1), "1-127",
                                 juce::Colour (0xff102030 + (juce::uint32) k * 0x10), -12.0, -12.0, -40.0, 6.0, 0.0,
                                 0.0 });

    // The first and seventh rows get colours that nothing else here uses, so finding the colour
    // means finding the row.
    meters.rows[0].colour = juce::Colour (0xffff00ff);
    meters.rows[6].colour = juce::Colour (0xff00ff00);
    // The height is enough for six rows of the eight.
    auto image = renderAt (meters, 560, 6 * 26 + 44);

    EXPECT_TRUE (shows (juce::Colour (0xffff00ff), image, 2));
    EXPECT_FALSE (shows (juce::Colour (0xff00ff00), image, 2)) << "the seventh layer";

    // The equal peaks still leave a mark at -12 dB on the grey bar.
    const auto barX = 12.0f + 92.0f, barW = 560.0f - 24.0f - 92.0f - 104.0f;
    // Cuts out the first row from x = 100 to 470. The bar itself runs from 104 to 444. Positions
    // found in the cut image start at 0, so 100 is added back below.
    const juce::Rectangle<int> firstBar (100, 22, 370, 26);
    const auto mark = extentOf (juce::Colour (0xff4a4e55), image.getClippedImage (firstBar), 2);
    // Two equal peaks would make a bar of no width, so the painter has to widen it to be seen.
    EXPECT_GE (mark.getWidth(), 2);
    // On this bar -12 dB lies two thirds along, at 104 + 340 * 24 / 36, or about 331.
    EXPECT_NEAR (mark.getX() + 100, meterScaleX (-12.0, barX, barW), 2.0);

    // The after bar spans the whole scale, from below -36 dB to above 0 dB.
    const auto after = extentOf (juce::Colour (0xffff00ff), image.getClippedImage (firstBar), 2);
    // The levels beyond the scale are clamped, so the bar fills it from 104 to 444 and does not
    // run into the texts beside it.
    EXPECT_NEAR (after.getX() + 100, barX, 2.0);
    EXPECT_NEAR (after.getRight() + 100, barX + barW, 2.0);

    meters.rows.resize (2);
    // With fewer rows and a height to match, the first row must still be drawn.
    image = renderAt (meters, 560, 2 * 26 + 44);
    EXPECT_TRUE (shows (juce::Colour (0xffff00ff), image, 2));
}
} // namespace
} // namespace qelo::test
