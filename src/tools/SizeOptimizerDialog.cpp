/*
 * Runs a dialog that finds the mildest set of size rules that brings an export under a target
 * size. A background scan gathers sample data once, and every later estimate works on that data
 * without reading the files again. A new format recomputes the slider range and then the plan,
 * while a moved slider or a clicked rule recomputes only the plan. The stored plan feeds the
 * labels, the painted quality bar and the export hook. The size arithmetic, plan choice and layout
 * are free functions that use no dialog state.
 */
#include "tools/SizeOptimizerDialog.h"

#include "exporters/SizeRuleTable.h"
#include "exporters/SizeScan.h"
#include "look/Dialogs.h"
#include "look/Fonts.h"
#include "look/Theme.h"

namespace qelo
{
namespace
{
using juce::int64;
using sizeopt::Settings;
using sizeopt::Target;

constexpr int64 bytesPerMegabyte = 1024 * 1024;
constexpr int dialogWidth = 640;
constexpr int dialogHeight = 600;
constexpr int margin = 16;
constexpr int ruleRowHeight = 30;

// Carries both results of the scan as one value, so that the work fills its own object and the
// dialog takes it over only when the scan is complete.
struct ScanResult
{
    std::vector<sizeopt::SampleInfo> infos;
    juce::StringArray errors;
};

/** The formats in the order of the box, whose ids start at 1. */
constexpr std::array<const char*, 3> formatNames { "SFZ", "SoundFont SF2 (KORG)", "Yamaha UVN" };

// Tiers up to 1 are green, 2 is amber and anything above is red.
juce::Colour tierColour (int tier)
{
    return tier <= 1 ? theme::success : tier == 2 ? theme::warning : theme::error;
}

/** Nearest integer of numerator / denominator for a positive denominator, halves to the even one. */
int64 roundedQuotient (int64 numerator, int64 denominator)
{
    // Example: 100 / 8 gives 12 with remainder 4, an exact half, and stays 12 because 12 is even;
    // 300 / 8 gives 37 with the same remainder and becomes 38.
    const auto quotient = numerator / denominator;
    const auto twiceRemainder = 2 * (numerator % denominator);

    if (twiceRemainder > denominator || (twiceRemainder == denominator && quotient % 2 != 0))
        return quotient + 1;

    return quotient;
}
} // namespace

//==============================================================================
Target sizeTargetOfFormatId (int formatId)
{
    // The ids follow the order of formatNames, so a change there needs the same change here. Id 1
    // and any unknown id, including 0 for no selection, give SFZ.
    switch (formatId)
    {
        case 2: return Target::soundFontKorg;
        case 3: return Target::yamahaUvn;
        default: return Target::sfz;
    }
}

// Works out the slider's limits. Rounding the unoptimised size up guarantees that the top target,
// turned back into bytes by bytesOfTenths, is never below that size. Example: 1,500,000 bytes are
// 14.3 tenths, which become 15 as the unoptimised size but 14 as the smallest.
TargetSizeRange targetSizeRange (int64 baselineBytes, int64 smallestBytes)
{
    // Tenths of a MB, rounded up for the unoptimised size and down for the smallest, in whole numbers.
    const auto tenthsUp = [] (int64 bytes)
    { return (std::max<int64> (0, bytes) * 10 + bytesPerMegabyte - 1) / bytesPerMegabyte; };
    const auto tenthsDown = [] (int64 bytes) { return std::max<int64> (0, bytes) * 10 / bytesPerMegabyte; };

    TargetSizeRange range;
    range.unoptimisedTenths = (int) std::max<int64> (1, tenthsUp (baselineBytes));
    // The lower limit stays between one tenth and the unoptimised size, so the range cannot turn
    // upside down even if the smallest estimate is zero or larger than the baseline.
    range.lowestTenths =
        (int) std::min<int64> (std::max<int64> (1, tenthsDown (smallestBytes)), range.unoptimisedTenths);
    // When both ends fall on the same tenth, one more is added at the top, because the slider
    // needs a range that is not empty. Example: 15 and 15 give 1.5 to 1.6 MB.
    range.highestTenths = range.unoptimisedTenths + (range.lowestTenths == range.unoptimisedTenths ? 1 : 0);

    return range;
}

int64 bytesOfTenths (int tenths)
{
    // The product is formed in 64 bits before the division; in 32 bits it would overflow from 2048
    // tenths, which is 204.8 MB. Example: 15 tenths give 1,572,864 bytes.
    return (int64) tenths * bytesPerMegabyte / 10;
}

// Greedy search in the order of the rule table: it adds one allowed rule at a time, stops as soon
// as the estimate fits, and never takes back a rule it has kept. The table order therefore decides
// which rules are preferred.
sizeopt::Plan chooseSizePlan (const std::vector<sizeopt::SampleInfo>& infos, Settings allowed, Target target,
                              int64 targetBytes)
{
    Settings chosen;
    auto current = sizeopt::estimateBytes (infos, chosen, target);

    for (const auto& rule : sizeopt::rules)
    {
        // Tested before each rule, so a target that already fits adds no rule at all.
        if (current <= targetBytes)
            break;

        if (! (allowed.*rule.flag))
            continue;

        auto trial = chosen;
        trial.*rule.flag = true;
        const auto bytes = sizeopt::estimateBytes (infos, trial, target);

        // A rule must make the export strictly smaller to be kept. Example with target 60: from
        // 100 the first rule gives 80 and is kept, the second also gives 80 and is dropped, the
        // third gives 55 and is kept, and the next test ends the loop.
        if (bytes < current)
        {
            chosen = trial;
            current = bytes;
        }
    }

    auto plan = sizeopt::buildPlan (infos, chosen, target);
    // Judged on the finished plan's own estimate. If the target is missed, the plan still holds
    // every allowed rule that helped, so it can be shown and exported.
    plan.reachable = plan.estimatedBytes <= targetBytes;
    return plan;
}

int savedPercent (const sizeopt::Plan& plan)
{
    // Also prevents a division by zero below.
    if (plan.baselineBytes <= 0)
        return 0;

    // An estimate above the baseline counts as nothing saved, which also keeps the numerator of
    // roundedQuotient from going negative.
    const auto saved = std::max<int64> (0, plan.baselineBytes - plan.estimatedBytes);
    return (int) roundedQuotient (saved * 100, plan.baselineBytes);
}

// The permission is tested first, so notUsed means that the rule was allowed but has no step in
// the plan.
RuleUse ruleUse (const sizeopt::Plan& plan, int rule, bool allowed)
{
    if (! allowed)
        return RuleUse::notAllowed;

    const auto isThisRule = [rule] (const sizeopt::PlanStep& step) { return step.rule == rule; };
    return std::any_of (plan.steps.begin(), plan.steps.end(), isThisRule) ? RuleUse::applied : RuleUse::notUsed;
}

// Gives the count and only the first error, so that the text fits one line: two errors give
// "Cannot read: 2x  (first, ...)". No errors give an empty text, which leaves the warning label
// blank.
juce::String unreadableFilesText (const juce::StringArray& errors, bool czech)
{
    if (errors.isEmpty())
        return {};

    return (czech ? juce::String (u8"Nelze přečíst: ") : juce::String ("Cannot read: ")) + juce::String (errors.size())
           + "x  (" + errors[0] + (errors.size() > 1 ? ", ..." : "") + ")";
}

juce::Colour qualityColour (int quality)
{
    return quality >= 85 ? theme::success : quality >= 60 ? theme::warning : theme::error;
}

// Cuts strips off one shrinking rectangle, so the order of the calls is the layout. A height
// changed here moves everything cut after it.
SizeOptimizerLayout sizeOptimizerLayout (int width, int height)
{
    SizeOptimizerLayout layout;
    auto area = juce::Rectangle<int> (width, height).reduced (margin);

    layout.title = area.removeFromTop (30);
    area.removeFromTop (6);

    auto formatRow = area.removeFromTop (28);
    layout.formatLabel = formatRow.removeFromLeft (140);
    layout.formatBox = formatRow.removeFromLeft (240);
    area.removeFromTop (6);

    layout.summary = area.removeFromTop (22);
    area.removeFromTop (6);

    auto targetRow = area.removeFromTop (28);
    layout.targetLabel = targetRow.removeFromLeft (140);
    layout.targetSlider = targetRow;
    area.removeFromTop (8);

    layout.estimate = area.removeFromTop (28);
    auto qualityRow = area.removeFromTop (22);
    layout.quality = qualityRow.removeFromLeft (200);
    qualityRow.removeFromTop (5);
    qualityRow.removeFromBottom (5);
    layout.qualityBar = qualityRow;
    area.removeFromTop (16);
    // The top of the first rule row. The 16 pixels above it are the gap in which paint draws the
    // dividing line, 8 pixels higher; with the present heights that is 216 and 208.
    layout.dividerY = area.getY();

    // The buttons and the warning are taken from the bottom before the rules are placed, so in a
    // low window the last rule rows shrink to nothing and do not cover them.
    auto buttonRow = area.removeFromBottom (34);
    layout.closeButton = buttonRow.removeFromRight (110);
    buttonRow.removeFromRight (8);
    layout.exportButton = buttonRow.removeFromRight (240);
    area.removeFromBottom (6);
    layout.warning = area.removeFromBottom (22);

    for (auto& rule : layout.rules)
    {
        auto row = area.removeFromTop (ruleRowHeight);
        rule.state = row.removeFromRight (190);
        rule.tier = row.removeFromRight (90);
        rule.toggle = row;
    }

    return layout;
}

//==============================================================================
SizeOptimizerDialog::SizeOptimizerDialog (juce::Array<ZevuraVegion> regionsToScan, bool inCzech, OnExport exportHook)
    : regions (std::move (regionsToScan)), czech (inCzech), onExport (std::move (exportHook))
{
    setSize (dialogWidth, dialogHeight);

    titleLabel.setText ("Smart Size Optimizer", juce::dontSendNotification);
    titleLabel.setFont (uiFont (20.0f, juce::Font::bold));

    for (auto* label :
         { &titleLabel, &formatLabel, &targetLabel, &summaryLabel, &estimateLabel, &qualityLabel, &warningLabel })
    {
        label->setColour (juce::Label::textColourId, theme::text);
        addAndMakeVisible (label);
    }

    summaryLabel.setColour (juce::Label::textColourId, theme::textDim);
    estimateLabel.setFont (uiFont (18.0f, juce::Font::bold));
    warningLabel.setColour (juce::Label::textColourId, theme::warning);

    summaryLabel.setComponentID (summaryId);
    estimateLabel.setComponentID (estimateId);
    qualityLabel.setComponentID (qualityId);
    warningLabel.setComponentID (warningId);

    formatLabel.setText (pickText (u8"Formát exportu", "Export format"), juce::dontSendNotification);
    targetLabel.setText (pickText (u8"Cílová velikost", "Target size"), juce::dontSendNotification);

    // Item ids start at 1 because a JUCE combo box uses 0 for no selection.
    for (size_t index = 0; index < formatNames.size(); ++index)
        formatBox.addItem (formatNames[index], (int) index + 1);

    formatBox.setSelectedId (1, juce::dontSendNotification);
    formatBox.onChange = [this] { showSummary(); };
    formatBox.setComponentID (formatBoxId);
    addAndMakeVisible (formatBox);

    targetSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    targetSlider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 90, 24);
    targetSlider.setTextValueSuffix (" MB");
    targetSlider.setNumDecimalPlacesToDisplay (1);
    targetSlider.textFromValueFunction = [this] (double megabytes)
    {
        const auto text = juce::String (megabytes, 1);
        return czech ? text.replaceCharacter ('.', ',') : text;
    };
    // Accepts a comma or a point and drops the unit: "12,5 MB" becomes "12.5" and then 12.5.
    targetSlider.valueFromTextFunction = [] (const juce::String& text)
    { return text.replaceCharacter (',', '.').retainCharacters ("0123456789.").getDoubleValue(); };
    // A placeholder until the scan is done and showSummary sets the real limits.
    targetSlider.setRange (0.1, 0.2, 0.1);
    targetSlider.onValueChange = [this] { updatePlan(); };
    targetSlider.setComponentID (targetSliderId);
    addAndMakeVisible (targetSlider);

