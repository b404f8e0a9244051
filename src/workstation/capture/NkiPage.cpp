/*
 * Inspects the library folders around a chosen Kontakt instrument and shows the result as a page
 * of cards, a warning and a list of steps. The select command opens the chooser, whose answer is
 * checked once and stored as a file, a summary and a completeness flag; painting reads those
 * stored values and does not go back to the disk. Buttons and painted blocks are laid out by two
 * separate functions that share the same inset, top and furniture constants, so a change to one
 * usually needs the other.
 */
#include "workstation/capture/NkiPage.h"

#include "core/Files.h"
#include "look/Fonts.h"
#include "look/Theme.h"
#include "workstation/UiTexts.h"
#include "workstation/WorkstationSettings.h"

namespace qelo
{
namespace
{
constexpr int pageInset = 22;
constexpr int pageTop = 62;
constexpr int pageFurniture = 124; ///< Header, insets and margins: what the blocks never get.
constexpr int buttonBandHeight = 52;
constexpr int buttonRowHeight = 44;
constexpr int buttonGap = 8;
constexpr int buttonSlots = 5;

// The wanted extensions carry their dot, as the file's own extension does.
bool hasExtension (const juce::File& file, std::initializer_list<const char*> extensions)
{
    const auto extension = file.getFileExtension();

    for (const auto* wanted : extensions)
        if (extension.equalsIgnoreCase (wanted))
            return true;

    return false;
}

/** The files in `folder` (and, when `recursive`, below it) with one of these extensions in any case. */
int countFiles (const juce::File& folder, bool recursive, std::initializer_list<const char*> extensions)
{
    // Also covers the Samples folder that was not found, which then counts as zero files.
    if (! folder.isDirectory())
        return 0;

    int count = 0;

    // Lists all files and filters them in the loop, so that letter case is ignored whatever the
    // file system does. Not following link cycles keeps a recursive count from running forever.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, recursive, "*", juce::File::findFiles,
                                                            juce::File::FollowSymlinks::noCycles))
        if (hasExtension (entry.getFile(), extensions))
            ++count;

    return count;
}

void paintWarningBox (juce::Graphics& g, juce::Rectangle<int> box, Language language)
{
    if (box.isEmpty())
        return;

    g.setColour (theme::warning.withAlpha ((juce::uint8) 0x1a));
    g.fillRoundedRectangle (box.toFloat(), 3.0f);
    g.setColour (theme::warning.withAlpha ((juce::uint8) 0xd1));
    g.drawRoundedRectangle (box.toFloat(), 3.0f, 1.2f);

    // At its full height of 102 the box leaves 82 inside: 20 for the title and 62 for up to three
    // lines of body text.
    auto inner = box.reduced (13, 10);
    g.setColour (theme::warning);
    g.setFont (makeFont (FontFamily::text, 14.0f, juce::Font::bold));
    g.drawText (UiTexts::uiText (language, "NKI_WARNING_TITLE"), inner.removeFromTop (std::min (inner.getHeight(), 20)),
                juce::Justification::centredLeft, true);

    g.setColour (theme::text.withAlpha ((juce::uint8) 0xe0));
    g.setFont (makeFont (FontFamily::text, 13.0f));
    // Wrapped rather than squeezed: the warning is the one text on the page that must be read.
    g.drawFittedText (UiTexts::uiText (language, "NKI_WARNING_BODY"), inner, juce::Justification::topLeft, 3, 1.0f);
}

void paintWorkflow (juce::Graphics& g, juce::Rectangle<int> area, Language language)
{
    if (area.isEmpty())
        return;

    auto y = area.getY();
    // What is left below `y`, read afresh at each use because `y` moves on with every step.
    const auto rest = [&] { return std::max (0, area.getBottom() - y); };

    g.setColour (theme::textDim);
    g.setFont (makeFont (FontFamily::text, 13.5f, juce::Font::bold));
    g.drawText (UiTexts::uiText (language, "NKI_WORKFLOW"), area.getX(), y, area.getWidth(), std::min (rest(), 22),
                juce::Justification::centredLeft, true);

    g.setFont (makeFont (FontFamily::text, 13.5f));

    for (const auto* key : { "NKI_STEP_1", "NKI_STEP_2", "NKI_STEP_3", "NKI_STEP_4" })
    {
        // Steps sit 30 apart, the first one 30 below the heading's top. In an area 100 high the
        // rows start at 30, 60 and 90, the third squeezed to 10; the fourth would start at 100
        // with no height, which ends the loop.
        y += std::min (30, rest());
        const auto row = juce::Rectangle<int> (area.getX(), y, area.getWidth(), std::min (rest(), 28));

        if (row.isEmpty())
            break;

        g.setColour (theme::accentBright);
        // Clipped to the row, so a squeezed row cannot let its marker spill out below the area.
        g.fillRect (juce::Rectangle<int> (row.getX() + 2, row.getY() + 8, 5, 5).getIntersection (row));
        g.setColour (theme::text.withAlpha ((juce::uint8) 0xe6));
        g.drawFittedText (UiTexts::uiText (language, key), row.withTrimmedLeft (std::min (16, row.getWidth())),
                          juce::Justification::centredLeft, 1);
    }
}
} // namespace

