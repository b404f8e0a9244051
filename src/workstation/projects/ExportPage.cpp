/*
 * Takes an instrument export from the command to the final report, and lays out and paints the
 * export panel. A command or the size optimizer enters at startExport, which checks that an export
 * is possible, deals with active effects and opens the file chooser; the chooser's callback builds
 * the request and run hands it to the job. While the job works it writes the progress value, which
 * a timer copies to the status line until finish stops the timer and reports. Prompts answer
 * later, so the busy check is made again once a file has been chosen.
 */
#include "workstation/projects/ExportPage.h"

#include "core/Files.h"
#include "core/Utf8.h"
#include "look/Fonts.h"
#include "look/Theme.h"

namespace qelo
{
namespace
{
using sizeopt::Target;

// The status line follows the export ten times a second, however often the export itself reports
// progress.
constexpr int progressIntervalMs = 100;

// One card of the export panel. A card's index in packCards is also its column in
// getPackCardBounds and its entry in packCardCommand, so the three must keep the same order: index
// 1 is SFZ in the table and in the commands.
struct PackCard
{
    Target target;
    const char8_t* title[2]; ///< English, Czech.
    const char8_t* subtitle[2];
    const char8_t* description[2];
    juce::uint32 accent;
};

// clang-format off
const std::array<PackCard, 3> packCards { {
    { Target::soundFontKorg,
      { u8"SF2 KORG Pa4X", u8"SF2 KORG Pa4X" },
      { u8"Velocity multisamples / stereo L-R", u8"Velocity multisamply / stereo L-R" },
      { u8"Embeds the sample data and validates the RIFF / pdta structure before reporting success.",
        u8"Vloží data samplů do jednoho souboru a před hlášením úspěchu ověří strukturu RIFF / pdta." },
      0xffffb03a },
    { Target::sfz,
      { u8"SFZ PACKAGE", u8"SFZ BALÍČEK" },
      { u8"Original WAV files + readable mapping", u8"Původní WAV soubory + čitelné mapování" },
      { u8"Keeps the captured stereo WAVs (16 or 24 bit as recorded) without packing them into one container.",
        u8"Zachová nahrané stereo WAV soubory (16 nebo 24 bit podle nahrávky) bez balení do jednoho kontejneru." },
      0xff3f93ea },
    { Target::yamahaUvn,
      { u8"YAMAHA UVN", u8"YAMAHA UVN" },
      { u8"User voice for Yamaha keyboards", u8"Uživatelský hlas pro klávesy Yamaha" },
      { u8"Ping-pong loops and the destination envelopes are not supported; the export reports every limitation.",
        u8"Ping-pong smyčky a obálky cíle nepodporuje; export upozorní na každé omezení." },
      0xff4cc36b },
} };
// clang-format on

juce::String inLanguage (const char8_t* const (&texts)[2], Language language)
{
    // Index 1 is Czech, as in PackCard's pairs; any other language gets the English text.
    return juce::String (texts[language == Language::czech ? 1 : 0]);
}

juce::String inLanguage (const ExportText& text, Language language)
{
    return language == Language::czech ? text.czech : text.english;
}

// Worded as a limitation, because finish places it at the head of the result's limitations.
ExportText effectsLeftOutText()
{
    return { "The insert effects were not rendered into the samples, so the export holds them without the effects.",
             u8"Insert efekty nebyly vyrenderovány do samplů, export je proto obsahuje bez efektů." };
}

juce::String progressStatus (double fraction, Language language)
{
    // Clamped before rounding, so a fraction slightly outside 0..1 still shows a sensible figure:
    // 1.02 gives 100 %, and 0.424 gives 42 %.
    const auto percent = juce::String (juce::roundToInt (std::clamp (fraction, 0.0, 1.0) * 100.0)) + " %";
    return pickLanguageText (language, u8"EXPORTUJI " + percent, "EXPORTING " + percent);
}
} // namespace

ExportCounts countExportContents (const juce::Array<ZevuraVegion>& regions)
{
    ExportCounts counts;

    for (const auto& region : regions)
    {
        // The counts overlap: a looped stereo region adds one to all three, so looped and stereo
        // are each at most zones but need not add up to it.
        ++counts.zones;
        counts.looped += region.hasLoop ? 1 : 0;
        counts.stereo += region.channels > 1 ? 1 : 0;
    }

    return counts;
}

juce::Rectangle<int> getPackCardBounds (juce::Rectangle<int> centreContent, int card)
{
    // The margins are 18 on each side and the gaps between the three columns 12. The 112 for the
    // tiles is the 96 pixel tile row plus the 16 pixel gap that paintExportPanel takes, so the two
    // must change together. For a 960 x 700 area at the origin, a column is (924 - 24) / 3 = 300
    // wide and 664 - 36 - 112 = 516 remains below the tiles. Card 1 then lies at x 330, y 166, and
    // half of 516 is clamped to a height of 230.
    const auto& a = centreContent;
    const int height = std::max (0, a.getHeight() - 36), width = std::max (0, a.getWidth() - 36);
    const int column = (width - 24) / 3;
    const int header = std::min (36, height);
    const int tiles = std::min (112, height - header);
    // Never negative, since header and tiles are each capped by the height still left. In a low
    // panel the card shrinks to this rest, even below the 190 that the clamp asks for.
    const int rest = height - header - tiles;

    return { a.getX() + 18 + card * (column + 12), a.getY() + 18 + header + tiles, std::max (0, column),
             std::min (rest, std::clamp (rest * 50 / 100, 190, 230)) };
}

juce::Rectangle<int> packCardButtonBounds (juce::Rectangle<int> card)
{
    // The button fills the card's lowest 54 pixels less 10 above and below: a card that ends at y
    // 396 gets a button from 352 to 386.
    const int foot = std::min (54, card.getHeight());
    return { card.getX() + 16, card.getBottom() - foot + 10, card.getWidth() - 32, foot - 20 };
}

CommandId packCardCommand (int card)
{
    static constexpr std::array commands { CommandId::exportSf2Korg, CommandId::exportSfz, CommandId::exportUvn };
    // An index outside the table is moved to the nearest card, so 5 gives the UVN command instead
    // of reading past the array.
    return commands[(size_t) std::clamp (card, 0, 2)];
}

juce::StringArray exportCheckLines (const ExportCounts& counts, const juce::File& projectFile, Language language)
{
    const auto pick = [language] (const char8_t* czech, const char* english)
    { return pickLanguageText (language, juce::String (czech), english); };
    const juce::String tick (u8"✓  ");

    // The order matters to paintExportPanel, which draws the first three lines in the normal text
    // colour and the project line after them dimmed.
    return { tick + juce::String (counts.zones) + pick (u8" namapovaných zón", " mapped sample zones"),
             tick + juce::String (counts.stereo)
                 + pick (u8" stereo WAV zdrojů zůstane zachováno", " stereo WAV sources preserved"),
             tick + juce::String (counts.looped) + pick (u8" smyček se vyexportuje", " loops will be exported"),
             pick (u8"Projekt: ", "Project: ")
                 + (projectFile == juce::File() ? pick (u8"neuložený projekt", "unsaved project")
                                                : projectFile.getFileName()) };
}

juce::File exportsFolder (const juce::File& projectFolder)
{
    // A default-constructed File stands for a project without a folder. This only names the
    // folder; chooseDestination creates it.
    return (projectFolder == juce::File() ? productDocumentsFolder() : projectFolder).getChildFile ("Exports");
}

juce::String exportReport (const ExportResult& result, Language language)
{
    auto text = inLanguage (result.message, language);

    // A failed export is reported by its message alone, even if it also lists limitations.
    if (! result.ok || result.limitations.empty())
        return text;

    text << "\n\n" << pickLanguageText (language, u8"Omezení:", "Limitations:");

    for (const auto& limitation : result.limitations)
        text << "\n" << juce::String (u8"•  ") << inLanguage (limitation, language);

    return text;
}

void paintStatTile (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& caption,
                    const juce::String& value, juce::Colour colour)
{
    const auto tile = area.toFloat();
    g.setColour (theme::windowBackground);
    g.fillRoundedRectangle (tile, 3.0f);
    g.setColour (theme::border);
    g.drawRoundedRectangle (tile.reduced (0.5f), 3.0f, 1.0f);

    // The inner area is 14 pixels in from each edge. In a 96 pixel tile it is 68 high: the value
    // is centred in the top 52 and the caption in the bottom 24.
    const int innerHeight = std::max (0, area.getHeight() - 28);
    const juce::Rectangle<int> inner (area.getX() + 14, area.getY() + 14, std::max (0, area.getWidth() - 28),
                                      innerHeight);

    g.setColour (colour);
    g.setFont (makeFont (FontFamily::text, 30.0f));
    g.drawText (value, inner.withHeight (std::min (innerHeight, 52)), juce::Justification::centredLeft, true);

    g.setColour (theme::textDim);
    g.setFont (makeFont (FontFamily::fixed, 12.5f));
    g.drawText (caption, inner.withTop (inner.getBottom() - std::min (innerHeight, 24)),
                juce::Justification::centredLeft, true);
}

//==============================================================================
ExportPage::ExportPage (WorkstationContext& workstationContext, Hooks exportHooks)
    : context (workstationContext), hooks (std::move (exportHooks))
{
    // Two commands lead to the KORG target. Each action copies its target, because the list that
    // the loop walks is gone by the time a command fires.
    for (const auto& [id, target] : { std::pair (CommandId::exportSfz, Target::sfz),
                                      { CommandId::exportSf2Korg, Target::soundFontKorg },
                                      { CommandId::exportUvn, Target::yamahaUvn },
                                      { CommandId::exportMapAsSf2, Target::soundFontKorg } })
        context.commands.setAction (id, [this, target = target] { startExport (target); });
}

ExportPage::~ExportPage()
{
    // An export that is cut short leaves nothing behind; its result is not wanted any more.
    job.cancel();
}

void ExportPage::startExport (Target target, sizeopt::Settings sizeRules)
{
    // These checks run again when the effect prompt calls back into this method, so a project that
    // became busy or empty in the meantime is still turned away.
    if (refuseWhileBusy())
        return;

    auto& state = context.state;

    if (context.engines.controller.getRegions().isEmpty())
    {
        state.setStatus (state.pick (u8"NENÍ CO EXPORTOVAT", "NOTHING TO EXPORT"), theme::warning);
        context.prompts.inform ("Export",
                                state.pick (u8"Není co exportovat. Nejdřív nahraj nástroj nebo otevři projekt.",
                                            "Nothing to export. Capture an instrument or open a project first."));
        return;
    }

    if (! hasActiveEffect())
        return chooseDestination (target, sizeRules, false);

    // The render switches the effects off, so the second pass finds none and goes on.
    if (hooks.confirmApplySampleEffect)
        return hooks.confirmApplySampleEffect (
            guard.wrap ([this, target, sizeRules] { startExport (target, sizeRules); }));

    // Reached only when an effect is active and there is no hook to offer a render. The export
    // goes ahead, and the flag makes finish tell the user that the effects are not in the samples.
    chooseDestination (target, sizeRules, true);
}

// Returns true when the action must not go on. The user has been told by then, so callers simply
// return.
bool ExportPage::refuseWhileBusy()
{
    if (context.operations.canStartOperation (context.engines) && ! isExporting())
        return false;

    auto& state = context.state;
    state.setStatus (state.pick (u8"PROBÍHÁ JINÁ OPERACE", "ANOTHER OPERATION RUNS"), theme::warning);
    context.prompts.inform ("QELO ZERORAV", state.pick (u8"Nejprve dokonči nebo zastav probíhající operaci.",
                                                        "Finish or stop the current operation first."));
    return true;
}

bool ExportPage::hasActiveEffect() const
{
    const auto& host = context.engines.host;

    // A loaded effect that is bypassed does not count; one slot that is loaded and not bypassed is
    // enough.
    for (const int slot : { 0, 1 })
        if (host.hasSampleEffect (slot) && ! host.isSampleEffectBypassed (slot))
            return true;

    return false;
}

void ExportPage::chooseDestination (Target target, sizeopt::Settings sizeRules, bool effectsLeftOut)
{
    const auto& controller = context.engines.controller;
    const auto folder = exportsFolder (controller.getProjectFolder());
    const auto name = controller.getCapturePlan().instrumentName;

    // The chooser can only start in a folder that exists; a failure leaves it wherever it starts.
    folder.createDirectory();

    // The callback carries only the target, the size rules and the effects flag. Regions and
    // capture plan are read again after the choice, so the export holds the project as it is then,
    // not as it was when the chooser opened. The name read above serves only for the suggested
    // file name.
    context.prompts.chooseFiles (
        { Prompts::FileRequest::Kind::saveFile, context.state.pick (u8"Exportovat nástroj", "Export instrument"),
          folder.getChildFile (suggestedExportName (name, target)), target == Target::sfz ? "*.sfz" : "*.sf2" },
        guard.wrap (
            [this, target, sizeRules, effectsLeftOut] (const juce::Array<juce::File>& chosen)
            {
                // Cancelling the chooser is no error, and the world may have moved on while it was open.
                if (chosen.isEmpty() || refuseWhileBusy())
                    return;

                const auto& engine = context.engines.controller;
                const auto plan = engine.getCapturePlan();
                // Gathers all that the export needs, so the job does not go back to the controller
                // while it works. Without a fillsWholeKeyboard hook the whole keyboard is filled;
                // the test for the hook comes first so that an empty one is not called.
                ExportRequest request { .regions = engine.getRegions(),
                                        .instrumentName = plan.instrumentName,
                                        .target = target,
                                        .sizeRules = sizeRules,
                                        .fillWholeKeyboard = ! hooks.fillsWholeKeyboard || hooks.fillsWholeKeyboard(),
                                        .drumKit = plan.drumKit,
                                        .destination = chosen.getFirst() };
                run (std::move (request), effectsLeftOut);
            }));
}

void ExportPage::run (ExportRequest request, bool effectsLeftOut)
{
    // Reset before the timer and the job start, or the first tick could show the last export's
    // percentage. The status is set here too, so that 0 % appears without waiting for a tick.
    progress = 0.0;
    context.state.setStatus (progressStatus (0.0, context.state.language), theme::accent);
    startTimer (progressIntervalMs);

    // The first function does the work and owns the request; the second receives the result. The
    // effects flag goes straight to the second, since the export itself has no use for it.
    job.start (
        [this, request = std::move (request)] (const StopFlag& stop)
        {
            // Points at the job's stop flag and at this page's progress. It can be a local because
            // exportInstrument is done with it when it returns.
            const ExportControl control { .progress = [this] (double fraction) { progress = fraction; },
                                          .cancel = &stop };
            return exportInstrument (request, control);
        },
        [this, effectsLeftOut] (ExportResult result) { finish (std::move (result), effectsLeftOut); });

    context.signals.refreshWanted.request();
}

void ExportPage::cancelExport()
{
    // Only asks for the stop. The status stays as it is until finish receives a result marked as
    // cancelled.
    job.requestStop();
}

void ExportPage::timerCallback()
{
    // The check keeps a tick that comes when no export is running from writing a percentage over
    // the final status.
    if (isExporting())
        context.state.setStatus (progressStatus (progress, context.state.language), theme::accent);
}

void ExportPage::finish (ExportResult result, bool effectsLeftOut)
{
    // Stopped before any outcome is shown, so that no progress text follows it.
    stopTimer();
    auto& state = context.state;
    context.signals.refreshWanted.request();

    // Tested before ok, so that a cancelled export gets its own status and no failure warning.
    if (result.cancelled)
        return state.setStatus (state.pick (u8"EXPORT ZRUŠEN", "EXPORT CANCELLED"), theme::accent);

    if (! result.ok)
    {
        state.setStatus (state.pick (u8"EXPORT SELHAL", "EXPORT FAILED"), theme::warning);
        return context.prompts.warn ("Export", exportReport (result, state.language));
    }

    // Added only on success, because exportReport lists limitations only then, and at the front so
    // that it is the first point the user reads.
    if (effectsLeftOut)
        result.limitations.insert (result.limitations.begin(), effectsLeftOutText());

    state.setStatus (state.pick (u8"EXPORT HOTOV", "EXPORT DONE"), theme::success);
    context.prompts.inform ("Export", exportReport (result, state.language));
}

//==============================================================================
void ExportPage::openSizeOptimizer()
{
    // Returns without a message: during a capture, without a dialog factory or with no regions
    // there is nothing to open.
    if (context.operations.captureRunning || ! hooks.makeSizeOptimizer)
        return;

    const auto regions = context.engines.controller.getRegions();

    if (regions.isEmpty())
        return;

    // The choice arrives from inside the dialog, which closes itself after it: start on the next turn.
    auto onExport = [isCurrent = guard.stillCurrent(), this] (Target target, sizeopt::Settings settings)
    {
        // By the time this runs the page may no longer be current, so isCurrent is asked before
        // anything is done through this. The choice then passes through startExport and meets the
        // same checks as a command.
        juce::MessageManager::callAsync (
            [isCurrent, this, target, settings]
            {
                if (isCurrent())
                    startExport (target, settings);
            });
    };

    // The factory may return no dialog, and then nothing is shown. The dialog works on the regions
    // read above, while the export reads them again from the controller.
    if (auto dialog = hooks.makeSizeOptimizer (regions, context.state.isCzech(), std::move (onExport)))
        sizeOptimizer.show ("Smart Size Optimizer", std::move (dialog), nullptr);
}

//==============================================================================
void ExportPage::paintExportPanel (juce::Graphics& g, juce::Rectangle<int> area,
                                   juce::Rectangle<int> centreContent) const
{
    const auto language = context.state.language;
    const auto pick = [language] (const char8_t* czech, const char* english)
    { return pickLanguageText (language, juce::String (czech), english); };

    // From here content shrinks from the top as each row is taken. Each cut is capped by the
    // height left, so a panel that is too low gives empty rows and not negative ones.
    const int spare = std::max (0, area.getHeight() - 36);
    juce::Rectangle<int> content (area.getX() + 18, area.getY() + 18, std::max (0, area.getWidth() - 36), spare);
    content.removeFromTop (std::min (spare, 36)); // the header

    const auto regions = context.engines.controller.shareRegions();

    // A missing list and an empty one are treated alike: only the hint is painted, with no tiles,
    // cards or check.
    if (regions == nullptr || regions->isEmpty())
    {
        g.setColour (theme::textDim);
        g.setFont (uiFont (14.0f));
        g.drawFittedText (pick (u8"Není co exportovat. Nejdřív nahraj nástroj nebo otevři projekt.",
                                "Nothing to export. Capture an instrument or open a project first."),
                          content.removeFromTop (std::min (content.getHeight(), 60)), juce::Justification::centred, 2);
        return;
    }

    const auto counts = countExportContents (*regions);

    auto tiles = content.removeFromTop (std::min (content.getHeight(), 96));
    // The same sum as for a card's column, so that when both areas are equally wide each tile
    // stands exactly above its card.
    const int tileWidth = (content.getWidth() - 24) / 3;
    const std::array<std::tuple<juce::String, int, juce::uint32>, 3> tileRows { {
        { pick (u8"SAMPLY", "SAMPLES"), counts.zones, 0xff3f93ea },
        { pick (u8"SE SMYČKOU", "LOOPED"), counts.looped, 0xffffb03a },
        { "STEREO WAV", counts.stereo, 0xff4cc36b },
    } };

    for (size_t i = 0; i < tileRows.size(); ++i)
    {
        const auto& [caption, value, colour] = tileRows[i];

        if (i > 0)
            tiles.removeFromLeft (std::min (tiles.getWidth(), 12));

        paintStatTile (g, tiles.removeFromLeft (std::min (tiles.getWidth(), tileWidth)), caption, juce::String (value),
                       juce::Colour (colour));
    }

    content.removeFromTop (std::min (content.getHeight(), 16));

    for (int i = 0; i < (int) packCards.size(); ++i)
    {
        const auto& card = packCards[(size_t) i];
        // Taken from centreContent and not from what is left of content, so the painted card
        // agrees with anyone else who asks getPackCardBounds for the same area.
        const auto bounds = getPackCardBounds (centreContent, i);
        const auto accent = juce::Colour (card.accent);

        g.setColour (juce::Colour (0xff141517));
        g.fillRect (bounds);
        g.setColour (accent.withAlpha ((juce::uint8) 0x99));
        g.drawRect (bounds, 1);

        // In a 230 pixel card 202 remain after the inset and 148 after the button's share: 22 for
        // the title, 34 for the subtitle and 92 for the description.
        auto inner = bounds.reduced (16, 14);
        inner.removeFromBottom (std::min (54, inner.getHeight())); // the export button

        g.setColour (accent);
        g.setFont (makeFont (FontFamily::text, 15.0f, juce::Font::bold));
        g.drawText (inLanguage (card.title, language), inner.removeFromTop (std::min (inner.getHeight(), 22)),
                    juce::Justification::centredLeft, true);

        g.setColour (theme::text);
        g.setFont (makeFont (FontFamily::text, 14.0f));
        g.drawFittedText (inLanguage (card.subtitle, language), inner.removeFromTop (std::min (inner.getHeight(), 34)),
                          juce::Justification::topLeft, 2, 1.0f);

        g.setColour (theme::textDim);
        g.setFont (makeFont (FontFamily::text, 13.0f));
        // Wrapped rather than squeezed: a squeezed line of small text cannot be read.
        g.drawFittedText (inLanguage (card.description, language), inner, juce::Justification::topLeft, 4, 1.0f);
    }

    // The check box starts 16 pixels below the cards and ends at least 18 above the panel's lower
    // edge. With both areas 450 high, the cards end at 356, the box would start at 372 and only 60
    // pixels remain, so it is left out.
    const int checkTop = getPackCardBounds (centreContent, 0).getBottom() + 16;
    const int checkHeight = std::min (150, area.getBottom() - 18 - checkTop);

    // At 70 pixels the inset takes 24 and the heading 22, which leaves 24: just enough for one
    // line.
    if (checkHeight < 70)
        return;

    const juce::Rectangle<int> check (content.getX(), checkTop, content.getWidth(), checkHeight);
    g.setColour (theme::panel);
    g.fillRect (check);
    g.setColour (juce::Colour (0xff101113));
    g.drawRect (check, 1);

    auto lines = check.reduced (16, 12);
    g.setColour (theme::success);
    g.setFont (uiFont (13.0f, juce::Font::bold));
    g.drawText (pick (u8"KONTROLA PŘED EXPORTEM", "EXPORT CHECK"),
                lines.removeFromTop (std::min (lines.getHeight(), 22)), juce::Justification::centredLeft, true);

    g.setFont (uiFont (12.0f));
    const auto texts = exportCheckLines (counts, context.engines.controller.getProjectFile(), language);

    // Stops when 19 pixels or fewer remain, so that no line is squeezed. A box of 150 has 104
    // below the heading and shows all four lines; one of 100 has 54 and shows two.
    for (int i = 0; i < texts.size() && lines.getHeight() > 19; ++i)
    {
        g.setColour (i < 3 ? theme::text : theme::textDim);
        g.drawFittedText (texts[i], lines.removeFromTop (std::min (lines.getHeight(), 22)),
                          juce::Justification::centredLeft, 1);
    }
}
} // namespace qelo