    for (const auto& rule : sizeopt::rules)
    {
        // The rule's id, not its place in the table, selects the row, so ids must be distinct and
        // lie within ruleRows. The id thereby also fixes the place on screen, since resized uses
        // the same index.
        auto& row = ruleRows[(size_t) rule.id];

        row.toggle.setButtonText (pickText (rule.czechTitle, rule.title));
        row.toggle.setToggleState (true, juce::dontSendNotification);
        row.toggle.setTooltip (pickText (rule.czechDescription, rule.description));
        row.toggle.setColour (juce::ToggleButton::textColourId, theme::text);
        row.toggle.onClick = [this] { updatePlan(); };
        row.toggle.setComponentID (ruleToggleId (rule.id));

        const auto& tier = sizeopt::tiers[(size_t) rule.tier];
        row.tier.setText (pickText (tier.czechLabel, tier.label), juce::dontSendNotification);
        row.tier.setColour (juce::Label::textColourId, tierColour (rule.tier));

        row.state.setJustificationType (juce::Justification::centredRight);
        row.state.setColour (juce::Label::textColourId, theme::textDim);
        row.state.setComponentID (ruleStateId (rule.id));

        addAndMakeVisible (row.toggle);
        addAndMakeVisible (row.tier);
        addAndMakeVisible (row.state);
    }