//==============================================================================
juce::String NkiBundle::summary() const
{
    auto text = juce::String (patches) + " NKI/NKM patches  |  " + juce::String (ncwFiles) + " NCW + "
                + juce::String (wavFiles) + " WAV in Samples  |  " + juce::String (resourceFiles)
                + " NKR resource file(s)";

    if (complete())
        return text;

    juce::String missing;

    // These two tests mirror complete(), so an incomplete bundle names at least one missing part.
    // A Samples folder without audio reads the same as no folder.
    if (! samplesFolder || ncwFiles + wavFiles == 0)
        missing = "Samples folder/audio files";

    if (resourceFiles == 0)
        missing += (missing.isEmpty() ? "" : " and ") + juce::String ("NKR resource file");

    return text + "  |  CHECK MISSING: " + missing;
}

NkiBundle inspectNkiBundle (const juce::File& patch)
{
    // For Lib/Instruments/a.nki the patches are counted in Lib/Instruments, the audio anywhere
    // under Lib/Samples and the resource files directly in Lib.
    const auto patchFolder = patch.getParentDirectory();
    const auto libraryFolder = patchFolder.getParentDirectory();
    const auto samples = ReferencedFileFinder (libraryFolder).find ("Samples");

    NkiBundle bundle;
    bundle.patches = countFiles (patchFolder, false, { ".nki", ".nkm" });
    bundle.samplesFolder = samples.isDirectory();
    bundle.ncwFiles = countFiles (samples, true, { ".ncw" });
    bundle.wavFiles = countFiles (samples, true, { ".wav" });
    bundle.resourceFiles = countFiles (libraryFolder, false, { ".nkr" });
    return bundle;
}

Prompts::FileRequest makeNkiChooser (const juce::File& start)
{
    return { Prompts::FileRequest::Kind::openFile, "Choose a Kontakt instrument (source reference)", start,
             "*.nki;*.nkm" };
}

InfoCard nkiSourceCard (const juce::File& patch, const juce::String& summary, bool complete, Language language)
{
    const auto label = UiTexts::uiText (language, "NKI_SOURCE");

    // A default file means that nothing has been chosen yet; the summary and the flag are then
    // ignored.
    if (patch == juce::File())
        return { label, UiTexts::uiText (language, "NKI_SOURCE_NONE"), UiTexts::uiText (language, "NKI_SOURCE_HINT"),
                 theme::textDim };

    return { label, patch.getFileName(), summary, complete ? theme::success : theme::warning };
}

InfoCard nkiEngineCard (bool instrumentLoaded, const juce::String& instrumentName, const juce::String& pluginPath,
                        Language language)
{
    const auto label = UiTexts::uiText (language, "NKI_RENDER_ENGINE");

    // Whatever instrument is loaded renders; OPEN CAPTURE PLAN is where Kontakt is insisted on.
    if (instrumentLoaded)
        return { label, instrumentName, pluginPath, theme::success };

    return { label, UiTexts::uiText (language, "NKI_KONTAKT_MISSING"), UiTexts::uiText (language, "NKI_KONTAKT_HINT"),
             theme::warning };
}

// Hands out the height from the top down. An area 500 high has 376 to share: the button band, both
// cards and their gaps take 256, the warning gets 40 of the remaining 120, and the workflow gets
// 72 after a gap of 8.
NkiPageLayout nkiPageLayout (juce::Rectangle<int> area)
{
    const auto x = area.getX() + pageInset;
    const auto width = std::max (0, area.getWidth() - 2 * pageInset);
    auto y = area.getY() + pageTop;
    auto rest = std::max (0, area.getHeight() - pageFurniture);

    // Cuts a block off the top of what is left and moves both counters. Called for its side effect
    // alone, it makes a gap, and once nothing is left it returns blocks of zero height.
    const auto take = [&] (int wanted)
    {
        const auto height = std::min (rest, wanted);
        const juce::Rectangle<int> block (x, y, width, height);
        y += height;
        rest -= height;
        return block;
    };

    NkiPageLayout layout;
    layout.buttonBand = take (buttonBandHeight);
    layout.sourceCard = take (94);
    take (12);
    layout.engineCard = take (84);
    take (14);

    // The warning is set aside from the bottom before the workflow is sized, so the steps cannot
    // use up its room. It reaches its full 102 once 306 or more is left.
    const auto warningHeight = std::min (rest / 3, 102);
    layout.warning = { x, y + rest - warningHeight, width, warningHeight };
    rest -= warningHeight;
    take (8);
    layout.workflow = { x, y, width, rest };
    return layout;
}

