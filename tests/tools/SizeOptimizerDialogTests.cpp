/*
 * Checks the size optimiser from its arithmetic up to a finished export. The first tests call the
 * free functions that turn sizes into a slider range, a target into a list of rules, and results
 * into text. The fixture then opens the dialog on a small captured map: it scans the files,
 * replans whenever the slider, a rule or the format changes, and hands the target and settings to
 * a callback on export. A dialog has no usable plan until its scan is done, so `open` waits for
 * that.
 */
#include "exporters/InstrumentExport.h"
#include "exporters/SizeRuleTable.h"
#include "exporters/SizeScan.h"
#include "look/Dialogs.h"
#include "support/LookFixture.h"
#include "support/Signals.h"
#include "tools/SizeOptimizerDialog.h"

namespace qelo::test
{
namespace
{
using sizeopt::SampleInfo;
using sizeopt::Settings;
using sizeopt::Target;

// One flag for each of the rules 0 to 7, in the order in which `Settings` declares them. Tests
// copy it and clear a single field to forbid a rule.
constexpr Settings allRules { true, true, true, true, true, true, true, true };

TEST (SizeOptimizerChoice, TheTargetSliderSpansTheReachableSizesInTenthsOfAMegabyte)
{
    constexpr juce::int64 megabyte = 1048576;

    // Limits are in tenths of a megabyte, the smallest size rounded down and the baseline up: 2.34
    // MB gives 24 and 0.77 MB gives 7. The lowest limit never falls under 1, and the highest stays
    // at least one step above it, so that the slider has a range even when both sizes are equal.
    const struct
    {
        const char* what;
        juce::int64 baseline, smallest;
        int lowest, highest, start;
    } cases[] {
        { "nothing readable", 0, 0, 1, 2, 1 },
        { "rounded outwards", megabyte * 234 / 100, megabyte * 77 / 100, 7, 24, 24 },
        { "exact tenths stay", megabyte * 2, megabyte / 2, 5, 20, 20 },
        { "nothing to gain", megabyte, megabyte, 10, 11, 10 },
        { "tiny", 3000, 1000, 1, 2, 1 },
    };

    for (const auto& c : cases)
    {
        const auto range = targetSizeRange (c.baseline, c.smallest);
        EXPECT_EQ (range.lowestTenths, c.lowest) << c.what;
        EXPECT_EQ (range.highestTenths, c.highest) << c.what;
        EXPECT_EQ (range.unoptimisedTenths, c.start) << c.what;
        // If the start held less than the baseline, the dialog would open with a rule already
        // applied.
        EXPECT_GE (bytesOfTenths (range.unoptimisedTenths), c.baseline) << c.what << ": the start needs no rule";
    }

    EXPECT_EQ (bytesOfTenths (5), 524288);
    // 23 tenths are 2411724.8 bytes.
    EXPECT_EQ (bytesOfTenths (23), 2411724) << "truncated, not rounded up";
}

TEST (SizeOptimizerChoice, AppliesAllowedRulesInOrderUntilTheTargetIsMet)
{
    // Two long unlooped takes at 96 kHz, one of them fake stereo, with a note-off after one second.
    const std::vector<SampleInfo> infos {
        { .frames = 960000, .zevuraVate = 96000, .noteOff = 96000 },
        { .frames = 960000, .zevuraVate = 96000, .noteOff = 96000, .fakeStereo = true },
    };
    // Empty settings switch no rule on, so this is the size that the targets below are measured
    // against.
    const auto baseline = sizeopt::estimateBytes (infos, {}, Target::sfz);
    const auto with16Bit = sizeopt::estimateBytes (infos, { .sixteenBit = true }, Target::sfz);

    // Lists the rule ids in the order in which the plan applied them.
    const auto rulesOf = [] (const sizeopt::Plan& plan)
    {
        std::vector<int> chosen;

        for (const auto& step : plan.steps)
            chosen.push_back (step.rule);

        return chosen;
    };

    // A target equal to the baseline already counts as met.
    const auto atBaseline = chooseSizePlan (infos, allRules, Target::sfz, baseline);
    EXPECT_TRUE (rulesOf (atBaseline).empty());
    EXPECT_TRUE (atBaseline.reachable);
    EXPECT_EQ (atBaseline.quality, 100);
    EXPECT_EQ (savedPercent (atBaseline), 0);

    // One byte less forces a first step. Rule 0 would save nothing on takes without a loop, so it
    // does not appear as a step, and 16-bit alone takes off a third.
    const auto justBelow = chooseSizePlan (infos, allRules, Target::sfz, baseline - 1);
    EXPECT_EQ (rulesOf (justBelow), std::vector<int> { 1 }) << "no loop to trim; 16-bit is enough";
    EXPECT_EQ (justBelow.estimatedBytes, with16Bit);
    EXPECT_EQ (savedPercent (justBelow), 33);

    // No rules can bring the size down to zero, so the plan runs through all of them and reports
    // the target as out of reach. Rule 0 is missing from the steps, yet the estimate equals that
    // of all the rules, because it changes nothing here.
    const auto nothing = chooseSizePlan (infos, allRules, Target::sfz, 0);
    EXPECT_EQ (rulesOf (nothing), (std::vector<int> { 1, 2, 3, 4, 5, 6, 7 })) << "every rule that lowers it";
    EXPECT_FALSE (nothing.reachable);
    EXPECT_EQ (nothing.estimatedBytes, sizeopt::estimateBytes (infos, allRules, Target::sfz));

    auto without16Bit = allRules;
    without16Bit.sixteenBit = false;
    const auto other = chooseSizePlan (infos, without16Bit, Target::sfz, baseline - 1);
    EXPECT_EQ (rulesOf (other), std::vector<int> { 2 }) << "goes on with the next allowed rule";
    // The last argument says whether the user allows the rule. An allowed rule that the plan did
    // not need reads as not used, which keeps it apart from a forbidden one.
    EXPECT_EQ (ruleUse (other, 1, false), RuleUse::notAllowed);
    EXPECT_EQ (ruleUse (other, 2, true), RuleUse::applied);
    EXPECT_EQ (ruleUse (other, 3, true), RuleUse::notUsed);
}

TEST (SizeOptimizerChoice, ReportsTheSavingAndTheUnreadableFiles)
{
    // A baseline of zero has to give 0 rather than divide by it. Halves go to the even number: 1
    // of 200 bytes is 0.5 and gives 0, 3 of 200 is 1.5 and gives 2.
    for (const auto& [baseline, estimate, percent] :
         { std::tuple (0, 0, 0), { 200, 199, 0 }, { 200, 197, 2 }, { 200, 195, 2 }, { 200, 193, 4 }, { 8, 0, 100 } })
    {
        sizeopt::Plan plan;
        plan.baselineBytes = baseline;
        plan.estimatedBytes = estimate;
        EXPECT_EQ (savedPercent (plan), percent) << baseline << " to " << estimate; // 2.5 and 3.5 go to the even
    }

    // The text gives the count and the first message, and the dots appear when there is more than
    // one. The message itself is not translated.
    EXPECT_EQ (unreadableFilesText ({}, false), "");
    EXPECT_EQ (unreadableFilesText ({ "Cannot read a.wav" }, false), "Cannot read: 1x  (Cannot read a.wav)");
    EXPECT_EQ (unreadableFilesText ({ "Cannot read a.wav", "Cannot read b.wav" }, true),
               juce::String (u8"Nelze přečíst: 2x  (Cannot read a.wav, ...)"));

    // An id without a format falls back to SFZ; 0 is what a combo box reports when nothing is
    // selected.
    for (const auto& [id, target] : { std::pair (1, Target::sfz),
                                      { 2, Target::soundFontKorg },
                                      { 3, Target::yamahaUvn },
                                      { 0, Target::sfz },
                                      { 9, Target::sfz } })
        EXPECT_EQ (sizeTargetOfFormatId (id), target) << id;
}

//==============================================================================
/** A small map as it comes from a capture: looped and unlooped stereo takes at 48 kHz and 24 bits,
    one of them the same on both sides, with note-offs, and a round-robin take. */
juce::Array<ZevuraVegion> capturedMap (const ScratchFolder& folder)
{
    constexpr int rate = 48000;
    juce::Array<ZevuraVegion> takes;

    for (const int key : { 48, 55, 60, 67, 67 })
    {
        // The seed changes with each take, so no two noise files are alike. The two noise channels
        // make real stereo, unlike the sine on key 60.
        const auto audio =
            key == 60 ? sine ({ .frequency = 261.6, .seconds = 5.0 }) : noise (2, rate * 5, 0.25f, takes.size() + 1);
        const bool looped = key == 48 || key == 55;

        // Files are numbered from 0 by the takes already in the list. The two takes on key 67 are
        // numbers 3 and 4, which gives them repeat indexes 0 and 1. A looped take has 240000
        // frames but its loop ends at 60000, which leaves a long tail to trim.
        takes.add ({ .wav = writeTestWav (folder / ("take" + juce::String (takes.size()) + ".wav"), audio),
                     .rootKey = key,
                     .keyLow = key,
                     .keyHigh = key + 6,
                     .hasLoop = looped,
                     .loopStart = 20000,
                     .loopEnd = 60000,
                     .recordedMidiVelocity = 100,
                     .recordedNoteOffFrame = rate,
                     .repeatIndex = key == 67 ? takes.size() - 3 : 0 });
    }

    return takes;
}

// Holds the captured map and records what the dialog exports. The dialogs are locals of the tests,
// so they are destroyed before the members that their callback writes to.
class Optimizer : public LookFixture
{
protected:
    // Looks among the direct children of the dialog, and throws on a missing ID or another type so
    // that the test fails with the ID.
    template <typename Child = juce::Component>
    static Child& child (SizeOptimizerDialog& dialog, const juce::String& id)
    {
        auto* found = dynamic_cast<Child*> (dialog.findChildWithID (id));

        if (found == nullptr)
            throw std::runtime_error (("no child " + id).toStdString());

        return *found;
    }