    exportButton.setButtonText (pickText (u8"Exportovat s tímto plánem...", "Export with this plan..."));
    exportButton.setColour (juce::TextButton::buttonColourId, theme::accent);
    exportButton.onClick = [this] { exportWithPlan(); };
    exportButton.setComponentID (exportButtonId);
    closeButton.setButtonText (pickText (u8"Zavřít", "Close"));
    closeButton.onClick = [this] { closeEnclosingDialog (*this); };
    closeButton.setComponentID (closeButtonId);
    addAndMakeVisible (exportButton);
    addAndMakeVisible (closeButton);

    setControlsEnabled (false);
    summaryLabel.setText (pickText (u8"Analyzuji samply...", "Analysing samples..."), juce::dontSendNotification);

    // The work gets its own copy of the regions and does not touch the dialog; only the second
    // function, which receives the result, uses members and components.
    scan.start (
        [regions = regions] (const StopFlag& stop)
        {
            ScanResult result;
            result.infos = sizeopt::scanSampleFiles (regions, result.errors, &stop);
            return result;
        },
        [this] (ScanResult result) { takeOverScan (std::move (result.infos), std::move (result.errors)); });
}

SizeOptimizerDialog::~SizeOptimizerDialog() = default;

//==============================================================================
juce::String SizeOptimizerDialog::pickText (const char8_t* czechText, const char* englishText) const
{
    return czech ? juce::String (czechText) : juce::String (englishText);
}

