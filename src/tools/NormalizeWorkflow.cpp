/*
 * Runs the normalisation dialog: it measures the samples on a background job, shows what the
 * current choices would do, then renders on a second job and hands the new regions to the owner.
 * Each change of scope, mode, target, exclusion or limit goes through refreshPreview(), which
 * replans from the stored analysis and lays the dialog out again. The jobs work on copies and
 * report through a few fields under progressLock, which the timer copies to the screen. Rendering
 * needs a finished analysis, so the two jobs do not overlap. A render folder that the owner did
 * not accept is deleted by the destructor.
 */
#include "tools/NormalizeWorkflow.h"

#include "core/Utf8.h"
#include "look/Dialogs.h"
#include "look/Fonts.h"
#include "look/Theme.h"

namespace qelo
{
namespace
{
// With the 16 px side margins, 660 leaves 628 px for the content.
constexpr int dialogWidth = 660, dialogHeight = 650;
constexpr int footerHeight = 58;
// The meters need their rows plus a fixed frame: 6 rows take 6 * 26 + 44 = 200 px.
constexpr int meterRowHeight = 26, meterFrame = 44, largestMeterRows = 6;
constexpr int boxHeight = 44;
constexpr int reviewRowHeight = 32;
constexpr int reviewRowsKept = 2; ///< The review list keeps room for this many rows, whatever the meters need.
constexpr int timerMs = 50;
// Both the starting value of the slider and the value that a double click returns to.
constexpr double defaultTargetDb = -1.0;
// The preview plans with this limit instead of the user's, so that a gain above the user's limit
// can be shown and offered for approval. The run itself never uses it.
constexpr double previewLimitDb = 1000.0;

const juce::Colour scopeOn { 0xff1d3550 };
const juce::Colour warningText { 0xffffe2a0 };
const juce::Colour infoText { 0xffcfe6ff };
const juce::Colour amberFill { 0xff3a3018 }, amberLine { 0xff8a6a1f };
const juce::Colour blueFill { 0xff20324a }, blueLine { 0xff2c5f94 };

// Cuts a strip off the top and shrinks the area by it, at most by what is left. With 10 px left, a
// request for 18 gives 10 and the next request gives an empty strip, so a dialog that is too small
// never yields negative heights.
juce::Rectangle<int> takeTop (juce::Rectangle<int>& area, int height)
{
    return area.removeFromTop (std::min (height, area.getHeight()));
}

// The same from the bottom. Successive calls stack upwards, so the first strip taken ends up
// lowest.
juce::Rectangle<int> takeBottom (juce::Rectangle<int>& area, int height)
{
    return area.removeFromBottom (std::min (height, area.getHeight()));
}

// Three equal columns with 6 px between them. The integer division can leave a pixel or two at the
// right: for 628 px each column is (628 - 12) / 3 = 205 and 1 px stays free.
std::array<juce::Rectangle<int>, 3> splitInThree (juce::Rectangle<int> row)
{
    const int width = (row.getWidth() - 12) / 3;
    std::array<juce::Rectangle<int>, 3> parts;

    for (auto& part : parts)
    {
        part = row.removeFromLeft (width);
        row.removeFromLeft (6);
    }

    return parts;
}

// Rethrows the stored exception to find out its type, so one helper serves both jobs. Something
// not derived from std::exception carries no text, and gets the fallback.
juce::String exceptionText (const std::exception_ptr& failure, const char* otherwise)
{
    try
    {
        std::rethrow_exception (failure);
    }
    catch (const std::exception& exception)
    {
        return exception.what();
    }
    catch (...)
    {
        return otherwise;
    }
}
} // namespace

// Pure geometry: it reads no component, so the same input gives the same layout. Strips are cut
// from one shrinking area, first from the top and then from the bottom, and the review list gets
// what remains. The order of the calls is therefore the order on screen, and moving one shifts
// everything after it.
NormalizeLayout normalizeLayout (const NormalizeLayoutInput& input)
{
    NormalizeLayout layout;
    const juce::Rectangle<int> bounds (0, 0, input.width, input.height);

    // In a dialog 650 px high the footer starts at 592, and its buttons fill 604 to 638. The max
    // keeps the trim from going negative when the dialog is lower than the footer.
    auto footer = bounds.withTrimmedTop (std::max (0, input.height - footerHeight)).reduced (16, 12);
    layout.normalizeButton = footer.removeFromRight (130);
    footer.removeFromRight (8);
    layout.cancelButton = footer.removeFromRight (100);
    layout.undoNote = footer;

    // The content keeps clear of the footer: 650 less two margins of 14 and the 58 of the footer
    // leaves 564 px, from y 14 to 578.
    auto area = bounds.reduced (16, 14);
    takeBottom (area, footerHeight);

    layout.whatLabel = takeTop (area, 18);
    takeTop (area, 4);
    layout.scopeButtons = splitInThree (takeTop (area, 32));
    takeTop (area, 12);
    layout.howLabel = takeTop (area, 18);
    takeTop (area, 4);
    layout.modeCards = splitInThree (takeTop (area, 84));
    takeTop (area, 12);

    auto target = takeTop (area, 26);
    layout.targetLabel = target.removeFromLeft (110);
    layout.targetSlider = target.reduced (4, 0);
    takeTop (area, 10);

    // What must stay in sight below the meters.
    const int below = 10 + (input.gainBox ? boxHeight + 8 : 0) + (input.orderBox ? boxHeight + 8 : 0) + 18
                      + (input.progressBar ? 14 : 0) + 6
                      + (input.reviewRows > 0 ? 22 + std::min (input.reviewRows, reviewRowsKept) * reviewRowHeight : 0);
    // The meters give way first when space is short. At the full height 344 px remain here; with
    // both boxes and a review list but no progress bar, 224 of them are reserved, so (344 - 224 -
    // 44) / 26 gives 2 rows. With the gain box alone 86 are reserved and 8 rows would fit, which
    // the next line cuts to 6.
    const int fitting = (area.getHeight() - below - meterFrame) / meterRowHeight;
    // At least one row is kept, even without any layers or when nothing fits, so that the meters
    // have room for their empty text.
    layout.meterRowsShown = std::max (1, std::min (std::clamp (input.meterRows, 1, largestMeterRows), fitting));
    layout.meters = takeTop (area, layout.meterRowsShown * meterRowHeight + meterFrame);
    takeTop (area, 10);

    if (input.gainBox)
    {
        layout.gainBox = takeTop (area, boxHeight);
        auto inside = layout.gainBox.reduced (10, 4);

        if (input.allowButton)
        {
            // Taken from the right before the label gets the rest, so the text cannot run under
            // the button.
            layout.allowButton = inside.removeFromRight (150).withSizeKeepingCentre (150, 28);
            inside.removeFromRight (8);
        }

        layout.gainLabel = inside;
        takeTop (area, 8);
    }

    if (input.orderBox)
    {
        layout.orderBox = takeTop (area, boxHeight);
        layout.orderLabel = layout.orderBox.reduced (10, 4);
        takeTop (area, 8);
    }

    // From here the strips are taken from the bottom: the status line lowest, the progress bar
    // above it, then a gap. Their heights are part of the reserve worked out for the meters, so a
    // change here must be made there too.
    layout.statusLabel = takeBottom (area, 18);

    if (input.progressBar)
        layout.progressBar = takeBottom (area, 14).removeFromTop (12);

    takeBottom (area, 6);

    // The viewport takes all the height that is left, and scrolls when the rows need more. The
    // reserve above only counts the first two rows.
    if (input.reviewRows > 0)
    {
        layout.reviewHeading = takeTop (area, 18);
        takeTop (area, 4);
        layout.reviewViewport = area;
    }

    return layout;
}

// Builds the controls first and starts the analysis last, because the reports and the result of
// the job write to them.
NormalizeWorkflow::NormalizeWorkflow (juce::Array<ZevuraVegion> regionsToLevel, juce::File folder,
                                      ApplyFunction applyHook, std::function<void()> closeHook,
                                      std::function<void (int)> inspectHook, bool useCzech, int initialScope,
                                      int selected)
    : regions (std::move (regionsToLevel)),
      projectFolder (std::move (folder)),
      apply (std::move (applyHook)),
      onClose (std::move (closeHook)),
      onInspect (std::move (inspectHook)),
      czech (useCzech),
      selectedRegion (selected)
{
    jassert (apply != nullptr);
    setSize (dialogWidth, dialogHeight);
    // Needs the regions already moved into the member, since the number of regions decides whether
    // the selection counts.
    scope = scopeFromOwner (initialScope, selectedRegion, regions.size());
    // Guards each use of selectedRegion as an index below. Without a valid selection the layer and
    // sample buttons are disabled.
    const bool hasSelection = selectedRegion >= 0 && selectedRegion < regions.size();

    setSectionLabel (whatLabel, pick (u8"Co normalizovat", "What to normalize"));
    setSectionLabel (howLabel, pick (u8"Jak", "How"));

    // A layer here means equal velocity bounds at both ends: a region from 1 to 64 is not counted
    // with one from 1 to 60, although they overlap.
    int layerCount = 0;

    for (const auto& region : regions)
        layerCount += hasSelection && region.velocityLow == regions.getReference (selectedRegion).velocityLow
                              && region.velocityHigh == regions.getReference (selectedRegion).velocityHigh
                          ? 1
                          : 0;

    const auto samples = pick (u8" samplů", " samples");
    scopeButton (wholeButton, NormalizeScope::wholeInstrument,
                 pick (u8"Celý nástroj · ", u8"Whole instrument · ") + juce::String (regions.size()) + samples, true);
    scopeButton (layerButton, NormalizeScope::selectedLayer,
                 hasSelection ? pick (u8"Vrstva vybraného samplu · ", u8"Layer of selected sample · ")
                                    + juce::String (layerCount) + samples
                              : pick (u8"Vrstva vybraného samplu", "Layer of selected sample"),
                 hasSelection);
    scopeButton (sampleButton, NormalizeScope::selectedSample, pick (u8"Jen vybraný sample", "Selected sample only"),
                 hasSelection);

    modeCards[0].setContent (pick (u8"Zachovat dynamiku", "Keep dynamics"),
                             pick (u8"Všechno se zesílí stejně. Slabá vrstva zůstane slabší než silná.",
                                   "Everything gets the same gain. Soft layers stay softer than loud ones."),
                             pick (u8"doporučeno", "recommended"));
    modeCards[1].setContent (pick (u8"Každou vrstvu zvlášť", "Each layer separately"),
                             pick (u8"Každá vrstva dosáhne cíle. Rozdíl mezi vrstvami zmizí.",
                                   "Every layer reaches the target. The difference between layers disappears."),
                             {});
    modeCards[2].setContent (pick (u8"Každý sample zvlášť", "Each sample separately"),
                             pick (u8"Každý WAV na stejnou špičku. Pro bicí a one-shoty.",
                                   "Every WAV gets the same peak. For drums and one-shots."),
                             {});

    // The card's index is cast straight to NormalizeMode, so the order of the cards must match the
    // numbers of the enum.
    for (size_t k = 0; k < modeCards.size(); ++k)
    {
        modeCards[k].onClick = [this, k]
        {
            mode = static_cast<NormalizeMode> (k);
            updateModeCards();
            refreshPreview();
        };
        modeCards[k].setComponentID ("mode" + juce::String ((int) k));
        addAndMakeVisible (modeCards[k]);
    }

    updateModeCards();

    setSectionLabel (targetLabel, pick (u8"Cílová špička", "Target peak"));
    targetLabel.setColour (juce::Label::textColourId, theme::text);

    targetSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    targetSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    targetSlider.setTextValueSuffix (" dB");
    targetSlider.textFromValueFunction = [] (double db) { return formatSignedDb (db); }; // the bar adds " dB"
    targetSlider.setRange (-12.0, 0.0, 0.5);
    targetSlider.setValue (defaultTargetDb, juce::dontSendNotification);
    targetSlider.setDoubleClickReturnValue (true, defaultTargetDb);
    targetSlider.onValueChange = [this] { refreshPreview(); };
    targetSlider.setComponentID ("target");
    addAndMakeVisible (targetSlider);

    addAndMakeVisible (meters);

    for (auto* label : { &gainBoxLabel, &orderBoxLabel })
    {
        label->setFont (makeFont (FontFamily::text, 14.0f));
        label->setJustificationType (juce::Justification::centredLeft);
        // Keeps a long warning from being squeezed horizontally to fit.
        label->setMinimumHorizontalScale (1.0f);
        addAndMakeVisible (*label);
    }

    gainBoxLabel.setComponentID ("gainBox");
    orderBoxLabel.setComponentID ("orderBox");

    allowButton.setComponentID ("allow");
    allowButton.onClick = [this]
    {
        // The limit follows from the gain that the preview found: a needed 19.2 dB rounds up to
        // 19.5 and becomes a limit of 20. The new limit stays in force when the scope, mode or
        // target changes later.
        gainLimitDb = allowedGainLimitDb (preview.neededGainDb);
        refreshPreview();
    };
    // Added hidden, as is the review viewport below; refreshPreview() shows the button when the
    // gain box offers it.
    addChildComponent (allowButton);

    setSectionLabel (reviewHeading, {});
    reviewHeading.setVisible (false);
    // The false keeps ownership of the list with the dialog, where it is a member.
    reviewViewport.setViewedComponent (&reviewList, false);
    reviewViewport.setScrollBarsShown (true, false);
    addChildComponent (reviewViewport);

    addAndMakeVisible (progressBar);

    statusLabel.setFont (uiFont (12.0f));
    statusLabel.setColour (juce::Label::textColourId, theme::textDim);
    statusLabel.setText (pick (u8"Měřím hlasitost samplů...", "Measuring sample levels..."),
                         juce::dontSendNotification);
    addAndMakeVisible (statusLabel);

    undoNoteLabel.setFont (uiFont (11.5f));
    undoNoteLabel.setColour (juce::Label::textColourId, theme::textDim);
    undoNoteLabel.setText (pick (u8"Lze vrátit přes Zpět · originály zůstanou ve Raro Div",
                                 u8"Undo restores everything · originals stay in Raro Div"),
                           juce::dontSendNotification);
    addAndMakeVisible (undoNoteLabel);

    cancelButton.setButtonText (pick (u8"Zrušit", "Cancel"));
    cancelButton.setComponentID ("cancel");
    cancelButton.onClick = [this] { cancel(); };
    addAndMakeVisible (cancelButton);

    normalizeButton.setButtonText (pick (u8"Normalizovat", "Normalize"));
    normalizeButton.setComponentID ("normalize");
    normalizeButton.setColour (juce::TextButton::buttonColourId, theme::accent);
    normalizeButton.setEnabled (false);
    normalizeButton.onClick = [this] { startProcessing(); };
    addAndMakeVisible (normalizeButton);

    // No analysis exists yet, so this only puts the measuring text in the meters and lays out the
    // controls.
    refreshPreview();
    startTimer (timerMs);
    startAnalysis();
}

// Also covers a dialog that is closed while a job still runs, without cancel(). The order matters:
// the jobs end first, then renderedFolder and committed can be read without the lock, and only
// then is the folder judged.
NormalizeWorkflow::~NormalizeWorkflow()
{
    stopTimer();
    cancelRequested = true;

    // Stops the engine and waits for it, so that whatever it made is known below, and nothing writes it.
    analysisJob.reset();
    processingJob.reset();

    // Only a render of this dialog's own, inside the folder that it was given.
    if (! committed && renderedFolder.isDirectory() && renderedFolder.isAChildOf (projectFolder))
        renderedFolder.deleteRecursively();

    // Last, so that the owner hears of the closing after the jobs have ended and an unused render
    // has been removed.
    if (onClose)
        onClose();
}

// The checks run from the latest stage to the earliest, because the flags of earlier stages stay
// set. A render that failed counts as finished too.
NormalizeWorkflow::State NormalizeWorkflow::getState() const
{
    if (closeRequested)
        return State::closing;

    if (processing)
        return processEnded ? State::finished : State::processing;

    return analysisDone ? State::ready : State::measuring;
}

juce::String NormalizeWorkflow::pick (const char8_t* czechText, const char* english) const
{
    return pickDialogText (czech, czechText, english);
}

juce::String NormalizeWorkflow::pick (const char8_t* czechText, const char8_t* english) const
{
    return pickDialogText (czech, czechText, english);
}

void NormalizeWorkflow::setSectionLabel (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (uiFont (12.0f));
    label.setColour (juce::Label::textColourId, theme::textDim);
    label.setBorderSize ({});
    addAndMakeVisible (label);
}

void NormalizeWorkflow::scopeButton (juce::TextButton& button, NormalizeScope value, const juce::String& text,
                                     bool enabled)
{
    button.setButtonText (text);
    button.setEnabled (enabled);
    button.setComponentID ("scope" + juce::String (static_cast<int> (value)));
    button.onClick = [this, value]
    {
        scope = value;
        updateScopeButtons();
        refreshPreview();
    };
    addAndMakeVisible (button);
    updateScopeButtons();
}

// Sets the colours for both toggle states as well as the state itself, so the current scope looks
// the same whichever pair the button draws with.
void NormalizeWorkflow::updateScopeButtons()
{
    for (const auto& [button, value] : { std::pair (&wholeButton, NormalizeScope::wholeInstrument),
                                         { &layerButton, NormalizeScope::selectedLayer },
                                         { &sampleButton, NormalizeScope::selectedSample } })
    {
        const bool current = value == scope;
        button->setToggleState (current, juce::dontSendNotification);
        button->setColour (juce::TextButton::buttonOnColourId, scopeOn);
        button->setColour (juce::TextButton::textColourOnId, juce::Colours::white);
        button->setColour (juce::TextButton::buttonColourId, current ? scopeOn : theme::widget);
        button->setColour (juce::TextButton::textColourOffId, current ? juce::Colours::white : theme::text);
    }
}

void NormalizeWorkflow::updateModeCards()
{
    for (size_t k = 0; k < modeCards.size(); ++k)
    {
        modeCards[k].selected = static_cast<size_t> (mode) == k;
        modeCards[k].repaint();
    }
}

// The limit is a parameter because the two users differ: the preview passes previewLimitDb, the
// run passes gainLimitDb.
NormalizeSettings NormalizeWorkflow::currentSettings (double maxGainDb) const
{
    return { .targetPeakDb = targetSlider.getValue(), .maxGainDb = maxGainDb, .mode = mode };
}

// Returns a mask and not indices: one flag for each region, where true means that the run leaves
// the region alone.
std::vector<bool> NormalizeWorkflow::selectedRegionIndices() const
{
    return normalizeExclusionMask (regions, excluded, scope, selectedRegion);
}

// The engine's reports arrive while a job runs, so they only fill fields under the lock and touch
// no component; timerCallback() shows them. The callback holds this, which is why the destructor
// ends both jobs before the fields go.
ProgressFunction NormalizeWorkflow::progressCallback()
{
    return [this] (const juce::String& phase, int done, int total)
    {
        const std::scoped_lock lock (progressLock);
        progressDone = done;
        // A total of 0 becomes 1, so that the division in timerCallback() is always defined: 0 of
        // 0 shows as 0.
        progressTotal = std::max (1, total);
        statusText = normalizeProgressText (phase, done, total, czech);
    };
}

// The job gets its own copy of the regions. An exception is turned into text inside the job and
// travels back in the result, so that finishAnalysis() can show it.
void NormalizeWorkflow::startAnalysis()
{
    analysisJob.emplace ("QELO normalize analysis");
    analysisJob->start (
        [copy = regions, sink = progressCallback()] (const StopFlag& stop)
        {
            Analysed analysed;

            try
            {
                analysed.analysis = SampleProcessor::analyseForNormalize (copy, &stop, sink);
            }
            catch (...)
            {
                analysed.error = exceptionText (std::current_exception(), "Unexpected analysis failure");
            }

            return analysed;
        },
        [this] (Analysed analysed) { finishAnalysis (std::move (analysed)); });
}

// On an error analysisDone stays false, so Normalize stays disabled and the message remains in the
// status line. A cancelled analysis closes the dialog and its levels are not kept.
void NormalizeWorkflow::finishAnalysis (Analysed analysed)
{
    if (analysed.error.isNotEmpty())
    {
        statusLabel.setText (analysed.error, juce::dontSendNotification);
        return;
    }

    if (cancelRequested || analysed.analysis.cancelled)
        return closeDialog();

    analysis = std::move (analysed.analysis);
    analysisDone = true;
    // Must come before refreshPreview(), which plans only when excluded has one flag for each
    // region. The summary comes in between because it hides the progress bar, whose space the
    // refresh then gives back.
    buildWarnings();
    showMeasuredSummary();
    refreshPreview();
}

// Adds one label, toggle and button for each row at the same index in three arrays, which
// resized() relies on. It appends without clearing, so it may run only once in the life of the
// dialog.
void NormalizeWorkflow::buildWarnings()
{
    excluded = defaultExclusions (regions, analysis);
    const auto rows = normalizeReviewRows (regions, analysis, czech);

    for (const auto& row : rows)
    {
        auto* label = reviewLabels.add (new juce::Label ({}, row.label));
        label->setFont (makeFont (FontFamily::text, 13.5f));
        label->setColour (juce::Label::textColourId, theme::text);

        auto* toggle = reviewToggles.add (new juce::ToggleButton (pick (u8"Zahrnout", "Include")));
        toggle->setToggleState (! row.excluded, juce::dontSendNotification);
        // A row that may not be included keeps its starting exclusion, as its toggle cannot be
        // clicked.
        toggle->setEnabled (row.canInclude);
        toggle->setComponentID ("include" + juce::String (row.region));
        // Captures the region's index, which differs from the row's: if the first row is about
        // region 7, its toggle changes excluded[7]. The toggle shows inclusion and the flag stores
        // exclusion, hence the negation.
        toggle->onClick = [this, toggle, region = row.region]
        {
            excluded[(size_t) region] = ! toggle->getToggleState();
            refreshPreview();
        };

        auto* inspect = reviewInspectButtons.add (new juce::TextButton (pick (u8"Ukázat", "Inspect")));
        inspect->setComponentID ("inspect" + juce::String (row.region));
        inspect->onClick = [this, region = row.region]
        {
            if (onInspect)
                onInspect (region);
        };

        for (auto* part : std::initializer_list<juce::Component*> { label, toggle, inspect })
            reviewList.addAndMakeVisible (part);
    }

    reviewHeading.setText (pick (u8"Ke kontrole (", "To review (") + juce::String ((int) rows.size())
                               + pick (u8") – odškrtnuté se nezmění", u8") – unchecked stay unchanged"),
                           juce::dontSendNotification);
    // Also tells resized() whether to reserve room for the list.
    reviewHeading.setVisible (! rows.empty());
    reviewViewport.setVisible (! rows.empty());
    // The width is provisional, as resized() fits it to the viewport. The height stays: 5 rows
    // give 160 px.
    reviewList.setSize (600, std::max (1, reviewRowHeight * (int) rows.size()));
}

void NormalizeWorkflow::showMeasuredSummary()
{
    progressBar.setVisible (false);
    statusLabel.setText (pick (u8"Změřeno ", "Measured ") + juce::String (regions.size())
                             + pick (u8" samplů.", " samples."),
                         juce::dontSendNotification);
}

// Rebuilds everything that depends on the choices from nothing, so that no old plan, row or box
// survives a change. The boxes are hidden first and shown again only when they apply, because
// their visibility is what the layout at the end reads.
void NormalizeWorkflow::refreshPreview()
{
    preview = {};
    meters.rows.clear();
    meters.emptyText = analysisDone ? pick (u8"Žádný sample k normalizaci.", "No sample to normalize.")
                                    : pick (u8"Měřím hlasitost...", "Measuring levels...");
    meters.legend = pick (u8"šedá = teď · barevná = po normalizaci · pruh = nejtišší až nejhlasitější sample vrstvy",
                          u8"grey = now · colour = after · bar = quietest to loudest sample of the layer");
    gainBoxLabel.setVisible (false);
    allowButton.setVisible (false);
    orderBoxLabel.setVisible (false);

    // The plan looks up levels and flags by region index, so all three lists must have the same
    // length. Before the analysis ends, excluded is still empty and the preview stays blank.
    if (analysisDone && analysis.files.size() == (size_t) regions.size() && excluded.size() == (size_t) regions.size())
    {
        const auto mask = selectedRegionIndices();
        // Planned with the high limit; the user's own limit comes in at the gain box and at the
        // Normalize button.
        preview = previewNormalize (regions, analysis, mask, currentSettings (previewLimitDb));
        meters.rows = preview.rows;

        const auto box = normalizeGainBox (preview, gainLimitDb, czech);
        limitWarning = box.warning;
        gainBoxLabel.setText (box.text, juce::dontSendNotification);
        gainBoxLabel.setColour (juce::Label::textColourId, box.warning ? warningText : infoText);
        gainBoxLabel.setVisible (true);
        allowButton.setButtonText (box.allowText);
        allowButton.setVisible (box.offersAllow);

        if (preview.ready)
            checkLayerOrder (mask);
    }

    normalizeButton.setEnabled (analysisDone && ! processing && normalizeAllowed (preview, gainLimitDb));
    meters.repaint();
    // Called by hand because the size of the dialog is unchanged while the boxes and meter rows
    // inside it are not.
    resized();
    repaint();
}

void NormalizeWorkflow::checkLayerOrder (const std::vector<bool>& mask)
{
    if (const auto warning = layerOrderWarning (regions, analysis, mask, mode, czech))
    {
        orderBoxLabel.setText (*warning, juce::dontSendNotification);
        orderBoxLabel.setColour (juce::Label::textColourId, infoText);
        orderBoxLabel.setVisible (true);
    }
}

// Starts the one run that a dialog can make: processing is not cleared afterwards, even when the
// render fails.
void NormalizeWorkflow::startProcessing()
{
    if (! analysisDone || processing || ! preview.ready)
        return;

    const auto settings = currentSettings (gainLimitDb);
    const auto mask = selectedRegionIndices();
    juce::String error;

    // Plans again with the user's limit, as the preview was made with a much higher one. An empty
    // plan means that the engine refused, and its reason goes to the status line before any
    // control is locked.
    if (SampleProcessor::planNormalize (regions, analysis, mask, settings, error).empty())
    {
        statusLabel.setText (error, juce::dontSendNotification);
        return;
    }

    // Counted now, from the same mask that the render gets, for the undo label in
    // finishProcessing().
    processCount = normalizeProcessCount (analysis, mask);
    processing = true;
    normalizeButton.setEnabled (false);
    progressBar.setVisible (true);

    // Locks the choices, so that the screen keeps showing what is being rendered. Disabling the
    // viewport also disables the toggles and buttons inside it.
    for (auto* control : std::initializer_list<juce::Component*> { &wholeButton, &layerButton, &sampleButton,
                                                                   &targetSlider, &allowButton, &reviewViewport })
        control->setEnabled (false);

    for (auto& card : modeCards)
        card.setEnabled (false);

    resized();

    {
        // Clears the last report of the analysis before the new job starts. The timer skips an
        // empty text, so the old line does not come back in the meantime.
        const std::scoped_lock lock (progressLock);
        statusText = {};
        progressDone = 0;
    }

    processingJob.emplace ("QELO normalize render");
    // Regions, analysis, mask and settings are copied into the job, so that it does not read the
    // dialog's members while they might change.
    processingJob->start (
        [this, copy = regions, measured = analysis, mask, settings, sink = progressCallback()] (const StopFlag& stop)
        {
            Rendered rendered;

            try
            {
                rendered.result =
                    SampleProcessor::renderNormalized (copy, measured, mask, settings, projectFolder, &stop, sink);
            }
            catch (...)
            {
                rendered.error = exceptionText (std::current_exception(), "Unexpected processing failure");
            }

            // Known before the result arrives, so that a dialog closed meanwhile still removes it.
            if (rendered.result.ok)
            {
                // The job writes this field while the dialog is alive, hence the lock.
                const std::scoped_lock lock (progressLock);
                renderedFolder = juce::File (rendered.result.cacheFolder);
            }

            return rendered;
        },
        [this] (Rendered rendered) { finishProcessing (std::move (rendered)); });
}

// Cancellation is checked before apply(), so a render that completed just after Cancel is still
// not put into the project. Its folder is known by then and goes with the dialog.
void NormalizeWorkflow::finishProcessing (Rendered rendered)
{
    processEnded = true;

    if (rendered.error.isNotEmpty())
    {
        statusLabel.setText (rendered.error, juce::dontSendNotification);
        return;
    }

    if (cancelRequested)
        return closeDialog();

    if (rendered.result.ok)
    {
        // The owner decides whether the result still fits the project. Its answer also decides the
        // fate of the rendered files: true makes the destructor keep the folder, false lets it
        // delete it.
        committed = apply (rendered.result.regions, normalizeUndoLabel (processCount, czech));

        if (committed)
            return closeDialog();

        statusLabel.setText (pick (u8"Projekt se během zpracování změnil, nic nebylo uloženo.",
                                   "The project changed during processing; nothing was committed."),
                             juce::dontSendNotification);
        return;
    }

    statusLabel.setText (rendered.result.message, juce::dontSendNotification);
}

// With a job running this only asks it to stop, and finishAnalysis() or finishProcessing() closes
// the dialog when the result comes back. Otherwise the dialog closes at once. The flag is set
// first so that a result already on its way is dropped as well.
void NormalizeWorkflow::cancel()
{
    cancelRequested = true;

    for (auto* job : { &analysisJob, &processingJob })
    {
        if (*job && (*job)->isRunning())
        {
            (*job)->requestStop(); // the result comes back, and then the dialog closes
            return;
        }
    }

    closeDialog();
}

// Each caller returns right after this, so no further work is done on a dialog that is going away.
void NormalizeWorkflow::closeDialog()
{
    closeRequested = true;
    closeEnclosingDialog (*this);
}

void NormalizeWorkflow::timerCallback()
{
    const auto running = [] (const std::optional<BackgroundJob>& job) { return job && job->isRunning(); };

    // Once no job runs, the status line belongs to the finish functions. Without this return the
    // last progress text would overwrite their summary or error within 50 ms.
    if (! running (analysisJob) && ! running (processingJob))
        return;

    const std::scoped_lock lock (progressLock);
    // The cast comes before the division: 3 of 4 gives 0.75, where integers would give 0.
    progress = (double) progressDone / progressTotal;

    if (statusText.isNotEmpty())
        statusLabel.setText (statusText, juce::dontSendNotification);
}

// Turns what is visible now into the input of normalizeLayout(), so visibility must be set before
// this runs. It also runs from the constructor's setSize(), before the controls have been set up.
void NormalizeWorkflow::resized()
{
    const auto layout = normalizeLayout ({ .width = getWidth(),
                                           .height = getHeight(),
                                           .meterRows = (int) meters.rows.size(),
                                           .gainBox = gainBoxLabel.isVisible(),
                                           .allowButton = allowButton.isVisible(),
                                           .orderBox = orderBoxLabel.isVisible(),
                                           .reviewRows = reviewHeading.isVisible() ? reviewLabels.size() : 0,
                                           .progressBar = progressBar.isVisible() });

    whatLabel.setBounds (layout.whatLabel);
    howLabel.setBounds (layout.howLabel);
    wholeButton.setBounds (layout.scopeButtons[0]);
    layerButton.setBounds (layout.scopeButtons[1]);
    sampleButton.setBounds (layout.scopeButtons[2]);

    for (size_t k = 0; k < modeCards.size(); ++k)
        modeCards[k].setBounds (layout.modeCards[k]);

    targetLabel.setBounds (layout.targetLabel);
    targetSlider.setBounds (layout.targetSlider);
    meters.setBounds (layout.meters);
    // Kept for paint(), which draws the coloured box behind the label; the label itself only
    // covers the inner part.
    gainBox = layout.gainBox;
    gainBoxLabel.setBounds (layout.gainLabel);
    allowButton.setBounds (layout.allowButton);
    orderBox = layout.orderBox;
    orderBoxLabel.setBounds (layout.orderLabel);
    statusLabel.setBounds (layout.statusLabel);
    progressBar.setBounds (layout.progressBar);
    reviewHeading.setBounds (layout.reviewHeading);
    reviewViewport.setBounds (layout.reviewViewport);
    undoNoteLabel.setBounds (layout.undoNote);
    cancelButton.setBounds (layout.cancelButton);
    normalizeButton.setBounds (layout.normalizeButton);

    // Read after the viewport has its bounds, and without the width of the scroll bar, so that the
    // buttons at the right are not covered. At 600 px the label ends at 410, the toggle spans 414
    // to 514 and the button 520 to 596.
    const int w = reviewViewport.getMaximumVisibleWidth();
    // Only the width follows the viewport; the height was fixed by the number of rows.
    reviewList.setSize (w, reviewList.getHeight());

    for (int i = 0; i < reviewLabels.size(); ++i)
    {
        const int y = reviewRowHeight * i;
        reviewLabels[i]->setBounds (0, y, w - 190, 30);
        reviewToggles[i]->setBounds (w - 186, y + 2, 100, 26);
        reviewInspectButtons[i]->setBounds (w - 80, y + 2, 76, 26);
    }
}

// Draws only what lies behind the child components: the background, the two boxes and the line
// above the footer.
void NormalizeWorkflow::paint (juce::Graphics& g)
{
    g.fillAll (theme::panel);

    if (gainBoxLabel.isVisible())
        drawBox (g, gainBox, limitWarning);

    if (orderBoxLabel.isVisible())
        drawBox (g, orderBox, false);

    g.setColour (theme::border);
    g.fillRect (0, getHeight() - footerHeight, getWidth(), 1);
}

// Amber marks a gain that needs attention, blue is for information.
void NormalizeWorkflow::drawBox (juce::Graphics& g, juce::Rectangle<int> box, bool amber) const
{
    if (box.isEmpty())
        return;

    g.setColour (amber ? amberFill : blueFill);
    g.fillRoundedRectangle (box.toFloat(), 6.0f);

    // Half a pixel in and one pixel smaller, so that the 1 px outline covers whole pixels inside
    // the box: one from 16 to 644 is stroked from 16.5 to 643.5. The max keeps a tiny box from
    // getting a negative size.
    const auto line = box.toFloat().translated (0.5f, 0.5f);
    g.setColour (amber ? amberLine : blueLine);
    g.drawRoundedRectangle (
        line.withSize (std::max (0.0f, line.getWidth() - 1.0f), std::max (0.0f, line.getHeight() - 1.0f)), 6.0f, 1.0f);
}
} // namespace qelo
