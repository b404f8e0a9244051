/*
 * Chooses the texts of the picker's details, footer, load button and empty list from one View.
 * Each function tests the states in order of precedence and returns at the first that applies, so
 * the order of the tests decides what the user reads when several hold at once. Nothing is stored
 * here, and the time of day comes in as an argument. The disk is asked in one place, where
 * infoRows tells a bundle from a file.
 */
#include "plugins/PickerView.h"

#include "plugins/Vst3Problem.h"

namespace qelo::picker
{
namespace
{
/** Keeps the load button's text clear of the spinner that is drawn over it. */
constexpr auto roomForSpinner = "      ";

juce::String loadingText (const View& view)
{
    return pickLanguageText (view.language, u8"Načítám ", "Loading ") + view.loadingName + "...";
}

juce::String formatScanTime (juce::Time time, juce::Time now, Language language)
{
    // The day of the year alone would also match the same day of another year.
    if (time.getYear() == now.getYear() && time.getDayOfYear() == now.getDayOfYear())
        return pickLanguageText (language, "dnes ", "today ") + time.formatted ("%H:%M");

    // Here the language picks a pattern, not a text: 7 March 2025, 14:05 becomes "07. 03. 2025
    // 14:05" in Czech and "2025-03-07 14:05" in English.
    return time.formatted (pickLanguageText (language, "%d. %m. %Y %H:%M", "%Y-%m-%d %H:%M"));
}

juce::String typeText (const Vst3Entry& entry, Language language)
{
    // Has to come first, because before the probe the failed and instrument flags do not describe
    // the file yet.
    if (! entry.probed)
        return pickLanguageText (language, u8"Zjišťuje se…", u8"Detecting…");

    if (entry.failed)
        return pickLanguageText (language, "Nelze zjistit", "Could not be determined");

    return entry.instrument ? pickLanguageText (language, u8"Nástroj (generuje zvuk)", "Instrument (generates sound)")
                            : pickLanguageText (language, "Efekt", "Effect");
}
} // namespace

std::optional<Message> messageOf (const View& view)
{
    const auto language = view.language;

    if (! view.selected)
        return std::nullopt;

    // A load that has just failed goes before what the scan knew, so its message replaces the
    // effect notice and the probe's error for the selected plug-in.
    if (view.loadState == LoadState::failed)
        return Message { .title = pickLanguageText (language, u8"Nástroj se nepodařilo načíst.",
                                                    "The instrument could not be loaded."),
                         .body = describeVst3Problem (view.errorDetail, language) };

    if (view.selected->isEffect())
        return Message { .title = pickLanguageText (language, "Toto je efekt.", "This is an effect."),
                         .body = pickLanguageText (
                             language, u8"Pro nahrávání potřebujete nástroj. Efekty se přidávají do slotů FX1/FX2.",
                             "Recording needs an instrument. Effects go into the FX1/FX2 slots."),
                         .isEffectNotice = true };

    // This body comes from the error that the scan stored in the entry, while the one for a failed
    // load comes from the view.
    if (view.selected->isUnusable())
        return Message { .title =
                             pickLanguageText (language, u8"Plugin nelze načíst.", "The plug-in cannot be loaded."),
                         .body = describeVst3Problem (view.selected->error, language) };

    return std::nullopt;
}

Footer footerOf (const View& view, juce::Time now)
{
    using enum Footer::Kind;
    const auto language = view.language;

    // Work in progress goes before results. If a load fails during a scan, the footer goes on
    // counting probes and reports the failure once the scan is over.
    if (view.loadState == LoadState::loading)
        return { loading, loadingText (view) };

    if (view.scanning)
        return { scanning, pickLanguageText (language, u8"Prohledávám pluginy… ", "Scanning plug-ins... ")
                               + juce::String (view.probesDone) + " / " + juce::String (view.probesTotal) };

    if (view.loadState == LoadState::failed)
        return { loadFailed, pickLanguageText (language, u8"Načtení selhalo", "Loading failed") };

    // The view starts with 0, which stands for no finished scan, so it must not be formatted as a
    // date.
    if (view.lastScanMs < 1)
        return { neverScanned,
                 pickLanguageText (language, u8"Seznam zatím nebyl prohledán.", "The list has not been scanned yet.") };

    return { scanned, pickLanguageText (language, u8"Prohledáno ", "Scanned ") + juce::String (view.totalCount)
                          + pickLanguageText (language, u8" modulů · naposledy ", u8" modules · last ")
                          + formatScanTime (juce::Time (view.lastScanMs), now, language) };
}

std::array<InfoRow, 3> infoRows (const Vst3Entry& entry, Language language)
{
    const auto form = entry.file().isDirectory() ? pickLanguageText (language, u8"balíček", "bundle")
                                                 : pickLanguageText (language, "soubor", "file");

    // The location has to stay last, because paintInfo gives the last row the remaining height and
    // a path may need several lines.
    return { { { pickLanguageText (language, "Typ", "Type"), typeText (entry, language) },
               { pickLanguageText (language, u8"Formát", "Format"), juce::String (u8"VST3 · ") + form },
               { pickLanguageText (language, u8"Umístění", "Location"), entry.path } } };
}

juce::String loadButtonText (const View& view, const juce::String& effectSlotLabel)
{
    const auto language = view.language;

    // The spaces go in front of the text, where paintLoadSpinner draws over the button.
    if (view.loadState == LoadState::loading)
        return roomForSpinner + loadingText (view);

    if (view.loadState == LoadState::failed)
        return pickLanguageText (language, "Zkusit znovu", "Try again");

    // The label is only used for an effect that is neither loading nor has just failed to load.
    // With nothing selected, the text falls through to the instrument's.
    if (view.isEffectSelected())
        return pickLanguageText (language, u8"Načíst do slotu ", "Load into slot ") + effectSlotLabel + "...";

    if (view.selected && view.selected->isUnusable())
        return pickLanguageText (language, u8"Zkusit načíst", "Try to load");

    return pickLanguageText (language, u8"Načíst nástroj", "Load instrument");
}

juce::String hintText (const View& view)
{
    if (view.loadState == LoadState::loading)
        return pickLanguageText (view.language, u8"První načtení může trvat několik sekund.",
                                 "The first load can take a few seconds.");

    // An empty hint leaves its line blank. After a failure the button offers another try, and for
    // an effect it names a slot.
    if (view.loadState == LoadState::failed || view.isEffectSelected())
        return {};

    return pickLanguageText (view.language, u8"nebo dvojklik na řádek v seznamu", "or double-click a row in the list");
}

juce::String emptyListText (const View& view)
{
    // Asked before the search, because during a scan an empty list does not yet mean that nothing
    // matches.
    if (view.scanning)
        return pickLanguageText (view.language, u8"Prohledávám nainstalované pluginy…",
                                 "Scanning installed plug-ins...");

    // A search of spaces alone is trimmed to nothing and gets the general text below.
    if (const auto query = view.search.trim(); query.isNotEmpty())
        return pickLanguageText (view.language, u8"Nic nenalezeno pro „", "Nothing found for \"") + query
               + pickLanguageText (view.language, u8"“.\nZkuste Vše nebo Procházet soubor…",
                                   "\".\nTry All or Browse for file...");

    return pickLanguageText (view.language,
                             u8"Žádné pluginy nenalezeny.\nPoužijte Procházet soubor… nebo Přidat složku…",
                             "No plug-ins found.\nUse Browse for file... or Add folder...");
}
} // namespace qelo::picker