    static juce::String textOf (SizeOptimizerDialog& dialog, const juce::String& id)
    {
        return child<juce::Label> (dialog, id).getText();
    }

    static juce::String stateOf (SizeOptimizerDialog& dialog, int rule)
    {
        return textOf (dialog, SizeOptimizerDialog::ruleStateId (rule));
    }

    // `triggerClick` posts a message, so the click takes effect when the messages are delivered.
    // Unlike a direct call of the handler, it does nothing on a disabled button.
    static void click (SizeOptimizerDialog& dialog, const juce::String& id)
    {
        child<juce::Button> (dialog, id).triggerClick();
        deliverMessages();
    }

    // The export button is checked before any message is pumped, while the scan has not reported
    // yet. Failures are recorded without leaving the function, as it has to return the dialog.
    std::unique_ptr<SizeOptimizerDialog> open (const juce::Array<ZevuraVegion>& map, bool czech = false)
    {
        auto dialog = std::make_unique<SizeOptimizerDialog> (
            map, czech, [this] (Target target, Settings settings) { exported.emplace_back (target, settings); });
        EXPECT_FALSE (child<juce::Button> (*dialog, SizeOptimizerDialog::exportButtonId).isEnabled());
        EXPECT_TRUE (pumpUntil ([&] { return dialog->isScanned(); }));
        return dialog;
    }

