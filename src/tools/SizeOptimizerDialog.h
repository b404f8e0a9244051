#pragma once

#include "core/Background.h"
#include "exporters/SizeEstimate.h"
#include "model/ZevuraVegion.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace qelo
{
/** The export format behind an id of the format box: 1 SFZ, 2 the Korg SoundFont, 3 Yamaha. Any other
    id reads as SFZ. */
sizeopt::Target sizeTargetOfFormatId (int formatId);

/** What the target slider offers, in tenths of a MB: from the smallest possible size rounded down to
    the unoptimised size rounded up, never below 0.1 MB and never a single value. It starts at the
    unoptimised size, where no rule is needed. */
struct TargetSizeRange
{
    int lowestTenths = 1;
    int highestTenths = 2;
    int unoptimisedTenths = 1;
};

TargetSizeRange targetSizeRange (juce::int64 baselineBytes, juce::int64 smallestBytes);

/** The bytes that a target of this many tenths of a MB allows, without rounding up. */
juce::int64 bytesOfTenths (int tenths);

/** Applies the allowed rules one by one, from the least audible, and keeps each that makes the export
    smaller, until the estimate meets `targetBytes`. The plan is marked unreachable when it still misses. */
sizeopt::Plan chooseSizePlan (const std::vector<sizeopt::SampleInfo>& infos, sizeopt::Settings allowed,
                              sizeopt::Target target, juce::int64 targetBytes);

/** How much of the unoptimised size a plan saves, in whole per cent (0 for an empty instrument). */
int savedPercent (const sizeopt::Plan& plan);

/** What a rule's row says about it. */
enum class RuleUse
{
    applied,
    notUsed,
    notAllowed
};

RuleUse ruleUse (const sizeopt::Plan& plan, int rule, bool allowed);

/** The "Cannot read" line for the files that the scan could not read; empty when there were none. */
juce::String unreadableFilesText (const juce::StringArray& errors, bool czech);

/** "Quality" bar colour of a plan's score. */
juce::Colour qualityColour (int quality);

/** Where everything of the dialog sits, for its size. */
struct SizeOptimizerLayout
{
    juce::Rectangle<int> title, formatLabel, formatBox, summary, targetLabel, targetSlider, estimate, quality,
        qualityBar, warning, exportButton, closeButton;
    int dividerY = 0; ///< The top of the rule rows.

    struct RuleRow
    {
        juce::Rectangle<int> toggle, tier, state;
    };

    std::array<RuleRow, 8> rules;
};

SizeOptimizerLayout sizeOptimizerLayout (int width, int height);

/** Tells how large the instrument would be in an export format and how small the size rules can make
    it. The user picks the format, a target size and the rules that may be used; the dialog applies
    them from the least audible until the estimate meets the target, shows the estimate, the saving, a
    quality score and what each rule does, and hands the format and the chosen rules to `onExport`,
    which does the export. The sample files are scanned in the background once, when it opens.
    Message thread only. */
class SizeOptimizerDialog final : public juce::Component
{
public:
    using OnExport = std::function<void (sizeopt::Target, sizeopt::Settings)>;

    /** Children that a caller or a test may look up with findChildWithID. */
    static constexpr const char* formatBoxId = "format";
    static constexpr const char* targetSliderId = "target";
    static constexpr const char* exportButtonId = "export";
    static constexpr const char* closeButtonId = "close";
    static constexpr const char* summaryId = "summary";
    static constexpr const char* estimateId = "estimate";
    static constexpr const char* qualityId = "quality";
    static constexpr const char* warningId = "warning";
    static juce::String ruleToggleId (int rule) { return "rule" + juce::String (rule); }
    static juce::String ruleStateId (int rule) { return "state" + juce::String (rule); }

    /** Starts the scan of the regions' files. Without `onExport` nothing can be exported. */
    SizeOptimizerDialog (juce::Array<ZevuraVegion> regions, bool czech, OnExport onExport);

    /** Stops the scan before its next file and waits for it. */
    ~SizeOptimizerDialog() override;

    /** True once the scan's result is shown. */
    bool isScanned() const { return scanned; }

    const sizeopt::Plan& getPlan() const { return plan; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    struct RuleRow
    {
        juce::ToggleButton toggle;
        juce::Label tier, state;
    };

    juce::String pickText (const char8_t* czechText, const char* englishText) const;
    juce::String sizeText (juce::int64 bytes) const;
    sizeopt::Target currentTarget() const;
    sizeopt::Settings allowedRules() const;

    void takeOverScan (std::vector<sizeopt::SampleInfo> scannedInfos, juce::StringArray scanErrors);
    void setControlsEnabled (bool enabled);
    void showSummary();
    void updatePlan();
    void exportWithPlan();

    juce::Array<ZevuraVegion> regions;
    const bool czech;
    OnExport onExport;

    std::vector<sizeopt::SampleInfo> infos;
    juce::StringArray errors;
    bool scanned = false;
    sizeopt::Plan plan;

    juce::Label titleLabel, formatLabel, targetLabel, summaryLabel, estimateLabel, qualityLabel, warningLabel;
    juce::ComboBox formatBox;
    juce::Slider targetSlider;
    std::array<RuleRow, 8> ruleRows;
    juce::TextButton exportButton, closeButton;
    juce::Rectangle<int> qualityBar;
    int dividerY = 0;

    BackgroundJob scan { "Size scan" }; ///< Last, so that it stops before what it reports to.

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SizeOptimizerDialog)
};
} // namespace qelo