juce::String SizeOptimizerDialog::sizeText (int64 bytes) const
{
    const auto text = formatByteSize (bytes);
    return czech ? text.replaceCharacter ('.', ',') : text;
}

Target SizeOptimizerDialog::currentTarget() const
{
    return sizeTargetOfFormatId (formatBox.getSelectedId());
}

Settings SizeOptimizerDialog::allowedRules() const
{
    Settings allowed;

    // Each table entry holds a pointer to its member in Settings, so this loop needs no code per
    // rule.
    for (const auto& rule : sizeopt::rules)
        allowed.*rule.flag = ruleRows[(size_t) rule.id].toggle.getToggleState();

    return allowed;
}

// The order matters: setControlsEnabled looks at infos to decide about the export button, and
// showSummary returns at once unless scanned is set.
void SizeOptimizerDialog::takeOverScan (std::vector<sizeopt::SampleInfo> scannedInfos, juce::StringArray scanErrors)
{
    infos = std::move (scannedInfos);
    errors = std::move (scanErrors);
    scanned = true;

    warningLabel.setText (unreadableFilesText (errors, czech), juce::dontSendNotification);
    setControlsEnabled (true);
    showSummary();
}

void SizeOptimizerDialog::setControlsEnabled (bool enabled)
{
    formatBox.setEnabled (enabled);
    targetSlider.setEnabled (enabled);

    for (auto& row : ruleRows)
        row.toggle.setEnabled (enabled);

    // Export needs more than a finished scan: with no readable sample or no hook the button stays
    // disabled.
    exportButton.setEnabled (enabled && ! infos.empty() && onExport != nullptr);
}