std::vector<std::pair<CommandId, juce::Rectangle<int>>> nkiPageButtons (juce::Rectangle<int> centreContent,
                                                                        bool hasRegions)
{
    const auto width = std::max (0, centreContent.getWidth() - 2 * pageInset);
    // Starts where the layout's button band starts and shrinks with the same remaining height, but
    // is 8 lower than the band at full size, which leaves space above the source card.
    auto row = juce::Rectangle<int> (centreContent.getX() + pageInset, centreContent.getY() + pageTop, width,
                                     std::clamp (centreContent.getHeight() - pageFurniture, 0, buttonRowHeight));
    // Five slots have four gaps between them: a width of 832 gives (832 - 32) / 5 = 160. The slot
    // count is fixed, so the first four buttons stay put whether or not the export button is
    // there.
    const auto slot = std::max (1, (width - 4 * buttonGap) / buttonSlots);

    std::vector<std::pair<CommandId, juce::Rectangle<int>>> buttons;

    for (const auto id :
         { CommandId::selectNki, CommandId::loadVst3, CommandId::openEditor, CommandId::openCapturePlan })
    {
        // Slot and gap are both capped by what remains, so a very narrow row ends in empty buttons
        // rather than ones beyond its edge.
        buttons.emplace_back (id, row.removeFromLeft (std::min (slot, row.getWidth())));
        row.removeFromLeft (std::min (buttonGap, row.getWidth()));
    }

    // Takes the whole remainder, including the pixels lost to the integer division: at a width of
    // 835 it is 163 wide beside slots of 160.
    if (hasRegions)
        buttons.emplace_back (CommandId::exportMapAsSf2, row);

    return buttons;
}

//==============================================================================
NkiPage::NkiPage (WorkstationContext& workstationContext) : context (workstationContext)
{
    context.commands.setAction (CommandId::selectNki, [this] { chooseNkiSource(); });
}

void NkiPage::chooseNkiSource()
{
    // The answer captures this page, so it goes through the guard instead of being passed on bare.
    context.prompts.chooseFiles (
        makeNkiChooser (context.settings.getRememberedFolder (RememberedFolder::nki)),
        guard.wrap ([this] (const juce::Array<juce::File>& chosen) { acceptNkiSource (chosen); }));
}

void NkiPage::acceptNkiSource (const juce::Array<juce::File>& chosen)
{
    // Returning before any field is written keeps the previous source and its summary on the page.
    if (chosen.isEmpty())
        return;

    const auto patch = chosen.getFirst();

    if (patch == juce::File() || ! patch.existsAsFile())
        return;

    const auto bundle = inspectNkiBundle (patch);
    // File, flag and summary are replaced together from one inspection, so the source card never
    // pairs a file with another library's counts.
    nkiSourceFile = patch;
    nkiBundleComplete = bundle.complete();
    nkiBundleSummary = bundle.summary();
    context.commands.setTooltip (CommandId::selectNki, patch.getFullPathName() + "\n" + nkiBundleSummary);

    // Failing to remember the folder is only logged: the instrument is already taken, and the
    // folder merely decides where the chooser opens next time.
    if (const auto stored = context.settings.rememberFolder (RememberedFolder::nki, patch); stored.failed())
        juce::Logger::writeToLog ("[capture] the instrument's folder could not be remembered: "
                                  + stored.getErrorMessage());

    if (nkiBundleComplete)
        context.state.setStatus ("NKI SOURCE AND SAMPLE BUNDLE FOUND", theme::success);
    else
        context.state.setStatus ("NKI SELECTED - CHECK MISSING LIBRARY FILES", theme::warning);

    // Comes last, when the fields and the status are all up to date.
    if (hooks.repaint)
        hooks.repaint();
}

void NkiPage::paintNkiStudioPanel (juce::Graphics& g, juce::Rectangle<int> area) const
{
    const auto language = context.state.language;
    paintTitledPanel (g, area, UiTexts::uiText (language, "NKI_STUDIO"), UiTexts::uiText (language, "NKI_SUB"),
                      language);

    const auto layout = nkiPageLayout (area);
    // Read at each paint, so the engine card follows the host's current instrument, unlike the
    // source card, which shows the stored inspection.
    const auto status = context.engines.host.getStatus();

    paintInfoCard (g, layout.sourceCard, nkiSourceCard (nkiSourceFile, nkiBundleSummary, nkiBundleComplete, language));
    paintInfoCard (
        g, layout.engineCard,
        nkiEngineCard (status.instrumentLoaded, status.instrumentName, context.state.sourcePluginPath, language));
    paintWarningBox (g, layout.warning, language);
    paintWorkflow (g, layout.workflow, language);
}

void NkiPage::layoutNkiPage (juce::Rectangle<int> centreContent, bool hasRegions,
                             const std::function<void (juce::Component&, juce::Rectangle<int>)>& place)
{
    // Without regions the export button is not handed to `place` at all, so its visibility is up
    // to the caller's layout pass.
    for (const auto& [id, bounds] : nkiPageButtons (centreContent, hasRegions))
        place (context.commands.button (id), bounds);
}
} // namespace qelo