    // Has to stay ahead of `regions`, whose initialiser writes its files into this folder.
    ScratchFolder sources;
    const juce::Array<ZevuraVegion> regions = capturedMap (sources);
    std::vector<std::pair<Target, Settings>> exported;
};

TEST_F (Optimizer, StartsAtTheUnoptimisedSizeWithNoRuleNeeded)
{
    const auto dialog = open (regions);
    const auto& slider = child<juce::Slider> (*dialog, SizeOptimizerDialog::targetSliderId);
    const auto& plan = dialog->getPlan();

    EXPECT_EQ (slider.getValue(), slider.getMaximum());
    EXPECT_TRUE (plan.steps.empty());
    EXPECT_EQ (textOf (*dialog, SizeOptimizerDialog::estimateId),
               "Estimated export: " + formatByteSize (plan.baselineBytes));
    EXPECT_EQ (textOf (*dialog, SizeOptimizerDialog::qualityId), "Quality: 100 / 100");
    EXPECT_TRUE (textOf (*dialog, SizeOptimizerDialog::summaryId).startsWith ("Samples: 5   Unoptimised size: "));
    EXPECT_EQ (textOf (*dialog, SizeOptimizerDialog::warningId), "");

    for (int rule = 0; rule < 8; ++rule)
        EXPECT_EQ (stateOf (*dialog, rule), "not used") << rule;

    EXPECT_TRUE (child<juce::Button> (*dialog, SizeOptimizerDialog::exportButtonId).isEnabled());
}

TEST_F (Optimizer, TheBottomOfTheSliderAppliesEveryRuleThatHelpsAndSaysWhenTheTargetIsOutOfReach)
{
    const auto dialog = open (regions);
    // The slider's minimum is the smallest size rounded down to a tenth, so it normally lies a
    // little below what the rules can reach.
    auto& slider = child<juce::Slider> (*dialog, SizeOptimizerDialog::targetSliderId);

    // The synchronous notification has the new plan ready on the next line.
    slider.setValue (slider.getMinimum(), juce::sendNotificationSync);
    const auto& plan = dialog->getPlan();

    EXPECT_EQ (plan.enabled, allRules) << "every rule lowers this map";
    EXPECT_EQ (plan.quality, 18);
    EXPECT_FALSE (plan.reachable);
    EXPECT_TRUE (textOf (*dialog, SizeOptimizerDialog::estimateId).endsWith (" %)   target not reachable"));
    // With all eight rules applied, the position of a step equals its rule id.
    EXPECT_EQ (stateOf (*dialog, 1), "applied  -" + formatByteSize (plan.steps[1].savedBytes));

    // A rule that is not allowed is skipped, and the plan still meets a reachable target.
    click (*dialog, SizeOptimizerDialog::ruleToggleId (1));
    // One slider step below the unoptimised size is a target that can be met without the 16-bit
    // rule.
    slider.setValue (slider.getMaximum() - 0.1, juce::sendNotificationSync);
    EXPECT_EQ (stateOf (*dialog, 1), "not allowed");
    EXPECT_FALSE (dialog->getPlan().enabled.sixteenBit);
    EXPECT_TRUE (dialog->getPlan().reachable);
    EXPECT_TRUE (stateOf (*dialog, 0).startsWith ("applied  -")) << "the loops are trimmed first";
}

TEST_F (Optimizer, AnotherFormatStartsAgainFromItsOwnSize)
{
    const auto dialog = open (regions);
    auto& slider = child<juce::Slider> (*dialog, SizeOptimizerDialog::targetSliderId);
    const auto sfzTop = slider.getMaximum();
    // Moved to the bottom first, so that the return to the maximum after the format change can be
    // seen.
    slider.setValue (slider.getMinimum(), juce::sendNotificationSync);

    child<juce::ComboBox> (*dialog, SizeOptimizerDialog::formatBoxId).setSelectedId (2);
    deliverMessages();

    EXPECT_LT (slider.getMaximum(), sfzTop) << "16-bit, and only the first round-robin take";
    EXPECT_EQ (slider.getValue(), slider.getMaximum());
    EXPECT_TRUE (dialog->getPlan().steps.empty());
    juce::StringArray errors;
    // A separate scan of the same files gives the expected size without going through the dialog.
    const auto infos = sizeopt::scanSampleFiles (regions, errors, nullptr);
    EXPECT_EQ (dialog->getPlan().baselineBytes, sizeopt::estimateBytes (infos, {}, Target::soundFontKorg));
}

TEST_F (Optimizer, UnreadableFilesAreCountedOnceAndNothingReadableCannotBeExported)
{
    auto withGaps = regions;
    // Neither file is ever written. They go into the warning and stay out of the sample count.
    withGaps.add ({ .wav = sources / "gone.wav" });
    withGaps.add ({ .wav = sources / "lost.wav" });

    const auto dialog = open (withGaps);
    EXPECT_EQ (textOf (*dialog, SizeOptimizerDialog::warningId), "Cannot read: 2x  (Cannot read gone.wav, ...)");
    EXPECT_TRUE (textOf (*dialog, SizeOptimizerDialog::summaryId).startsWith ("Samples: 5 "));

    const auto empty = open ({ { .wav = sources / "gone.wav" } });
    const auto& slider = child<juce::Slider> (*empty, SizeOptimizerDialog::targetSliderId);
    EXPECT_EQ (textOf (*empty, SizeOptimizerDialog::summaryId),
               "Samples: 0   Unoptimised size: 0 B   Smallest possible: 0 B");
    // The range of 1 to 2 tenths that the slider gets when nothing can be read.
    EXPECT_EQ (slider.getMinimum(), 0.1);
    EXPECT_EQ (slider.getMaximum(), 0.2);
    EXPECT_FALSE (child<juce::Button> (*empty, SizeOptimizerDialog::exportButtonId).isEnabled());

    click (*empty, SizeOptimizerDialog::exportButtonId);
    EXPECT_TRUE (exported.empty());
}

TEST_F (Optimizer, AClosedDialogStopsItsScanBeforeTheNextFile)
{
    // Five takes repeated 2000 times make a scan of ten thousand files, far more than the short
    // pump below gets through.
    juce::Array<ZevuraVegion> many;

    for (int copy = 0; copy < 2000; ++copy)
        many.addArray (regions);

    auto dialog = std::make_unique<SizeOptimizerDialog> (many, false, [] (Target, Settings) {});
    pumpFor (20);

    // Times the destructor alone, which has to end the running scan before it returns.
    const auto closing = juce::Time::getMillisecondCounterHiRes();
    dialog.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - closing, 5000.0) << "ten thousand files were not all read";
    deliverMessages(); // and nothing arrives for the dialog that is gone
}

TEST_F (Optimizer, ExportingHandsThePlanOverAndClosesTheWindow)
{
    OwnedDialog window;
    window.show ("Smart Size Optimizer",
                 std::make_unique<SizeOptimizerDialog> (regions, false,
                                                        [this] (Target target, Settings settings)
                                                        { exported.emplace_back (target, settings); }),
                 nullptr);

    auto& dialog = dynamic_cast<SizeOptimizerDialog&> (*window.getContent());
    ASSERT_TRUE (pumpUntil ([&] { return dialog.isScanned(); }));
    click (dialog, SizeOptimizerDialog::exportButtonId);

    EXPECT_EQ (exported.size(), 1u);
    // The window lets go of its content some messages after the export, so `dialog` must not be
    // used from here on.
    EXPECT_TRUE (pumpUntil ([&] { return window.getContent() == nullptr; }));
}

TEST_F (Optimizer, ThePlanExportsAtAboutTheSizeThatItPromised)
{
    const auto dialog = open (regions);
    auto& slider = child<juce::Slider> (*dialog, SizeOptimizerDialog::targetSliderId);

    for (const int format : { 1, 2 })
    {
        child<juce::ComboBox> (*dialog, SizeOptimizerDialog::formatBoxId).setSelectedId (format);
        deliverMessages();
        // Halfway between the limits a target needs some rules, so the plan has steps for either
        // format.
        slider.setValue ((slider.getMinimum() + slider.getMaximum()) / 2, juce::sendNotificationSync);

        // A copy, so the comparisons below keep the plan as it was when the export was clicked.
        const auto plan = dialog->getPlan();
        ASSERT_FALSE (plan.steps.empty());
        exported.clear();
        click (*dialog, SizeOptimizerDialog::exportButtonId);

        ASSERT_EQ (exported.size(), 1u);
        const auto [target, settings] = exported.front();
        EXPECT_EQ (target, sizeTargetOfFormatId (format));
        EXPECT_EQ (settings, plan.enabled) << "exactly the rules that read applied";

        // `flag` is a pointer to a member of `Settings`, which ties each exported flag to the
        // state text shown for the same rule.
        for (const auto& rule : sizeopt::rules)
            EXPECT_EQ (settings.*rule.flag, stateOf (*dialog, rule.id).startsWith ("applied")) << rule.title;

        // A new folder for each format, so the sum below counts the files of one export.
        ScratchFolder folder;
        const auto result = exportInstrument ({ .regions = regions,
                                                .target = target,
                                                .sizeRules = settings,
                                                .destination = folder / suggestedExportName ("Map", target) });
        ASSERT_TRUE (result.ok) << result.message.english;

        juce::int64 written = 0;

        for (const auto& path : listFiles (folder.root()))
            written += folder.root().getChildFile (path).getSize();

        // The estimate is allowed to miss the bytes really written by 3 percent either way.
        EXPECT_NEAR ((double) written / (double) plan.estimatedBytes, 1.0, 0.03) << format;
    }
}

TEST_F (Optimizer, EveryTextFitsInBothLanguages)
{
    for (const bool czech : { false, true })
    {
        const auto dialog = open (regions, czech);
        auto& slider = child<juce::Slider> (*dialog, SizeOptimizerDialog::targetSliderId);
        // Forbidding one rule and asking for the smallest size brings up the texts for a forbidden
        // rule and an unreachable target, so those are measured too.
        click (*dialog, SizeOptimizerDialog::ruleToggleId (7));
        slider.setValue (slider.getMinimum(), juce::sendNotificationSync);

        takePicture (czech ? "size-optimizer-cs" : "size-optimizer-en", *dialog);

        for (auto* component : dialog->getChildren())
        {
            if (auto* label = dynamic_cast<juce::Label*> (component))
            {
                // The text gets the label's width less its border, and is measured on one line at
                // the label's own font.
                const auto room = label->getBorderSize().subtractedFrom (label->getLocalBounds()).getWidth();
                EXPECT_LE (juce::GlyphArrangement::getStringWidth (label->getFont(), label->getText()), (float) room)
                    << label->getText();
            }
        }

        if (czech)
        {
            EXPECT_TRUE (
                textOf (*dialog, SizeOptimizerDialog::estimateId).contains (juce::String (u8"cíl nelze dosáhnout")));
            EXPECT_EQ (stateOf (*dialog, 7), juce::String (u8"zakázáno"));
            EXPECT_FALSE (textOf (*dialog, SizeOptimizerDialog::summaryId).contains (".")) << "decimal commas";
            EXPECT_EQ (slider.getTextFromValue (1.5), "1,5 MB");
            // Typed text has to be read with the same comma that the slider shows.
            EXPECT_EQ (slider.getValueFromText ("1,5 MB"), 1.5);
        }
    }
}
} // namespace
} // namespace qelo::test