void SizeOptimizerDialog::showSummary()
{
    if (! scanned)
        return;

    // One value for each flag in Settings. A flag added there needs another true here, or the
    // smallest size would be computed with that flag at its default.
    constexpr Settings allRules { true, true, true, true, true, true, true, true };
    const auto target = currentTarget();
    const auto baseline = sizeopt::estimateBytes (infos, {}, target);
    // Computed with every rule on, whatever the toggles say. The slider's limits therefore stay
    // put when a rule is forbidden, and a low target can then become unreachable.
    const auto smallest = sizeopt::estimateBytes (infos, allRules, target);

    summaryLabel.setText (pickText (u8"Samplů: ", "Samples: ") + juce::String ((int) infos.size()) + "   "
                              + pickText (u8"Velikost bez úprav: ", "Unoptimised size: ") + sizeText (baseline) + "   "
                              + pickText (u8"Nejmenší možná: ", "Smallest possible: ") + sizeText (smallest),
                          juce::dontSendNotification);

    // No rule is needed at the top end, so a new format starts from its own unoptimised size.
    const auto range = targetSizeRange (baseline, smallest);
    // The range must come before the value, since the slider clamps a value to its current range.
    // The value is set silently, so updatePlan is called directly.
    targetSlider.setRange (range.lowestTenths / 10.0, range.highestTenths / 10.0, 0.1);
    targetSlider.setValue (range.unoptimisedTenths / 10.0, juce::dontSendNotification);
    updatePlan();
}

void SizeOptimizerDialog::updatePlan()
{
    if (! scanned)
        return;

    // Rounded because the slider's value is a double: 2.9 MB may come out just below 29 tenths,
    // and cutting it off would lose a whole tenth.
    const auto targetBytes = bytesOfTenths (juce::roundToInt (targetSlider.getValue() * 10.0));
    const auto allowed = allowedRules();
    plan = chooseSizePlan (infos, allowed, currentTarget(), targetBytes);

    auto estimate = pickText (u8"Odhad exportu: ", "Estimated export: ") + sizeText (plan.estimatedBytes);

    if (plan.estimatedBytes < plan.baselineBytes)
        estimate << "  (-" << savedPercent (plan) << " %)";

    if (! plan.reachable)
        estimate << "   " << pickText (u8"cíl nelze dosáhnout", "target not reachable");

    estimateLabel.setText (estimate, juce::dontSendNotification);
    estimateLabel.setColour (juce::Label::textColourId, plan.reachable ? theme::success : theme::error);
    qualityLabel.setText (pickText (u8"Kvalita: ", "Quality: ") + juce::String (plan.quality) + " / 100",
                          juce::dontSendNotification);

    for (const auto& rule : sizeopt::rules)
    {
        auto& state = ruleRows[(size_t) rule.id].state;
        const auto use = ruleUse (plan, rule.id, allowed.*rule.flag);

        if (use == RuleUse::applied)
        {
            // The search cannot fail here, because ruleUse reports applied only if a step with
            // this id exists.
            const auto& step = *std::find_if (plan.steps.begin(), plan.steps.end(),
                                              [&rule] (const sizeopt::PlanStep& s) { return s.rule == rule.id; });
            state.setText (pickText (u8"použito  -", "applied  -") + sizeText (step.savedBytes),
                           juce::dontSendNotification);
        }
        else
        {
            state.setText (use == RuleUse::notUsed ? pickText (u8"nepoužito", "not used")
                                                   : pickText (u8"zakázáno", "not allowed"),
                           juce::dontSendNotification);
        }

        state.setColour (juce::Label::textColourId, use == RuleUse::applied ? theme::accent : theme::textDim);
    }

    // The quality bar is painted by the dialog itself, so changing the labels alone would not
    // redraw it.
    repaint();
}

void SizeOptimizerDialog::exportWithPlan()
{
    if (! scanned || onExport == nullptr)
        return;

    // The hook may destroy the dialog while it runs. The copy keeps the function alive during its
    // own call, and the safe pointer tells whether the dialog still exists; no member may be used
    // after the call without that test.
    const juce::Component::SafePointer<SizeOptimizerDialog> alive (this);
    auto exportHook = onExport;
    exportHook (currentTarget(), plan.enabled);

    if (alive != nullptr)
        closeEnclosingDialog (*this);
}

//==============================================================================
void SizeOptimizerDialog::paint (juce::Graphics& g)
{
    g.fillAll (theme::panel);

    if (getWidth() > 2 * margin)
    {
        g.setColour (theme::border);
        g.fillRect (margin, dividerY - 8, getWidth() - 2 * margin, 1);
    }

    const auto bar = qualityBar.toFloat();
    g.setColour (theme::field);
    g.fillRoundedRectangle (bar, 4.0f);

    // Until the scan is done there is no plan to show, so the bar is drawn full and green.
    const int quality = scanned ? plan.quality : 100;
    g.setColour (scanned ? qualityColour (quality) : theme::success);
    // The filled part is proportional to the quality: 75 on a bar 408 pixels wide fills 306.
    g.fillRoundedRectangle (bar.withWidth (std::max (0.0f, bar.getWidth() * (float) quality / 100.0f)), 4.0f);
}

void SizeOptimizerDialog::resized()
{
    const auto layout = sizeOptimizerLayout (getWidth(), getHeight());

    titleLabel.setBounds (layout.title);
    formatLabel.setBounds (layout.formatLabel);
    formatBox.setBounds (layout.formatBox);
    summaryLabel.setBounds (layout.summary);
    targetLabel.setBounds (layout.targetLabel);
    targetSlider.setBounds (layout.targetSlider);
    estimateLabel.setBounds (layout.estimate);
    qualityLabel.setBounds (layout.quality);
    // Kept for paint, because the bar and the dividing line are drawn and are not components with
    // bounds of their own.
    qualityBar = layout.qualityBar;
    dividerY = layout.dividerY;
    warningLabel.setBounds (layout.warning);
    exportButton.setBounds (layout.exportButton);
    closeButton.setBounds (layout.closeButton);

    for (size_t index = 0; index < ruleRows.size(); ++index)
    {
        ruleRows[index].toggle.setBounds (layout.rules[index].toggle);
        ruleRows[index].tier.setBounds (layout.rules[index].tier);
        ruleRows[index].state.setBounds (layout.rules[index].state);
    }
}
} // namespace qelo
